#!/usr/bin/env bash
# Installs what is needed, builds the program (release) and starts it.
# Arguments are passed to the program, e.g. "-com /dev/pts/3".
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target orvmanager -j"$(nproc)"
exec build/release/app/orvmanager "$@"
