#!/usr/bin/python3
"""The query benchmarks against pandas on the same values, in one run.

    /usr/bin/python3 bench/query/run_query_vs_pandas.py [BUILD_DIR] [RUNS] [FUZZY_ROWS]

BUILD_DIR is a build tree with the benchmarks (scripts/build.sh bench tf_query_bench; default
build/bench). Prints the median of RUNS runs (default 5) of each operation, ours and pandas',
with the ratio of pandas' time to ours (above 1: ours is faster):

  exact merge    BM_ExactMergeEX10kBy10k (the group walk the dialog runs) and BM_ExactMerge10kBy10k
                 (the plain walk) against pandas.merge(how="outer");
  QBE            BM_QueryByExample65536 against a pandas boolean mask of the same tests;
  QBF            BM_QueryByFormula65536 (the formula calculated in the engine for every row)
                 against the same condition as a mask;
  fuzzy merge    BM_FuzzyMatch10kBy10k against a plain Python Levenshtein loop over the first
                 FUZZY_ROWS keys (default 50), compared in pairs examined per second.

The data comes from the benchmark binary itself (--csv), so both sides see the same values, and
the result row counts of both sides are printed beside the times.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PANDAS = os.path.join(HERE, "pandas_query.py")
OURS = {"exact merge (group walk)": "BM_ExactMergeEX10kBy10k", "exact merge (plain walk)": "BM_ExactMerge10kBy10k",
        "QBE": "BM_QueryByExample65536", "QBF": "BM_QueryByFormula65536", "fuzzy merge": "BM_FuzzyMatch10kBy10k"}
PEER = {"exact merge (group walk)": "merge", "exact merge (plain walk)": "merge", "QBE": "qbe", "QBF": "qbf",
        "fuzzy merge": "fuzzy"}


def ours(binary, runs):
    out = subprocess.run(
        [binary, "--benchmark_repetitions=%d" % runs, "--benchmark_report_aggregates_only=true",
         "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    medians, cpu, counters = {}, {}, {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        unit = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[b["time_unit"]]
        name = b["run_name"].split("/")[0]  # "BM_x/real_time" for the benchmarks timed by the clock
        medians[name] = b["real_time"] * unit
        cpu[name] = b["cpu_time"] * unit
        counters[name] = {k: b[k] for k in ("rows", "selected", "pairs_found", "pairs_per_second") if k in b}
    return medians, cpu, counters


def peer(folder, runs, fuzzy_rows):
    out = subprocess.run(["/usr/bin/python3", PANDAS, folder, str(runs), str(fuzzy_rows)],
                         check=True, capture_output=True, text=True).stdout
    times, cpus, rows, pairs = {}, {}, {}, 0
    for line in out.splitlines():
        kind, name, value = line.split()[:3]
        if kind == "rows":
            rows[name] = int(value)
        elif kind == "pairs":
            pairs = int(value)
        else:
            times.setdefault(kind, []).append(float(name))
            cpus.setdefault(kind, []).append(float(value))
    median = lambda d: {n: statistics.median(t) for n, t in d.items()}
    return median(times), median(cpus), rows, pairs


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/bench"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    fuzzy_rows = int(sys.argv[3]) if len(sys.argv) > 3 else 50
    binary = os.path.join(build, "bench", "query", "tf_query_bench")
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([binary, "--csv", folder], check=True)
        medians, cpu, counters = ours(binary, runs)
        theirs, their_cpu, rows, pairs = peer(folder, runs, fuzzy_rows)
    # Wall time, then processor time of the calling thread: on a loaded machine the second is
    # the steadier figure.
    print("%-26s %12s %12s %8s %10s %10s %8s   %s" % ("operation", "ours (ms)", "pandas (ms)", "ratio", "ours cpu", "pd cpu",
                                                     "ratio", "result rows (ours / pandas)"))
    for label, name in OURS.items():
        if name not in medians:
            continue
        mine, other = medians[name], theirs[PEER[label]]
        count = counters.get(name, {})
        if label == "fuzzy merge":
            ours_rate = count.get("pairs_per_second", 1e8 / mine)
            their_rate = pairs / other
            print("%-26s %12.1f %12s %8.0f   pairs/s %.3g / %.3g (pandas peer: %d keys x 10,000, %d pairs found)" %
                  (label, mine * 1e3, "%.1f" % (other * 1e3), ours_rate / their_rate, ours_rate, their_rate, fuzzy_rows,
                   rows["fuzzy"]))
            continue
        ours_rows = count.get("rows", count.get("selected", float("nan")))
        c1, c2 = cpu[name], their_cpu[PEER[label]]
        print("%-26s %12.2f %12.2f %8.2f %10.2f %10.2f %8.2f   %s / %d" % (
            label, mine * 1e3, other * 1e3, other / mine, c1 * 1e3, c2 * 1e3, c2 / c1, "%g" % ours_rows,
            rows[PEER[label]]))


if __name__ == "__main__":
    main()
