#!/usr/bin/env bash
# Starts the real program under a virtual X display, with no network and
# with command-line arguments it must ignore, waits for the main window,
# closes it with Esc and checks that the process ends with exit code 0. The
# program is the build whose sites come from its environment: with none
# given it asks no host at all, so nothing is looked up beyond this machine.
set -u
program=$1
work=$(mktemp -d)
cleanup() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
  [ -n "${x_pid:-}" ] && kill "$x_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it once it is ready.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
x_pid=$!
read -r -t 30 number <"$work/display" || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$number"
unset QT_QPA_PLATFORM
# A player of its own, who has chosen no game yet: the window starts in the
# game drawn today.
export XDG_CONFIG_HOME=$work/config

cp "$program" "$work/zanvelo"   # its own folder: the store lives beside the program
( cd "$work" && exec "$work/zanvelo" --unused-argument extra ) >"$work/out.log" 2>&1 &
app_pid=$!

# The showcase comes first; Esc closes it and start-up goes on.
showcase=$(timeout 60 xdotool search --sync --name '^Zanvelov3\.2$' 2>/dev/null | head -n 1)
if [ -z "$showcase" ]; then
  echo "no showcase window titled 'Zanvelov3.2' appeared"; cat "$work/out.log"
  echo "startup_under_x: 0 passed, 1 failed"; exit 1
fi
if xdotool search --name '^Zanvelo v3\.2 \(新规则\)$' >/dev/null 2>&1; then
  echo "the main window showed before the showcase was closed"
  echo "startup_under_x: 0 passed, 1 failed"; exit 1
fi
# Esc until the main window shows (each try waits for it).
for _ in $(seq 20); do
  timeout 5 xdotool windowfocus --sync "$showcase" 2>/dev/null
  xdotool key Escape 2>/dev/null
  timeout 5 xdotool search --sync --name '^Zanvelo v3\.2 \(新规则\)$' >/dev/null 2>&1 && break
done
window=$(timeout 60 xdotool search --sync --name '^Zanvelo v3\.2 \(新规则\)$' 2>/dev/null | head -n 1)
if [ -z "$window" ]; then
  echo "no window titled 'Zanvelo v3.2 (新规则)' appeared"; cat "$work/out.log"
  echo "startup_under_x: 0 passed, 1 failed"; exit 1
fi
if ! kill -0 "$app_pid" 2>/dev/null; then
  echo "the program ended by itself"; cat "$work/out.log"
  echo "startup_under_x: 0 passed, 1 failed"; exit 1
fi
# Start-up is over once the window takes input: press Esc until it goes.
status=
# (each try waits for the process to end).
for _ in $(seq 20); do
  timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key Escape 2>/dev/null
  timeout 5 tail --pid="$app_pid" -f /dev/null
  if ! kill -0 "$app_pid" 2>/dev/null; then
    wait "$app_pid"; status=$?; app_pid=; break
  fi
done
if [ "$status" != 0 ]; then
  echo "the program did not end with exit code 0 (status '${status}')"; cat "$work/out.log"
  echo "startup_under_x: 0 passed, 1 failed"; exit 1
fi
echo "startup_under_x: 1 passed, 0 failed"
