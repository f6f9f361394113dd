#!/usr/bin/env bash
# Installs what is needed, builds everything (tests, benchmarks, fuzzers)
# with clang under AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# every test headless. Extra arguments go to ctest (e.g. "-L link").
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Relative paths and no working-folder hash let ccache reuse objects
# between clones of the project.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S . -B build/test -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DORV_SANITIZE=ON -DORV_TESTS=ON -DORV_BENCH=ON -DORV_FUZZ=ON >/dev/null
cmake --build build/test -j"$(nproc)"
cd build/test
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "$@"
