# Two commands do everything: `make play` and `make test`. Each installs what it
# needs first (scripts/setup), then configures and builds with every core.
JOBS   := $(shell nproc)
BUILD  := build
PRESET ?= default

.PHONY: play test build configure setup bench soak asan clean art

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

# Every benchmark; then the figures beside their goals, written to bench/RESULTS.md.
bench: build
	@for b in $(BUILD)/bin/bench_*; do \
	  case $$b in *_physics|*_game_frames) continue;; esac; \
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

clean:
	rm -rf build build-*
