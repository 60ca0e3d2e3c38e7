#!/usr/bin/python3
"""Runs the clean-up benchmarks and pandas' string methods on the same data, in one run.

    /usr/bin/python3 bench/transform/run_peer.py build/bench/bench/transform/tf_transform_bench [REPEATS [BUDGET]]

Each benchmark runs in a process of its own, REPEATS times (5 by default) one iteration each,
within BUDGET seconds of wall time (180 by default): on a loaded machine a benchmark that
overruns is reported as such and the others still give their figures. Prints, as each
finishes, the median CPU time of the runs of each command, the target (0.3 s for a clean-up
command over 65,536 x 20 cells, 0.5 s for Split Column into words) and, where pandas has the
same operation, pandas' median on the same data (read from the CSV the binary writes with
--csv) and the ratio pandas/ours (above 1: ours is faster). pandas works on the 17 text columns
only (its .str methods skip the number and date columns anyway); ours reads and writes all 20.
"""
import json
import re
import os
import statistics
import subprocess
import sys
import tempfile
import time
import timeit

import pandas as pd

REPEATS = 5
BUDGET = 180.0  # seconds of wall time a benchmark may take, all its runs together

# The pandas expression doing what each command does to a text column.
PEERS = {
    "Ltrim": lambda s: s.str.lstrip(" "),
    "Trim": lambda s: s.str.strip(" "),
    "Alltrim": lambda s: s.str.strip(" "),
    "RemoveSpaces": lambda s: s.str.replace(" ", "", regex=False),
    "ReplaceMultipleSpaces": lambda s: s.str.replace(r" {2,}", " ", regex=True),
    "LowerCase": lambda s: s.str.lower(),
    "UpperCase": lambda s: s.str.upper(),
    "ProperCase": lambda s: s.str.title(),
    "RemoveNonPrintingChars": lambda s: s.str.replace(r"[^\x20-\x7e]", "", regex=True),
    "RemoveNonAlphabetic": lambda s: s.str.replace(r"[^A-Za-z]", "", regex=True),
    "RemoveNonNumeric": lambda s: s.str.replace(r"[^0-9]", "", regex=True),
    "RemoveNonAlphaNumeric": lambda s: s.str.replace(r"[^0-9A-Za-z]", "", regex=True),
    "ValuesToNumbers": lambda s: pd.to_numeric(s, errors="coerce"),
}


def benchmark_names(binary):
    out = subprocess.run([binary, "--benchmark_list_tests"], check=True, capture_output=True, text=True).stdout
    return [line.strip() for line in out.splitlines() if line.strip()]


def run_one(binary, name):
    """The median CPU time of one benchmark's runs in seconds, or None when it overran its budget."""
    try:
        out = subprocess.run(
            [binary, "--benchmark_filter=^%s$" % re.escape(name), "--benchmark_repetitions=%d" % REPEATS,
             # one iteration a run: the runner stops once a run took this long
             "--benchmark_min_time=0.001", "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
            check=True, capture_output=True, text=True, timeout=BUDGET).stdout
    except subprocess.TimeoutExpired:
        return None
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            unit = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9}[b["time_unit"]]
            return b["cpu_time"] * unit
    return None


def run_pandas(csv):
    df = pd.read_csv(csv, dtype=str, keep_default_na=False)
    texts = [c for c in df.columns if c.startswith("T")]
    result = {}
    for name, peer in PEERS.items():
        def work():
            for c in texts:
                peer(df[c])
        result["BM_CellCommand_" + name] = statistics.median(
            timeit.repeat(work, number=1, repeat=REPEATS, timer=time.process_time))
    words = lambda: df["T1"].str.strip(" ").str.split(" ", n=3, expand=True)
    result["BM_SplitWords"] = statistics.median(
        timeit.repeat(words, number=1, repeat=REPEATS, timer=time.process_time))
    return result


def report(name, ours, peer):
    label = name.replace("/", "_")
    if ours is None:
        print("%-40s ours: no figure, over the budget of %.0f s" % (label, BUDGET), flush=True)
        return
    if not label.startswith(("BM_CellCommand", "BM_SplitWords")):
        what = "reading the block alone" if label == "BM_ReadOnly" else "reading and writing the block back alone"
        print("%-40s ours %8.1f ms  (%s)" % (label, ours * 1e3, what), flush=True)
        return
    target = 0.5 if label == "BM_SplitWords" else 0.3
    line = "%-40s ours %8.1f ms  (target %4.0f ms, %s)" % (
        label, ours * 1e3, target * 1e3, "met" if ours <= target else "NOT MET")
    if label in peer:
        line += "   pandas %8.1f ms   pandas/ours %5.2f" % (peer[label] * 1e3, peer[label] / ours)
    print(line, flush=True)


def main():
    global REPEATS, BUDGET
    binary = sys.argv[1]
    if len(sys.argv) > 2:
        REPEATS = int(sys.argv[2])
    if len(sys.argv) > 3:
        BUDGET = float(sys.argv[3])
    with tempfile.TemporaryDirectory() as folder:
        csv = os.path.join(folder, "cells.csv")
        subprocess.run([binary, "--csv", csv], check=True)
        peer = run_pandas(csv)
    print("median of %d runs, CPU time; 65,536 x 20 cells (Split: 65,536 rows)" % REPEATS, flush=True)
    for name in benchmark_names(binary):
        report(name, run_one(binary, name), peer)


if __name__ == "__main__":
    main()
