#!/usr/bin/env bash
# Stats of 16 numeric columns x 65,536 rows inside LibreOffice Calc against the same command on
# the embedded engine. A headless office starts with a fresh profile, the built extension is
# installed into it, the workbook is made there and stored as .xlsx; Calc's figure runs from the
# "tallyframe:Stats" dispatch (what the menu sends) to the finished result sheet, the embedded
# one is the whole `tallyframe run` process (read the .xlsx, Stats, write the result). Medians
# of RUNS runs each, and the ratio. Not part of the tests: it takes a minute or two.
#   bench/calc/run_calc_vs_embedded.sh [BUILD=build/bench] [RUNS=5] [ROWS=65536] [COLS=16]
# (scripts/build.sh bench calc_stats_bench builds what it needs: the program, the extension and
# the timing driver.)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/bench}"
runs="${2:-5}"
rows="${3:-65536}"
cols="${4:-16}"
tf="$build/apps/tallyframe/tallyframe"
driver="$build/bench/calc/calc_stats_bench"
oxt="$build/tallyframe.oxt"
for f in "$tf" "$driver" "$oxt"; do
  [ -e "$f" ] || { echo "no $f: scripts/build.sh bench calc_stats_bench first" >&2; exit 2; }
done
oxt="$(realpath "$oxt")"
office=/usr/lib/libreoffice/program/soffice.bin
[ -x "$office" ] || { echo "LibreOffice is not installed ($office)" >&2; exit 2; }

work="$(mktemp -d)"
pid=""
stop_office() {
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
  pid=""
}
trap 'stop_office; rm -rf "$work"' EXIT
# The add-in's settings and data stay in the work folder, never the user's.
export TALLYFRAME_CONFIG="$work/preferences.ini" TALLYFRAME_MACHINE_CONFIG="$work/machine.ini" TALLYFRAME_DATA="$work/data"
pipe="tf-calc-bench-$$"
start_office() {
  "$office" --headless --invisible --nologo --norestore --nodefault --nolockcheck \
    "-env:UserInstallation=file://$work/profile" "--accept=pipe,name=$pipe;urp;StarOffice.ComponentContext" \
    >>"$work/office.log" 2>&1 &
  pid=$!
}
start_office
# A fresh profile makes the office set itself up and ask to be started again (status 81); it
# is ready once its pipe is there.
ready=""
for _ in $(seq 450); do
  if ! kill -0 "$pid" 2>/dev/null; then
    rc=0; wait "$pid" || rc=$?
    [ "$rc" = 81 ] || { echo "the office ended while starting (status $rc)" >&2; cat "$work/office.log" >&2; exit 1; }
    start_office
  fi
  if compgen -G "/tmp/OSL_PIPE_$(id -u)_$pipe" >/dev/null; then ready=1; break; fi
  sleep 0.2
done
[ -n "$ready" ] || { echo "the office did not open its pipe within 90 s" >&2; exit 1; }

"$driver" --office "pipe,name=$pipe" --oxt "$oxt" --rows "$rows" --cols "$cols" --runs "$runs" --xlsx "$work/data.xlsx" \
  | tee "$work/calc.txt"
stop_office
calc="$(sed -n 's/^calc median: \([0-9.]*\) s$/\1/p' "$work/calc.txt")"
[ -n "$calc" ] || { echo "the Calc runs gave no figure" >&2; exit 1; }

list="C1"
for c in $(seq 2 "$cols"); do list="$list,C$c"; done
times=()
for run in $(seq 0 "$runs"); do
  rm -f "$work/stats.xlsx"
  t0=$(date +%s.%N)
  "$tf" run "$work/data.xlsx" Stats --sheet Data --set "lstColumns=$list" -o "$work/stats.xlsx" >/dev/null 2>"$work/err" \
    || { cat "$work/err" >&2; exit 1; }
  secs=$(echo "$(date +%s.%N) - $t0" | bc -l)
  [ -s "$work/stats.xlsx" ] || { echo "tallyframe run wrote no result" >&2; exit 1; }
  # The first run warms the file cache, as Calc's first run starts its program: left out too.
  if [ "$run" = 0 ]; then
    printf 'embedded first run: %.3f s\n' "$secs"
  else
    printf 'embedded run %d: %.3f s\n' "$run" "$secs"
    times+=("$secs")
  fi
done
embedded="$(printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}')"
printf 'embedded median (tallyframe run, whole process): %.3f s\n' "$embedded"
printf 'calc median (menu dispatch to result sheet):      %.3f s\n' "$calc"
printf 'ratio calc / embedded: %.2f (target: at most 3)\n' "$(echo "$calc / $embedded" | bc -l)"
