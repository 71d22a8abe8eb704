#!/usr/bin/env bash
# The Windows program tested under Wine, with a virtual X display:
#   1. the Windows build's Qt Test programs (ctest, each run by wine);
#   2. the real program: the showcase, the main window, Esc, exit code 0;
#   3. the same answers as the Linux build on the real history (recommend,
#      omission and backtest --json of every game, apart from the random number);
#   4. the installer, silently: the installed program starts and keeps its pool
#      in %APPDATA%\zanvelo, nothing beside itself; then the uninstaller.
# Run tools/windows/build.sh first (CI does); the Linux build for 3. is build/.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
prefix=${ZV_MINGW_PREFIX:-$HOME/.cache/zanvelo-mingw}
build=${ZV_WINDOWS_BUILD:-$root/build-windows}
linux=${ZV_BUILD:-$root/build}
version=$(sed -n 's/^project(Zanvelo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
dist=$build/dist/zanvelo-$version
work=$(mktemp -d "${TMPDIR:-/tmp}/zanvelo-wine.XXXXXX")
failed=0
fail() { echo "windows test: FAILED: $*"; failed=1; }

# A Wine prefix of its own, with Tahoma and the CJK faces the program asks for.
source "$here/wine_prefix.sh"
zv_wine_prefix "$work" 1280x800x24
fonts=$WINEPREFIX/drive_c/windows/Fonts
cp /usr/share/wine/fonts/*.ttf "$fonts/" 2>/dev/null || true
cjk=$(fc-match -f '%{file}' 'Noto Sans CJK SC')
cp "$cjk" "$fonts/"
{
  echo 'Windows Registry Editor Version 5.00'
  echo '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]'
  for face in SimSun NSimSun SimHei "Microsoft YaHei" KaiTi "宋体" "黑体" "微软雅黑" "楷体"; do
    echo "\"$face\"=\"Noto Sans CJK SC\""
  done
} >"$work/fonts.reg"
wine regedit /S "$(winepath -w "$work/fonts.reg")" >/dev/null 2>&1
wineserver -w
winpath() { winepath -w "$1" 2>/dev/null; }

# 1. The Qt Test programs, with the DLLs they need on Wine's search path and
# the offscreen platform.
export WINEPATH="$(winpath "$prefix/qt/bin");$(winpath "$prefix/bin");$(winpath "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")");$(winpath /usr/x86_64-w64-mingw32/lib)"
export WINEQT_PLUGIN_PATH=$(winpath "$prefix/qt/plugins")
# The offscreen platform reads its faces from one folder: the CJK faces of
# Debian's packages that the windows use.
mkdir -p "$work/fonts"
ln -s "$(fc-match -f '%{file}' 'Noto Sans CJK SC')" "$(fc-match -f '%{file}' 'Noto Serif CJK SC')" \
  "$(fc-match -f '%{file}' 'AR PL UKai CN')" "$work/fonts/"
export WINEQT_QPA_FONTDIR=$(winpath "$work/fonts")
echo "windows test: the Qt Test programs under Wine"
if ! ctest --test-dir "$build" -j1; then
  fail "the Qt Test programs"
  for log in "$build"/tests/*.log; do
    grep -q '^FAIL' "$log" && { echo "--- $log"; grep -B2 -A6 '^FAIL' "$log"; }
  done
fi
unset WINEPATH WINEQT_PLUGIN_PATH WINEQT_QPA_FONTDIR

# 2. The real program, as deployed: the showcase, the main window, Esc, exit 0.
start_program() { # folder of zanvelo.exe
  (cd "$1" && exec wine ./zanvelo.exe) >"$work/program.log" 2>&1 &
  program=$!
}
window_named() { timeout 90 xdotool search --sync --name "$1" 2>/dev/null | head -n 1; }
run_program_once() { # folder: the showcase, Esc, the main window, Esc, and the exit code
  start_program "$1"
  local showcase main
  showcase=$(window_named '^Zanvelov3\.2$')
  [ -n "$showcase" ] || { fail "no showcase window"; kill "$program"; return; }
  sleep 1
  xdotool windowactivate --sync "$showcase" key Escape 2>/dev/null || xdotool key --window "$showcase" Escape
  main=$(window_named '^Zanvelo v3\.2')
  [ -n "$main" ] || { fail "no main window"; kill "$program"; return; }
  sleep 2
  if [ -n "${SHOT:-}" ] && [ -z "${shot_taken:-}" ]; then
    if [ -n "${SHOT_GAME:-}" ]; then
      # 推荐号码 (按钮1) at (449 + 33, 8 + 16) below the menu bar, 118 x 32.
      local bar=$(( $(xwininfo -id "$main" | awk '/Height:/{print $2}') - 305 ))
      xdotool mousemove --window "$main" $((449 + 33 + 59)) $((bar + 8 + 16 + 16)) click 1
      sleep 2
    fi
    import -window root "$SHOT" && echo "windows test: wrote $SHOT"
    shot_taken=1
  fi
  xdotool windowactivate --sync "$main" key Escape 2>/dev/null || xdotool key --window "$main" Escape
  local status=0
  wait "$program" || status=$?
  [ "$status" -eq 0 ] || fail "the program ended with $status"
}
echo "windows test: the program starts and ends"
cp -r "$dist" "$work/portable"
# SHOT=FILE.png takes the first main window shown; with SHOT_GAME=new|pl3|pl5
# the program opens in that game with its built-in history, after 推荐号码.
if [ -n "${SHOT_GAME:-}" ]; then
  (cd "$work/portable" && wine ./zanvelo-cli.exe --game "$SHOT_GAME" import --builtin >/dev/null)
  (cd "$work/portable" && wine ./zanvelo-cli.exe settings game "$SHOT_GAME" >/dev/null)
  wineserver -w
fi
run_program_once "$work/portable"
# The zip carries the players' guide, its name in UTF-8 as Windows reads it.
unzip -l "$build/zanvelo-$version-win64.zip" | grep -q "zanvelo-$version/使用说明.txt" ||
  fail "the zip does not carry 使用说明.txt"
# A copy unpacked from the zip is portable: its pool is beside it.
(cd "$work/portable" && wine ./zanvelo-cli.exe check | tr -d '\r' | head -n 1) >"$work/check.txt"
# (The path as Windows writes it, with backslashes.)
grep -qxF "号库文件夹：$(winpath "$work/portable")" "$work/check.txt" ||
  fail "the portable copy's store folder: $(cat "$work/check.txt")"

# 3. The same answers as the Linux build on the real history.
echo "windows test: the same answers as the Linux build"
cli_linux=$linux/zanvelo-cli
cli_windows() { (cd "$work/portable" && wine ./zanvelo-cli.exe "$@" | tr -d '\r'); }
mkdir -p "$work/linux-pool" "$work/portable/pool"
for game in classic new pl3 pl5; do
  "$cli_linux" --dir "$work/linux-pool" --game $game import --builtin >/dev/null
  cli_windows --dir pool --game $game import --builtin >/dev/null
  for command in recommend omission backtest; do
    a=$("$cli_linux" --dir "$work/linux-pool" --game $game $command --json | sed 's/"random": .*$//')
    b=$(cli_windows --dir pool --game $game $command --json | sed 's/"random": .*$//')
    [ -n "$a" ] && [ "$a" = "$b" ] || fail "$game $command --json differs between the two builds"
  done
done
# The pool folder with its install.id reads on either system.
[ "$("$cli_linux" --dir "$work/portable/pool" --game new list | head -n 1)" = "第26096期  142695+5" ] ||
  fail "the Windows build's pool does not read on Linux"

# 4. The installer, silently; the installed copy keeps its pool in AppData.
echo "windows test: the installer"
wine "$build/zanvelo-$version-setup.exe" /S
wineserver -w
installed=$WINEPREFIX/drive_c/Program\ Files/Zanvelo
[ -e "$installed/zanvelo.exe" ] && [ -e "$installed/zanvelo.installed" ] && [ -e "$installed/uninstall.exe" ] ||
  fail "the installer did not install the program"
ls "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zanvelo/"*.lnk >/dev/null 2>&1 ||
  ls "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/Zanvelo/*.lnk >/dev/null 2>&1 ||
  fail "no Start-menu entry"
ls "$WINEPREFIX/drive_c/users/Public/Desktop/Zanvelo.lnk" >/dev/null 2>&1 ||
  ls "$WINEPREFIX"/drive_c/users/*/Desktop/Zanvelo.lnk >/dev/null 2>&1 ||
  fail "no desktop shortcut"
# The players' guide in Chinese, not the developers' README.
[ -e "$installed/使用说明.txt" ] && [ ! -e "$installed/README.md" ] ||
  fail "the install folder does not carry 使用说明.txt alone"
head -c 3 "$installed/使用说明.txt" | cmp -s - <(printf '\xef\xbb\xbf') &&
  grep -q $'\r$' "$installed/使用说明.txt" || fail "使用说明.txt is not as Notepad reads it"
(cd "$installed" && wine ./zanvelo-cli.exe --game classic add 15066 1234567 >/dev/null) ||
  fail "the installed zanvelo-cli"
appdata=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming 2>/dev/null | head -n 1)
[ "$(ls "$appdata/zanvelo" 2>/dev/null | grep -c '^[0-7]\.dll$')" = 8 ] || fail "the pool is not in %APPDATA%\\zanvelo"
[ -z "$(ls "$installed" | grep -E '^[0-7]\.dll$|install\.id')" ] || fail "the installed copy wrote beside itself"
(cd "$installed" && wine ./zanvelo-cli.exe check | tr -d '\r' | head -n 1) >"$work/check.txt"
grep -q 'AppData.Roaming.zanvelo（已安装的程序）$' "$work/check.txt" ||
  fail "the installed copy's store folder: $(cat "$work/check.txt")"
run_program_once "$installed"
wine "$installed/uninstall.exe" /S
wineserver -w
sleep 2
[ ! -e "$installed/zanvelo.exe" ] || fail "the uninstaller left the program"

if [ $failed -eq 0 ]; then echo "windows test: all passed"; else echo "windows test: some failed"; fi
exit $failed
