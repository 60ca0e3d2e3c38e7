"""The pandas peer of the Stats benchmarks: the same 27 figures per column.

    pandas_stats.py inprocess CSV RUNS   times the figures on a DataFrame already in memory
                                         (a line per run: wall and processor seconds)
    pandas_stats.py endtoend XLSX OUT    read_excel, the figures, to_excel (one run)

The figures, per column, as the Stats command computes them: describe (count, mean, std,
min, max, quartiles), median, mode, population and sample variance and deviation, the mean
plus and minus 2 and 3 of each deviation, sums of all, positive, negative and absolute values,
counts of zero, positive, negative, blank and non-numeric values, and the row count.
"""
import sys
import time

import pandas as pd


def figures(df):
    d = df.describe()
    mean = d.loc["mean"]
    pop_var = df.var(ddof=0)
    pop_std = df.std(ddof=0)
    smp_var = df.var()
    smp_std = d.loc["std"]
    numeric = df.apply(pd.to_numeric, errors="coerce")
    out = pd.DataFrame({
        "NetValue": df.sum(),
        "TotalPositive": df.where(df > 0).sum(),
        "TotalNegative": df.where(df < 0).sum(),
        "Absolute Value": df.abs().sum(),
        "Mean Value": mean,
        "Median Value": df.median(),
        "Mode Value": df.mode().iloc[0],
        "PopVariance": pop_var,
        "PopStdDev": pop_std,
        "MeanMinus2PopStdDev": mean - 2 * pop_std,
        "MeanPlus2PopStdDev": mean + 2 * pop_std,
        "MeanMinus3PopStdDev": mean - 3 * pop_std,
        "MeanPlus3PopStdDev": mean + 3 * pop_std,
        "SampleVariance": smp_var,
        "SampleStdDev": smp_std,
        "MeanMinus2SampleStdDev": mean - 2 * smp_std,
        "MeanPlus2SampleStdDev": mean + 2 * smp_std,
        "MeanMinus3SampleStdDev": mean - 3 * smp_std,
        "MeanPlus3SampleStdDev": mean + 3 * smp_std,
        "MinimumValue": d.loc["min"],
        "MaximumValue": d.loc["max"],
        "ZeroValueItems": (df == 0).sum(),
        "PositiveItems": (df > 0).sum(),
        "NegativeItems": (df < 0).sum(),
        "TotalItems": len(df),
        "BlankItems": df.isna().sum(),
        "Errors": numeric.isna().sum() - df.isna().sum(),
    })
    out.index.name = "ColumnName"
    return out


def main():
    mode = sys.argv[1]
    if mode == "inprocess":
        df = pd.read_csv(sys.argv[2])
        for _ in range(int(sys.argv[3])):  # one line per run: wall and processor seconds
            start, cpu = time.perf_counter(), time.process_time()
            figures(df)
            print(time.perf_counter() - start, time.process_time() - cpu)
    elif mode == "endtoend":
        df = pd.read_excel(sys.argv[2], sheet_name="Data")
        with pd.ExcelWriter(sys.argv[3]) as writer:
            df.to_excel(writer, sheet_name="Data", index=False)
            figures(df).to_excel(writer, sheet_name="Stats Data")
    else:
        sys.exit("usage: pandas_stats.py inprocess CSV RUNS | endtoend XLSX OUT")


if __name__ == "__main__":
    main()
