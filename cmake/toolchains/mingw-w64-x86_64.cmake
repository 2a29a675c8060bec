# 64-bit Windows (x86_64) with Debian's MinGW-w64; programs run under 64-bit wine.
#   cmake -S . -B build/win-x86_64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake -DTGDELTA_UI=OFF
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TGDELTA_MINGW_TRIPLE x86_64-w64-mingw32)
set(TGDELTA_WINEARCH win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
