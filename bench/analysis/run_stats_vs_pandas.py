#!/usr/bin/python3
"""The Stats command against pandas on the same 20 numeric columns x 65,533 rows, in one run.

    /usr/bin/python3 bench/analysis/run_stats_vs_pandas.py [BUILD_DIR] [RUNS] [E2E_RUNS]

BUILD_DIR is a build tree with the benchmarks and the program (scripts/build.sh bench
tf_analysis_bench tallyframe; default build/bench). Prints the median of RUNS runs (default 7)
of the in-process figures and of E2E_RUNS runs (default 3) end to end, with the ratios of
pandas' time to ours (above 1: ours is faster):

  in process  BM_Stats27 (the 27 statistics of every column, read from the engine's sheet)
              against pandas computing the same figures on a DataFrame already in memory;
  end to end  `tallyframe run data.xlsx Stats ... -o out.xlsx` (open, Stats, save)
              against pandas read_excel + the same figures + to_excel of the data and figures.

The data comes from the benchmark binary itself (--csv and --xlsx), so both sides see the
same values. The end-to-end part is skipped when the program has no `run` subcommand.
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
PANDAS = os.path.join(HERE, "pandas_stats.py")
COLUMNS = ",".join("Amount%d" % c for c in range(1, 21))


def ours_in_process(binary, runs):
    out = subprocess.run(
        [binary, "--benchmark_filter=BM_Stats27$", "--benchmark_repetitions=%d" % runs,
         "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            unit = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[b["time_unit"]]
            return b["real_time"] * unit, b["cpu_time"] * unit
    raise RuntimeError("no median in the benchmark output")


def pandas_in_process(csv, runs):
    out = subprocess.run(["/usr/bin/python3", PANDAS, "inprocess", csv, str(runs)],
                         check=True, capture_output=True, text=True).stdout
    pairs = [line.split() for line in out.splitlines() if line.strip()]
    return statistics.median(float(w) for w, _ in pairs), statistics.median(float(c) for _, c in pairs)


def timed(command, env, runs):
    """Median wall time and median processor time (user + system) of a program's runs; on a
    shared machine the processor time is the steadier of the two."""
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
    binary = os.path.join(build, "bench", "analysis", "tf_analysis_bench")
    program = os.path.join(build, "apps", "tallyframe", "tallyframe")
    if not os.access(binary, os.X_OK):
        sys.exit("build the benchmark first: scripts/build.sh bench tf_analysis_bench tallyframe")
    with tempfile.TemporaryDirectory() as folder:
        csv = os.path.join(folder, "data.csv")
        subprocess.run([binary, "--csv", csv], check=True)
        ours_wall, ours_cpu = ours_in_process(binary, runs)
        peer_wall, peer_cpu = pandas_in_process(csv, runs)
        print("20 numeric columns x 65,533 rows, 27 statistics each")
        print("in process, median of %d runs:        wall      processor" % runs)
        print("  tallyframe clsStats (BM_Stats27)   %8.3f s  %8.3f s" % (ours_wall, ours_cpu))
        print("  pandas (frame in memory)           %8.3f s  %8.3f s" % (peer_wall, peer_cpu))
        print("  pandas / tallyframe                %8.2fx   %8.2fx" % (peer_wall / ours_wall, peer_cpu / ours_cpu))

        has_run = os.access(program, os.X_OK) and subprocess.run(
            [program, "run", "--help"], capture_output=True).returncode == 0
        if e2e_runs < 1:
            return
        if not has_run:
            print("end to end: skipped (%s has no run subcommand)" % program)
            return
        xlsx = os.path.join(folder, "data.xlsx")
        subprocess.run([binary, "--xlsx", xlsx], check=True)
        env = dict(os.environ)
        env["TALLYFRAME_CONFIG"] = os.path.join(folder, "preferences.ini")  # default options
        env["TALLYFRAME_DATA"] = folder
        ours_cmd = [program, "run", xlsx, "Stats", "--sheet", "Data", "--set", "lstColumns=" + COLUMNS,
                    "--set", "chkColumnwise=0", "-o", os.path.join(folder, "ours.xlsx")]
        peer_cmd = ["/usr/bin/python3", PANDAS, "endtoend", xlsx, os.path.join(folder, "pandas.xlsx")]
        ours_wall, ours_cpu = timed(ours_cmd, env, e2e_runs)
        peer_wall, peer_cpu = timed(peer_cmd, env, e2e_runs)
        print("end to end, median of %d runs:       wall      processor" % e2e_runs)
        print("  tallyframe run ... Stats -o        %8.3f s  %8.3f s" % (ours_wall, ours_cpu))
        print("  pandas read_excel/figures/to_excel %8.3f s  %8.3f s" % (peer_wall, peer_cpu))
        print("  pandas / tallyframe                %8.2fx   %8.2fx" % (peer_wall / ours_wall, peer_cpu / ours_cpu))


if __name__ == "__main__":
    main()
