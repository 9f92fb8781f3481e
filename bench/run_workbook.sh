#!/usr/bin/env bash
# Opening a 100,000 x 10 workbook and fetching its sheet into a data set, beside Debian's
# openpyxl (read-only mode) iterating the same sheet. Prints one BENCH line; target: ours/base <= 0.2.
#   bench/run_workbook.sh            (BUILD_DIR=build by default)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}

# openpyxl is the comparator only (Debian's package, run with the system interpreter).
if ! /usr/bin/python3 -c "import openpyxl" 2>/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q >/dev/null
  $SUDO apt-get install -y -q --no-install-recommends python3-openpyxl >/dev/null
fi

cmake --build "$BUILD_DIR" --target bench_workbook >/dev/null 2>&1 || { echo "bench: building bench_workbook failed" >&2; exit 1; }
BIN="$BUILD_DIR/bin/bench_workbook"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
"$BIN" make "$WORK/bench.xlsx"
ours=$(QT_QPA_PLATFORM=offscreen "$BIN" run "$WORK/bench.xlsx" | sed -n 's/^seconds=//p')
base=$(/usr/bin/python3 bench/workbook_openpyxl.py "$WORK/bench.xlsx" | sed -n 's/^seconds=//p')
ratio=$(awk -v a="$ours" -v b="$base" 'BEGIN { printf "%.3f", a / b }')
echo "BENCH workbook.open_fetch_seconds ours=$ours base=$base ratio=$ratio target=0.2"
