"""Times pandas sort_values on the benchmark table by the same three keys as the engine's
sort (region ascending, number descending, code ascending). Prints one line per run:
the CPU seconds of a plain sort_values and of one that ignores case as the engine does."""

import sys
import time

from bench_data import make_table

runs = int(sys.argv[1]) if len(sys.argv) > 1 else 7
df = make_table()
keys = ["c1", "c2", "c3"]
ascending = [True, False, True]
for _ in range(runs):
    t0 = time.process_time()
    plain = df.sort_values(keys, ascending=ascending, kind="stable")
    t1 = time.process_time()
    folded = df.sort_values(keys, ascending=ascending, kind="stable",
                            key=lambda s: s.str.lower() if s.dtype == object else s)
    t2 = time.process_time()
    print(f"{t1 - t0:.6f} {t2 - t1:.6f}")
