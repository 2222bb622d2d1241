# Thin wrapper over the CMake presets, so the README's two commands stay short.
JOBS ?= $(shell nproc)
# WERROR=ON turns compiler warnings into errors (CI builds that way).
WERROR ?= OFF
.PHONY: all build run test release-suite asan-build asan-test asan-suite tsan-build tsan-test tsan-suite fuzz bench \
	package clean web web-test web-bench web-serve

all: build

build:
	cmake --preset release -DTOLVANE_WERROR=$(WERROR) >/dev/null
	cmake --build --preset release -j $(JOBS)

run: build
	./build/release/app/tolvane $(ARGS)

# A virtual X display for the real-window tests. SUITE_DISPLAY runs a suite
# under one of its own; `make test` starts one display for its three suites
# and sets it empty.
XVFB = xvfb-run -a -s "-screen 0 1280x1024x24" env TOLVANE_WINDOW_TEST=1
SUITE_DISPLAY ?= $(XVFB)

# Every test: unit and integration tests (the real-window ones under a virtual X
# display), the shipped content check, the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer (the short monkey runs and soak
# among them) with a short run of each fuzz target, and the advertising
# stand-in's and the start-up's worker-thread tests under ThreadSanitizer.
# The three trees are built one after the other, then their suites run side by
# side (each one's output printed whole when it ends; -k lets the others finish
# when one fails): the sanitized suite is the longest, and the other two fit
# in its time.
test: build asan-build tsan-build
	$(XVFB) $(MAKE) --no-print-directory -k -j3 --output-sync=target SUITE_DISPLAY= \
	  release-suite asan-suite tsan-suite

release-suite:
	$(SUITE_DISPLAY) ctest --preset release
	./build/release/tools/checkdata/tolvane-check-data

# One clang tree (preset asan) serves the sanitized suite and the fuzz targets:
# every test binary and console script under ASan and UBSan, leak checking on
# (cmake/sanitizers/lsan.supp names the only leaks let through, SDL's drivers'),
# and each fuzz target for FUZZ_SECONDS from its committed corpus.
# A tree configured when the preset still built with GCC is started afresh:
# CMake cannot switch the compiler of an existing tree.
FUZZ_SECONDS ?= 10
asan-build:
	@if [ -f build/asan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' build/asan/CMakeCache.txt; then \
		echo "build/asan was configured for another compiler: starting it afresh"; rm -rf build/asan; fi
	cmake --preset asan -DTOLVANE_WERROR=$(WERROR) -DTOLVANE_FUZZ_SECONDS=$(FUZZ_SECONDS) >/dev/null
	cmake --build --preset asan -j $(JOBS)

asan-test: asan-build
	@$(MAKE) --no-print-directory asan-suite

asan-suite:
	$(SUITE_DISPLAY) ctest --preset asan -j $(JOBS)

# The fuzz targets alone, longer: `make fuzz FUZZ_SECONDS=600`. What they find
# stays in build/asan/tests/fuzz/corpus/; a crashing input is written beside it.
fuzz: asan-build
	ctest --preset asan -j $(JOBS) -R '^Fuzz\.'

# The tests of what runs on other threads under ThreadSanitizer, a build of
# its own (GCC): the advertising stand-in's worker-thread callbacks, and the
# start-up's work read ahead on workers (the tables, fontconfig's lookups).
tsan-build:
	cmake --preset tsan -DTOLVANE_WERROR=$(WERROR) >/dev/null
	cmake --build --preset tsan -j $(JOBS) --target test_sdk test_game test_engine test_sdl test_gui

tsan-test: tsan-build
	@$(MAKE) --no-print-directory tsan-suite

tsan-suite:
	TSAN_OPTIONS=halt_on_error=1 ./build/tsan/tests/test_sdk
	TSAN_OPTIONS=halt_on_error=1 ./build/tsan/tests/test_game --gtest_filter='*GGMode*:StaticDataReadAhead.*'
	TSAN_OPTIONS=halt_on_error=1 ./build/tsan/tests/test_engine --gtest_filter='BackgroundWork.*'
	TSAN_OPTIONS=halt_on_error=1 ./build/tsan/tests/test_sdl --gtest_filter='FontPrefetch.*'
	TSAN_OPTIONS=halt_on_error=1 ./build/tsan/tests/test_gui --gtest_filter='PackagePrefetch*.*'

# The Debian package (build/package/tolvane_<version>_<arch>.deb): a release
# build for /usr with Debian's hardening flags, then CPack. Not part of `make test`.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package:
	cmake --preset package -DTOLVANE_WERROR=$(WERROR) \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" >/dev/null
	cmake --build --preset package -j $(JOBS)
	cd build/package && cpack

bench: build
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

# The web game: a static folder, build/web/site, any web server can serve.
# The C libraries are built once into a cache (scripts/web-deps); the install
# icons are drawn by the desktop tree's tolvane-appicon; web/site.py adds the
# page's own files, the service worker's version and the .br/.gz copies.
export NODE_PATH ?= /usr/share/nodejs
WEB_BUILD ?= build/web
web:
	scripts/setup --web
	scripts/web-deps
	emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DTOLVANE_WEB_PREFIX=$$(scripts/web-deps --prefix) >/dev/null
	cmake --build $(WEB_BUILD) -j $(JOBS)
	@[ -f build/release/CMakeCache.txt ] || cmake --preset release -DTOLVANE_WERROR=$(WERROR) >/dev/null
	cmake --build --preset release -j $(JOBS) --target tolvane-appicon
	/usr/bin/python3 web/site.py . $(WEB_BUILD)/site build/release/tools/appicon/tolvane-appicon

# Plays the built page in Debian's chromium as a phone would run it (390×844
# at a pixel ratio of 3, touch, the CPU slowed four times; web/test/run.mjs):
# screenshots and figures go to build/web/test.
web-test: web
	cd web/test && npm ci --no-audit --no-fund --silent
	node web/test/run.mjs $(WEB_BUILD)/site $(WEB_BUILD)/test

# The page's figures beside a bare page's (web/bare: an SDL canvas built with
# the game's flags and libraries), measured as web-test's phone in one run
# (web/test/bench.mjs): first frame, idle CPU at rest and pulsing, memory.
# About a minute and a half; the table goes to the terminal and bench.json to
# build/web/bench. PROFILE=1 adds where the pulsing camp's time goes.
web-bench: web
	cmake --build $(WEB_BUILD) -j $(JOBS) --target tolvane_bare
	cd web/test && npm ci --no-audit --no-fund --silent
	node web/test/bench.mjs $(WEB_BUILD)/site $(WEB_BUILD)/bare-site $(WEB_BUILD)/bench $(if $(PROFILE),--profile)

# The built page on port 8000 (web/serve.py: the compressed copies, the right types).
web-serve: web
	python3 web/serve.py $(WEB_BUILD)/site 8000

clean:
	rm -rf build
