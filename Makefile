# Convenience wrapper around CMake. `make demo` and `make test` install what
# is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PACKAGES := cmake g++ make pkg-config libsdl2-dev libspng-dev libgtest-dev fonts-pc libfreetype-dev xvfb xauth tmux dpkg-dev man-db clang-16 libx11-dev openbox
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300

.PHONY: all deps build test fuzz-build fuzz demo demo-newgame clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The fuzz targets of tests/fuzz/, built with clang and the sanitizers in a
# build directory of their own, each run for FUZZ_SECONDS after its corpus.
fuzz-build: deps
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
