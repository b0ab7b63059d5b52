#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libraries of the Windows programs with Debian's mingw-w64 toolchain (x86-64, POSIX
# threads) from Debian's own source packages, once, into a prefix named by their versions and this
# script's hash, and prints that prefix. A prefix already built is reused as it stands.
#
#   scripts/windows_deps.sh            # prints the prefix, building it first when it is missing
#
# The prefix lives under $BRIMDISC_WINDOWS_DEPS (default: ~/.cache/brimdisc/windows-deps). As root
# the script installs the toolchain and adds the deb-src lines of the archive the machine already
# uses; otherwise it says what to install. Progress goes to standard error; standard output has
# only the prefix.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
host=x86_64-w64-mingw32
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
root=${BRIMDISC_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/brimdisc/windows-deps}
# Source packages, in build order.
sources=(libpng1.6 libjpeg-turbo zlib libcdio expat freetype libgpg-error libgcrypt20 libsdl2 ffmpeg
  fltk1.3 googletest)
toolchain=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev libz-mingw-w64-dev dpkg-dev nasm make cmake pkg-config)

say() { echo "windows_deps: $*" >&2; }

missing_packages() {
  local pkg
  for pkg in "${toolchain[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || echo "$pkg"
  done
}

# deb-src entries for every deb entry of Debian's own archive in the machine's sources.
add_source_lines() {
  local list=/etc/apt/sources.list.d/brimdisc-deb-src.sources
  [[ -e $list ]] && return 0
  apt-get indextargets --format '$(IDENTIFIER)' 2>/dev/null | grep -qx 'Sources' && return 0
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    grep -q 'debian.org' "$file" || continue
    sed -e 's/^Types:.*/Types: deb-src/' "$file"
    echo
  done > "$list.new"
  if [[ -f /etc/apt/sources.list ]]; then
    grep -E '^deb .*debian\.org' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
      > /etc/apt/sources.list.d/brimdisc-deb-src.list || true
  fi
  mv "$list.new" "$list"
  apt-get update -q >&2
}

prepare_machine() {
  local missing
  missing=$(missing_packages)
  if [[ $(id -u) -ne 0 ]]; then
    if [[ -n $missing ]]; then
      say "install these Debian packages as root, then run this again: $missing"
      exit 1
    fi
    return 0
  fi
  add_source_lines
  if [[ -n $missing ]]; then
    say "installing: $missing"
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing >&2
  fi
}

# The versions of the source packages apt would fetch, one per line.
source_versions() {
  local pkg
  for pkg in "${sources[@]}"; do
    echo "$pkg $(apt-cache showsrc "$pkg" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n1)"
  done
  echo "gcc $($host-gcc-posix -dumpfullversion)"
  echo "zlib-mingw $(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)"
}

cmake_build() { # source-dir build-dir cmake-args...
  local src=$1 build=$2
  shift 2
  cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF "$@" >&2
  cmake --build "$build" -j"$jobs" >&2
  cmake --install "$build" >&2
}

configure_build() { # source-dir configure-args...
  local src=$1
  shift
  (cd "$src" && ./configure --host=$host --prefix="$prefix" --enable-static --disable-shared "$@" >&2 &&
    make -j"$jobs" >&2 && make install >&2)
}

build_zlib() { # zlib itself is Debian's libz-mingw-w64-dev; its source package gives minizip
  local m=$1/contrib/minizip
  mkdir -p "$prefix/include/minizip" "$prefix/lib/pkgconfig"
  (cd "$m" && for f in ioapi unzip zip iowin32; do
    $host-gcc-posix -O2 -c $f.c -o "$work/$f.o" >&2
  done)
  $host-ar rcs "$prefix/lib/libminizip.a" "$work"/{ioapi,unzip,zip,iowin32}.o
  # zlib is linked in: beside the toolchain's libz.a lies its import library for zlib1.dll, which
  # the linker would take first for -lz; the prefix's lib/, searched before, has the archive alone.
  cp /usr/$host/lib/libz.a "$prefix/lib/"
  cp "$m"/{ioapi.h,unzip.h,zip.h,iowin32.h,crypt.h} "$prefix/include/minizip/"
  cat > "$prefix/lib/pkgconfig/minizip.pc" <<EOF
prefix=$prefix
Name: minizip
Description: zip and unzip over zlib
Version: 1.2.13
Libs: -L\${prefix}/lib -lminizip -lz
Cflags: -I\${prefix}/include/minizip
EOF
}

build_libpng1.6() { cmake_build "$1" "$1/b" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF; }
build_libjpeg-turbo() { cmake_build "$1" "$1/b" -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF; }
# Debian's patches test "XML_DTD == 1", as the autotools build defines it; the CMake build's
# template gives it no value.
build_expat() {
  sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$1/expat/expat_config.h.cmake"
  cmake_build "$1/expat" "$1/b" -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_SHARED_LIBS=OFF
}
# With the toolchain's zlib: its own copy would define zlib's names a second time.
build_freetype() { cmake_build "$1" "$1/b" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON; }
build_googletest() { cmake_build "$1" "$1/b" -Dgtest_disable_pthreads=OFF; }
build_libcdio() { configure_build "$1" --disable-cxx --disable-cpp-progs --disable-example-progs \
  --without-cd-drive --without-cd-info --without-cdda-player --without-cd-read --without-iso-info \
  --without-iso-read --disable-joliet; }
build_libgpg-error() { configure_build "$1" --disable-doc --disable-tests --disable-nls \
  --disable-languages; }
build_libgcrypt20() { configure_build "$1" --disable-doc --disable-asm --disable-padlock-support \
  --with-libgpg-error-prefix="$prefix" --with-gpg-error-prefix="$prefix"; }
# FLTK looks for png.h on the compiler's own path only, where the prefix is not.
build_fltk1.3() { cmake_build "$1" "$1/b" -DOPTION_BUILD_EXAMPLES=OFF -DOPTION_USE_SYSTEM_LIBPNG=ON \
  -DOPTION_USE_SYSTEM_LIBJPEG=ON -DOPTION_USE_SYSTEM_ZLIB=ON -DOPTION_USE_GL=OFF \
  -DFLTK_BUILD_TEST=OFF -DOPTION_PRINT_SUPPORT=OFF -DHAVE_PNG_H=1; }

build_libsdl2() {
  cmake_build "$1" "$1/b" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL_TESTS=OFF
}

# Only what the players, the tools and the tests read and write: the movie and sound formats of
# the disc's era.
build_ffmpeg() {
  local decoders=cinepak,msvideo1,msrle,mjpeg,mpeg4,h263,msmpeg4v1,msmpeg4v2,msmpeg4v3,rawvideo
  decoders+=,rpza,smc,qtrle,svq1,svq3,indeo3,indeo4,indeo5,png,bmp
  decoders+=,pcm_u8,pcm_s8,pcm_s16le,pcm_s16be,pcm_s24le,pcm_s32le,pcm_f32le,pcm_f64le,pcm_alaw
  decoders+=,pcm_mulaw,adpcm_ms,adpcm_ima_wav,adpcm_ima_qt,gsm_ms,gsm,mp1,mp2,mp3,mp1float,mp2float
  decoders+=,mp3float,mace3,mace6,qdm2
  local encoders=cinepak,msvideo1,mjpeg,mpeg4,rawvideo,pcm_u8,pcm_s16le,pcm_s16be,adpcm_ms
  encoders+=,adpcm_ima_wav,adpcm_ima_qt,mp2
  (cd "$1" && ./configure --enable-cross-compile --target-os=mingw32 --arch=x86_64 \
    --cross-prefix=$host- --cc=$host-gcc-posix --cxx=$host-g++-posix --prefix="$prefix" \
    --enable-shared --disable-static --disable-programs --disable-doc --disable-avdevice \
    --disable-avfilter --disable-postproc --disable-network --disable-autodetect \
    --disable-everything --enable-w32threads --disable-pthreads --enable-protocol=file \
    --enable-demuxer=avi,mov,wav,mp3,mpegps,aiff --enable-muxer=avi,mov,wav \
    --enable-parser=mpegaudio,mjpeg,mpeg4video,h263 --enable-decoder=$decoders \
    --enable-encoder=$encoders >&2 && make -j"$jobs" >&2 && make install >&2)
}

main() {
  prepare_machine
  local key
  # The files' contents only: a clone anywhere else finds the same prefix.
  key=$( (source_versions; cat "$0" "$top/cmake/mingw-w64-x86_64.cmake") | sha256sum | cut -c1-16)
  prefix=$root/$key
  if [[ -f $prefix/.complete ]]; then
    echo "$prefix"
    return 0
  fi
  say "building the Windows libraries into $prefix"
  rm -rf "$prefix"
  mkdir -p "$prefix" "$root"
  work=$(mktemp -d "$root/work.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  local pkg dir
  for pkg in "${sources[@]}"; do
    say "$pkg"
    (cd "$work" && apt-get source -q "$pkg" >&2)
    dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "${pkg}-*" | head -n1)
    [[ -n $dir ]] || { say "apt-get source $pkg unpacked nothing"; exit 1; }
    "build_$pkg" "$dir"
    rm -rf "$dir" "$work"/*.tar.* "$work"/*.dsc
  done
  touch "$prefix/.complete"
  echo "$prefix"
}

main "$@"
