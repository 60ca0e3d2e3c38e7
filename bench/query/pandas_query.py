"""The pandas peer of the query benchmarks (QueryBench.cpp) on the same values.

    pandas_query.py CSV_DIR RUNS [FUZZY_ROWS]

CSV_DIR holds keys1.csv, keys2.csv and data.csv as `tf_query_bench --csv CSV_DIR` writes them.
Prints a line per run: operation, wall seconds, processor seconds; and a line per operation:
"rows", operation, the number of result rows (to set against the benchmark's counters).

  merge  the exact merge of keys1 with itself on Name with all four output options ticked:
         pandas.merge(how="outer"), both Name columns kept;
  qbe    the query by example of BM_QueryByExample65536 as a boolean mask: Vendor contains
         "acme" or "crane" (any case) OR is mixed case; Amount >= 100 AND its digits end in a
         zero; Paid in 2023; the three columns ANDed;
  qbf    the formula =AND(B2>=100, tfLike(A2, "[Aa]*")) as a mask;
  fuzzy  a plain Python Levenshtein loop (the textbook two-row table) over the first
         FUZZY_ROWS keys of keys1 (default 50) against all of keys2, keys normalised as the
         program does (upper case, letters and digits only), pairs whose lengths differ by more
         than 6 skipped, at most 5 matches of 1 to 6 edits per key. The time is for those rows
         only; "pairs" gives the pairs examined, to compare pairs per second.
"""
import sys
import time

import pandas as pd


def normalise(text):
    return "".join(c for c in str(text).upper() if ("A" <= c <= "Z") or ("0" <= c <= "9"))


def levenshtein(a, b):
    row = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        diagonal, row[0] = row[0], i
        for j, cb in enumerate(b, 1):
            above = row[j]
            row[j] = min(above + 1, row[j - 1] + 1, diagonal + (ca != cb))
            diagonal = above
    return row[-1]


def fuzzy(keys1, keys2, minimum=1, maximum=6, most=5):
    found = 0
    for a in keys1:
        matches = 0
        for b in keys2:
            if abs(len(a) - len(b)) > maximum:
                continue
            d = levenshtein(a, b)
            if minimum <= d <= maximum:
                found += 1
                matches += 1
                if matches == most:
                    break
    return found


def main():
    folder, runs = sys.argv[1], int(sys.argv[2])
    fuzzy_rows = int(sys.argv[3]) if len(sys.argv) > 3 else 50
    keys1 = pd.read_csv(folder + "/keys1.csv", keep_default_na=False)
    keys2 = pd.read_csv(folder + "/keys2.csv", keep_default_na=False)
    data = pd.read_csv(folder + "/data.csv", keep_default_na=False)
    right = keys1.rename(columns={"Name": "Name2"})
    paid_year = pd.to_datetime(data["Paid"], unit="D", origin="1899-12-30").dt.year

    def merge():
        return pd.merge(keys1, right, left_on="Name", right_on="Name2", how="outer")

    def qbe():
        vendor = data["Vendor"].str.lower().str.contains("acme|crane") | (
            data["Vendor"].str.contains("[a-z]") & data["Vendor"].str.contains("[A-Z]"))
        # Amounts are quarters: a digit string ends in 0 exactly for whole multiples of 10.
        amount = (data["Amount"] >= 100) & (data["Amount"] % 10 == 0)
        return data[vendor & amount & (paid_year == 2023)]

    def qbf():
        return data[(data["Amount"] >= 100) & data["Vendor"].str.match("[Aa]")]

    normal1 = [normalise(k) for k in keys1["Name"][:fuzzy_rows]]
    normal2 = [normalise(k) for k in keys2["Name"]]
    operations = {"merge": merge, "qbe": qbe, "qbf": qbf, "fuzzy": lambda: fuzzy(normal1, normal2)}
    for name, op in operations.items():
        result = None
        for _ in range(runs if name != "fuzzy" else 1):
            start, cpu = time.perf_counter(), time.process_time()
            result = op()
            print(name, time.perf_counter() - start, time.process_time() - cpu)
        print("rows", name, result if isinstance(result, int) else len(result))
    print("pairs", "fuzzy", len(normal1) * len(normal2))


if __name__ == "__main__":
    main()
