# Vardune: `make run` converts the three examples (and opens the window when a display
# is present); `make test` builds everything and runs every test; `make docs` remakes the
# walkthrough's pictures. All set up first.
BUILD       ?= build
BUILD_ASAN  ?= build-asan
BUILD_WIN   ?= build-windows
JOBS        ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# Any test without a limit of its own fails after this many seconds instead of hanging.
TEST_TIMEOUT ?= 600

# What the Windows road and the fuzz targets need beyond the native build.
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix wine wine64 googletest locales xvfb xauth fonts-wine libz-mingw-w64-dev nsis x11-utils
FUZZ_PACKAGES    := clang libclang-rt-14-dev

.PHONY: all setup setup-windows setup-fuzz setup-ci build build-sanitize windows-build test test-locales test-sanitize test-windows \
        package-windows run docs bench bench-windows screenshot screenshot-windows fuzz fuzz-build clean package package-check format

all: build

setup:
	@scripts/setup.sh

setup-windows:
	@VARDUNE_SETUP_EXTRA="$(WINDOWS_PACKAGES)" scripts/setup.sh

setup-fuzz:
	@VARDUNE_SETUP_EXTRA="$(FUZZ_PACKAGES)" scripts/setup.sh

# Everything .ci/run's phases need, in one apt-get run before they start side by side.
setup-ci:
	@VARDUNE_SETUP_EXTRA="$(WINDOWS_PACKAGES) $(FUZZ_PACKAGES)" scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout $(TEST_TIMEOUT) -j $(JOBS)

# The whole suite in an English, a Japanese and the C.UTF-8 locale (setup generates them).
test-locales: build
	for l in en_US.UTF-8 ja_JP.UTF-8 C.UTF-8; do \
	  echo "ctest in $$l:"; \
	  (cd $(BUILD) && env -u LANGUAGE -u VARDUNE_LANG LANG=$$l LC_ALL=$$l QT_QPA_PLATFORM=offscreen \
	    ctest --output-on-failure --timeout $(TEST_TIMEOUT) -j $(JOBS)) || exit 1; \
	done

# Every test under AddressSanitizer and UndefinedBehaviorSanitizer (no benchmarks), and the
# fuzz targets built and run over their seeds. The checks of files rather than of code
# (layout, installed tree, walkthrough) are left to `make test`: sanitizers add nothing there.
test-sanitize: build-sanitize fuzz-build
	cd $(BUILD_ASAN) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure --timeout $(TEST_TIMEOUT) -j $(JOBS) \
	  -E '^(format|layers|layers_catch_each_fault|install_tree|walkthrough_commands|walkthrough_pictures_current|first_commands_in_each_locale)$$'

build-sanitize: setup
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DVARDUNE_SANITIZE=ON -DVARDUNE_WITH_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD_ASAN) -j $(JOBS)

# Lays out every C++ file with .clang-format; the `format` test fails until this is run.
format: setup
	scripts/check_format.sh --fix

# vardune-cli.exe, the window and the installer cross-built with MinGW-w64; the unit tests,
# the window's self-test (in Xvfb, Marlett for its title bar) and the installer run under Wine.
test-windows: windows-build
	scripts/test-windows.sh $(BUILD_WIN) $(JOBS) run

# The cross-built programs, tests and installer, and the Wine prefix they run in.
windows-build: setup-windows
	scripts/test-windows.sh $(BUILD_WIN) $(JOBS) build

# vardune-<version>-setup.exe in $(BUILD_WIN): the programs cross-built, packed by NSIS.
package-windows: setup-windows
	scripts/package-windows.sh $(BUILD_WIN) $(JOBS)

# vardune_<version>_<arch>.deb in $(BUILD); scripts/check_package.sh checks it.
package: build
	cmake --build $(BUILD) --target package

# The package's contents and lintian; as root also installed, run on the example and removed.
package-check: package
	scripts/check_package.sh $(BUILD) $(if $(filter 0,$(shell id -u)),--install)

run: build
	@scripts/run.sh $(BUILD)

docs: build
	@scripts/docs.sh $(BUILD)

bench: build
	bench/run $(BUILD)
	$(BUILD)/bench/vardune_bench

# bench/run's memory check on the cross-built vardune-cli.exe under Wine, above Wine's own footprint.
bench-windows: build windows-build
	WINE_BUILD=$(BUILD_WIN) bench/run $(BUILD)

screenshot: build
	VARDUNE_SETUP_EXTRA="xvfb xauth" scripts/setup.sh
	scripts/screenshot.sh $(BUILD)

# docs/screenshot-windows.png: the Win32 window under Wine, from its self-test.
screenshot-windows:
	VARDUNE_SETUP_EXTRA="$(WINDOWS_PACKAGES) python3" scripts/setup.sh
	scripts/screenshot-windows.sh $(BUILD_WIN) $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_WIN) build-fuzz out

# Not part of `make test`: runs the libFuzzer targets for FUZZ_SECONDS each.
FUZZ_SECONDS ?= 60
fuzz: setup-fuzz
	JOBS=$(JOBS) scripts/fuzz.sh $(FUZZ_SECONDS)

# The libFuzzer targets built and each run once over its seeds (part of `make test-sanitize`).
fuzz-build: setup-fuzz
	JOBS=$(JOBS) scripts/fuzz.sh 0
