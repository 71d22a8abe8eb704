#!/usr/bin/env bash
# Measures how long the desktop program takes from exec to its showcase window
# and how much memory it holds there and at the main window, beside a minimal
# Qt Widgets program built the same way, under a virtual X display.
#
#   tools/measure_start.sh [RUNS]      (default 10; medians are printed)
#
# Builds what it needs in build/ (with -DZANVELO_TOOLS=ON). Each program runs
# from a folder of its own with an empty store; nothing reaches the network
# (the maker's site is an address that does not resolve).
set -euo pipefail
source "$(dirname "$0")/setup.sh"
runs=${1:-10}
zv_install_missing
zv_build -DZANVELO_TOOLS=ON
tools=$ZV_BUILD/tools
work=$(mktemp -d)
# The captions to wait for carry the version, as CMake's project version says it.
version=$(sed -n 's/^project(Zanvelo VERSION \([0-9.]*\).*/\1/p' "$ZV_ROOT/CMakeLists.txt")
cleanup() {
  if [ -n "${x_pid:-}" ]; then kill "$x_pid" 2>/dev/null || true; fi
  rm -rf "$work" || true
}
trap cleanup EXIT

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
x_pid=$!
read -r -t 30 number <"$work/display"
export DISPLAY=":$number"
unset QT_QPA_PLATFORM
# A player of its own who has chosen no game: the main window opens in the
# game drawn today.
export XDG_CONFIG_HOME=$work/config
cp "$ZV_BUILD/zanvelo" "$work/zanvelo"
cp "$tools/minimal_window" "$work/minimal_window"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One line per run and window: milliseconds to the window, resident kB at the
# window and 1 s later.
for _ in $(seq "$runs"); do
  "$tools/window_watch" 1000 minimal "$work/minimal_window" >>"$work/minimal"
  rm -f "$work"/*.dll
  "$tools/window_watch" 1000 "Zanvelov$version,Zanvelo v$version (新规则)" "$work/zanvelo" >>"$work/zanvelo.out"
  sed -n 1p <(tail -n 2 "$work/zanvelo.out") >>"$work/showcase"
  sed -n 2p <(tail -n 2 "$work/zanvelo.out") >>"$work/main"
done

minimal_ms=$(cut -d' ' -f1 "$work/minimal" | median)
minimal_kb=$(cut -d' ' -f3 "$work/minimal" | median)
showcase_ms=$(cut -d' ' -f1 "$work/showcase" | median)
showcase_kb=$(cut -d' ' -f3 "$work/showcase" | median)
main_kb=$(cut -d' ' -f3 "$work/main" | median)
printf 'medians of %d runs\n' "$runs"
printf 'minimal Qt Widgets window   %6.1f ms  %6.1f MB\n' "$minimal_ms" "$(echo "$minimal_kb / 1024" | bc -l)"
printf 'zanvelo, showcase window    %6.1f ms  %6.1f MB  (%.2fx the minimal time)\n' \
  "$showcase_ms" "$(echo "$showcase_kb / 1024" | bc -l)" "$(echo "$showcase_ms / $minimal_ms" | bc -l)"
printf 'zanvelo, main window                   %6.1f MB\n' "$(echo "$main_kb / 1024" | bc -l)"
