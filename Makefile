# Convenience wrapper around CMake. Each target installs the Debian packages
# its group needs first (through sudo when not root):
#   make demo / make build   BUILD_PACKAGES: the programs, the sample drive, a run
#   make test                + TEST_PACKAGES: the tests, the package check
#   make fuzz                + FUZZ_PACKAGES: the libFuzzer targets (clang)
BUILD ?= build
JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300

# --- Package groups -------------------------------------------------------
# Building and running: compiler, CMake, SDL2 (the window module), libspng,
# FreeType and the EGA font the text font is rendered from.
BUILD_PACKAGES := cmake g++ make pkg-config libsdl2-dev libx11-dev libspng-dev libfreetype-dev fonts-pc
# The tests: GoogleTest; a private X server with a window manager for the
# window tests; tmux for the terminal tests, socat for a BBS client's line,
# xterm (sixel) and xwd (x11-apps) for its screenshots; the package check's
# tools.
TEST_PACKAGES := libgtest-dev xvfb xauth openbox tmux dpkg-dev man-db lintian socat xterm x11-apps
# The fuzz targets: clang with libFuzzer.
FUZZ_PACKAGES := clang-16
# ---------------------------------------------------------------------------

# make's own "Entering/Leaving directory" lines say nothing here.
MAKEFLAGS += --no-print-directory
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c

.PHONY: all deps deps-test deps-fuzz build build-tests test fuzz-build fuzz demo demo-newgame clean

all: build

# Installs the packages of $(1) that are missing.
define install_missing
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi
endef

deps:
	$(call install_missing,$(BUILD_PACKAGES))
deps-test: deps
	$(call install_missing,$(TEST_PACKAGES))
deps-fuzz: deps
	$(call install_missing,$(FUZZ_PACKAGES))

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

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
