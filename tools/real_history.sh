#!/usr/bin/env bash
# The honest figure on real draws: replays the recommendation on the built-in
# history of every game (tools/real_history.cpp) and writes the tables of the
# section of docs/real-history.md to standard output and the pictures to docs/.
#
#   tools/real_history.sh [FOLDER]     (pictures into FOLDER, default docs)
set -euo pipefail
source "$(dirname "$0")/setup.sh"
zv_install_missing
zv_build -DZANVELO_TOOLS=ON
cd "$ZV_ROOT"
QT_QPA_PLATFORM=offscreen "$ZV_BUILD/tools/real_history" "${1:-docs}"
