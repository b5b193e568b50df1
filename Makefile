# The two commands: `make run` plays the game, `make test` builds and runs every test.
# Both install what is missing first (scripts/setup). `make install PREFIX=...` (default
# /usr/local; DESTDIR is honoured) installs the release build; `make package` builds its .deb.
JOBS ?= $(shell nproc)
# Test processes wait now and then (a second process, a real frame, the sound server): half as
# many again as there are cores keeps the cores busy meanwhile.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) + ($(JOBS) + 1) / 2 )))
# Warnings are errors in CI; locally they are warnings.
CONFIGURE_FLAGS := $(if $(CI),-DTREVALIN_WERROR=ON,)

PREFIX ?= /usr/local

.PHONY: setup run test test-fast release dev fast installable install package bench screenshot monkey idle clean

setup:
	@scripts/setup

release: setup
	@cmake --preset release $(CONFIGURE_FLAGS) >/dev/null
	@cmake --build --preset release -j$(JOBS)

dev: setup
	@cmake --preset dev $(CONFIGURE_FLAGS) >/dev/null
	@cmake --build --preset dev -j$(JOBS)

run: release
	@scripts/run-game build/release/trevalin

# Only what an install holds (the game, App, the generated pictures, sounds and icons).
installable: setup
	@cmake --preset release $(CONFIGURE_FLAGS) >/dev/null
	@cmake --build --preset release -j$(JOBS) --target trevalin_installable

install: installable
	@DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

# build/release/package/trevalin_<version>_<arch>.deb
package: installable
	@rm -rf build/release/package
	@cd build/release && cpack --config CPackConfig.cmake >/dev/null
	@ls build/release/package/*.deb

# Besides the suites: the real window's walk, the fuzz targets' smoke run, and the package,
# unpacked into a scratch root and started there (scripts/check-package).
test: dev
	@ctest --preset dev -j$(TEST_JOBS)
	@scripts/play-xvfb build/dev/trevalin build/play
	@scripts/fuzz-smoke
	@$(MAKE) --no-print-directory package
	@scripts/check-package build/release/package/*.deb

# The suites once more as an optimised build without sanitizers (build/fast): a test that leans
# on the machine's speed shows here. Not part of CI.
fast: setup
	@cmake --preset fast $(CONFIGURE_FLAGS) >/dev/null
	@cmake --build --preset fast -j$(JOBS)

test-fast: fast
	@ctest --preset fast -j$(TEST_JOBS)

# The UI monkey's long walk: TREVALIN_MONKEY_EVENTS events from each of its four starting
# places (default 50,000: 200,000 in all), under the sanitizers; TREVALIN_MONKEY_SEED replays one.
monkey: dev
	@TREVALIN_MONKEY_EVENTS=$${TREVALIN_MONKEY_EVENTS:-50000} build/dev/tests/journey_tests --gtest_filter='Monkey*'

# What the idle splash and home cost in the real window.
idle: release
	@scripts/idle-cpu build/release/trevalin

bench: release
	@for b in build/release/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

screenshot: release
	@scripts/screenshot-xvfb build/release/trevalin build/screenshot.png

clean:
	rm -rf build
