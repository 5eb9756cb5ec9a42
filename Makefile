# The two everyday commands: `make run` and `make test`. Each one installs what is
# missing (scripts/setup), configures and builds before it starts.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: all setup build run demo test test-dev test-asan bench fuzz format format-check clean

all: build

setup:
	@scripts/setup

build/%/build.ninja: setup
	@cmake --preset $* >/dev/null

build: setup
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)

run: build
	@./build/dev/app/velmora --dev $(ARGS)

demo: build
	@./build/dev/app/velmora --demo $(ARGS)

test-dev: setup
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)
	@ctest --preset dev -j $(JOBS)

test-asan: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# Both builds; the last line printed is CTest's summary of the sanitizer run.
test: test-dev test-asan

bench: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target velmora_bench
	@./build/release/bench/velmora_bench

# Each fuzz target for FUZZ_SECONDS (default 60), or for exactly FUZZ_RUNS inputs from a fixed
# seed (repeatable: what CI runs). Corpora under build/fuzz/corpus/, started from the sample
# inputs under fuzz/seeds/<target> where a target has them.
FUZZ_SECONDS ?= 60
FUZZ_RUNS ?=
FUZZ_LIMIT = $(if $(FUZZ_RUNS),-runs=$(FUZZ_RUNS) -seed=1,-max_total_time=$(FUZZ_SECONDS))
fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@for t in build/fuzz/fuzz/*Fuzz; do \
	    mkdir -p build/fuzz/corpus/$$(basename $$t); \
	    seeds=fuzz/seeds/$$(basename $$t); \
	    $$t $(FUZZ_LIMIT) -max_len=4096 -artifact_prefix=build/fuzz/ build/fuzz/corpus/$$(basename $$t) \
	        $$(test -d $$seeds && echo $$seeds) || exit 1; \
	done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check:
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	@rm -rf build
