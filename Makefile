# make test: install what is missing, configure, build, run every test.
# make run:  build and start the most complete program built so far.
BUILD      ?= build
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
FUZZ_RUNS ?= 5000

.PHONY: test run build deps configure fuzz clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The fuzzers run first so that CTest's summary closes the output.
test: build
	@$(MAKE) --no-print-directory fuzz
	@cd $(BUILD) && ctest -j $(JOBS) --output-on-failure --timeout 600

# Each libFuzzer target runs briefly over its checked-in corpus.
fuzz:
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DQV_FUZZ=ON \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers >$(FUZZ_BUILD).log 2>&1 || \
	    { tail -n 80 $(FUZZ_BUILD).log; exit 1; }
	@scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_RUNS) $(JOBS)

run: build
	@scripts/run-latest $(BUILD)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
