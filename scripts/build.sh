#!/usr/bin/env bash
# Configures and builds one flavour of the tree.
#   scripts/build.sh release   optimised program (build/release)
#   scripts/build.sh test      tests under AddressSanitizer + UBSan (build/test)
#   scripts/build.sh bench     optimised program and benchmarks (build/bench)
#   scripts/build.sh fuzz      libFuzzer targets with clang (build/fuzz)
#   scripts/build.sh oxt       the LibreOffice Calc extension, build/release/tallyframe.oxt
#                              (needs the LibreOffice SDK: libreoffice-dev)
# Further arguments are ninja targets. TF_JOBS sets the parallel jobs; TF_WERROR=1 makes
# compiler warnings errors (CI builds the release tree so).
set -euo pipefail
cd "$(dirname "$0")/.."
flavour="${1:-release}"
shift || true
# The extension is a target of the release tree.
if [ "$flavour" = oxt ]; then
  flavour=release
  set -- tallyframe_oxt "$@"
fi
jobs="${TF_JOBS:-$(nproc)}"
case "$flavour" in
  release) args=(-DCMAKE_BUILD_TYPE=Release -DTF_TESTS=OFF) ;;
  test)    args=(-DCMAKE_BUILD_TYPE=Debug -DTF_SANITIZE=ON -DTF_TESTS=ON) ;;
  bench)   args=(-DCMAKE_BUILD_TYPE=Release -DTF_TESTS=OFF -DTF_BENCH=ON) ;;
  fuzz)    args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTF_FUZZ=ON -DTF_TESTS=ON
                 -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "usage: scripts/build.sh release|test|bench|fuzz|oxt [ninja targets...]" >&2; exit 2 ;;
esac
dir="build/$flavour"
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja "${args[@]}" >/dev/null
fi
# The switch is a cache setting: set it each time, so an existing tree follows it too.
if [ -n "${TF_WERROR:-}" ]; then
  werror=OFF
  [ "$TF_WERROR" = 0 ] || werror=ON
  cmake -B "$dir" -DTF_WERROR="$werror" >/dev/null
fi
cmake --build "$dir" -j "$jobs" -- "$@"
