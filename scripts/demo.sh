#!/usr/bin/env bash
# The main job on the bundled sample workbook: descriptive statistics of the sales amounts,
# printed as a table (the workbook itself is left as it is: no -o, no --in-place).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh program
scripts/build.sh release tallyframe
build/release/apps/tallyframe/tallyframe run data/sample.xlsx Stats --sheet Sales \
  --set lstColumns=Quantity,UnitPrice,Total --print
