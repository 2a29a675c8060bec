#!/usr/bin/env bash
# Builds tgdelta twice (optimised, and unoptimised under AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test of both builds. UI tests run on Xvfb.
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
# natively, for 64-bit ARM (run under qemu-user) and for WebAssembly (run under node). Each
# build's tgdelta-calc is held byte for byte against the native x87 build's.
reference="-DTGDELTA_REFERENCE_CALC=$PWD/build/release/src/tgdelta-calc"
cross_options=(-DCMAKE_BUILD_TYPE=Release -DTGDELTA_UI=OFF -DTGDELTA_BENCH=OFF "$reference")
cmake -S . -B build/soft "${cross_options[@]}" -DTGDELTA_SOFT_EXTENDED=ON
cmake --build build/soft -j2
cmake -S . -B build/aarch64 "${cross_options[@]}" \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
cmake --build build/aarch64 -j2
# emscripten's tools need Debian's node modules; emcmake would run programs with a node option
# that Node 20 refuses, so the plain node is named.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build/wasm "${cross_options[@]}" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)"
cmake --build build/wasm -j2

export QT_QPA_PLATFORM=xcb
export DBUS_SESSION_BUS_ADDRESS=disabled:
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build/release --output-on-failure -j2 || status=1
ctest --test-dir build/fuzz --output-on-failure -j2 || status=1
for cross in soft aarch64 wasm; do
  ctest --test-dir build/$cross --output-on-failure -j2 || status=1
done
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build/asan --output-on-failure -j2 || status=1
exit $status
