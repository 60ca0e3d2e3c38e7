#!/usr/bin/env bash
# Commands on a payments table in place in a local PostgreSQL server (ROWS x 6 columns,
# generated on the server): "tallyframe run --source ... --table payments" for Stats of three
# columns, Summarize by one key, Duplicates on two keys and the first-digit test, timed with the program's peak memory, against pandas
# (read_sql of the table through psycopg2, then the same computation) in the same run.
# Each of our commands runs RUNS times (the median and every run are printed, with the largest
# peak memory); pandas reads the table once and runs each computation once. The machine's load
# is printed before and after, since other work on it slows both sides.
# Not part of the tests: it takes minutes and gigabytes.
#   bench/dbsource/run_inplace_vs_pandas.sh [BUILD=build/release] [ROWS=10000000] [RUNS=3]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/release}"
rows="${2:-10000000}"
runs="${3:-3}"
tf="$build/apps/tallyframe/tallyframe"
[ -x "$tf" ] || { echo "no $tf: scripts/build.sh release first" >&2; exit 2; }
work="$(mktemp -d)"
trap 'tests/import/pg-server.sh stop "$work/pg" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
tests/import/pg-server.sh start "$work/pg"
set -a; . "$work/pg/env"; set +a
export PGPASSWORD="$TF_PG_PASSWORD"
psql() { /usr/lib/postgresql/15/bin/psql -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$TF_PG_PORT" -U tally -d tftest -qAt "$@"; }
t0=$(date +%s.%N)
psql -c "CREATE TABLE payments (id bigint, vendor varchar(24), region varchar(8), paid date, amount numeric(12,2), tax float8)" \
     -c "INSERT INTO payments SELECT g, 'vendor ' || (g * 7919 % 5003), (ARRAY['North','South','East','West'])[1 + g % 4],
           date '2020-01-01' + (g * 31 % 1500)::int, round((((g * 2654435761) % 1000003) / 7.0 - 20000)::numeric, 2),
           ((g * 40503) % 100000) / 100.0 FROM generate_series(1::bigint, $rows) g" \
     -c "ANALYZE payments"
echo "table payments: $(psql -c 'select count(*) from payments') rows x 6 columns, generated in $(echo "$(date +%s.%N) - $t0" | bc -l | cut -c1-6) s"

# The median of RUNS tallyframe runs' elapsed seconds, every run, and the largest peak
# resident memory (MB).
timed() {
  local all=() peak=0 secs kb
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "%e %M" -o "$work/time" "$tf" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
    read -r secs kb <"$work/time"
    all+=("$secs")
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  local median
  median=$(printf '%s\n' "${all[@]}" | sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}')
  echo "median $median s of $runs runs (${all[*]}), peak $((peak / 1024)) MB"
}
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
src=(--source "DSN=tfpg;PWD=$TF_PG_PASSWORD" --table payments)
echo "tallyframe Stats amount,tax,id:   $(timed run "${src[@]}" Stats --set lstColumns=amount,tax,id -o "$work/stats.xlsx")"
echo "tallyframe Summarize by vendor:   $(timed run "${src[@]}" Summarize --set cmbPSortCol=vendor --set lstTotals=amount \
                                             --set chkTotals=1 -o "$work/summary.xlsx")"
echo "tallyframe Duplicates paid,amount: $(timed run "${src[@]}" Duplicates --set cmbPSortCol=paid --set cmbSSortCol=amount \
                                             --set "Option1(1)=True" -o "$work/duplicates.xlsx")"
echo "tallyframe first digit of amount: $(timed run "${src[@]}" Benford --set lstColumns=amount --set "chkTests(0)=1" \
                                             -o "$work/benford.xlsx")"

echo "load after ours: $(cut -d' ' -f1-3 /proc/loadavg)"
/usr/bin/python3 - <<'PY'
import os, time, resource, warnings
import numpy as np, pandas as pd, psycopg2
warnings.simplefilter("ignore")  # pandas warns about a connection that is not SQLAlchemy's
t0 = time.perf_counter()
con = psycopg2.connect(host="127.0.0.1", port=os.environ["TF_PG_PORT"], user="tally",
                       password=os.environ["TF_PG_PASSWORD"], dbname="tftest")
df = pd.read_sql("select * from payments", con)
con.close()
df["amount"] = df["amount"].astype(float)
read = time.perf_counter() - t0
def stats(s):
    v = s.dropna(); n = len(s); mean = v.sum() / n; d = ((v - mean) ** 2).sum()
    return [v.sum(), v[v > 0].sum(), v[v < 0].sum(), v.abs().sum(), mean, v.median(), v.mode().iloc[0],
            d / n, d / (n - 1), v.min(), v.max(), (v == 0).sum(), (v > 0).sum(), (v < 0).sum(), n, s.isna().sum()]
t = time.perf_counter(); [stats(df[c]) for c in ("amount", "tax", "id")]; st = time.perf_counter() - t
t = time.perf_counter(); df.groupby("vendor")["amount"].agg(["sum", "count"]); sm = time.perf_counter() - t
t = time.perf_counter(); df[df.duplicated(["paid", "amount"], keep=False)]; du = time.perf_counter() - t
t = time.perf_counter()
first = df["amount"].abs().round(4)
digits = np.where(first >= 1, (first // 10 ** np.floor(np.log10(first.where(first >= 1, 1)))).astype(int), 0)
np.bincount(digits, minlength=10)
fd = time.perf_counter() - t
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss // 1024
print(f"pandas read_sql:                  {read:.2f} s (peak {peak} MB)")
print(f"pandas read_sql + Stats:          {read + st:.2f} s")
print(f"pandas read_sql + Summarize:      {read + sm:.2f} s")
print(f"pandas read_sql + Duplicates:     {read + du:.2f} s")
print(f"pandas read_sql + first digit:    {read + fd:.2f} s")
print("pandas: one read_sql, each computation once")
PY
echo "load after pandas: $(cut -d' ' -f1-3 /proc/loadavg)"
