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
# Wine draws its default visual style's scroll bars from stretched images, about 6 ms a bar, and
# redraws both bars of the list four times when its row count changes: the same row added again
# with wine's visual style off (the classic look), in a copy of the prefix.
classic=$build/wineprefix-classic
rm -rf "$classic"
cp -a "$build/wineprefix" "$classic"
sh cmake/toolchains/wine-run.sh $arch "$classic" reg add \
  'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' /v ThemeActive /d 0 /f >/dev/null
WINEPREFIX="$classic" wineserver -w
echo "win32 record, wine's visual style off:"
sh tests/win32/wine_ui.sh cmake/toolchains/wine-run.sh $arch "$classic" \
  "$build/bench/win32_record_bench.exe" 1000
