# What the Windows build (the mingw-w64 cross build, see
# cmake/toolchains/mingw-w64.cmake) links and leaves out. The libraries come
# from the prefix scripts/windows/build_deps.sh fills.
#
# Only the engine, kivo-cli and their tests build for Windows: the desktop app
# needs a Qt for Windows (docs/windows.md), the benchmarks and the fuzzer
# drive Linux tools, and the packages are Debian's and AppImage's.
if(KIVO_BUILD_DESKTOP OR KIVO_BUILD_BENCH)
  message(STATUS "Windows build: the desktop app and the benchmarks are left out")
endif()
set(KIVO_BUILD_DESKTOP OFF CACHE BOOL "" FORCE)
set(KIVO_BUILD_BENCH OFF CACHE BOOL "" FORCE)
# kivo-cli's manifest is a resource.
enable_language(RC)

# zlib as the static archive of libz-mingw-w64-dev; libzip's package names
# ZLIB::ZLIB without finding it itself.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
find_package(libzip CONFIG REQUIRED)
# The static libzip: its header declares the functions dllimport otherwise.
set_property(TARGET libzip::zip APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS ZIP_STATIC)

# SHA-256 and random bytes come from BCrypt.
set(KIVO_SYSTEM_LIBRARIES libzip::zip bcrypt)
