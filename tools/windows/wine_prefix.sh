# Sourced by the scripts that run the Windows program under Wine: a Wine
# prefix of their own in WORK, on a virtual X display of SCREEN (WxHxD),
# both gone when the script ends.
#
#   zv_wine_prefix WORK SCREEN
zv_wine_prefix() {
  local work=$1 screen=$2
  export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEARCH=win64
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
  zv_xvfb=$!
  # Under set -e a failing command in the trap would become the script's
  # exit status: wineserver -k fails when the server has already gone.
  trap 'kill $zv_xvfb 2>/dev/null || true; wineserver -k 2>/dev/null || true; rm -rf "'"$work"'" || true' EXIT
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(cat "$work/display")
  wineboot --init >/dev/null 2>&1
  wineserver -w
}
