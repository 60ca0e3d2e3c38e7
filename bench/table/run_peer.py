#!/usr/bin/python3
"""Runs the table benchmarks and pandas' sort_values on the same data, in one run.

    /usr/bin/python3 bench/table/run_peer.py build/bench/bench/table/tf_table_bench

Prints the median of several runs of each measure and the ratio of pandas' sort time to ours
(above 1: ours is faster). The data comes from the benchmark binary itself (--csv), so both
sides sort exactly the same 65,535 rows by the same keys and orders. The sorts are compared in
elapsed time (what the user waits for; ours moves the columns on two threads) and in CPU time
of the whole process (all the work done, every thread counted); the other measures in CPU
time, so that other work on a shared machine does not count.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
import timeit

import pandas as pd

# (column, ascending) per key, as in TableBench.cpp's BM_Sort3 and BM_Sort6.
SORT3 = [("T1", True), ("I4", False), ("D3", True)]
SORT6 = [("T1", True), ("T5", True), ("I4", False), ("T9", True), ("D3", True), ("N2", False)]
REPEATS = 7


def run_ours(binary):
    out = subprocess.run(
        [binary, "--benchmark_repetitions=%d" % REPEATS, "--benchmark_report_aggregates_only=true",
         "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    medians = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            unit = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9}[b["time_unit"]]
            # Sorts run with real time measured: their names end in "/real_time".
            name = b["run_name"].split("/")[0]
            medians[name] = b["cpu_time"] * unit
            medians[name + ".real"] = b["real_time"] * unit
    return medians


def run_pandas(csv):
    df = pd.read_csv(csv, parse_dates=[c for c in pd.read_csv(csv, nrows=0).columns if c.startswith("D")])
    result = {}
    for name, keys in (("BM_Sort3", SORT3), ("BM_Sort6", SORT6)):
        by = [k for k, _ in keys]
        asc = [a for _, a in keys]
        for suffix, timer in (("", time.process_time), (".real", time.perf_counter)):
            times = timeit.repeat(lambda: df.sort_values(by=by, ascending=asc), number=1, repeat=REPEATS,
                                  timer=timer)
            result[name + suffix] = statistics.median(times)
    return result


def main():
    binary = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        csv = os.path.join(folder, "table.csv")
        subprocess.run([binary, "--csv", csv], check=True)
        ours = run_ours(binary)
        peer = run_pandas(csv)
    rows, cols = 65535, 20
    print("median of %d runs, CPU time" % REPEATS)
    print("Init (type detection)        %8.3f ms" % (ours["BM_Init"] * 1e3))
    print("ValuesEx whole table         %8.3f ms  %6.1f M cells/s" %
          (ours["BM_ValuesEx"] * 1e3, (rows + 1) * cols / ours["BM_ValuesEx"] / 1e6))
    print("Writer 65,533 x 10           %8.3f ms  %6.1f M cells/s" %
          (ours["BM_Writer"] * 1e3, 65533 * 10 / ours["BM_Writer"] / 1e6))
    for name in ("BM_Sort3", "BM_Sort6"):
        for suffix, what in ((".real", "elapsed"), ("", "CPU    ")):
            key = name + suffix
            print("%-8s %s ours %8.3f ms   pandas %8.3f ms   pandas/ours %5.2f" %
                  (name, what, ours[key] * 1e3, peer[key] * 1e3, peer[key] / ours[key]))


if __name__ == "__main__":
    main()
