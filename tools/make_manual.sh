#!/usr/bin/env bash
# Rebuilds the manual (软件帮助 → 使用说明) from the program itself: builds the
# tool, runs the real windows on the built-in history under a virtual X
# display and writes resources/manual/zanvelo-help.mht. Rebuild the program
# afterwards (./run or ./test) to carry the new manual in it.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
zv_install_missing
command -v xvfb-run >/dev/null || apt-get install -y xvfb xauth
zv_build -DZANVELO_TOOLS=ON
xvfb-run -a -s "-screen 0 1366x768x24" "$ZV_BUILD/tools/make_manual" \
  "$ZV_ROOT/resources/manual/zanvelo-help.mht"
echo "wrote $ZV_ROOT/resources/manual/zanvelo-help.mht"
