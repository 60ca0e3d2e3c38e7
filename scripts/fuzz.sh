#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them for a bounded time.
#   scripts/fuzz.sh ci          every target for TF_FUZZ_SECONDS (30) each, TF_FUZZ_PARALLEL (2)
#                               at a time (continuous integration)
#   scripts/fuzz.sh TARGET SEC  one target for SEC seconds
# Each run starts from the target's corpus and seeds (tests/fuzz/CMakeLists.txt) and keeps what
# it finds in build/fuzz/corpus/TARGET; a crash leaves its input in build/fuzz/crashes/. The
# test builds replay the kept corpus (tests/fuzz/corpus) as ordinary tests.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -n "${TF_SKIP_INSTALL:-}" ] || scripts/install-deps.sh
mode="${1:-ci}"
targets=$(sed -n 's/^ *tf_fuzz_target( *\([A-Za-z0-9_]*\).*/\1/p' tests/fuzz/CMakeLists.txt)
[ -n "$targets" ] || { echo "fuzz: no targets in tests/fuzz/CMakeLists.txt" >&2; exit 1; }
scripts/build.sh fuzz $targets
mkdir -p build/fuzz/logs build/fuzz/crashes

# run_one NAME SECONDS: one fuzzer, its output in build/fuzz/logs/NAME.log.
run_one() {
  local name="$1" seconds="$2" corpus="build/fuzz/corpus/$1"
  local seeds=() dirs=() files="" s
  mkdir -p "$corpus"
  IFS=';' read -r -a seeds < "build/fuzz/tests/fuzz/$name.seeds"
  # libFuzzer reads folders as corpora; single seed files (such as data/tally.dat) go through
  # -seed_inputs.
  for s in "${seeds[@]}"; do
    if [ -d "$s" ]; then dirs+=("$s"); elif [ -f "$s" ]; then files+="${files:+,}$s"; fi
  done
  "build/fuzz/tests/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build/fuzz/crashes/$name-" ${files:+-seed_inputs="$files"} \
    "$corpus" "${dirs[@]}" > "build/fuzz/logs/$name.log" 2>&1
}

if [ "$mode" != ci ]; then
  echo "fuzz: $mode for ${2:-300}s" >&2
  status=0
  run_one "$mode" "${2:-300}" || status=$?
  tail -n 20 "build/fuzz/logs/$mode.log" >&2
  exit "$status"
fi

seconds="${TF_FUZZ_SECONDS:-30}"
parallel="${TF_FUZZ_PARALLEL:-2}"
for t in $targets; do
  # Keep at most $parallel fuzzers running; each has one core to itself. Each writes its exit
  # status beside its log.
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  echo "fuzz: $t for ${seconds}s" >&2
  rm -f "build/fuzz/logs/$t.status"
  ( if run_one "$t" "$seconds"; then echo 0; else echo $?; fi > "build/fuzz/logs/$t.status" ) &
done
wait
failed=()
for t in $targets; do
  if [ "$(cat "build/fuzz/logs/$t.status" 2>/dev/null)" = 0 ]; then
    grep -h 'stat::number_of_executed_units' "build/fuzz/logs/$t.log" | sed "s/^/fuzz: $t /" >&2 || true
  else
    failed+=("$t")
    echo "fuzz: $t FAILED; the end of build/fuzz/logs/$t.log:" >&2
    tail -n 40 "build/fuzz/logs/$t.log" >&2
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: ${#failed[@]} target(s) failed: ${failed[*]} (inputs in build/fuzz/crashes/)" >&2
  exit 1
fi
echo "fuzz: every target ran ${seconds}s without a fault" >&2
