# Two commands do everything: `make play` and `make test`. Each installs what it
# needs first (scripts/setup), then configures and builds with every core.
JOBS   := $(shell nproc)
BUILD  := build
PRESET ?= default

.PHONY: play test build configure setup bench soak asan clean art web serve-web test-web

setup:
	@scripts/setup

configure: setup
	@test -f $(BUILD)/CMakeCache.txt || cmake --preset $(PRESET)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# The game in a window when there is a display; otherwise the headless demo.
play: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ] && [ -x $(BUILD)/bin/longshot ]; then \
	  $(BUILD)/bin/longshot; \
	else \
	  echo "No display (or no windowed player built): playing level 1 headless with the built-in bot."; \
	  $(BUILD)/bin/longshot-headless demo; \
	fi

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# Every benchmark; then the figures beside their goals, written to bench/RESULTS.md
# (the windowed player's memory under xvfb-run when there is no display).
bench: build
	@for b in $(BUILD)/bin/bench_*; do \
	  case $$b in *_physics|*_game_frames|*_game_enemies) continue;; esac; \
	  echo "== $$b"; $$b --benchmark_min_time=0.05; \
	done
	@python3 bench/report.py $(BUILD)/bin

# Long runs that show the game keeps what it is given: a preferences writer
# killed a thousand times at random instants (kills survived, writes lost),
# then memory after 10, 100 and 1,000 scene loads in one world.
soak: build
	LONGSHOT_PREFS_KILLS=1000 $(BUILD)/bin/engine_prefs_test --gtest_brief=1 \
	  --gtest_filter='PrefsFile.EveryAcknowledgedWriteSurvivesAKillAtAnyInstant'
	$(BUILD)/bin/bench_scene_loads

# Address and undefined-behaviour sanitizers over the whole test suite.
asan: setup
	@test -f build-asan/CMakeCache.txt || cmake --preset asan
	cmake --build build-asan -j$(JOBS)
	ctest --test-dir build-asan --output-on-failure -j$(JOBS)

# Regenerates the models, textures and preview renders under content/ and
# docs/art/ with headless Blender (installed on first use). The results are
# committed, so play and test never need it.
art:
	@scripts/setup-art
	art/build.sh

# The game as a web page in build-web/page, with Debian's emscripten. The
# libraries it needs are built once per machine from Debian's source packages
# (web/deps.sh; cached in ~/.cache/longshot-web, or $$LONGSHOT_WEB_CACHE).
# Node and npm from Debian unless the machine has its own.
WEB_PACKAGES := emscripten chromium dpkg-dev tcl googletest \
                $(if $(shell command -v node),,nodejs) $(if $(shell command -v npm),,npm)
HOST ?= 127.0.0.1
PORT ?= 8080

web:
	@scripts/setup $(WEB_PACKAGES)
	@cmake --preset web >/dev/null  # quick once the dependencies are built; picks up their changes
	cmake --build build-web -j$(JOBS) --target longshot web_page
	@web/download-size.sh build-web/page || true  # reported here; .ci/run holds the limit

# Serves the page on this machine only; HOST=0.0.0.0 for a phone on the same network.
serve-web: web
	@echo "Longshot: http://$(HOST):$(PORT)/  (Ctrl-C stops)"
	@if [ "$(HOST)" = 0.0.0.0 ]; then for ip in $$(hostname -I); do echo "  on this network: http://$$ip:$(PORT)/"; done; fi
	python3 -m http.server $(PORT) --bind $(HOST) --directory build-web/page

# The browser build's tests: the headless runner in wasm against the native one,
# the engine and game tests under Node, and the page played in Chromium.
test-web: web build
	cmake --build build-web -j$(JOBS)
	web/check-headless.sh $(BUILD) build-web
	ctest --test-dir build-web -L "engine|game" -LE "threads|processes|wasm-fs" --output-on-failure -j$(JOBS)
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	node tests/web/play.test.js build-web/page

clean:
	rm -rf build build-*
