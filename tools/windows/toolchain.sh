#!/usr/bin/env bash
# Builds what the Windows program is made with, from Debian's own packages:
# Qt 6 (qtbase) for MinGW-w64, OpenSSL's libcrypto with the legacy provider
# built in, and libcurl with Schannel, all into one cache folder,
# ZV_MINGW_PREFIX (by default ~/.cache/zanvelo-mingw). It does nothing when
# that folder is already complete for the same versions and patches.
#
# About 25 minutes on a fresh 2-core machine, nearly all of it Qt.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prefix=${ZV_MINGW_PREFIX:-$HOME/.cache/zanvelo-mingw}
jobs=${ZV_JOBS:-$(nproc)}

# The packages of the cross build, the installer, the Wine run and the tests.
packages=(
  g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
  cmake ninja-build perl pkg-config dpkg-dev patch
  qt6-base-dev-tools qt6-base-dev qt6-translations-l10n
  nsis zip unzip
  wine wine64 xvfb xauth fonts-noto-cjk fonts-wine
)
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "toolchain: installing ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The versions of a source package that the archive lists, newest first (the
# security archive lists some whose files it does not serve).
source_versions() { apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -rV | tr '\n' ' '; }
ensure_deb_src() {
  [ -n "$(source_versions qt6-base)" ] && return 0
  # The same archive as the binary packages, for sources.
  local list=/etc/apt/sources.list.d/zanvelo-deb-src.sources
  sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
    "${sudo[@]}" tee "$list" >/dev/null
  "${sudo[@]}" apt-get update -qq
}
ensure_deb_src
# Raised whenever the way a part is built below changes.
recipe=2
patch_sum=$( (echo "recipe $recipe"; cat "$here"/patches/*.patch "$here/mingw-w64.cmake") | sha256sum | cut -c1-16)
stamp="qtbase $(source_versions qt6-base); openssl $(source_versions openssl); curl $(source_versions curl); patches $patch_sum"
if [ -f "$prefix/.complete" ] && [ "$(cat "$prefix/.complete")" = "$stamp" ]; then
  echo "toolchain: $prefix is complete ($stamp)"
  exit 0
fi

echo "toolchain: building into $prefix ($stamp)"
start=$SECONDS
# The sources and build trees, kept until everything is built: a run cut off
# or failed goes on from where it stopped.
work=${ZV_MINGW_WORK:-$prefix.work}
mkdir -p "$work" "$prefix"
rm -f "$prefix/.complete"
export ZV_MINGW_PREFIX=$prefix
triplet=x86_64-w64-mingw32
cd "$work"
# Each step's output goes to a log; a step that fails shows its end.
log=$work/step.log
step() {
  if ! "$@" >"$log" 2>&1; then
    echo "toolchain: failed: $*" >&2
    tail -n 80 "$log" >&2
    exit 1
  fi
}
# Each part is built once for its versions: a part already there is kept.
done_for() { [ -f "$prefix/.done-$1" ] && [ "$(cat "$prefix/.done-$1")" = "$2 $patch_sum" ]; }
mark_done() { echo "$2 $patch_sum" >"$prefix/.done-$1"; }

fetch_source() { # the newest source package served, unpacked with Debian's patches
  local v
  if [ -f "$work/src-$1/.fetched" ]; then
    ls -d "$work/src-$1/$2"-*/ | head -n 1
    return 0
  fi
  for v in $(source_versions "$1"); do
    mkdir -p "$work/src-$1"
    if (cd "$work/src-$1" && apt-get source -qq "$1=$v" >/dev/null 2>&1); then
      echo "toolchain: $1 $v" >&2
      local dir
      dir=$(ls -d "$work/src-$1/$2"-*/ | head -n 1)
      if [ "$1" = qt6-base ]; then
        for p in "$here"/patches/qtbase-*.patch; do
          patch -s -d "$dir" -p1 <"$p"
        done
      fi
      touch "$work/src-$1/.fetched"
      echo "$dir"
      return 0
    fi
    rm -rf "$work/src-$1"
  done
  echo "toolchain: no source of $1 could be fetched" >&2
  return 1
}

# OpenSSL: libcrypto only, with the legacy provider (single DES for the
# store cipher) compiled in, so that no module file needs shipping.
if ! done_for openssl "$(source_versions openssl)"; then
  ssl_src=$(fetch_source openssl openssl)
  (
    cd "$ssl_src"
    step ./Configure mingw64 --cross-compile-prefix=$triplet- --prefix="$prefix" --libdir=lib \
      no-module enable-legacy no-tests no-ssl3 no-engine shared
    step make -s -j"$jobs" build_libs
    step make -s install_dev install_runtime_libs
  )
  mark_done openssl "$(source_versions openssl)"
  echo "toolchain: openssl done after $((SECONDS - start)) s"
fi

# libcurl with Schannel, Windows' own TLS.
if ! done_for curl "$(source_versions curl)"; then
  curl_src=$(fetch_source curl curl)
  step cmake -S "$curl_src" -B curl-build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=ON \
    -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF \
    -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF \
    -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DENABLE_MANUAL=OFF -DCURL_DISABLE_LDAP=ON
  step cmake --build curl-build -j"$jobs"
  step cmake --install curl-build
  mark_done curl "$(source_versions curl)"
  echo "toolchain: curl done after $((SECONDS - start)) s"
fi

# Qt: qtbase only, shared, release, its bundled third-party libraries, no
# OpenGL, Schannel for Qt Network, the host's Qt for its tools.
if ! done_for qtbase "$(source_versions qt6-base)"; then
  qt_src=$(fetch_source qt6-base qt6-base)
  step cmake -S "$qt_src" -B qt-build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix/qt" -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_openssl=OFF -DFEATURE_schannel=ON -DFEATURE_sql=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_printsupport=ON -DFEATURE_system_zlib=OFF \
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_glib=OFF \
    -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_brotli=OFF
  step cmake --build qt-build -j"$jobs"
  step cmake --install qt-build
  mark_done qtbase "$(source_versions qt6-base)"
  echo "toolchain: qtbase done after $((SECONDS - start)) s"
fi

echo "$stamp" >"$prefix/.complete"
rm -rf "$work"
du -sh "$prefix"
