#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that building, running and testing tgdelta need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  cmake make g++ clang libclang-rt-dev clang-format pkg-config python3 \
  libgtest-dev libbenchmark-dev \
  qt6-base-dev qt6-base-dev-tools libgl-dev \
  xvfb xauth x11-utils fonts-dejavu-core fonts-liberation2 locales \
  desktop-file-utils appstream dpkg-dev file \
  dbus-daemon dbus-bin at-spi2-core orca speech-dispatcher openbox xdotool procps \
  g++-aarch64-linux-gnu qemu-user-static emscripten chromium python3-fonttools python3-brotli
# The web page's tests run on Node.js 20 or newer with npm (the machine's own where it has one).
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  $SUDO apt-get install -y --no-install-recommends nodejs npm
fi
# The UI tests run one keystroke under a Russian locale.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU.utf8$'; then
  if [ -f /etc/locale.gen ] && grep -q 'ru_RU.UTF-8 UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *\(ru_RU.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  else
    echo 'ru_RU.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null || $SUDO locale-gen ru_RU.UTF-8 >/dev/null
fi
