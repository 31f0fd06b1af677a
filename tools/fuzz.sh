#!/usr/bin/env bash
# Builds the sanitizer configuration and runs the damaged-input loops.
# CASES damaged-records cases (20000) run in SHARDS processes side by side
# (JOBS, else 4), each on its own slice of the one sequence of cases; so do
# ICAL_CASES mutated calendar files (20000), and PICTURE_CASES damaged
# pictures (20000: the seeds of every kind, then their mutations).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-4}
cases=${CASES:-20000}
shards=${SHARDS:-$jobs}
if ((shards > cases)); then shards=$cases; fi
if ((shards < 1)); then shards=1; fi

# A loop of one test program in shards: FILTER of PROGRAM for TOTAL cases in
# up to SHARDS processes side by side, each on its own slice of the one
# sequence; prints the lines of each shard that match TAG and fails if any
# shard fails.
sharded() {
    local program=$1 filter=$2 total=$3 tag=$4 log=$5 status=0 i parts=$shards
    if ((parts > total)); then parts=$total; fi
    local -a pids=()
    for ((i = 0; i < parts; ++i)); do
        local first=$((total * i / parts)) next=$((total * (i + 1) / parts))
        TZ=Europe/Helsinki OMP_NUM_THREADS=1 OMP_WAIT_POLICY=passive LUMORA_SOURCE_DIR="$PWD" \
            LUMORA_FUZZ_FIRST=$first LUMORA_FUZZ_ITERATIONS=$((next - first)) \
            "$program" --gtest_filter="$filter" >"$log$i.log" 2>&1 &
        pids+=($!)
    done
    for ((i = 0; i < parts; ++i)); do
        if ! wait "${pids[$i]}"; then
            status=1
            echo "shard $i of $filter failed:"
            tail -n 60 "$log$i.log"
        fi
        grep -h "$tag" "$log$i.log" || true
    done
    return $status
}

# The damaged-records loop of one build folder.
records() { sharded "$1/tests/document_tests" 'DocumentFuzz.DamagedRecords*' "$cases" 'record damage' "$1/records-shard"; }

# The calendar-file loop of one build folder, and its slowest case.
icalendar() {
    local status=0
    sharded "$1/tests/model_tests" 'ICalendarFuzz.*' "${ICAL_CASES:-20000}" '^icalendar:' "$1/icalendar-shard" || status=1
    grep -h '^icalendar:' "$1"/icalendar-shard*.log | sed 's/.*slowest case/slowest calendar case/' | sort -t' ' -k7 -g |
        tail -n 1 || true
    return $status
}

# The damaged-picture loop of one build folder; each shard prints its cases,
# refused, read and slowest case.
pictures() {
    sharded "$1/tests/platform_tests" 'PictureFuzz.*' "${PICTURE_CASES:-20000}" '^pictures:' "$1/pictures-shard"
}

./tools/install-deps.sh
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_TESTS=ON -DLUMORA_SANITIZE=ON
cmake --build build-asan -j"$jobs"
(cd build-asan && ctest --output-on-failure -L fuzz)
records build-asan
icalendar build-asan
pictures build-asan
# The damaged-records loop at length in the optimised build, where every
# case must also end in time.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMORA_TESTS=ON
cmake --build build -j"$jobs" --target document_tests model_tests platform_tests
records build
icalendar build
pictures build
