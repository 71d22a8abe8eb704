#!/usr/bin/env bash
# The Windows program, cross-built here: zanvelo.exe and zanvelo-cli.exe with
# their DLLs and plugins, a portable zip and an NSIS installer.
#
#   tools/windows/build.sh          -> build-windows/zanvelo-VERSION-win64.zip
#                                      build-windows/zanvelo-VERSION-setup.exe
#
# Builds the toolchain first when it is missing (tools/windows/toolchain.sh,
# about 25 minutes once). ZV_WINDOWS_TESTS=OFF leaves the tests out.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
prefix=${ZV_MINGW_PREFIX:-$HOME/.cache/zanvelo-mingw}
build=${ZV_WINDOWS_BUILD:-$root/build-windows}
export ZV_MINGW_PREFIX=$prefix
# The version, as CMake's project version says it.
version=$(sed -n 's/^project(Zanvelo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")

"$here/toolchain.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix/qt;$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DOPENSSL_ROOT_DIR="$prefix" -DCMAKE_CROSSCOMPILING_EMULATOR=wine \
  -DZANVELO_TESTS="${ZV_WINDOWS_TESTS:-ON}" >/dev/null
cmake --build "$build" -j"$(nproc)"

# The deployed folder: each program's DLLs (as objdump lists its imports,
# followed through the DLLs themselves), libcurl (loaded at run time) and the
# plugins the program loads.
dist=$build/dist/zanvelo-$version
rm -rf "$build/dist"
mkdir -p "$dist/platforms" "$dist/imageformats"
cp "$build/zanvelo.exe" "$build/zanvelo-cli.exe" "$dist/"
cp "$prefix/qt/plugins/platforms/qwindows.dll" "$dist/platforms/"
cp "$prefix/qt/plugins/imageformats/qjpeg.dll" "$dist/imageformats/"
cp "$prefix/bin/libcurl.dll" "$dist/"
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
search=("$prefix/qt/bin" "$prefix/bin" "$gcc_dir" /usr/x86_64-w64-mingw32/lib)
imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\tDLL Name: //p'; }
pending=("$dist"/*.exe "$dist"/*.dll "$dist"/*/*.dll)
while ((${#pending[@]})); do
  file=${pending[0]}
  pending=("${pending[@]:1}")
  for dll in $(imports "$file"); do
    [ -e "$dist/$dll" ] && continue
    for dir in "${search[@]}"; do
      if [ -e "$dir/$dll" ]; then
        cp "$dir/$dll" "$dist/"
        pending+=("$dist/$dll")
        break
      fi
    done # not found: a DLL of Windows itself
  done
done
# What a program needs at run time, without the symbols of the build.
find "$dist" -name '*.dll' -o -name '*.exe' | xargs x86_64-w64-mingw32-strip --strip-unneeded
# The players' guide in Chinese, as Notepad reads it (UTF-8 with its mark,
# CR LF), in the place of the developers' README.
{ printf '\xef\xbb\xbf'; sed 's/$/\r/' "$root/resources/windows/使用说明.txt"; } >"$dist/使用说明.txt"

# The portable zip: no install marker, so its pool lives beside the program.
(cd "$build/dist" && rm -f ../zanvelo-$version-win64.zip && zip -qr -UN=UTF8 ../zanvelo-$version-win64.zip zanvelo-$version)
# The installer, which lays the marker down (the pool goes to %APPDATA%\zanvelo).
makensis -V2 -DDIST="$dist" -DICON="$root/resources/windows/zanvelo.ico" \
  -DVERSION="$version" -DOUT="$build/zanvelo-$version-setup.exe" "$here/zanvelo.nsi"
ls -l "$build/zanvelo-$version-win64.zip" "$build/zanvelo-$version-setup.exe"
