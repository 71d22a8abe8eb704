#!/usr/bin/env bash
# Whole-process timings of zanvelo-cli with hyperfine: recommend --json over
# pools of 280, 3,300 and 100,000 draws, and list over 100,000.
#
#   tools/bench_cli.sh [RUNS]      (default 30)
#
# Builds zanvelo-cli in build/ if needed and installs hyperfine when missing.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
runs=${1:-30}
zv_packages+=(hyperfine)
zv_install_missing
zv_build
cli=$ZV_BUILD/zanvelo-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A pool of N draws with fixed pseudo-random digits.
make_pool() {
  local n=$1 dir=$work/pool-$1
  mkdir -p "$dir"
  awk -v n="$n" 'BEGIN {
    print "period,digits"; s = 12345
    for (i = 0; i < n; i++) {
      d = ""
      for (k = 0; k < 7; k++) { s = (s * 1103515245 + 12345) % 2147483648; d = d int(s / 65536) % 10 }
      printf "%05d,%s\n", i % 100000, d
    }
  }' >"$work/pool-$n.csv"
  "$cli" --dir "$dir" import "$work/pool-$n.csv" >/dev/null
}
for n in 280 3300 100000; do make_pool "$n"; done

hyperfine --shell=none --warmup 3 --runs "$runs" --export-markdown "$work/results.md" \
  -n "recommend --json, N = 280" "$cli --dir $work/pool-280 recommend --json" \
  -n "recommend --json, N = 3,300" "$cli --dir $work/pool-3300 recommend --json" \
  -n "recommend --json, N = 100,000" "$cli --dir $work/pool-100000 recommend --json" \
  -n "list, N = 100,000" "$cli --dir $work/pool-100000 list" >/dev/null
cat "$work/results.md"
