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
  desktop-file-utils appstream dpkg-dev file lintian \
  dbus-daemon dbus-bin at-spi2-core orca speech-dispatcher openbox xdotool procps \
  g++-aarch64-linux-gnu qemu-user-static emscripten chromium python3-fonttools python3-brotli \
  firefox-esr webkit2gtk-driver \
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix googletest wine wine64
# The documents the Windows programs write are deflated through MinGW-w64's static zlib.
$SUDO apt-get install -y --no-install-recommends libz-mingw-w64-dev
# Qt's own dialogs, buttons and menus in Russian when the program speaks Russian.
$SUDO apt-get install -y --no-install-recommends qt6-translations-l10n
# The record's CSV export is opened in LibreOffice Calc, headless, in an English and a Russian
# locale.
$SUDO apt-get install -y --no-install-recommends libreoffice-calc-nogui
# The protocol document (.docx) is deflated through zlib (the host's and MinGW-w64's) and read
# back by python-docx and by LibreOffice Writer, headless, to PDF (read by poppler's tools).
$SUDO apt-get install -y --no-install-recommends zlib1g-dev libz-mingw-w64-dev python3-docx \
  poppler-utils libreoffice-writer-nogui
# 32-bit Windows programs run under Debian's i386 wine. Only where the kernel runs 32-bit
# programs: elsewhere the 32-bit loader cannot start, and Debian's wine command, which prefers
# it when installed, would then fail for 64-bit programs too.
if bash "$(dirname "$0")/runs-i386.sh"; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
    $SUDO apt-get update
  fi
  $SUDO apt-get install -y --no-install-recommends wine32:i386
else
  echo "deps.sh: this kernel runs no 32-bit programs: no 32-bit wine, the i686 tests are skipped"
fi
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
