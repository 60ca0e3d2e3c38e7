#!/usr/bin/env bash
# Times each benchmark program in the script engine and in /usr/bin/python3, alternating the two
# so that both see the same machine load, and prints the median of each and their ratio.
#   bench/vbs/compare.sh            7 runs of each program
#   RUNS=11 bench/vbs/compare.sh    more runs
#   BUILD=build/mybench bench/vbs/compare.sh   a build directory configured with -DTF_BENCH=ON
set -euo pipefail
cd "$(dirname "$0")/../.."
runs="${RUNS:-7}"
build="${BUILD:-build/bench}"
if [ "$build" = build/bench ]; then
  scripts/build.sh bench vbs_time >/dev/null
else
  cmake --build "$build" -j "${TF_JOBS:-2}" --target vbs_time >/dev/null
fi
timer="$build/bench/vbs/vbs_time"
python=/usr/bin/python3
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
printf '%-8s %12s %12s %8s\n' program engine python ratio
for prog in fib strings arrays props; do
  v=() p=()
  for ((i = 0; i < runs; i++)); do
    read -r tv rv < <("$timer" "bench/vbs/programs/$prog.vbs")
    read -r tp rp < <("$python" bench/vbs/time_python.py "bench/vbs/programs/$prog.py")
    if [ "$rv" != "$rp" ]; then
      echo "$prog: results differ (engine $rv, python $rp)" >&2
      exit 1
    fi
    v+=("$tv") p+=("$tp")
  done
  mv=$(median "${v[@]}") mp=$(median "${p[@]}")
  ratio=$(awk -v a="$mv" -v b="$mp" 'BEGIN {printf "%.2f", a / b}')
  printf '%-8s %11.4fs %11.4fs %8s\n' "$prog" "$mv" "$mp" "$ratio"
done
