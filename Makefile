# The suite's entry points; see README.md.
#   make test   install what is missing, build, run every test, then the sanitizer build's tests
#   make demo   the main job on the embedded defaults
#   make fuzz   build the fuzz targets with clang/libFuzzer and run each for FUZZ_SECONDS
#   make bench  build and run the benchmarks
#   make test-tsan  the ThreadSanitizer build's tests (not part of make test)
#   make install  install the suite under PREFIX (default ~/.local) with its desktop entry
#   make lint   clang-tidy over the tree (.clang-tidy); lists the findings, fails when there are any

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
BUILD ?= build/release
ASAN_BUILD ?= build/asan
TSAN_BUILD ?= build/tsan
FUZZ_BUILD ?= build/fuzz
BENCH_BUILD ?= build/bench
LINT_BUILD ?= build/lint
PREFIX ?= $(HOME)/.local
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CONFIGURE = cmake -G Ninja -S . $(LAUNCHER) -Wno-dev

.PHONY: all deps build test test-release test-asan test-tsan demo demo-deps install fuzz bench bench-deps lint clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja:
	$(CONFIGURE) -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test-release: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/build.ninja:
	$(CONFIGURE) -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_SANITIZE=ON

test-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

test: test-release test-asan

$(TSAN_BUILD)/build.ninja:
	$(CONFIGURE) -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_TSAN=ON

test-tsan: deps $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# The demo needs the build's packages only, and only the programs and media it plays.
DEMO_TARGETS := pdeck pdtool demomedia demo_media demo_song genmidi_wtb
demo-deps:
	@scripts/install-deps.sh $$(sed -n '/^# build/,/^# fuzzing/p' scripts/packages.txt | grep -vE '^\s*(#|$$)')

demo: demo-deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target $(DEMO_TARGETS)
	@scripts/demo.sh $(BUILD)

# The desktop's caches are refreshed when their tools are there, so menus and file managers
# offer PDECK at once.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)
	-@command -v update-mime-database >/dev/null && update-mime-database $(PREFIX)/share/mime
	-@command -v update-desktop-database >/dev/null && update-desktop-database $(PREFIX)/share/applications
	@echo "installed under $(PREFIX): run $(PREFIX)/bin/pdeck"

$(FUZZ_BUILD)/build.ninja:
	CC=clang CXX=clang++ $(CONFIGURE) -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DORVANE_FUZZ=ON -DORVANE_TESTS=OFF

fuzz: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@set -e; for target in $(FUZZ_BUILD)/fuzz/*_fuzz; do \
	  name=$$(basename $$target); corpus=$(FUZZ_BUILD)/corpus/$$name; mkdir -p $$corpus; \
	  seeds=fuzz/seeds/$${name%_fuzz}; [ -d $$seeds ] || seeds=; \
	  echo "== $$name ($(FUZZ_SECONDS) s)"; \
	  mkdir -p $(FUZZ_BUILD)/artifacts; $$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/artifacts/ $$corpus $$seeds; \
	done

$(BENCH_BUILD)/build.ninja:
	$(CONFIGURE) -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DORVANE_BENCH=ON -DORVANE_TESTS=OFF

# The synthesis benchmark renders beside FluidSynth with Debian's General MIDI SoundFont: a big
# package, installed here and not by make test.
bench-deps: deps
	@scripts/install-deps.sh fluid-soundfont-gm

bench: bench-deps $(BENCH_BUILD)/build.ninja
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@set -e; for b in $(BENCH_BUILD)/bench/*_bench; do echo "== $$(basename $$b)"; $$b; done

lint: deps
	@scripts/lint.sh $(LINT_BUILD) $(JOBS)

clean:
	rm -rf build
