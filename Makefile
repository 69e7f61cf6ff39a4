# make run  — install what is missing, build, start the game (make run ARGS=/h passes arguments)
# make test — install what is missing, build, run every test
# One build folder per configuration, so that switching between them rebuilds nothing: the game
# alone (BUILD, where outside checks find build/duvo), the tests with warnings as errors, the
# benchmarks.
BUILD ?= build
TEST_BUILD ?= $(BUILD)-test
BENCH_BUILD ?= $(BUILD)-bench
ARGS ?=
JOBS ?= $(shell nproc)
# Warnings stop the fuzz build only where asked (CI sets FUZZ_WERROR=ON).
FUZZ_WERROR ?= OFF
# Debian's Python: the picture tool needs its Pillow and FreeType.
PYTHON ?= /usr/bin/python3

# Configures the folder $(1) with warnings as errors ON or OFF ($(2)), the tests ON or OFF ($(3))
# and the benchmarks ON or OFF ($(4)).
configure = cmake -S . -B $(1) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUVO_WERROR=$(2) \
	-DDUVO_TESTS=$(3) -DDUVO_BENCH=$(4) >/dev/null

# The hand-written C++ sources: the generated *_data.cpp are left as their tools write them.
HAND_WRITTEN = $(shell git ls-files '*.cpp' '*.h' ':!:*_data.cpp')

.PHONY: web web-serve web-test net-serve all deps build run test test-sanitize bench bench-side bench-replay fuzz \
	soak format format-check check-generated install package package-check clean

all: build

deps:
	@tools/install-deps

build: deps
	@$(call configure,$(BUILD),OFF,OFF,OFF)
	@cmake --build $(BUILD) -j $(JOBS) --target duvo -- --no-print-directory

run: build
	$(BUILD)/duvo $(ARGS)

# DUVO_UPDATE_GOLDEN=1 make test: the golden replays rewrite the expectations that changed, and
# what they rewrote is listed at the end.
test: deps
	@$(call configure,$(TEST_BUILD),ON,ON,OFF)
	@cmake --build $(TEST_BUILD) -j $(JOBS) -- --no-print-directory
	ctest --test-dir $(TEST_BUILD) --output-on-failure -j $(JOBS)
	@if [ "$${DUVO_UPDATE_GOLDEN:-}" = 1 ]; then \
		cat $(TEST_BUILD)/golden/*/rewritten.txt 2>/dev/null || echo "No golden expectations changed."; \
	fi

# The same tests under the address and undefined-behaviour sanitizers.
test-sanitize: deps
	@cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Debug -DDUVO_SANITIZE=ON -DDUVO_WERROR=ON \
		-DDUVO_BENCH=OFF >/dev/null
	@cmake --build $(BUILD)-sanitize -j $(JOBS)
	ctest --test-dir $(BUILD)-sanitize --output-on-failure -j $(JOBS)

# Google Benchmark is needed here alone.
bench:
	@tools/install-deps libbenchmark-dev
	@$(call configure,$(BENCH_BUILD),OFF,OFF,ON)
	@cmake --build $(BENCH_BUILD) -j $(JOBS) -- --no-print-directory
	$(BENCH_BUILD)/duvo_bench

# DUVO against LTris and a bare SDL2 loop under one Xvfb: CPU, memory, window mapping, ratios.
bench-side: build
	@tools/install-deps ltris xvfb xdotool imagemagick libx11-dev
	bench/side_by_side.sh $(BUILD)

# Recordings and replays in figures: the size of a recording per minute of fast play (headless,
# and in the window when Xvfb and xdotool are there), the CPU that recording costs the window, the
# speed of a headless replay.
bench-replay: build
	@tools/install-deps xvfb xdotool
	bench/replay_bench.sh $(BUILD)

# Every fuzz target for FUZZ_SECONDS each, from its committed seed corpus (clang's libFuzzer, under
# the address and undefined-behaviour sanitizers).
FUZZ_SECONDS ?= 60
fuzz:
	@tools/install-deps clang libclang-rt-14-dev
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUVO_FUZZ=ON \
		-DDUVO_WERROR=$(FUZZ_WERROR) >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS) -- --no-print-directory
	@tools/run-fuzzers $(BUILD)-fuzz $(FUZZ_SECONDS)

# Whole games with random keys for a long time (SOAK_HOURS virtual hours in all).
SOAK_HOURS ?= 2000
soak: deps
	@$(call configure,$(TEST_BUILD),ON,ON,OFF)
	@cmake --build $(TEST_BUILD) -j $(JOBS) --target duvo_soak -- --no-print-directory
	$(TEST_BUILD)/duvo_soak --hours $(SOAK_HOURS)

# The server of network matches in the foreground: nats-server from net/duvo-nats.conf, its
# passwords made on the first start and kept in the state folder (tools/net-serve says where and
# how to use them; NET_LISTEN, NET_PORT and NET_WS_PORT open it elsewhere).
net-serve: deps
	tools/net-serve

# The program, desktop entry, icons, metainfo, manual page and documents under PREFIX (DESTDIR
# before it, for a staged install).
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

# The Debian package, from a Release build of its own without tests or benchmarks:
# PACKAGE_BUILD/duvo_VERSION_ARCH.deb. dpkg-shlibdeps (dpkg-dev), which reads the program's
# libraries with file, names the package's dependencies.
PACKAGE_BUILD ?= $(BUILD)-package
package:
	@tools/install-deps dpkg-dev file
	@cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
		-DDUVO_TESTS=OFF -DDUVO_BENCH=OFF -DDUVO_WERROR=OFF >/dev/null
	@cmake --build $(PACKAGE_BUILD) -j $(JOBS) -- --no-print-directory
	@cd $(PACKAGE_BUILD) && cpack -G DEB
	@ls $(PACKAGE_BUILD)/*.deb

# Debian's own checker on the package: anything it says (an error, a warning, a pedantic note)
# fails. As root it would add a line of its own about root; --allow-root keeps that out.
package-check: package
	@tools/install-deps lintian
	@out=$$(lintian --pedantic $$([ "$$(id -u)" -eq 0 ] && echo --allow-root) $(PACKAGE_BUILD)/*.deb 2>&1); \
		if [ -n "$$out" ]; then echo "$$out"; exit 1; fi; echo "lintian: nothing to say"

format:
	clang-format -i $(HAND_WRITTEN)

# What CI checks: every hand-written source as clang-format would write it.
format-check:
	@tools/install-deps clang-format
	clang-format --dry-run -Werror $(HAND_WRITTEN)

# Every generated source as its generator makes it today (see FONTS.md and PICTURES.md); the
# generators read Debian's console-data fonts, Pillow and the fonts of the lettering. The
# settings of README.md and the manual page are checked by a program built from the settings table,
# the screenshots (tools/make_screenshots.py) by the program itself replaying the golden replays.
check-generated: deps
	@tools/install-deps python3 python3-pil console-data fonts-lobster tex-gyre
	@$(call configure,$(BUILD),OFF,OFF,OFF)
	@cmake --build $(BUILD) -j $(JOBS) --target settings_doc duvo -- --no-print-directory
	PYTHON=$(PYTHON) SETTINGS_DOC=$(BUILD)/settings_doc DUVO=$(BUILD)/duvo tools/check-generated

# The browser build with Debian's emscripten, offline: build-web/site/ holds the page, duvo.js and
# duvo.wasm. Debian ships emscripten's system libraries prebuilt (a frozen cache): nothing is fetched
# at play time; npm brings the page's one dependency (web/package.json) when it is missing.
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
WEB_ENV = NODE_PATH=/usr/share/nodejs
web:
	@tools/install-deps emscripten
	@command -v npm >/dev/null || tools/install-deps npm
	@test -f web/node_modules/nats.ws/esm/nats.js || (cd web && npm ci --no-audit --no-fund)
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DDUVO_WERROR=ON >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) -- --no-print-directory

# Only the page's own files (site/), never the build's folder with its cache and paths.
web-serve: web
	@echo "DUVO in the browser: http://127.0.0.1:$(WEB_PORT)/"
	python3 -m http.server --bind 127.0.0.1 --directory $(WEB_BUILD)/site $(WEB_PORT)

# The page in Debian's Chromium, Firefox ESR and WebKitGTK (web/test/engines, their drivers from
# npm ci there, never a downloaded browser): the game's checks in each, then the figures (first
# frame, main-thread load, the page's files). WebKit's MiniBrowser starts its own Xvfb when there
# is no display; the match against the desktop program wants that program and nats-server too.
# ENGINES=chromium,webkit runs only those.
WEB_TEST_PACKAGES = chromium firefox-esr webkit2gtk-driver xvfb xauth pulseaudio pulseaudio-utils \
	gstreamer1.0-pulseaudio gstreamer1.0-plugins-good nodejs nats-server
web-test: web build
	@tools/install-deps $(WEB_TEST_PACKAGES)
	@test web/test/node_modules/.package-lock.json -nt web/test/package-lock.json || \
		(cd web/test && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)
	DUVO_NATIVE=$(BUILD)/duvo node web/test/web_test.mjs $(WEB_BUILD) $(if $(ENGINES),--engines=$(ENGINES))

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(BENCH_BUILD) $(BUILD)-sanitize $(BUILD)-fuzz $(WEB_BUILD) $(PACKAGE_BUILD)
