# Two commands for a fresh Debian 12 machine: `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
ARGS ?=
JOBS ?= $(shell nproc)

# Everything the build, the browser and its tests need, from Debian's packages.
PACKAGES := cmake make g++ pkg-config libgtkmm-3.0-dev libwebkit2gtk-4.1-dev \
  libsoup-3.0-dev libsimpleini-dev libgtest-dev libgmock-dev libx11-dev \
  librsvg2-common librsvg2-bin fonts-wqy-microhei bubblewrap xdg-dbus-proxy \
  xvfb xauth x11-utils openbox dbus dbus-x11 at-spi2-core xdotool imagemagick python3 openssl \
  gstreamer1.0-alsa \
  python3-gi gir1.2-atspi-2.0 \
  clang-format \
  libsqlite3-dev unicode-data python3-fonttools libfontconfig-dev
# WebKit's spell checking in text fields: the American English dictionary.
PACKAGES += hunspell-en-us
# gst-launch-1.0: the end-to-end tests make their video with it (VP8 in WebM).
PACKAGES += gstreamer1.0-tools
# EasyList and EasyPrivacy, which the build converts into the browser's content filters.
PACKAGES += webext-ublock-origin-firefox
# The Debian package and its checks (make package, the package test).
PACKAGES += dpkg-dev file lintian desktop-file-utils appstream xdg-utils man-db

.PHONY: all build deps run test test-unit clean test-asan fuzz fuzz-build fuzz-check bench format \
  format-check package

# Installs those of the given Debian packages that are missing (through sudo when not root).
define install_missing
	@missing=$$(for p in $(1); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing missing packages:" $$missing; \
	  sudo=""; [ "$$(id -u)" -ne 0 ] && sudo=sudo; \
	  $$sudo apt-get update && \
	  $$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi
endef

all: build

deps:
	$(call install_missing,$(PACKAGES))

build:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j$(JOBS)

run: deps build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display: starting the browser under Xvfb (a virtual screen nobody sees)."; \
	  exec xvfb-run -a -s "-screen 0 1280x1024x24" $(BUILD_DIR)/kivo $(ARGS); \
	else \
	  exec $(BUILD_DIR)/kivo $(ARGS); \
	fi

test: deps build
	cd $(BUILD_DIR) && ctest --output-on-failure -j$(JOBS)

# The fast set: the handlers on the double and the adapter's quick services, no display.
test-unit: deps build
	cd $(BUILD_DIR) && ctest --output-on-failure -j$(JOBS) -L unit

clean:
	rm -rf $(BUILD_DIR)

# The Debian package $(BUILD_DIR)/kivo-browser_<version>_<arch>.deb (CPack; README, "Install"),
# and the main window's picture for the metainfo, $(BUILD_DIR)/package/screenshots/.
package: deps build
	cmake --build $(BUILD_DIR) --target kivo_screenshot
	cd $(BUILD_DIR) && cpack -G DEB

# The one style (.clang-format) over every C and C++ file of ours; CI runs the check.
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h' '*.c')
format: deps
	clang-format -i $(FORMAT_FILES)
format-check: deps
	clang-format --dry-run --Werror $(FORMAT_FILES)

# The benchmark (bench/README.md): a Release build of the browser against the reference, under
# a private display; it prints the table. Not part of `make test`.
BENCH_DIR ?= build-bench
BENCH_ARGS ?=
bench: deps
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DKIVO_BUILD_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BENCH_DIR) -j$(JOBS) --target kivo kivo_history_window_bench kivo_filters
	cmake -S bench -B $(BENCH_DIR)/bench-tools -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_DIR)/bench-tools -j$(JOBS)
	python3 -B bench/run.py --kivo $(BENCH_DIR)/kivo \
	  --reference $(BENCH_DIR)/bench-tools/kivo-reference \
	  --barest $(BENCH_DIR)/bench-tools/kivo-barest --xtitle $(BENCH_DIR)/bench-tools/kivo-xtitle \
	  --probe $(BENCH_DIR)/bench-tools/libkivo-probe.so --keep $(BENCH_DIR)/bench-failures \
	  $(BENCH_ARGS)

# Reliability checks (README, "Reliability checks"): every test under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets for a fixed time each.
ASAN_BUILD_DIR ?= build-asan
ASAN_JOBS ?= $(shell n=$$(nproc); [ $$n -gt 8 ] && n=8; echo $$n)
SANITIZER_DIR := $(CURDIR)/tests/reliability/sanitizers
# Full stacks at every allocation: the leak suppressions name library frames below GLib's.
SANITIZER_ENV := \
  ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
  LSAN_OPTIONS=suppressions=$(SANITIZER_DIR)/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=suppressions=$(SANITIZER_DIR)/ubsan.supp:print_stacktrace=1:halt_on_error=1

test-asan: deps
	cmake -S . -B $(ASAN_BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DKIVO_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD_DIR) -j$(JOBS)
	cd $(ASAN_BUILD_DIR) && env $(SANITIZER_ENV) ctest --output-on-failure -j$(ASAN_JOBS)

FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_CHECK_SECONDS ?= 4
FUZZ_PACKAGES := clang libclang-rt-14-dev

fuzz-build: deps
	$(call install_missing,$(FUZZ_PACKAGES))
	cmake -S . -B $(FUZZ_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVO_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD_DIR) -j$(JOBS)

# Every fuzz target side by side for FUZZ_SECONDS each.
fuzz: fuzz-build
	fuzz/run.sh $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

# CI's short run: every fuzz target builds, replays its corpus and regressions, and fuzzes on
# until FUZZ_CHECK_SECONDS have passed; a fault fails the run.
fuzz-check: fuzz-build
	fuzz/run.sh --check $(FUZZ_BUILD_DIR) $(FUZZ_CHECK_SECONDS)
