"""The pandas peer of the group benchmarks (GroupBench.cpp) on the same 65,536 rows.

    pandas_groups.py inprocess CSV RUNS     times each operation on a DataFrame already in memory
                                            (a line per run: operation, wall and processor seconds)
    pandas_groups.py endtoend XLSX OUT OP   read_excel, the operation, to_excel (one run)

The operations, as the commands compute them:
  summarize   groupby Region, Vendor, Year: of Amount1..5 the sum, mean, median, sample standard
              deviation, minimum and maximum, the row count, and the grand totals;
  duplicates  drop_duplicates on Vendor, Year, Code, keeping the first;
  top10       the 10 largest Amount1 rows of each Vendor (nlargest), whole rows.
"""
import sys
import time

import pandas as pd

KEYS = ["Region", "Vendor", "Year"]
AMOUNTS = ["Amount1", "Amount2", "Amount3", "Amount4", "Amount5"]


def summarize(df):
    grouped = df.groupby(KEYS, sort=True)
    out = grouped[AMOUNTS].agg(["sum", "mean", "median", "std", "min", "max"])
    out["Count"] = grouped.size()
    totals = df[AMOUNTS].sum()
    return out, totals


def duplicates(df):
    return df.drop_duplicates(subset=["Vendor", "Year", "Code"], keep="first")


def top10(df):
    top = df.groupby("Vendor")["Amount1"].nlargest(10)
    return df.loc[top.index.get_level_values(-1)]


OPERATIONS = {"summarize": summarize, "duplicates": duplicates, "top10": top10}


def main():
    mode = sys.argv[1]
    if mode == "inprocess":
        df = pd.read_csv(sys.argv[2])
        for name, op in OPERATIONS.items():
            for _ in range(int(sys.argv[3])):
                start, cpu = time.perf_counter(), time.process_time()
                op(df)
                print(name, time.perf_counter() - start, time.process_time() - cpu)
    elif mode == "endtoend":
        df = pd.read_excel(sys.argv[2], sheet_name="Data")
        result = OPERATIONS[sys.argv[4]](df)
        with pd.ExcelWriter(sys.argv[3]) as writer:
            df.to_excel(writer, sheet_name="Data", index=False)
            if isinstance(result, tuple):
                result[0].to_excel(writer, sheet_name="Result")
            else:
                result.to_excel(writer, sheet_name="Result", index=False)
    else:
        sys.exit("usage: pandas_groups.py inprocess CSV RUNS | endtoend XLSX OUT OPERATION")


if __name__ == "__main__":
    main()
