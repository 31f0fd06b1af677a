#!/usr/bin/env bash
# Builds the sanitizer configuration and runs the damaged-input loops.
# CASES damaged-records cases (20000) run in SHARDS processes side by side
# (JOBS, else 4), each on its own slice of the one sequence of cases.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-4}
cases=${CASES:-20000}
shards=${SHARDS:-$jobs}
if ((shards > cases)); then shards=$cases; fi
if ((shards < 1)); then shards=1; fi

# The damaged-records loop of one build folder, in shards; prints each
# shard's figures and fails if any shard fails.
records() {
    local build=$1 status=0 i
    local -a pids=()
    for ((i = 0; i < shards; ++i)); do
        local first=$((cases * i / shards)) next=$((cases * (i + 1) / shards))
        TZ=Europe/Helsinki OMP_NUM_THREADS=1 OMP_WAIT_POLICY=passive LUMORA_SOURCE_DIR="$PWD" \
            LUMORA_FUZZ_FIRST=$first LUMORA_FUZZ_ITERATIONS=$((next - first)) \
            "$build/tests/document_tests" --gtest_filter='DocumentFuzz.DamagedRecords*' >"$build/records-shard$i.log" 2>&1 &
        pids+=($!)
    done
    for ((i = 0; i < shards; ++i)); do
        if ! wait "${pids[$i]}"; then
            status=1
            echo "shard $i failed:"
            tail -n 60 "$build/records-shard$i.log"
        fi
        grep -h 'record damage' "$build/records-shard$i.log" || true
    done
    return $status
}

./tools/install-deps.sh
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_TESTS=ON -DLUMORA_SANITIZE=ON
cmake --build build-asan -j"$jobs"
(cd build-asan && ctest --output-on-failure -L fuzz)
records build-asan
# The damaged-records loop at length in the optimised build, where every
# case must also end in time.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMORA_TESTS=ON
cmake --build build -j"$jobs" --target document_tests
records build
