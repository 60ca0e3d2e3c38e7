#!/usr/bin/env bash
# An open-and-save round trip of the 65,536 x 20 benchmark workbook, side by side in one run:
#   tallyframe convert IN OUT               (our reader and writer)
#   openpyxl load_workbook + save           (/usr/bin/python3)
#   LibreOffice headless --convert-to xlsx
# Prints the median of each (hyperfine) and how many times faster ours is; then the peak memory
# of our read against the memory of the values it read.
#   bench/io/run_roundtrip.sh [BUILD_DIR] [RUNS]     (default build/bench, 5 runs)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/bench}"
runs="${2:-5}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTF_TESTS=OFF -DTF_BENCH=ON >/dev/null
fi
ninja -C "$build" -j "${TF_JOBS:-2}" tallyframe io_read_memory >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/io/io_read_memory" make "$work/in.xlsx"
tally="$(realpath "$build/apps/tallyframe/tallyframe")"
cat >"$work/openpyxl_roundtrip.py" <<'PY'
import sys
import openpyxl
openpyxl.load_workbook(sys.argv[1]).save(sys.argv[2])
PY
mkdir -p "$work/lo"
echo "input: $(du -h "$work/in.xlsx" | cut -f1) xlsx, 65,536 rows x 20 columns; $runs runs each; load average $(cut -d' ' -f1 /proc/loadavg)" >&2
hyperfine --runs "$runs" --warmup 1 --export-json "$work/times.json" \
  -n tallyframe "$tally convert $work/in.xlsx $work/out-tf.xlsx" \
  -n openpyxl "/usr/bin/python3 $work/openpyxl_roundtrip.py $work/in.xlsx $work/out-py.xlsx" \
  -n libreoffice "soffice -env:UserInstallation=file://$work/profile --headless --norestore --convert-to xlsx --outdir $work/lo $work/in.xlsx" \
  >/dev/null
/usr/bin/python3 - "$work/times.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
ours = results["tallyframe"]["median"]
print(f"{'':12} {'median':>9} {'min':>9} {'max':>9}  vs tallyframe")
for name in ("tallyframe", "openpyxl", "libreoffice"):
    r = results[name]
    ratio = "" if name == "tallyframe" else f"{r['median'] / ours:6.1f}x slower"
    print(f"{name:12} {r['median']:8.2f}s {r['min']:8.2f}s {r['max']:8.2f}s  {ratio}")
print(f"cells per second through tallyframe (read + write): {65536 * 20 / ours:,.0f}")
PY
"$build/bench/io/io_read_memory" read "$work/in.xlsx"
