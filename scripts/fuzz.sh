#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   scripts/fuzz.sh ci          a short run of every target (continuous integration)
#   scripts/fuzz.sh TARGET SEC  one target for SEC seconds
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
mode="${1:-ci}"
[ -d tests/fuzz ] || exit 0
targets=$(sed -n 's/^ *tf_fuzz_target( *\([A-Za-z0-9_]*\).*/\1/p' tests/fuzz/CMakeLists.txt 2>/dev/null || true)
[ -n "$targets" ] || exit 0
scripts/build.sh fuzz $targets
run_one() {
  local name="$1" seconds="$2" corpus="build/fuzz/corpus/$1"
  mkdir -p "$corpus"
  local seeds="tests/fuzz/corpus/$1"
  echo "fuzz: $name for ${seconds}s" >&2
  if [ -d "$seeds" ]; then
    "build/fuzz/tests/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$corpus" "$seeds"
  else
    "build/fuzz/tests/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$corpus"
  fi
}
if [ "$mode" = ci ]; then
  for t in $targets; do run_one "$t" "${TF_FUZZ_SECONDS:-30}"; done
else
  run_one "$mode" "${2:-300}"
fi
