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

.PHONY: test run build deps configure fuzz clean gcc-check gcc-check-full

deps:
	@scripts/install-deps

# One clang build, with AddressSanitizer and UBSan and warnings as errors,
# makes the programs, the test programs and the fuzz targets.
configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	    -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_WERROR=ON -DQV_FUZZ_RUNS=$(FUZZ_RUNS) \
	    -DQV_FUZZ_FAST_RUNS=$(FUZZ_FAST_RUNS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Each fuzz target is a test too (its corpus, then FUZZ_RUNS inputs), so the
# fuzzers run beside the other tests; CTest's summary closes the output.
# The desktop suite (the real program on Xvfb, timed by a real X server)
# runs after the rest, fewer at a time, and a scenario that fails is tried
# up to twice more before it counts as failed.
# A test program whose tests all passed is sometimes failed at its exit by
# LeakSanitizer's own tracer ("Tracer caught signal 11") on a loaded
# machine; such a program is run once more.  A real failure fails twice.
test: build gcc-check
	@cd $(BUILD) && ctest -j $(JOBS) --output-on-failure --timeout 600 -LE desktop --repeat until-pass:2
	@cd $(BUILD) && ctest -j $(DESKTOP_JOBS) --output-on-failure --timeout 600 -L desktop --repeat until-pass:3

# The README's plain build with the system's default compiler (GCC 12),
# Release, without precompiled headers and with warnings as errors: what
# only GCC, its optimiser's warnings or a source that leans on the
# precompiled header for an include gets wrong fails here.  `make test`
# compiles the sources a change since the tree last checked whole can reach
# (.ci/gcc-checked; scripts/gcc-check says how); `make gcc-check-full`
# makes every target and, on a clean tree, marks it checked.  CC and CXX
# are left out, so that the build takes the system's cc and c++, as a plain
# one does.
gcc-check: deps
	@scripts/gcc-check $(GCC_BUILD) $(JOBS) $(BUILD)

gcc-check-full: deps
	@scripts/gcc-check --full $(GCC_BUILD) $(JOBS)

# Only the fuzz targets, side by side: `make fuzz FUZZ_RUNS=100000` fuzzes
# longer by hand.
fuzz: build
	@scripts/run-fuzzers $(BUILD) $(FUZZ_RUNS) $(JOBS)

run: build
	@scripts/run-latest $(BUILD)

clean:
	rm -rf $(BUILD) $(GCC_BUILD)
