#!/usr/bin/env bash
# Takes a screenshot of the real program's main window under a virtual X
# display: tools/screenshot.sh [OUTPUT.png] [STORE-FOLDER]
# With SHOT_RECOMMEND=1 it clicks 推荐号码 first. SHOT_TREND=FILE.png and
# SHOT_BACKTEST=FILE.png also take the windows that 统计分析's two items open,
# and SHOT_BETS=FILE.png the 我的投注 window.
# SHOT_GAME=new|pl3|pl5 starts it in that game (the store folder's pool of
# that game), as a user who chose it from 彩种. ZANVELO_NOW="YYYY-MM-DD HH:MM"
# sets its clock; SHOT_NO_UPDATE=1 turns the update at start off.
# Needs a built program (./run or ./test builds it), Xvfb, xdotool and
# ImageMagick's import.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/main-window.png}
store=${2:-}
program=${ZV_BUILD:-$root/build}/zanvelo
command -v import >/dev/null || { echo "needs ImageMagick (apt-get install imagemagick)"; exit 1; }
work=$(mktemp -d)
trap 'kill ${app:-} ${xvfb:-} 2>/dev/null || true; rm -rf "$work" || true' EXIT
cp "$program" "$work/"
[ -n "$store" ] && cp -r "$store"/. "$work/" 2>/dev/null || true
# The settings of a user of its own, set as a player would: the game chosen.
export XDG_CONFIG_HOME=$work/config
cli=${ZV_BUILD:-$root/build}/zanvelo-cli
"$cli" --dir "$work" settings game "${SHOT_GAME:-classic}"
"$cli" --dir "$work" settings updateAtStart "$([ -n "${SHOT_NO_UPDATE:-}" ] && echo false || echo true)"
display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 & xvfb=$!
sleep 1
export DISPLAY=$display
unset QT_QPA_PLATFORM
( cd "$work" && exec ./zanvelo ) >/dev/null 2>&1 & app=$!
showcase=$(timeout 60 xdotool search --sync --name '^Zanvelov3\.2$' | head -n 1)
sleep 1
[ "${SHOT_SHOWCASE:-}" ] && import -window "$showcase" "$SHOT_SHOWCASE"
timeout 5 xdotool windowfocus --sync "$showcase"; xdotool key Escape
window=$(timeout 60 xdotool search --sync --name '^Zanvelo v3\.2( \(.*\))?$' | head -n 1)
sleep 1.5
if [ -n "${SHOT_RECOMMEND:-}" ]; then
  # 按钮1 lies at (449 + 33, 8 + 16) below the menu bar, 118 x 32.
  bar=$(( $(xwininfo -id "$window" | awk '/Height:/{print $2}') - 305 ))
  xdotool mousemove --window "$window" $((449 + 33 + 59)) $((bar + 8 + 16 + 16)) click 1
  sleep 1
fi
import -window "$window" "$out"
echo "wrote $out"

# 统计分析 is the menu bar's third menu; its items are chosen by keyboard.
open_analysis() { # item number, title, output
  xdotool mousemove --window "$window" 155 11 click 1
  sleep 0.5
  for _ in $(seq "$1"); do xdotool key Down; done
  xdotool key Return
  local shown
  shown=$(timeout 60 xdotool search --sync --name "^$2\$" | head -n 1)
  sleep "${4:-1}"
  import -window "$shown" "$3"
  echo "wrote $3"
}
# 投注 is the menu bar's last menu; 我的投注 its first item.
if [ -n "${SHOT_BETS:-}" ]; then
  xdotool mousemove --window "$window" 272 11 click 1
  sleep 0.5
  xdotool key Down Return
  shown=$(timeout 60 xdotool search --sync --name '^Zanvelo 我的投注' | head -n 1)
  sleep 1
  import -window "$shown" "$SHOT_BETS"
  echo "wrote $SHOT_BETS"
fi
[ -n "${SHOT_TREND:-}" ] && open_analysis 1 'Zanvelo 号码走势图.*' "$SHOT_TREND"
[ -n "${SHOT_BACKTEST:-}" ] && open_analysis 2 'Zanvelo 历史回测.*' "$SHOT_BACKTEST" 3
exit 0
