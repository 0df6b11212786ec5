#!/usr/bin/env bash
# Builds the libraries the Windows cross build links, for x86_64-w64-mingw32
# (posix threads), from Debian's own packages and sources:
#   GoogleTest/GoogleMock  from /usr/src/googletest (package googletest)
#   libzip                 from its Debian source package (apt-get source)
#   zlib                   Debian's libz-mingw-w64-dev, linked statically
#   nlohmann-json          header-only, copied from nlohmann-json3-dev
# OpenSSL is not needed: on Windows the engine hashes and draws random bytes
# through BCrypt.
#
# Everything is installed into a prefix outside the clone, by default
# /var/cache/kivo-mingw (KIVO_MINGW_PREFIX overrides), with a stamp naming the
# versions it was built from. When the stamp matches, the script only checks
# and returns, so one machine builds the libraries once and CI, which starts
# from a fresh clone, finds them there. A changed version rebuilds everything
# into a new folder that replaces the old one only when complete.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
prefix="${KIVO_MINGW_PREFIX:-/var/cache/kivo-mingw}"
host=x86_64-w64-mingw32
libzip_version=1.7.3-1
# Raise when the recipe below changes, so that existing prefixes rebuild.
recipe=1

"$root/scripts/install_deps.sh" g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 \
  googletest nlohmann-json3-dev dpkg-dev xz-utils cmake ninja-build

installed_version() { dpkg-query -W -f='${Version}' "$1"; }
stamp="recipe=$recipe
compiler=$(installed_version g++-mingw-w64-x86-64-posix)
zlib=$(installed_version libz-mingw-w64-dev)
googletest=$(installed_version googletest)
nlohmann-json=$(installed_version nlohmann-json3-dev)
libzip=$libzip_version"
if [ -f "$prefix/kivo-deps.stamp" ] && [ "$(cat "$prefix/kivo-deps.stamp")" = "$stamp" ]; then
  exit 0
fi

echo "Building the mingw-w64 dependencies into $prefix"
mkdir -p "$(dirname "$prefix")"
work="$(mktemp -d "${TMPDIR:-/tmp}/kivo-mingw-deps.XXXXXX")"
trap 'rm -rf "$work"' EXIT
staged="$prefix.new.$$"
rm -rf "$staged"
trap 'rm -rf "$work" "$staged"' EXIT
jobs="${KIVO_JOBS:-$(nproc)}"

# A toolchain for the libraries alone; the project's own toolchain file also
# points CMake at the prefix, which does not exist yet.
cat >"$work/toolchain.cmake" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $host-gcc-posix)
set(CMAKE_CXX_COMPILER $host-g++-posix)
set(CMAKE_RC_COMPILER $host-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$host $staged)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN
configure() {
  local src="$1" build="$2"; shift 2
  cmake -S "$src" -B "$build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$staged" -DBUILD_SHARED_LIBS=OFF "$@" >"$build.log" 2>&1 ||
    { cat "$build.log"; exit 1; }
}
build_and_install() {
  cmake --build "$1" -j "$jobs" >>"$1.log" 2>&1 && cmake --install "$1" >>"$1.log" 2>&1 ||
    { tail -50 "$1.log"; exit 1; }
}

# GoogleTest and GoogleMock.
configure /usr/src/googletest "$work/googletest" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
build_and_install "$work/googletest"

# libzip from Debian's source package, with Debian's patches applied. A private
# sources list with deb-src lines leaves the machine's apt setup untouched.
apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$work/src"
cat >"$apt_dir/sources.list" <<SOURCES
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
SOURCES
apt_opts=(-o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
          -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root)
apt-get "${apt_opts[@]}" update -qq
(cd "$work/src" && apt-get "${apt_opts[@]}" source -qq "libzip=$libzip_version" >/dev/null)
libzip_src="$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'libzip-*')"
# zlib comes from libz-mingw-w64-dev as its static archive, so that the .exe
# files need no zlib1.dll beside them. No crypto or other codecs: the engine
# writes and reads plain deflate archives.
configure "$libzip_src" "$work/libzip" \
  -DZLIB_LIBRARY=/usr/$host/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$host/include \
  -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
  -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
build_and_install "$work/libzip"

# nlohmann-json: its headers and CMake package files are architecture-free.
mkdir -p "$staged/include" "$staged/share/cmake"
cp -r /usr/include/nlohmann "$staged/include/"
cp -r /usr/share/cmake/nlohmann_json "$staged/share/cmake/"

printf '%s\n' "$stamp" >"$staged/kivo-deps.stamp"
rm -rf "$prefix.old"
if [ -e "$prefix" ]; then mv "$prefix" "$prefix.old"; fi
mv "$staged" "$prefix"
rm -rf "$prefix.old"
echo "mingw-w64 dependencies ready in $prefix"
