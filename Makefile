# make test: install what is missing, configure, build, run every test.
# make run:  build and start the most complete program built so far.
BUILD     ?= build
JOBS      ?= $(shell nproc)
FUZZ_RUNS ?= 500
DESKTOP_JOBS ?= 4
# The small, fast fuzz targets (tests/fuzz/CMakeLists.txt) try more inputs
# in the same time.
FUZZ_FAST_RUNS ?= 100000

GCC_BUILD ?= build-gcc
GCC_CHECK ?= 0

.PHONY: test run build deps configure fuzz clean gcc-check

deps:
	@scripts/install-deps

# One clang build, with AddressSanitizer and UBSan, makes the programs, the
# test programs and the fuzz targets.
configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	    -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_FUZZ_RUNS=$(FUZZ_RUNS) \
	    -DQV_FUZZ_FAST_RUNS=$(FUZZ_FAST_RUNS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Each fuzz target is a test too (its corpus, then FUZZ_RUNS inputs), so the
# fuzzers run beside the other tests; CTest's summary closes the output.
# The desktop suite (the real program on Xvfb, timed by a real X server)
# runs after the rest, fewer at a time, and a scenario that fails is tried
# up to twice more before it counts as failed.
test: build $(if $(filter 1,$(GCC_CHECK)),gcc-check)
	@cd $(BUILD) && ctest -j $(JOBS) --output-on-failure --timeout 600 -LE desktop
	@cd $(BUILD) && ctest -j $(DESKTOP_JOBS) --output-on-failure --timeout 600 -L desktop --repeat until-pass:3

# The README's plain build with the system's default compiler (GCC):
# Release, warnings as errors, no precompiled headers, so that code only
# clang or a precompiled header lets through fails.  Every source is
# compiled as that build compiles it, through ccache, but nothing is
# linked.  From an empty cache it costs about an hour of one core, so
# `make test` runs it only with GCC_CHECK=1; by default the test gcc_habits
# looks for what GCC is known to reject in seconds.
gcc-check: deps
	@cmake -S . -B $(GCC_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cd $(GCC_BUILD) && ninja -j $(JOBS) \
	    $$(ninja -t targets all | sed -n 's/^\(.*\.o\): C[A-Z]*_COMPILER_.*/\1/p')

# Only the fuzz targets, side by side: `make fuzz FUZZ_RUNS=100000` fuzzes
# longer by hand.
fuzz: build
	@scripts/run-fuzzers $(BUILD) $(FUZZ_RUNS) $(JOBS)

run: build
	@scripts/run-latest $(BUILD)

clean:
	rm -rf $(BUILD) $(GCC_BUILD)
