# Thin wrapper over the CMake presets, so the README's two commands stay short.
JOBS ?= $(shell nproc)
# WERROR=ON turns compiler warnings into errors (CI builds that way).
WERROR ?= OFF
.PHONY: all build run test asan-test tsan-test bench package clean

all: build

build:
	cmake --preset release -DTOLVANE_WERROR=$(WERROR) >/dev/null
	cmake --build --preset release -j $(JOBS)

run: build
	./build/release/app/tolvane $(ARGS)

# Every test: unit and integration tests (the real-window ones under a virtual X
# display), the shipped content check, and the toolkit tests and a short monkey
# run again under AddressSanitizer and UndefinedBehaviorSanitizer.
test: build asan-test
	xvfb-run -a -s "-screen 0 1280x1024x24" env TOLVANE_WINDOW_TEST=1 ctest --preset release
	./build/release/tools/checkdata/tolvane-check-data

asan-test:
	cmake --preset asan -DTOLVANE_WERROR=$(WERROR) >/dev/null
	cmake --build --preset asan -j $(JOBS) --target test_gui tolvane-monkey
	./build/asan/tests/test_gui
	SDL_VIDEODRIVER=offscreen ./build/asan/tools/monkey/tolvane-monkey --events 5000 --seed 2

# The advertising stand-in's tests (worker-thread callbacks) under
# ThreadSanitizer. Not part of `make test`: a separate build of its own.
tsan-test:
	cmake --preset tsan -DTOLVANE_WERROR=$(WERROR) >/dev/null
	cmake --build --preset tsan -j $(JOBS) --target test_sdk test_game
	TSAN_OPTIONS=halt_on_error=1 ./build/tsan/tests/test_sdk
	TSAN_OPTIONS=halt_on_error=1 ./build/tsan/tests/test_game --gtest_filter='*GGMode*'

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

clean:
	rm -rf build
