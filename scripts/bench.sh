#!/usr/bin/env bash
# Builds the benchmarks without sanitizers and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BENCH=ON >/dev/null
cmake --build build/bench -j"$(nproc)"
for b in build/bench/bench/bench_*; do
  [ -x "$b" ] && QT_QPA_PLATFORM=offscreen "$b"
done
