#!/usr/bin/env bash
# Stable three-key sort of 65,536 rows x 20 columns: the engine against pandas sort_values on
# the same generated data, in one run. Prints the medians of several runs and the ratios.
# Both sides are timed in CPU seconds of their own process, so that a busy machine (other
# builds on the same cores) slows neither side's figure.
#   bench/engine/run_sort_vs_pandas.sh [build-dir] [runs]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build/bench}"
runs="${2:-7}"
bin="$build/bench/engine/tf_engine_bench"
[ -x "$bin" ] || { echo "build the benchmarks first: scripts/build.sh bench tf_engine_bench" >&2; exit 2; }

engine=$("$bin" --benchmark_filter='BM_SortThreeKeys' --benchmark_repetitions="$runs" \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
  awk -F, '/_median"?,/ {print $4 / 1000}')  # cpu_time, in milliseconds
pandas=$(cd "$here" && /usr/bin/python3 pandas_sort.py "$runs")
plain=$(echo "$pandas" | awk '{print $1}' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
folded=$(echo "$pandas" | awk '{print $2}' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
echo "median of $runs runs, seconds:"
echo "  engine Range.Sort (3 keys, stable, case-insensitive): $engine"
echo "  pandas sort_values (stable, case-sensitive):           $plain"
echo "  pandas sort_values (stable, lower-cased text keys):    $folded"
awk -v e="$engine" -v p="$plain" -v f="$folded" 'BEGIN {
  printf "  speed-up against plain pandas:      %.2fx\n", p / e
  printf "  speed-up against case-folded pandas: %.2fx\n", f / e }'
