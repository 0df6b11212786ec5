# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads), the
# libraries taken from the prefix scripts/windows/build_deps.sh fills:
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64.cmake
# The prefix is /var/cache/kivo-mingw unless KIVO_MINGW_PREFIX (a CMake or an
# environment variable) names another.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KIVO_MINGW_HOST x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KIVO_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KIVO_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${KIVO_MINGW_HOST}-windres)

if(NOT KIVO_MINGW_PREFIX)
  if(DEFINED ENV{KIVO_MINGW_PREFIX})
    set(KIVO_MINGW_PREFIX $ENV{KIVO_MINGW_PREFIX})
  else()
    set(KIVO_MINGW_PREFIX /var/cache/kivo-mingw)
  endif()
endif()
set(KIVO_MINGW_PREFIX ${KIVO_MINGW_PREFIX} CACHE PATH "Where build_deps.sh installed the Windows libraries")
# try_compile projects see the toolchain again; they need the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KIVO_MINGW_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${KIVO_MINGW_HOST} ${KIVO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthread linked in, so that the .exe files run
# (under wine too) without DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# CTest and test discovery run the .exe files through wine.
find_program(KIVO_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(KIVO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KIVO_WINE})
endif()
