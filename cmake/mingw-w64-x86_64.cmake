# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads, so
# std::thread and std::mutex work): cmake -DCMAKE_TOOLCHAIN_FILE=this-file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VREN_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VREN_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VREN_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VREN_MINGW}-windres)
set(CMAKE_STRIP ${VREN_MINGW}-strip)
set(CMAKE_FIND_ROOT_PATH /usr/${VREN_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The programs run under wine when the build or its tests run them.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
