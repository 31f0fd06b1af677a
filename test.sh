#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
jobs=$(nproc)
# The benchmarks are built too, so that a change that breaks one is seen.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMORA_TESTS=ON -DLUMORA_BENCH=ON
cmake --build build -j"$jobs"
cd build
ctest --output-on-failure -j"$jobs"
