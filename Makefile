# Front end for a fresh machine: `make run` and `make test` install what is missing,
# configure, build and go. The plain CMake steps are in README.md.

BUILD      ?= build
GENERATOR  ?= Ninja
CMAKE_ARGS ?=
SUDO       := $(if $(filter 0,$(shell id -u)),,sudo)

# Debian packages for building, testing (headless and under Xvfb) and fuzzing.
DEPS := cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev \
        libbenchmark-dev xvfb xauth x11-utils xdotool openbox wmctrl imagemagick fonts-dejavu-core fonts-liberation2 \
        locales python3 clang libclang-rt-14-dev \
        desktop-file-utils appstream dpkg-dev file

.PHONY: all deps locale configure build run test test-sanitize soak install package fuzz bench bench-build bench-startup \
        bench-latency clean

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

# Everything built with address and undefined-behaviour sanitizers, and the whole test
# suite run on it. Leaks are reported at exit; the few that Qt's and the system's
# libraries leave behind by design are suppressed one by one in tests/sanitize/lsan.supp.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
                LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0 \
                UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
test-sanitize: locale
	cmake -S . -B $(SANITIZE_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DKALKULATOR_SANITIZE=ON -DKALKULATOR_BENCH=OFF
	cmake --build $(SANITIZE_BUILD)
	$(SANITIZE_ENV) QT_QPA_PLATFORM=offscreen ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j2

# The long soak: 1,000,000 random steps through kalkulator-replay, pastes up to 1 MB
# among them (a few minutes; `make test` runs 20,000 of them).
SOAK_STEPS ?= 1000000
soak: build
	python3 tests/soak/soak.py ./$(BUILD)/tools/replay/kalkulator-replay --steps $(SOAK_STEPS)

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

# The benchmarks are built by default; this turns them back on in a tree configured without.
bench-build: configure
	cmake -S . -B $(BUILD) -DKALKULATOR_BENCH=ON >/dev/null
	cmake --build $(BUILD)

bench: bench-build
	./$(BUILD)/bench/bench_numbertext

# Start-up time and peak memory against a one-button Qt window, under an Xvfb of its own;
# best run on an otherwise idle machine.
bench-startup: bench-build
	python3 bench/startup/startup.py ./$(BUILD)/bench/startup/bench_floor ./$(BUILD)/src/app/kalkulator

# Click to repainted display for every kind of key, then the display field with a
# 10 MB paste.
bench-latency: bench-build
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/bench/latency/bench_key_latency
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/bench/latency/bench_huge_input

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(SANITIZE_BUILD)
