#!/usr/bin/env python3
"""Stats of 16 numeric columns x 65,536 rows: the command on the embedded engine (tallyframe
run) against the same command inside LibreOffice Calc (tallyframe-calc on a headless office
with the workbook open), from the start of the command to the finished result sheet.

usage: run_stats_in_calc.py BUILD_DIR [ROWS]   (a release tree: scripts/build.sh release tallyframe tallyframe-calc)
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

import openpyxl

PROGRAM = "/usr/lib/libreoffice/program/soffice.bin"


def make_book(path, rows, cols=16):
    wb = openpyxl.Workbook(write_only=True)
    ws = wb.create_sheet("Data")
    ws.append([f"C{c + 1}" for c in range(cols)])
    rnd = random.Random(7)
    for _ in range(rows):
        ws.append([round(rnd.uniform(-1000, 100000), 2) for _ in range(cols)])
    wb.save(path)


def main():
    build = os.path.abspath(sys.argv[1])
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 65536
    work = tempfile.mkdtemp(prefix="tf-bench-calc-")
    book = os.path.join(work, "stats.xlsx")
    make_book(book, rows)
    columns = "lstColumns=" + ",".join(f"C{c + 1}" for c in range(16))
    env = dict(os.environ, TALLYFRAME_CONFIG=os.path.join(work, "prefs.ini"),
               TALLYFRAME_MACHINE_CONFIG=os.path.join(work, "machine.ini"), TALLYFRAME_DATA=os.path.join(work, "data"))

    start = time.perf_counter()
    subprocess.run([os.path.join(build, "apps/tallyframe/tallyframe"), "run", book, "Stats", "--set", columns],
                   check=True, env=env, stderr=subprocess.DEVNULL)
    embedded = time.perf_counter() - start

    pipe = f"tf-bench-{os.getpid()}"
    office = subprocess.Popen([PROGRAM, "--headless", "--invisible", "--norestore", "--nologo", "--nolockcheck",
                               f"-env:UserInstallation=file://{work}/profile", f"--accept=pipe,name={pipe};urp;", book])
    try:
        # The office opens the workbook itself; the first call waits for it to answer.
        calc = [os.path.join(build, "apps/calc/tallyframe-calc"), "--office", f"pipe,name={pipe}", "--set", columns, "Stats"]
        for _ in range(240):
            probe = subprocess.run(calc[:3] + ["--select", "A1", "NoSuchCommand"], env=env, capture_output=True, text=True)
            if "cannot connect" not in probe.stderr and "no spreadsheet" not in probe.stderr:
                break
            time.sleep(0.5)
        start = time.perf_counter()
        subprocess.run(calc, check=True, env=env, stderr=subprocess.DEVNULL)
        inside = time.perf_counter() - start
    finally:
        office.terminate()
        office.wait(timeout=60)
        shutil.rmtree(work, ignore_errors=True)
    print(f"Stats 16 x {rows}: embedded (tallyframe run, with reading the .xlsx) {embedded:.2f} s; "
          f"inside Calc (tallyframe-calc, workbook already open) {inside:.2f} s; ratio {inside / embedded:.2f}")


if __name__ == "__main__":
    main()
