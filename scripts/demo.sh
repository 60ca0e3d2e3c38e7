#!/usr/bin/env bash
# The main job on the bundled sample workbook.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release tallyframe
build/release/apps/tallyframe/tallyframe info data/sample.xlsx
