#!/usr/bin/env bash
# Installs the Debian packages Tallyframe builds and tests with. Safe to run again: it only
# calls apt-get when a package is missing.
#   scripts/install-deps.sh program   what building and running the program needs (demo.sh)
#   scripts/install-deps.sh [all]     that, and what the tests, fuzzers and benchmarks need
set -euo pipefail

# The program: compiler and build tools, and the libraries it links.
program=(
  build-essential cmake ninja-build pkg-config
  libxlsxwriter-dev libzip-dev libdeflate-dev libexpat1-dev zlib1g-dev libicu-dev
  libsqlite3-dev sqlite3
)
# Tests and tools: ccache, clang for the fuzzers, GoogleTest and Google Benchmark, the ODBC
# drivers and the PostgreSQL server the import tests start, and the peers (openpyxl, pandas,
# psycopg2, LibreOffice) the tests and benchmarks compare with.
tools=(
  ccache clang libclang-rt-14-dev hyperfine
  googletest libgtest-dev libbenchmark-dev
  unixodbc-dev unixodbc odbc-postgresql libsqliteodbc postgresql
  python3 python3-openpyxl python3-pandas python3-psycopg2
)

case "${1:-all}" in
  program) packages=("${program[@]}") ;;
  all)
    packages=("${program[@]}" "${tools[@]}")
    if [ "${TF_WITH_LIBREOFFICE:-1}" = 1 ]; then
      # The office the file tests compare with, and its SDK for the Calc host and extension.
      # The full Calc (not -nogui, which it replaces) carries the X11 window system that the
      # look test shows on a virtual display and photographs.
      packages+=(libreoffice-calc libreoffice-dev libreoffice-dev-common)
      packages+=(xvfb xdotool x11-apps imagemagick)
    fi
    ;;
  *) echo "usage: scripts/install-deps.sh [program|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# A fresh machine has no package lists yet; refresh when they are missing or stale.
if [ -z "$(find /var/lib/apt/lists -maxdepth 1 -name '*Packages*' -mmin -1440 2>/dev/null | head -n 1)" ]; then
  $sudo apt-get update -qq
fi
echo "Installing: ${missing[*]}" >&2
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
