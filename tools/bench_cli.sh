#!/usr/bin/env bash
# Whole-process timings of zanvelo-cli with hyperfine: recommend --json over
# pools of 280, 3,300 and 100,000 draws, list over 100,000, backtest --json
# over 3,300 draws of each game of 七星彩, and recommend and backtest over the
# built-in history of 排列3 and 排列5 (7,741 draws each).
#
#   tools/bench_cli.sh [RUNS]      (default 30)
#
# Builds zanvelo-cli in build/ if needed and installs hyperfine when missing.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
runs=${1:-30}
zv_packages+=(hyperfine)
zv_install_missing
zv_build -DZANVELO_TOOLS=ON
cli=$ZV_BUILD/zanvelo-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A pool of N draws with fixed pseudo-random digits, written straight through
# the store by tools/bench_pool.cpp (periods 00000 on: a pool of 100,000 draws
# has no real periods, and import would refuse them).
make_pool() {
  local n=$1 dir=$work/pool-$1
  mkdir -p "$dir"
  "$ZV_BUILD/tools/bench_pool" "$dir" classic "$n"
}
for n in 280 3300 100000; do make_pool "$n"; done

# A pool of the new game: N draws, six front digits and a back number 0-14.
make_new_pool() {
  local n=$1 dir=$work/new-$1
  mkdir -p "$dir"
  "$ZV_BUILD/tools/bench_pool" "$dir" new "$n"
}
make_new_pool 3300
mkdir -p "$work/daily"
for game in pl3 pl5; do
  "$cli" --dir "$work/daily" --game "$game" import --builtin >/dev/null
done

hyperfine --shell=none --warmup 3 --runs "$runs" --export-markdown "$work/results.md" \
  -n "recommend --json, N = 280" "$cli --dir $work/pool-280 recommend --json" \
  -n "recommend --json, N = 3,300" "$cli --dir $work/pool-3300 recommend --json" \
  -n "recommend --json, N = 100,000" "$cli --dir $work/pool-100000 recommend --json" \
  -n "list, N = 100,000" "$cli --dir $work/pool-100000 list" \
  -n "backtest --json, N = 3,300" "$cli --dir $work/pool-3300 backtest --json" \
  -n "new game: backtest --json, N = 3,300" "$cli --dir $work/new-3300 --game new backtest --json" \
  -n "排列3: recommend --json, N = 7,741" "$cli --dir $work/daily --game pl3 recommend --json" \
  -n "排列5: recommend --json, N = 7,741" "$cli --dir $work/daily --game pl5 recommend --json" \
  -n "排列3: backtest --json, N = 7,741" "$cli --dir $work/daily --game pl3 backtest --json" \
  -n "排列5: backtest --json, N = 7,741" "$cli --dir $work/daily --game pl5 backtest --json" >/dev/null
cat "$work/results.md"
