# Convenience wrapper around CMake. Each target installs the Debian packages
# its group needs first (through sudo when not root):
#   make demo / make build   BUILD_PACKAGES: the programs, the sample drive, a run
#   make demo-dos            + dosbox: a run started from DOS through the bridge
#   make test                + TEST_PACKAGES: the tests, the package check
#   make sanitize-test       + FUZZ_PACKAGES: the tests under ASan and UBSan (clang)
#   make fuzz                the same build's libFuzzer targets
#   make windows             + WINDOWS_PACKAGES: the Windows build and its zip
#   make windows-test        + TEST_PACKAGES: its tests under wine
BUILD ?= build
JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
SANITIZE_BUILD ?= build-sanitize
WINDOWS_BUILD ?= build-windows
FUZZ_SECONDS ?= 300

# --- Package groups -------------------------------------------------------
# Building and running: compiler, CMake, SDL2 (the window module), libspng,
# FreeType and the EGA font the text font is rendered from; nasm for the DOS
# program of the bridge.
BUILD_PACKAGES := cmake g++ make pkg-config libsdl2-dev libx11-dev libspng-dev libfreetype-dev fonts-pc nasm
# The tests: GoogleTest; a private X server with a window manager for the
# window tests, xclip to set its clipboard; tmux for the terminal tests, socat for a BBS client's line,
# xterm and its default font for sixel pictures; the package check's tools;
# dosbox for the DOS bridge's road from a game system in an emulator.
TEST_PACKAGES := libgtest-dev xvfb xauth openbox xclip tmux dpkg-dev man-db lintian socat xterm xfonts-base dosbox
# The sanitizer build and its fuzz targets: clang with libFuzzer.
FUZZ_PACKAGES := clang-16
# With the tests: ccache, which every build compiles through where it is
# installed (CMakeLists.txt), so a machine that keeps its cache between runs
# compiles again only what changed.
CACHE_PACKAGES := ccache
# The Windows build: mingw-w64 (posix threads), GoogleTest's sources for its
# tests, wine to run them, xdotool to type into its window, xwininfo (x11-utils)
# to read its title.
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix googletest wine wine64 xdotool x11-utils
# ---------------------------------------------------------------------------

# make's own "Entering/Leaving directory" lines say nothing here.
MAKEFLAGS += --no-print-directory
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c

.PHONY: all deps deps-test deps-fuzz deps-windows windows windows-test native build build-tests test sanitize-build sanitize-test fuzz-build fuzz demo demo-newgame demo-dos clean

all: build

# Installs the packages of $(1) that are missing, with apt-get's options $(2).
define install_missing
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $(2) $$missing; \
	fi
endef

deps:
	$(call install_missing,$(BUILD_PACKAGES))
deps-test: deps
	$(call install_missing,$(TEST_PACKAGES) $(CACHE_PACKAGES))
deps-fuzz: deps
	$(call install_missing,$(FUZZ_PACKAGES))
# Wine's recommendations (fonts, sound, media) are not needed to run the tests.
deps-windows: deps
	$(call install_missing,$(WINDOWS_PACKAGES),--no-install-recommends)

# The programs and the sample drive, no tests; the progress shown is one line
# a finished target (compiler messages still show in full).
build: deps
	@cmake -S . -B $(BUILD) -DVREN_TESTS=OFF $(CMAKE_FLAGS) | sed -u '/^--/d'
	@cmake --build $(BUILD) -j $(JOBS) | sed -nu 's/^\(\[ *[0-9]*%\]\) Built target /\1 built /p'

# The native build the Windows build takes its text font and sample drive
# from: $(BUILD) as it is configured (with its tests, after `make test`),
# configured without tests only where there is none yet.
native: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DVREN_TESTS=OFF $(CMAKE_FLAGS) | sed -u '/^--/d'
	@cmake --build $(BUILD) -j $(JOBS) | sed -nu 's/^\(\[ *[0-9]*%\]\) Built target /\1 built /p'

build-tests: deps-test
	cmake -S . -B $(BUILD) -DVREN_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build-tests
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# One clang build with AddressSanitizer and UndefinedBehaviorSanitizer for
# the tests and the fuzz targets of tests/fuzz/ alike, in a build directory of
# its own: -O1, asserts on, line tables for the reports' stacks.
SANITIZE_FLAGS := -O1 -gline-tables-only
sanitize-build: deps-test deps-fuzz
	cmake -S . -B $(SANITIZE_BUILD) -DVREN_FUZZ=ON -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
	  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="$(SANITIZE_FLAGS)" -DCMAKE_CXX_FLAGS_DEBUG="$(SANITIZE_FLAGS)"
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)

# The tests under the sanitizers, leaks included; the layer check has no
# compiled code and runs in `make test`.
sanitize-test: sanitize-build
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) -E '^(layers|layers_refuse_a_back_edge)$$'

# Each fuzz target run for FUZZ_SECONDS after its corpus.
fuzz-build: sanitize-build
fuzz: fuzz-build
	tests/fuzz/run.sh $(SANITIZE_BUILD) $(FUZZ_SECONDS)

demo: build
	@scripts/demo.sh $(BUILD) reply

demo-newgame: build
	@scripts/demo.sh $(BUILD) newgame

# The sample drive through dosbox: a DOS batch file stands for the game
# system and calls VRENMESS.EXE, which the bridge serves.
demo-dos: build
	$(call install_missing,dosbox)
	@scripts/demo_dos.sh $(BUILD)

# The Windows build in $(WINDOWS_BUILD)/, cross-compiled with mingw-w64; the
# native build gives it the text font and the sample drive. Packs
# $(WINDOWS_BUILD)/vrenmess-VERSION-windows-x86_64.zip.
windows: native deps-windows
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DVREN_NATIVE_BUILD=$(abspath $(BUILD)) -DVREN_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# Its unit tests under wine in a private prefix, the same headless runs as
# the Linux build's compared file for file and pixel for pixel, and its
# window on a private X server (its picture, and keys typed with xdotool).
WINEPREFIX ?= $(abspath $(WINDOWS_BUILD))/wine
windows-test: native deps-windows deps-test
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DVREN_NATIVE_BUILD=$(abspath $(BUILD)) -DVREN_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	WINEPREFIX=$(WINEPREFIX) tests/windows/wine_prefix.sh
	WINEPREFIX=$(WINEPREFIX) WINEDEBUG=-all ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS)
	WINEPREFIX=$(WINEPREFIX) tests/windows/compare_with_linux.sh $(BUILD) $(WINDOWS_BUILD)
	WINEPREFIX=$(WINEPREFIX) tests/windows/window_under_xvfb.sh $(BUILD) $(WINDOWS_BUILD)
	WINEPREFIX=$(WINEPREFIX) tests/bridge/wine_bridge.sh $(BUILD) $(WINDOWS_BUILD)
	WINEPREFIX=$(WINEPREFIX) wineserver -k || true

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(WINDOWS_BUILD)
