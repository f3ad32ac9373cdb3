# Two commands for a fresh Debian 12 machine: `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
ARGS ?=
JOBS ?= $(shell nproc)

# Everything the build, the browser and its tests need, from Debian's packages.
PACKAGES := cmake make g++ pkg-config libgtkmm-3.0-dev libwebkit2gtk-4.1-dev \
  libcurl4-openssl-dev libsimpleini-dev libgtest-dev libgmock-dev \
  librsvg2-common fonts-wqy-microhei bubblewrap xdg-dbus-proxy \
  xvfb xauth x11-utils openbox dbus dbus-x11 xdotool imagemagick python3

.PHONY: all build deps run test clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing missing packages:" $$missing; \
	  sudo=""; [ "$$(id -u)" -ne 0 ] && sudo=sudo; \
	  $$sudo apt-get update && \
	  $$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi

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

clean:
	rm -rf $(BUILD_DIR)
