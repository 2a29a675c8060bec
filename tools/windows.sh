#!/usr/bin/env bash
# Builds tgdelta for Windows with MinGW-w64 (x86_64 and i686, statically linked) and packs
#   build/tgdelta-windows-x86_64.zip and build/tgdelta-windows-i686.zip
# (the programs, README.txt, LICENSE.txt). With --test, also runs each tree's tests under wine
# (i686 only where the kernel runs 32-bit programs and 32-bit wine is installed).
# Needs tools/deps.sh to have run. Build trees: build/win-x86_64, build/win-i686.
set -euo pipefail
cd "$(dirname "$0")/.."
test_too=0
if [ "${1:-}" = --test ]; then test_too=1; fi

# The host's tgdelta-calc is the reference the Windows builds are compared with, when present.
host_calc=""
for candidate in build/release/src/tgdelta-calc build/linux/src/tgdelta-calc; do
  if [ -x "$candidate" ]; then host_calc="$PWD/$candidate" && break; fi
done

version=$(sed -n 's/^project(tgdelta VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
status=0
for arch in x86_64 i686; do
  tree=build/win-$arch
  run_tests=$test_too
  if [ $test_too = 1 ] && [ $arch = i686 ] && ! { bash tools/runs-i386.sh && [ -x /usr/lib/wine/wine ]; }; then
    echo "windows.sh: i686 tests NOT run: this kernel runs no 32-bit programs or 32-bit wine" \
      "is missing (tools/deps.sh installs it where it can run)"
    run_tests=0
  fi
  tests=OFF
  if [ $run_tests = 1 ]; then tests=ON; fi
  cmake -S . -B "$tree" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-$arch.cmake \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DTGDELTA_UI=OFF \
    -DTGDELTA_TESTS=$tests -DTGDELTA_REFERENCE_CALC="$host_calc" >/dev/null
  cmake --build "$tree" -j2
  if [ $run_tests = 1 ]; then
    # Budget: the first start creates the wine prefix (20 s and more), the tests of the programs
    # take 1-2 min, the window tests on Xvfb 2-4 min more (the 2,000-action soak, in the 64-bit
    # tree only, half of it).
    budget=480
    if [ $arch = x86_64 ]; then budget=720; fi
    bash tools/run-tests.sh $budget ctest --test-dir "$tree" || status=1
  fi

  # The package: the installed programs, stripped, and the texts with Windows line ends.
  stage=$tree/package/tgdelta-$version-windows-$arch
  rm -rf "$tree/package" "$tree/install"
  cmake --install "$tree" --prefix "$PWD/$tree/install" --strip >/dev/null
  mkdir -p "$stage"
  cp "$tree"/install/bin/*.exe "$stage/"
  window=0
  if [ -f "$stage/tgdelta.exe" ]; then window=1; fi
  sh packaging/windows/pack_readme.sh "$version" "$arch" $window "$stage/README.txt"
  sed -e 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
  zip=$PWD/build/tgdelta-windows-$arch.zip
  rm -f "$zip"
  (cd "$tree/package" && cmake -E tar cf "$zip" --format=zip "tgdelta-$version-windows-$arch")
  for exe in "$stage"/*.exe; do
    size=$(stat -c %s "$exe")
    echo "windows.sh: $arch $(basename "$exe") $size bytes"
    if [ "$size" -gt 3000000 ]; then
      echo "windows.sh: $(basename "$exe") is above 3 MB" && status=1
    fi
  done
  echo "windows.sh: $zip"
done
exit $status
