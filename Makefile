# The two everyday commands: `make run` and `make test`. Each one installs what is
# missing (scripts/setup), configures and builds before it starts.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: all setup build build-game run demo gallery test test-dev test-e2e test-tsan test-asan test-release test-web web web-build bench crash-test soak fuzz format format-check clean

all: build

setup:
	@scripts/setup

build/%/build.ninja: setup
	@cmake --preset $* >/dev/null

build: setup
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)

# Only what `make run` and `make demo` start: the game with its fonts and stages, no tests or
# benchmarks. The stages are drawn once and kept in ~/.cache/velmora.
build-game: setup
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS) --target velmora

run: build-game
	@./build/dev/app/velmora --dev $(ARGS)

demo: build-game
	@./build/dev/app/velmora --demo $(ARGS)

# docs/gallery.md and its pictures, from the dev build (scripts/gallery).
gallery: setup
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS) --target velmora-gallery
	@scripts/gallery

test-dev: setup
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)
	@ctest --preset dev -j $(JOBS)

test-asan: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# The tests of threaded code under ThreadSanitizer (the message channel, posted to from several
# threads while the main thread delivers, and the region search beside a stage load): a small
# build of those and what they stand on, a few seconds.
test-tsan: setup
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	@ctest --preset tsan -j $(JOBS)

# The optimised build, whose compiler warnings differ from the debug ones (part of make test).
test-release: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@ctest --preset release -j $(JOBS)

# The browser build (docs/web.md): the wasm libraries from Debian's sources, built once and kept
# outside the build tree (scripts/web/build-sysroot), then the page in build/web/page.
web-build: setup
	@sysroot=$$(scripts/web/build-sysroot) && export VELMORA_WASM_SYSROOT=$$sysroot && \
	    cmake --preset web >/dev/null && cmake --build --preset web -j $(JOBS)

# Builds the page and serves it on 127.0.0.1 (WEB_PORT, default 8080) until interrupted.
WEB_PORT ?= 8080
web: web-build
	@node scripts/web/serve.mjs build/web/page --port $(WEB_PORT)

# The page in headless Chromium (tests/web): the desktop save-file tool reads the page's save file,
# and the gallery program gives scripts/e2e-stage the points of stage 1 to click (both from
# the optimised build, which `make test` builds anyway).
# SKIP_WEB_TEST=1 leaves it out, and says so.
SKIP_WEB_TEST ?=
test-web:
ifeq ($(SKIP_WEB_TEST),1)
	@echo "test-web: SKIPPED (SKIP_WEB_TEST=1): the browser build was neither built nor tested"
else
	@$(MAKE) --no-print-directory web-build
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target velmora-save velmora-gallery
	@VELMORA_BUILD=$(CURDIR)/build/release VELMORA_SAVE=$(CURDIR)/build/release/app/velmora-save \
	    scripts/web/test
endif

# The app in real windows under Xvfb, with the optimised build: stage 1 played with real mouse
# events (scripts/e2e-stage), and the whole app walked from its home screen (scripts/e2e-home).
# Skipped with a note where there is no Xvfb.
test-e2e: test-release
	@if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null; then \
	    export VELMORA_BUILD=$(CURDIR)/build/release VELMORA_GAME=$(CURDIR)/build/release/app/velmora && \
	    scripts/e2e-stage && scripts/e2e-home; \
	else \
	    echo "test-e2e: skipped: xvfb-run, xdotool or ImageMagick is missing (scripts/setup installs them)"; \
	fi

# The optimised build (every test, and the compiler warnings only an optimised build gives), the
# real-window runs, the ThreadSanitizer build of the threaded code, the page in a browser, then
# the AddressSanitizer build; the last line printed is CTest's summary of the AddressSanitizer
# run. The debug build is `make run`'s (and `make test-dev`'s): its tests are the same.
test: test-release test-e2e test-tsan test-web test-asan

# The native benchmarks, then the browser page's (scripts/web/bench: skipped, and says so, when
# the page is not built or there is no Chromium).
bench: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target velmora_bench
	@./build/release/bench/velmora_bench
	@$(MAKE) --no-print-directory web-build
	@scripts/web/bench

# The crash gate at length (tests/crash, docs/long-run-gates.md): the game killed with SIGKILL
# CRASH_KILLS times at moments drawn from CRASH_SEED while a seeded player plays it, each time
# opened again and checked against what it last flushed; CRASH_CHAINS save folders side by side.
# The optimised build; `make test` runs 300 kills of it.
CRASH_KILLS ?= 10000
CRASH_CHAINS ?= 2
CRASH_SEED ?= 1
crash-test: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target velmora-crash
	@./build/release/tests/crash/velmora-crash --kills $(CRASH_KILLS) --chains $(CRASH_CHAINS) \
	    --seed $(CRASH_SEED)

# The soak at length (tests/soak, docs/long-run-gates.md): SOAK_FRAMES frames of the whole app
# under random input from SOAK_SEED in the sanitizer build, with no error logged and a flat heap;
# `make test` plays 10 000 frames of it.
SOAK_FRAMES ?= 100000
SOAK_SEED ?= 1
soak: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS) --target velmora-soak
	@ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1 \
	    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp SDL_VIDEODRIVER=dummy \
	    SDL_AUDIODRIVER=dummy ./build/asan/tests/soak/velmora-soak --frames $(SOAK_FRAMES) \
	    --seed $(SOAK_SEED)

# Each fuzz target for FUZZ_SECONDS (default 60), or for exactly FUZZ_RUNS inputs from a fixed
# seed (repeatable: what CI runs). Corpora under build/fuzz/corpus/; a target's seed inputs in
# fuzz/corpus/<target>/, when it has them, are read as a second corpus (new finds go to build/).
FUZZ_SECONDS ?= 60
FUZZ_RUNS ?=
FUZZ_LIMIT = $(if $(FUZZ_RUNS),-runs=$(FUZZ_RUNS) -seed=1,-max_total_time=$(FUZZ_SECONDS))
# Only the fuzz targets and what they link are built (the browser build compiles the whole game
# with clang too).
FUZZ_TARGETS = $(basename $(notdir $(wildcard fuzz/*Fuzz.cpp)))
fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target $(FUZZ_TARGETS)
	@for t in build/fuzz/fuzz/*Fuzz; do \
	    mkdir -p build/fuzz/corpus/$$(basename $$t); \
	    seeds=fuzz/corpus/$$(basename $$t); [ -d $$seeds ] || seeds=; \
	    $$t $(FUZZ_LIMIT) -max_len=4096 -artifact_prefix=build/fuzz/ build/fuzz/corpus/$$(basename $$t) $$seeds || exit 1; \
	done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check:
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	@rm -rf build
