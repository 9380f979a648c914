# Convenience wrapper around CMake. Each target installs the Debian packages
# its group needs first (through sudo when not root):
#   make demo / make build   BUILD_PACKAGES: the programs, the sample drive, a run
#   make test                + TEST_PACKAGES: the tests, the package check
#   make fuzz                + FUZZ_PACKAGES: the libFuzzer targets (clang)
#   make windows             + WINDOWS_PACKAGES: the Windows build and its zip
#   make windows-test        + TEST_PACKAGES: its tests under wine
BUILD ?= build
JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
FUZZ_BUILD ?= build-fuzz
WINDOWS_BUILD ?= build-windows
FUZZ_SECONDS ?= 300

# --- Package groups -------------------------------------------------------
# Building and running: compiler, CMake, SDL2 (the window module), libspng,
# FreeType and the EGA font the text font is rendered from; nasm for the DOS
# program of the bridge.
BUILD_PACKAGES := cmake g++ make pkg-config libsdl2-dev libx11-dev libspng-dev libfreetype-dev fonts-pc nasm
# The tests: GoogleTest; a private X server with a window manager for the
# window tests; tmux for the terminal tests, socat for a BBS client's line,
# xterm and its default font for sixel pictures; the package check's tools;
# dosbox for the DOS bridge's road from a game system in an emulator.
TEST_PACKAGES := libgtest-dev xvfb xauth openbox tmux dpkg-dev man-db lintian socat xterm xfonts-base dosbox
# The fuzz targets: clang with libFuzzer.
FUZZ_PACKAGES := clang-16
# The Windows build: mingw-w64 (posix threads), GoogleTest's sources for its
# tests, wine to run them, xdotool to type into its window, xwininfo (x11-utils)
# to read its title.
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix googletest wine wine64 xdotool x11-utils
# ---------------------------------------------------------------------------

# make's own "Entering/Leaving directory" lines say nothing here.
MAKEFLAGS += --no-print-directory
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c

.PHONY: all deps deps-test deps-fuzz deps-windows windows windows-test build build-tests test fuzz-build fuzz demo demo-newgame clean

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
	$(call install_missing,$(TEST_PACKAGES))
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

build-tests: deps-test
	cmake -S . -B $(BUILD) -DVREN_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build-tests
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The fuzz targets of tests/fuzz/, built with clang and the sanitizers in a
# build directory of their own, each run for FUZZ_SECONDS after its corpus.
fuzz-build: deps-fuzz
	cmake -S . -B $(FUZZ_BUILD) -DVREN_FUZZ=ON -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

demo: build
	@scripts/demo.sh $(BUILD) reply

demo-newgame: build
	@scripts/demo.sh $(BUILD) newgame

# The Windows build in $(WINDOWS_BUILD)/, cross-compiled with mingw-w64; the
# native build gives it the text font and the sample drive. Packs
# $(WINDOWS_BUILD)/vrenmess-VERSION-windows-x86_64.zip.
windows: build deps-windows
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DVREN_NATIVE_BUILD=$(abspath $(BUILD)) -DVREN_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# Its unit tests under wine in a private prefix, the same headless runs as
# the Linux build's compared file for file and pixel for pixel, and its
# window on a private X server (its picture, and keys typed with xdotool).
WINEPREFIX ?= $(abspath $(WINDOWS_BUILD))/wine
windows-test: build deps-windows deps-test
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DVREN_NATIVE_BUILD=$(abspath $(BUILD)) -DVREN_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	WINEPREFIX=$(WINEPREFIX) tests/windows/wine_prefix.sh
	WINEPREFIX=$(WINEPREFIX) WINEDEBUG=-all ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS)
	WINEPREFIX=$(WINEPREFIX) tests/windows/compare_with_linux.sh $(BUILD) $(WINDOWS_BUILD)
	WINEPREFIX=$(WINEPREFIX) tests/windows/window_under_xvfb.sh $(BUILD) $(WINDOWS_BUILD)
	WINEPREFIX=$(WINEPREFIX) wineserver -k || true

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)
