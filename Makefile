# make run  — install what is missing, build, start the game (make run ARGS=/h passes arguments)
# make test — install what is missing, build, run every test
BUILD ?= build
ARGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps build run test test-sanitize bench bench-side fuzz soak format clean

all: build

deps:
	@tools/install-deps

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

run: build
	./$(BUILD)/duvo $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same tests under the address and undefined-behaviour sanitizers.
test-sanitize: deps
	@cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Debug -DDUVO_SANITIZE=ON -DDUVO_BENCH=OFF >/dev/null
	@cmake --build $(BUILD)-sanitize -j $(JOBS)
	ctest --test-dir $(BUILD)-sanitize --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD)/duvo_bench

# DUVO against LTris and a bare SDL2 loop under one Xvfb: CPU, memory, window mapping, ratios.
bench-side: build
	@tools/install-deps ltris xvfb xdotool imagemagick libx11-dev
	bench/side_by_side.sh $(BUILD)

# Every fuzz target for FUZZ_SECONDS each, from its committed seed corpus (clang's libFuzzer, under
# the address and undefined-behaviour sanitizers).
FUZZ_SECONDS ?= 60
fuzz:
	@tools/install-deps clang libclang-rt-14-dev
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUVO_FUZZ=ON >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS) -- --no-print-directory
	@tools/run-fuzzers $(BUILD)-fuzz $(FUZZ_SECONDS)

# Whole games with random keys for a long time (SOAK_HOURS virtual hours in all).
SOAK_HOURS ?= 2000
soak: build
	./$(BUILD)/duvo_soak --hours $(SOAK_HOURS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-fuzz
