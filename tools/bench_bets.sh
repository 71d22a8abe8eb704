#!/usr/bin/env bash
# Whole-process timings of zanvelo-cli bets check with hyperfine, on books
# written here over the built-in history of 排列3 and 排列5:
#   - 100,000 bets of single numbers (排列3);
#   - 10,000 drawn bets of the full 复式 */*/*/*/* (排列5, 100,000 tickets each);
#   - 200,000 such bets: a book at its cap of bets.
#
#   tools/bench_bets.sh [RUNS]      (default 10)
#
# Builds zanvelo-cli in build/ if needed and installs hyperfine when missing.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
runs=${1:-10}
zv_packages+=(hyperfine)
zv_install_missing
zv_build
cli=$ZV_BUILD/zanvelo-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A store folder ROOT with the game's built-in history and a book of N bets
# over its periods: single numbers (single), or */*/*/*/* (full).
make_book() {
  local root=$1 game=$2 n=$3 kind=$4
  mkdir -p "$root"
  "$cli" --dir "$root" --game "$game" import --builtin >/dev/null
  "$cli" --dir "$root" --game "$game" export - | tail -n +2 | cut -d, -f1 >"$work/periods"
  awk -v n="$n" -v game="$game" -v kind="$kind" '
    { p[c++] = $1 }
    END {
      printf "{\"version\": 2, \"game\": \"%s\", \"nextId\": %d, \"bets\": [", game, n + 1
      s = 4242
      for (i = 1; i <= n; i++) {
        s = (s * 1103515245 + 12345) % 2147483648
        if (kind == "full") t = "*/*/*/*/*"
        else t = sprintf("%03d", s % 1000)
        printf "%s{\"id\": %d, \"period\": \"%s\", \"play\": \"direct\", \"tickets\": [\"%s\"], \"times\": 1, \"note\": \"\", \"entered\": \"2026-12-13T20:00:00\", \"amount\": null}", (i > 1 ? ", " : ""), i, p[i % c], t
      }
      print "]}"
    }' "$work/periods" >"$root/$game/bets.json"
  "$cli" --dir "$root" --game "$game" bets check | tail -n 1
}

make_book "$work/single" pl3 100000 single
make_book "$work/full10k" pl5 10000 full
make_book "$work/full200k" pl5 200000 full

hyperfine --shell=none --warmup 2 --runs "$runs" --export-markdown "$work/results.md" \
  -n "排列3 bets check, 100,000 bets of single numbers" "$cli --dir $work/single --game pl3 bets check" \
  -n "排列5 bets check, 10,000 drawn */*/*/*/*" "$cli --dir $work/full10k --game pl5 bets check" \
  -n "排列5 bets check, 200,000 drawn */*/*/*/* (the cap of bets)" "$cli --dir $work/full200k --game pl5 bets check" >/dev/null
cat "$work/results.md"
