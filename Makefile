# The two everyday commands:
#   make play   build the game and play it (a window, or a headless demo
#               where there is no display)
#   make test   build everything and run the test suite
# Both install the Debian packages the project needs when they are missing.

PRESET ?= debug
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The compiler cache (where installed) keys on paths relative to the checkout,
# so a fresh clone elsewhere on the same machine reuses earlier compilations.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1

.PHONY: play test deps build release asan test-asan bench clean

# The tests and benchmarks also need the headless JDK (the Java bridge).
test test-asan bench: export ZARN_DEPS_JDK = 1

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake --preset $(PRESET) $(CMAKE_FLAGS)
	cmake --build --preset $(PRESET) -j $(JOBS)

release: deps
	cmake --preset release $(CMAKE_FLAGS)
	cmake --build --preset release -j $(JOBS) --target zarn zarn-save

play: release
	bash scripts/play.sh $(ARGS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

test-asan:
	$(MAKE) test PRESET=asan

bench: deps
	cmake --preset release $(CMAKE_FLAGS)
	cmake --build --preset release -j $(JOBS) --target zarn_bench
	./build/release/bench/zarn_bench

clean:
	rm -rf build
