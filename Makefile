# Front end for a fresh machine: `make run` and `make test` install what is missing,
# configure, build and go. The plain CMake steps are in README.md.

BUILD      ?= build
GENERATOR  ?= Ninja
CMAKE_ARGS ?=
SUDO       := $(if $(filter 0,$(shell id -u)),,sudo)

# Debian packages for building, testing (headless and under Xvfb) and fuzzing.
DEPS := cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev \
        libbenchmark-dev xvfb xauth x11-utils xdotool imagemagick fonts-dejavu-core fonts-liberation2 \
        locales python3 clang libclang-rt-14-dev \
        desktop-file-utils appstream dpkg-dev file

.PHONY: all deps locale configure build run test install package fuzz bench clean

all: build

deps:
	@missing=$$(for p in $(DEPS); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing:" $$missing; \
	    $(SUDO) apt-get update -qq && \
	    DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

# The tests need a real comma locale next to the C locale.
locale: deps
	@locale -a 2>/dev/null | grep -qix 'pl_PL.utf8' || \
	    $(SUDO) localedef -i pl_PL -f UTF-8 pl_PL.UTF-8

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G $(GENERATOR) $(CMAKE_ARGS)

configure: $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD)

run: build
	./$(BUILD)/src/app/kalkulator

test: build locale
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure -j2

# Installs into $(DESTDIR)$(CMAKE_INSTALL_PREFIX), by default the configured prefix
# (/usr/local), e.g. `make install CMAKE_INSTALL_PREFIX=/usr DESTDIR=/tmp/stage`.
CMAKE_INSTALL_PREFIX ?=
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) $(if $(CMAKE_INSTALL_PREFIX),--prefix "$(CMAKE_INSTALL_PREFIX)")

# The Debian package, $(BUILD)/kalkulator_<version>_amd64.deb, installing under /usr.
package: build
	cmake --build $(BUILD) --target package

# libFuzzer on the number text conversions for 60 seconds (clang, ASan + UBSan).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DKALKULATOR_CORE_ONLY=ON -DKALKULATOR_BENCH=OFF -DKALKULATOR_FUZZ=ON
	cmake --build $(FUZZ_BUILD) --target fuzz_numbertext
	mkdir -p fuzz/corpus-run
	./$(FUZZ_BUILD)/fuzz/fuzz_numbertext -max_total_time=$(FUZZ_SECONDS) -max_len=65536 \
	    fuzz/corpus-run fuzz/corpus

bench: build
	./$(BUILD)/bench/bench_numbertext

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
