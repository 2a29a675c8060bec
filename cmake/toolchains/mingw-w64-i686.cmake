# 32-bit Windows (i686) with Debian's MinGW-w64; programs run under 32-bit wine (wine32:i386).
#   cmake -S . -B build/win-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-i686.cmake -DTGDELTA_UI=OFF
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TGDELTA_MINGW_TRIPLE i686-w64-mingw32)
set(TGDELTA_WINEARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
