#!/usr/bin/env bash
# The suite on a busy machine: builds as scripts/test.sh does, then runs
# every test three times in a row while stress-ng keeps every core busy.
# Any failure stops it. Extra arguments go to ctest (e.g. "-L link").
#   ORV_LOAD_ROUNDS   rounds to pass (default 3)
#   ORV_LOAD_WORKERS  stress-ng CPU workers (default: one per core)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/test.sh -N >/dev/null
command -v stress-ng >/dev/null || {
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq stress-ng
}
rounds=${ORV_LOAD_ROUNDS:-3}
workers=${ORV_LOAD_WORKERS:-$(nproc)}
stress-ng --cpu "$workers" --quiet &
stress=$!
trap 'kill $stress 2>/dev/null; wait $stress 2>/dev/null || true' EXIT
cd build/test
for round in $(seq 1 "$rounds"); do
  echo "== round $round of $rounds, $workers busy workers beside the tests"
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "$@"
done
echo "== the suite passed $rounds rounds on a loaded machine"
