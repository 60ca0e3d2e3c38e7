#!/usr/bin/env bash
# Starts or stops a throw-away PostgreSQL server for the ODBC tests, on loopback, in a folder of
# its own, with a password login, and registers the drivers and a data source for it in
# temporary ini files (never in /etc).
#   pg-server.sh start DIR    prints nothing; writes DIR/env (shell assignments) for the tests
#   pg-server.sh stop DIR     stops the server and removes DIR
# A server that does not come up within 30 seconds is a clear failure, never a hang.
set -euo pipefail
action="${1:?start or stop}"
dir="${2:?folder}"
bin="${TF_PG_BIN:-/usr/lib/postgresql/15/bin}"

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

# The server's own files live in a folder of the temporary folder (the build tree may sit where
# the server's user cannot reach); DIR/serverdir names it.
stop() {
  if [ -f "$dir/serverdir" ]; then
    server="$(cat "$dir/serverdir")"
    if [ -f "$server/data/postmaster.pid" ]; then
      as_owner "$bin/pg_ctl" -D "$server/data" -m immediate -w -t 20 stop >/dev/null 2>&1 || true
    fi
    case "$server" in */tf-pg.*) rm -rf "$server" ;; esac
  fi
  rm -rf "$dir"
}

case "$action" in
  stop) stop; exit 0 ;;
  start) ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac

[ -x "$bin/initdb" ] || { echo "pg-server.sh: no PostgreSQL server in $bin (install postgresql)" >&2; exit 1; }
stop
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
server="$(mktemp -d "${TMPDIR:-/tmp}/tf-pg.XXXXXX")"
echo "$server" >"$dir/serverdir"
password="tf-$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')"
printf '%s\n' "$password" >"$server/pwfile"
mkdir -p "$server/data" "$server/socket"
if [ "$(id -u)" -eq 0 ]; then chown -R nobody:nogroup "$server"; fi
chmod 700 "$server" "$server/data"
if ! as_owner "$bin/initdb" -D "$server/data" -U tally --pwfile="$server/pwfile" -A scram-sha-256 -E UTF8 \
     --locale=C.UTF-8 >"$dir/initdb.log" 2>&1; then
  echo "pg-server.sh: initdb failed:" >&2; cat "$dir/initdb.log" >&2; stop; exit 1
fi
rm -f "$server/pwfile"

# A free port on loopback: the kernel picks one.
port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()')"
if ! as_owner "$bin/pg_ctl" -D "$server/data" -l "$server/server.log" -w -t 30 \
     -o "-c listen_addresses=127.0.0.1 -p $port -k $server/socket -c fsync=off -c full_page_writes=off" start >/dev/null; then
  echo "pg-server.sh: the server did not start within 30 seconds:" >&2; cat "$server/server.log" >&2 || true
  stop; exit 1
fi
PGPASSWORD="$password" "$bin/psql" -h 127.0.0.1 -p "$port" -U tally -d postgres -qAt \
  -c "CREATE DATABASE tftest ENCODING 'UTF8' TEMPLATE template0" >/dev/null

odbclib="$(dirname "$(find /usr/lib -name psqlodbcw.so -print -quit 2>/dev/null || true)")"
cat >"$dir/odbcinst.ini" <<INI
[PostgreSQL Unicode]
Description=PostgreSQL ODBC driver (Unicode)
Driver=$odbclib/psqlodbcw.so
[SQLite3]
Description=SQLite3 ODBC driver
Driver=$odbclib/libsqlite3odbc.so
INI
cat >"$dir/odbc.ini" <<INI
[tfpg]
Description=Tallyframe test server
Driver=PostgreSQL Unicode
Servername=127.0.0.1
Port=$port
Database=tftest
Username=tally
INI
cat >"$dir/env" <<ENV
TF_PG_PORT=$port
TF_PG_PASSWORD=$password
TF_PG_DIR=$dir
ODBCSYSINI=$dir
ODBCINI=$dir/odbc.ini
ENV
chmod 600 "$dir/env"
exit 0
