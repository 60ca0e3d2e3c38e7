#!/usr/bin/env bash
# The format's largest sheet, 1,048,576 rows x 5 columns (amounts, texts from 5,000 distinct
# values, dates, whole numbers, fractions), timed by hyperfine in one run:
#   convert    tallyframe convert big.csv big.xlsx   (read the text file, write the workbook)
#   open       io_read_memory read big.xlsx          (open the written workbook, nothing saved)
# Prints the median, minimum and maximum of each, the processor time of one convert, and the
# peak memory of the open against the memory of the values it holds.
#   bench/io/run_csv_convert.sh [BUILD_DIR] [RUNS]     (default build/bench, 5 runs)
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
tally="$(realpath "$build/apps/tallyframe/tallyframe")"
reader="$(realpath "$build/bench/io/io_read_memory")"
# The same rows every time: a header and 1,048,575 records.
/usr/bin/python3 - "$work/big.csv" <<'PY'
import datetime, random, sys
random.seed(7)
words = [f"Item {i:04d} {'abcdefghij'[i % 10]}" for i in range(5000)]
base = datetime.date(2020, 1, 1)
with open(sys.argv[1], "w") as f:
    f.write("Amount,Name,Date,Count,Rate\n")
    for r in range(1048575):
        d = base + datetime.timedelta(days=r % 3000)
        f.write(f"{random.random() * 10000:.2f},{words[r % 5000]},{d.isoformat()},{r % 977},{random.random():.6f}\n")
PY
"$tally" convert "$work/big.csv" "$work/big.xlsx" >/dev/null
echo "input: $(du -h "$work/big.csv" | cut -f1) csv, $(du -h "$work/big.xlsx" | cut -f1) xlsx, 1,048,576 rows x 5 columns;" \
     "$runs runs each; load average $(cut -d' ' -f1 /proc/loadavg)" >&2
hyperfine --runs "$runs" --warmup 1 --export-json "$work/times.json" \
  -n convert "$tally convert $work/big.csv $work/out.xlsx" \
  -n open "$reader read $work/big.xlsx" \
  >/dev/null
/usr/bin/python3 - "$work/times.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
print(f"{'':9} {'median':>9} {'min':>9} {'max':>9}  target")
for name, target in (("convert", 2.0), ("open", 0.8)):
    r = results[name]
    print(f"{name:9} {r['median']:8.2f}s {r['min']:8.2f}s {r['max']:8.2f}s  <= {target} s")
PY
/usr/bin/time -f "processor time of one convert: %U s user, %S s system; peak %M KB" \
  "$tally" convert "$work/big.csv" "$work/out.xlsx" >/dev/null
"$reader" read "$work/big.xlsx"
