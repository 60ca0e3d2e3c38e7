#!/usr/bin/env bash
# Installs what is missing, checks the layers, builds the tests under the sanitizers and runs
# them all (the fuzzers' corpora among them). Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -n "${TF_SKIP_INSTALL:-}" ] || scripts/install-deps.sh
scripts/check-layers.py
scripts/build.sh test
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir build/test --output-on-failure -j "${TF_JOBS:-$(nproc)}" "$@"
