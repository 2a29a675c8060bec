#!/bin/sh
# The Win32 window's benchmarks under wine: start-up to the first paint against the bare window
# with the same controls, one keystroke through the handlers to both result texts, and a row
# added to the measurement record (durably, then shown).
#   bench/win32_bench.sh [BUILD_DIR] [RUNS]     (BUILD_DIR: a MinGW-w64 build, default build/win-x86_64)
set -e
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/win-x86_64}" && pwd)
runs=${2:-15}
case $(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt") in
  *i686*) arch=win32 ;;
  *) arch=win64 ;;
esac
ui="sh tests/win32/wine_ui.sh cmake/toolchains/wine-run.sh $arch $build/wineprefix"
$ui "$build/bench/win32_startup_bench.exe" "$build/src/tgdelta.exe" \
  "$build/bench/win32_bare_window.exe" "$runs"
$ui "$build/bench/win32_keystroke_bench.exe" 20000
$ui "$build/bench/win32_record_bench.exe" 1000
