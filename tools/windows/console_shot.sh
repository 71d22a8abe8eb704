#!/usr/bin/env bash
# A picture of zanvelo-cli in a console window under Wine, as on a Chinese
# Windows (code page 936): what a player sees who runs `zanvelo-cli calendar`
# in cmd. Needs the Windows build (tools/windows/build.sh).
#
#   tools/windows/console_shot.sh [OUT.png] [zanvelo-cli's arguments]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$(realpath -m "${1:-$root/build-windows/console-calendar.png}")
shift || true
args=${*:-calendar}
version=$(sed -n 's/^project(Zanvelo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
dist=${ZV_WINDOWS_BUILD:-$root/build-windows}/dist/zanvelo-$version
[ -e "$dist/zanvelo-cli.exe" ] || { echo "no Windows build in $dist: run tools/windows/build.sh" >&2; exit 1; }
command -v import >/dev/null || apt-get install -y -qq imagemagick >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/zanvelo-console.XXXXXX")
source "$here/wine_prefix.sh"
zv_wine_prefix "$work" 1024x640x24
# A Chinese Windows: code page 936, and a console face with the characters.
cp "$(fc-match -f '%{file}' 'Noto Sans Mono CJK SC')" "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null ||
  cp "$(fc-match -f '%{file}' 'Noto Sans CJK SC')" "$WINEPREFIX/drive_c/windows/Fonts/"
cat >"$work/chinese.reg" <<'EOF'
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Nls\CodePage]
"ACP"="936"
"OEMCP"="936"

[HKEY_CURRENT_USER\Console]
"FaceName"="Noto Sans Mono CJK SC"
"FontSize"=dword:00100000
"ScreenBufferSize"=dword:012c0064
"WindowSize"=dword:00190064
EOF
wine regedit /S "$(winepath -w "$work/chinese.reg")" >/dev/null 2>&1
wineserver -w
cp -r "$dist" "$work/zanvelo"
(cd "$work/zanvelo" && wine ./zanvelo-cli.exe --game pl3 import --builtin >/dev/null 2>&1)
wineserver -w
# The console window, its command run in it; the picture once it has drawn.
(cd "$work/zanvelo" && LANG=zh_CN.UTF-8 wine wineconsole cmd /k "zanvelo-cli.exe --game pl3 $args" >/dev/null 2>&1 &)
sleep 8
import -window root "$out"
echo "wrote $out"
