#!/usr/bin/python3
"""Summarize, Duplicates and Top10 against pandas on the same 65,536 rows, in one run.

    /usr/bin/python3 bench/analysis/run_groups_vs_pandas.py [BUILD_DIR] [RUNS] [E2E_RUNS]

BUILD_DIR is a build tree with the benchmarks and the program (scripts/build.sh bench
tf_group_bench tallyframe; default build/bench). Prints the median of RUNS runs (default 7) of
the in-process figures and of E2E_RUNS runs (default 3) end to end, with the ratios of pandas'
time to ours (above 1: ours is faster):

  in process  each whole command in the engine (BM_Summarize, BM_Duplicates, BM_Top10: dialog,
              working copy and sort, the walk, the result sheet and its formatting) against
              pandas' groupby / drop_duplicates / nlargest on a DataFrame already in memory;
  end to end  `tallyframe run data.xlsx <command> ... -o out.xlsx` (open, command, save) against
              pandas read_excel + the operation + to_excel of the data and the result.

The data comes from the benchmark binary itself (--csv and --xlsx), so both sides see the same
values.
"""
import json
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PANDAS = os.path.join(HERE, "pandas_groups.py")
BENCHMARKS = {"summarize": "BM_Summarize", "duplicates": "BM_Duplicates", "top10": "BM_Top10"}
COMMANDS = {
    "summarize": ["Summarize", "--set", "cmbPSortCol=Region", "--set", "cmbSSortCol=Vendor", "--set",
                  "cmbTSortCol=Year", "--set", "lstTotals=Amount1,Amount2,Amount3,Amount4,Amount5",
                  "--set", "chkStats=1", "--set", "chkTotals=1"],
    "duplicates": ["Duplicates", "--set", "cmbPSortCol=Vendor", "--set", "cmbSSortCol=Year", "--set",
                   "cmbTSortCol=Code", "--set", "Option1(2)=True"],
    "top10": ["Top10", "--set", "cmbTSortCol=Amount1", "--set", "cmbPSortCol=Vendor", "--set", "txtTop10=10"],
}
# The statistics of the summaries, as GroupBench.cpp chooses them: mean, median, sample
# deviation, minimum, maximum.
SELECTED_STATS = "".join("_" if i in (5, 6, 15, 20, 21) else "0" for i in range(1, 28))


def ours_in_process(binary, runs):
    out = subprocess.run(
        [binary, "--benchmark_repetitions=%d" % runs, "--benchmark_report_aggregates_only=true",
         "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    medians = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            unit = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[b["time_unit"]]
            medians[b["run_name"]] = (b["real_time"] * unit, b["cpu_time"] * unit)
    return medians


def pandas_in_process(csv, runs):
    out = subprocess.run(["/usr/bin/python3", PANDAS, "inprocess", csv, str(runs)],
                         check=True, capture_output=True, text=True).stdout
    times = {}
    for line in out.splitlines():
        name, wall, cpu = line.split()
        times.setdefault(name, []).append((float(wall), float(cpu)))
    return {n: (statistics.median(w for w, _ in t), statistics.median(c for _, c in t)) for n, t in times.items()}


def timed(command, env, runs):
    """Median wall time and median processor time (user + system) of a program's runs."""
    walls, cpus = [], []
    for _ in range(runs):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        subprocess.run(command, check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        walls.append(time.perf_counter() - start)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpus.append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
    return statistics.median(walls), statistics.median(cpus)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "build", "bench")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    e2e_runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    binary = os.path.join(build, "bench", "analysis", "tf_group_bench")
    program = os.path.join(build, "apps", "tallyframe", "tallyframe")
    if not os.access(binary, os.X_OK):
        sys.exit("build the benchmark first: scripts/build.sh bench tf_group_bench tallyframe")
    with tempfile.TemporaryDirectory() as folder:
        csv = os.path.join(folder, "data.csv")
        subprocess.run([binary, "--csv", csv], check=True)
        ours = ours_in_process(binary, runs)
        peer = pandas_in_process(csv, runs)
        print("65,536 rows x 10 columns")
        print("in process, median of %d runs:          wall      processor" % runs)
        for name, bench in BENCHMARKS.items():
            o, p = ours[bench], peer[name]
            print("  %-11s tallyframe %-14s %8.3f s  %8.3f s" % (name, bench, o[0], o[1]))
            print("  %-11s pandas                    %8.3f s  %8.3f s" % ("", p[0], p[1]))
            print("  %-11s pandas / tallyframe       %8.2fx   %8.2fx" % ("", p[0] / o[0], p[1] / o[1]))
        if e2e_runs < 1:
            return
        xlsx = os.path.join(folder, "data.xlsx")
        subprocess.run([binary, "--xlsx", xlsx], check=True)
        prefs = os.path.join(folder, "preferences.ini")
        with open(prefs, "w") as f:
            f.write("[Stats]\nSelectedStatsSummary=%s\n" % SELECTED_STATS)
        env = dict(os.environ)
        env["TALLYFRAME_CONFIG"] = prefs
        env["TALLYFRAME_DATA"] = folder
        print("end to end, median of %d runs:          wall      processor" % e2e_runs)
        for name, args in COMMANDS.items():
            ours_cmd = [program, "run", xlsx] + args[:1] + ["--sheet", "Data"] + args[1:] + [
                "-o", os.path.join(folder, "ours.xlsx")]
            peer_cmd = ["/usr/bin/python3", PANDAS, "endtoend", xlsx, os.path.join(folder, "pandas.xlsx"), name]
            o = timed(ours_cmd, env, e2e_runs)
            p = timed(peer_cmd, env, e2e_runs)
            print("  %-11s tallyframe run ... -o     %8.3f s  %8.3f s" % (name, o[0], o[1]))
            print("  %-11s pandas read/op/write      %8.3f s  %8.3f s" % ("", p[0], p[1]))
            print("  %-11s pandas / tallyframe       %8.2fx   %8.2fx" % ("", p[0] / o[0], p[1] / o[1]))


if __name__ == "__main__":
    main()
