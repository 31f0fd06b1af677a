#!/usr/bin/env bash
# Builds the sanitizer configuration and runs the damaged-input loops.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_TESTS=ON -DLUMORA_SANITIZE=ON
cmake --build build-asan -j"${JOBS:-4}"
cd build-asan
ctest --output-on-failure -L fuzz
cd ..
# The damaged-records loop at length in the optimised build, where every
# case must also end in time.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMORA_TESTS=ON
cmake --build build -j"${JOBS:-4}" --target document_tests
TZ=Europe/Helsinki OMP_NUM_THREADS=4 LUMORA_SOURCE_DIR="$PWD" LUMORA_FUZZ_ITERATIONS="${CASES:-20000}" \
  build/tests/document_tests --gtest_filter='DocumentFuzz.DamagedRecords*'
