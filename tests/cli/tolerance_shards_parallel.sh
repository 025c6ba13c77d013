#!/usr/bin/env bash
# End to end: the tolerance run split into 4 shards run by GNU parallel and merged by --collect prints
# byte for byte the report of the same run in one process.
#   tolerance_shards_parallel.sh KORVANE SOURCE_DIR
set -euo pipefail
korvane=$1
source=$2
if ! command -v parallel >/dev/null; then
  echo "GNU parallel is missing: scripts/setup installs it" >&2
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
run=(tolerance "$source/examples/filter3.iv" --goals "$source/tests/data/tolerance/point_goals.toml"
  --samples 103 --seed 77 --sigma-width 0.02 --sigma-length 0.02 --sigma-offset 0.01 --quiet)

"$korvane" "${run[@]}" >"$scratch/single.txt"
parallel --will-cite --halt now,fail=1 --jobs 4 \
  "$korvane" "${run[@]}" --jobs 2 --shard {}/4 --table "$scratch/part{}.csv" ::: 1 2 3 4
"$korvane" "${run[@]}" --collect "$scratch"/part*.csv >"$scratch/merged.txt"

if ! cmp "$scratch/single.txt" "$scratch/merged.txt"; then
  diff "$scratch/single.txt" "$scratch/merged.txt" >&2 || true
  exit 1
fi
grep -q '^yield: ' "$scratch/merged.txt"
echo "merged report of 4 shards equals the single-process report"
