#!/usr/bin/python3
"""Sort end to end against pandas on the 65,536 x 20 benchmark workbook, in one run.

    /usr/bin/python3 bench/io/run_sort_vs_pandas.py [BUILD_DIR] [RUNS]

BUILD_DIR is a build tree with the program and io_read_memory (scripts/build.sh bench
tallyframe io_read_memory; default build/bench). Times RUNS runs (default 5) of each side and
prints the medians of wall and processor time and the ratios (above 1: ours is faster):

  tallyframe run in.xlsx Sort  (open, a stable two-key sort in place: "Column 3" ascending,
                                "Column 1" descending, save with -o)
  pandas                       read_excel, sort_values on the same keys (stable, text keys
                               compared without regard to case, as the Sort command does),
                               to_excel

The workbook is written by io_read_memory as a spreadsheet program writes one (texts in a
shared table): numbers, dates and texts in turn, texts from 5,000 distinct values.
"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

PANDAS = r'''
import sys
import pandas as pd
df = pd.read_excel(sys.argv[1], sheet_name="Data")
df = df.sort_values(["Column 3", "Column 1"], ascending=[True, False], kind="stable",
                    key=lambda s: s.str.lower() if s.dtype == object else s)
with pd.ExcelWriter(sys.argv[2]) as writer:
    df.to_excel(writer, sheet_name="Data", index=False)
'''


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
    here = os.path.dirname(os.path.abspath(__file__))
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "build", "bench")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    program = os.path.join(build, "apps", "tallyframe", "tallyframe")
    maker = os.path.join(build, "bench", "io", "io_read_memory")
    for binary in (program, maker):
        if not os.access(binary, os.X_OK):
            sys.exit("build them first: scripts/build.sh bench tallyframe io_read_memory")
    with tempfile.TemporaryDirectory() as folder:
        xlsx = os.path.join(folder, "in.xlsx")
        subprocess.run([maker, "make", xlsx], check=True)
        peer = os.path.join(folder, "pandas_sort.py")
        with open(peer, "w") as f:
            f.write(PANDAS)
        env = dict(os.environ)
        env["TALLYFRAME_CONFIG"] = os.path.join(folder, "preferences.ini")  # default options
        env["TALLYFRAME_DATA"] = folder
        ours_cmd = [program, "run", xlsx, "Sort", "--sheet", "Data", "--set", "cmbPSortCol=Column 3",
                    "--set", "cmbSSortCol=Column 1", "--set", "optDescending(1)=True",
                    "-o", os.path.join(folder, "ours.xlsx")]
        peer_cmd = ["/usr/bin/python3", peer, xlsx, os.path.join(folder, "pandas.xlsx")]
        # A failing run of ours says why before anything is timed.
        check = subprocess.run(ours_cmd, env=env, capture_output=True, text=True)
        if check.returncode != 0:
            sys.exit("tallyframe run ... Sort failed: " + check.stderr.strip())
        ours_wall, ours_cpu = timed(ours_cmd, env, runs)
        peer_wall, peer_cpu = timed(peer_cmd, env, runs)
        print("Sort end to end, 65,536 x 20 (open, two-key stable sort, save)")
        print("median of %d runs:                         wall      processor" % runs)
        print("  tallyframe run ... Sort -o               %8.3f s  %8.3f s" % (ours_wall, ours_cpu))
        print("  pandas read_excel/sort_values/to_excel   %8.3f s  %8.3f s" % (peer_wall, peer_cpu))
        print("  pandas / tallyframe                      %8.2fx   %8.2fx" % (peer_wall / ours_wall, peer_cpu / ours_cpu))


if __name__ == "__main__":
    main()
