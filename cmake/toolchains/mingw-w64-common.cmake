# Shared part of the MinGW-w64 toolchain files: Debian's cross compilers with POSIX threads,
# static linking (the .exe needs no DLL), Windows 7 or later, and wine to run what is built
# (tests, generators) with a private prefix under the build tree.
#
# Expects TGDELTA_MINGW_TRIPLE (x86_64-w64-mingw32 or i686-w64-mingw32) and
# TGDELTA_WINEARCH (win64 or win32).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 6.1)

set(CMAKE_C_COMPILER ${TGDELTA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TGDELTA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TGDELTA_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TGDELTA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Windows 7 (NT 6.1) is the oldest system the programs run on.
set(CMAKE_C_FLAGS_INIT "-D_WIN32_WINNT=0x0601 -DWINVER=0x0601")
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0601 -DWINVER=0x0601")
set(CMAKE_RC_FLAGS_INIT "-D_WIN32_WINNT=0x0601 -DWINVER=0x0601")
# libstdc++, libgcc and winpthreads linked in: one self-contained .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Programs built here run under wine, in a prefix of the build tree's own.
set(CMAKE_CROSSCOMPILING_EMULATOR
    /bin/sh ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${TGDELTA_WINEARCH}
    ${CMAKE_BINARY_DIR}/wineprefix)
