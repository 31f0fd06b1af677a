#!/usr/bin/env bash
# Builds the sanitizer configuration and runs the damaged-input loops.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_TESTS=ON -DLUMORA_SANITIZE=ON
cmake --build build-asan -j"${JOBS:-4}"
cd build-asan
ctest --output-on-failure -L fuzz
