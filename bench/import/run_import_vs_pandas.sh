#!/usr/bin/env bash
# Importing a 65,534 x 20 table from a local PostgreSQL server and saving the workbook:
# "tallyframe import" (ODBC, Unicode PostgreSQL driver, block fetch) against pandas read_sql
# (through psycopg2) + to_excel (openpyxl), on the same table in the same run. Prints each
# side's median of RUNS runs and the ratio.
#   bench/import/run_import_vs_pandas.sh [BUILD=build/bench] [RUNS=5]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/bench}"
runs="${2:-5}"
tf="$build/apps/tallyframe/tallyframe"
[ -x "$tf" ] || { echo "no $tf: scripts/build.sh bench first" >&2; exit 2; }
work="$(mktemp -d)"
trap 'tests/import/pg-server.sh stop "$work/pg" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
tests/import/pg-server.sh start "$work/pg"
set -a; . "$work/pg/env"; set +a
export PGPASSWORD="$TF_PG_PASSWORD"
psql() { /usr/lib/postgresql/15/bin/psql -h 127.0.0.1 -p "$TF_PG_PORT" -U tally -d tftest -qAt "$@"; }
cols=""
select=""
for i in 1 2 3 4 5; do cols+="i$i integer, "; select+="g * $i, "; done
for i in 1 2 3 4 5; do cols+="f$i float8, "; select+="g / $i.0 + 0.25, "; done
for i in 1 2 3 4 5; do cols+="s$i varchar(24), "; select+="'name ' || (g % 977 * $i)::text, "; done
for i in 1 2 3; do cols+="n$i numeric(12,2), "; select+="round((g * 1.37 * $i)::numeric, 2), "; done
cols+="d1 date, d2 timestamp"
select+="date '2020-01-01' + (g % 1500), timestamp '2020-01-01 08:00' + g * interval '1 minute'"
psql -c "CREATE TABLE bench($cols)" -c "INSERT INTO bench SELECT $select FROM generate_series(1, 65534) g" -c "ANALYZE bench"
echo "table bench: $(psql -c 'select count(*) from bench') rows x 20 columns"

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
now() { date +%s.%N; }

tf_times=()
for ((r = 0; r < runs; r++)); do
  rm -f "$work/tf.xlsx"
  t0=$(now)
  "$tf" import "$work/new.xlsx" --connect "DSN=tfpg;PWD=$TF_PG_PASSWORD" --table bench -o "$work/tf.xlsx" 2>/dev/null
  t1=$(now)
  tf_times+=("$(echo "$t1 - $t0" | bc -l)")
done
pd_times=()
for ((r = 0; r < runs; r++)); do
  rm -f "$work/pd.xlsx"
  t=$(/usr/bin/python3 - "$work/pd.xlsx" <<'PY'
import os, sys, time, warnings
import pandas as pd, psycopg2
warnings.simplefilter("ignore")  # pandas warns about a connection that is not SQLAlchemy's
t0 = time.perf_counter()
con = psycopg2.connect(host="127.0.0.1", port=os.environ["TF_PG_PORT"], user="tally",
                       password=os.environ["TF_PG_PASSWORD"], dbname="tftest")
df = pd.read_sql("select * from bench", con)
con.close()
df.to_excel(sys.argv[1], sheet_name="bench", index=False)
print(time.perf_counter() - t0)
PY
)
  pd_times+=("$t")
done
tfm=$(printf '%s\n' "${tf_times[@]}" | median)
pdm=$(printf '%s\n' "${pd_times[@]}" | median)
printf 'tallyframe import + save   median %.3f s  (runs: %s)\n' "$tfm" "${tf_times[*]}"
printf 'pandas read_sql + to_excel median %.3f s  (runs: %s)\n' "$pdm" "${pd_times[*]}"
printf 'ratio pandas / tallyframe: %.1fx\n' "$(echo "$pdm / $tfm" | bc -l)"
