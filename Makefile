# The two commands of the README, and a few more for everyday work.
.PHONY: demo test test-clang build bench fuzz deps deps-build clean install package format lint

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 300

deps:
	@scripts/install-deps

# What building the tool and its demo need, and nothing that only the tests use.
deps-build:
	@scripts/install-deps build

build: deps-build
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

HEXLORE = build/release/src/bin/hexlore/hexlore

demo: build
	$(HEXLORE) -j examples/demo-chip.json decode 0x40000000 0x5
	$(HEXLORE) -j examples/demo-chip.json decode 0x40001000 0xa5
	@scripts/where-built $(HEXLORE)

test: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev -j $(JOBS)

test-clang: deps
	cmake --preset clang
	cmake --build --preset clang -j $(JOBS)
	ctest --preset clang -j $(JOBS)

# The whole-process tables (bench/run-bench says which variables change them); the
# micro-benchmarks are built beside them and run by hand.
bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	bench/run-bench build/bench

# Installs the release build under PREFIX (DESTDIR, when set, is put in front of it).
PREFIX ?= /usr/local
install: build
	cmake --install build/release --prefix $(PREFIX)

# The Debian package of the release build: build/release/hexlore_<version>_<arch>.deb.
package: deps build
	cd build/release && cpack -G DEB

# Every fuzz target for FUZZ_SECONDS each, from the seeds in fuzz/corpus (needs clang).
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	fuzz/run $(FUZZ_SECONDS)

# The formatting check CI runs, and the rewrite that fixes what it finds.
format:
	scripts/check-format -i

# clang-tidy with the checks of .clang-tidy over every source of src/, on the dev build's
# compile commands.
lint: deps
	cmake --preset dev
	run-clang-tidy -quiet -p build/dev -j $(JOBS) '$(CURDIR)/src/.*\.cpp$$'

clean:
	rm -rf build
