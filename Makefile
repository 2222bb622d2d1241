# Thin wrapper over the CMake presets, so the README's two commands stay short.
JOBS ?= $(shell nproc)
.PHONY: all build run test asan-test bench clean

all: build

build:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

run: build
	./build/release/app/tolvane $(ARGS)

# Every test: unit and integration tests, the shipped content check, and the toolkit
# and save tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
test: build asan-test
	ctest --preset release
	./build/release/tools/checkdata/tolvane-check-data

asan-test:
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS) --target test_gui
	./build/asan/tests/test_gui

bench: build
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
