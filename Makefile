# Vardune: `make run` converts the three examples (and opens the window when a display
# is present); `make test` builds everything and runs every test; `make docs` remakes the
# walkthrough's pictures. All set up first.
BUILD       ?= build
BUILD_ASAN  ?= build-asan
BUILD_WIN   ?= build-windows
JOBS        ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all setup build test test-sanitize test-windows run docs bench screenshot screenshot-windows fuzz clean package format

all: build

setup:
	@scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-sanitize: setup
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DVARDUNE_SANITIZE=ON -DVARDUNE_WITH_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)

# Lays out every C++ file with .clang-format; the `format` test fails until this is run.
format: setup
	scripts/check_format.sh --fix

# vardune-cli.exe and the window cross-built with MinGW-w64; the unit tests and the
# window's self-test (in Xvfb, Marlett for its title bar) run under Wine.
test-windows:
	VARDUNE_SETUP_EXTRA="g++-mingw-w64-x86-64-posix wine wine64 googletest locales xvfb xauth fonts-wine" scripts/setup.sh
	scripts/test-windows.sh $(BUILD_WIN) $(JOBS)

# vardune_<version>_<arch>.deb in $(BUILD); scripts/check_package.sh checks it.
package: build
	cmake --build $(BUILD) --target package

run: build
	@scripts/run.sh $(BUILD)

docs: build
	@scripts/docs.sh $(BUILD)

bench: build
	VARDUNE_SETUP_EXTRA="time" scripts/setup.sh
	bench/run $(BUILD)
	$(BUILD)/bench/vardune_bench

screenshot: build
	VARDUNE_SETUP_EXTRA="xvfb xauth" scripts/setup.sh
	scripts/screenshot.sh $(BUILD)

# docs/screenshot-windows.png: the Win32 window under Wine, from its self-test.
screenshot-windows:
	VARDUNE_SETUP_EXTRA="g++-mingw-w64-x86-64-posix wine wine64 googletest locales xvfb xauth fonts-wine python3" scripts/setup.sh
	scripts/screenshot-windows.sh $(BUILD_WIN) $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_WIN) out

# Not part of `make test`: runs the libFuzzer targets for FUZZ_SECONDS each.
FUZZ_SECONDS ?= 60
fuzz:
	scripts/fuzz.sh $(FUZZ_SECONDS)
