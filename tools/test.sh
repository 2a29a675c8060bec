#!/usr/bin/env bash
# Builds tgdelta optimised, unoptimised under AddressSanitizer and UndefinedBehaviorSanitizer,
# as libFuzzer targets, and without the window on the integer extended arithmetic (natively on
# both of its paths, for 64-bit ARM and for WebAssembly), and runs every test of every build.
# UI tests run on Xvfb; the web page is built with emscripten and tested in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${TGDELTA_SKIP_DEPS:-0}" != 1 ]; then bash tools/deps.sh; fi

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
cmake --build build/release -j2
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DTGDELTA_SANITIZE=ON -DTGDELTA_BENCH=OFF
cmake --build build/asan -j2
# libFuzzer targets (clang, ASan+UBSan), each run briefly from its seed corpus.
CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTGDELTA_FUZZ=ON \
  -DTGDELTA_UI=OFF -DTGDELTA_BENCH=OFF -DTGDELTA_TESTS=OFF -DTGDELTA_FUZZ_SECONDS=15
cmake --build build/fuzz -j2
# The calculation, the keyboard rules and tgdelta-calc with the integer extended arithmetic:
# natively on each of its two paths (with and without unsigned __int128), for 64-bit ARM (run
# under qemu-user) and for WebAssembly (run under node). Each build's tgdelta-calc is held byte
# for byte against the native x87 build's.
reference="-DTGDELTA_REFERENCE_CALC=$PWD/build/release/src/tgdelta-calc"
cross_options=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
  -DTGDELTA_UI=OFF -DTGDELTA_BENCH=OFF "$reference")
for path in SOFT_EXTENDED SOFT_EXTENDED_PORTABLE; do
  tree="build/$(echo "$path" | tr 'A-Z_' 'a-z-')"
  cmake -S . -B "$tree" "${cross_options[@]}" "-DTGDELTA_$path=ON"
  cmake --build "$tree" -j2
done
cmake -S . -B build/aarch64 "${cross_options[@]}" \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
cmake --build build/aarch64 -j2
# emscripten's tools need Debian's node modules; emcmake would run programs with a node option
# that Node 20 refuses, so the plain node is named.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build/wasm "${cross_options[@]}" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)"
cmake --build build/wasm -j2
# The web page (WebAssembly in Chromium), its browser tests held against the native build.
TGDELTA_SKIP_DEPS=1 TGDELTA_NATIVE_CALC="$PWD/build/release/src/tgdelta-calc" bash tools/web.sh

export QT_QPA_PLATFORM=xcb
export DBUS_SESSION_BUS_ADDRESS=disabled:
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Every test has a timeout of its own; each run of a tree also has a budget (measured: 2-3
# minutes a tree, the fuzz targets under one): no test starts after it and a running one is
# stopped at it, so that the whole stays well inside the time the CI machine allows. Tests left
# unrun by the budget count as a failure (tools/run-tests.sh).
run_tests() { bash tools/run-tests.sh "$@"; }
status=0
run_tests 420 xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build/release || status=1
run_tests 150 ctest --test-dir build/fuzz || status=1
for tree in soft-extended soft-extended-portable aarch64 wasm; do
  run_tests 300 ctest --test-dir "build/$tree" || status=1
done
run_tests 540 ctest --test-dir build/web -L web || status=1
run_tests 420 xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build/asan || status=1
# Windows builds (MinGW-w64, x86_64 and i686): their tests under wine, tgdelta-calc.exe held
# against build/release's tgdelta-calc, and the two .zip packages.
bash tools/windows.sh --test || status=1
exit $status
