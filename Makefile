# Thin wrapper around CMake. `make run` and `make test` first install whatever
# Debian packages are missing. `make test` configures and builds everything
# with the sanitizers into build/; `make run` builds the game alone, optimised
# and without sanitizers, into build-run/.

BUILD_DIR   ?= build
RUN_DIR     ?= build-run
BENCH_DIR   ?= build-bench
CLANG_DIR   ?= build-clang
JOBS        ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

DEBIAN_PACKAGES := cmake make ninja-build g++ pkg-config ccache \
	liblua5.1-0-dev zlib1g-dev libbrotli-dev liblzma-dev libpng-dev \
	libogg-dev libvorbis-dev libtheora-dev libsdl2-dev libgl-dev libgl1-mesa-dri \
	libopenal-dev libmpg123-dev libavformat-dev libavcodec-dev libavutil-dev \
	libgtest-dev libgmock-dev libbenchmark-dev \
	xvfb xauth xdotool x11-utils xfonts-base clang lld

.PHONY: all deps configure build run test bench clang clean

# New build folders are generated for Ninja where it is installed (`make
# deps` installs it): it starts compiling a target's files while the
# libraries it links are still being built, where make waits for them.
# Folders configured before keep their generator.
GENERATOR = $$(command -v ninja >/dev/null 2>&1 && echo -G Ninja)

all: build

deps:
	@tools/install-deps.sh $(DEBIAN_PACKAGES)

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) $(GENERATOR) $(CMAKE_FLAGS)

configure: deps $(BUILD_DIR)/CMakeCache.txt

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

$(RUN_DIR)/CMakeCache.txt:
	cmake -S . -B $(RUN_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DKESH_SANITIZE=OFF -DKESH_TESTS=OFF

run: deps $(RUN_DIR)/CMakeCache.txt
	cmake --build $(RUN_DIR) -j $(JOBS) --target kesh-game
	cd data && ../$(RUN_DIR)/bin/kesh-game $(ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) -LE single

# The benchmarks alone: no test programs, no tools.
$(BENCH_DIR)/CMakeCache.txt:
	cmake -S . -B $(BENCH_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DKESH_SANITIZE=OFF -DKESH_BENCHMARKS=ON -DKESH_TESTS=OFF

# bench/measure also counts with valgrind and times lua5.1's start.
bench: deps $(BENCH_DIR)/CMakeCache.txt
	@tools/install-deps.sh lua5.1 valgrind
	cmake --build $(BENCH_DIR) -j $(JOBS) --target benchmarks
	@for b in $(BENCH_DIR)/bin/bench-*; do echo "== $$b"; "$$b"; done

# The engine, the game and the fuzz targets (tests/fuzz) built with clang,
# which the fuzz targets need; `make test` stays on the default compiler and
# checks that every source compiles with clang too.
$(CLANG_DIR)/CMakeCache.txt:
	@tools/install-deps.sh clang
	CC=clang CXX=clang++ cmake -S . -B $(CLANG_DIR) $(GENERATOR) -DKESH_FUZZ=ON -DKESH_TESTS=OFF $(CMAKE_FLAGS)

clang: deps $(CLANG_DIR)/CMakeCache.txt
	cmake --build $(CLANG_DIR) -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(RUN_DIR) $(BENCH_DIR) $(CLANG_DIR)
