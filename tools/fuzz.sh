#!/usr/bin/env bash
# Builds the sanitizer configuration and runs the damaged-input loops.
# CASES damaged-records cases (20000) run in SHARDS processes side by side
# (JOBS, else 4), each on its own slice of the one sequence of cases; so do
# ICAL_CASES mutated calendar files (20000), PICTURE_CASES damaged
# pictures (20000: the seeds of every kind, then their mutations), and
# IMPORT_CASES damaged files of each import (20000 a format, the seeds from
# the repository's fixtures, samples and forms first) from case IMPORT_FIRST
# (0), so that a long run can go in slices; FORMATS names the import loops
# to run (all when unset), e.g. FORMATS="erp-json forms".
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

# The damaged-file loop of one import: NAME, PROGRAM (a test program of the
# build folder, "display:" in front for one that needs an X server), the
# FILTER and the TAG its tally prints. A summary line per format: cases,
# refused, read, cases over the limit and the slowest case by the thread's
# CPU time (the machine's load does not count), the same two by the wall
# clock, shards that crashed and sanitizer reports.
import_loop() {
    local build=$1 name=$2 program=$3 filter=$4 tag=$5 status=0 run
    if [[ -n ${FORMATS:-} && " $FORMATS " != *" $name "* ]]; then return 0; fi
    run="$build/tests/$program"
    # Under xvfb the toolkit keeps its caches for the life of the process:
    # those leaks are the display stack's, not the import's.
    if [[ $program == display:* ]]; then
        run="LSAN_OPTIONS=suppressions=$PWD/tests/lsan-display.supp xvfb-run -a -s '-screen 0 1280x1024x24' $build/tests/${program#display:}"
    fi
    local log="$build/fuzz-$name-shard"
    rm -f "$log"*.log
    # shellcheck disable=SC2086
    sharded_cmd "$run" "$filter" "${IMPORT_CASES:-20000}" "$log" "${IMPORT_FIRST:-0}" || status=1
    cat "$log"*.log | awk -v name="$name" -v tag="^$tag: " -v shards="$(ls "$log"*.log | wc -l)" '
        $0 ~ tag { line = $0; sub(tag, "", line); split(line, f, " ")
                   c += f[1]; r += f[3]; k += f[5]; o += f[10]; t++
                   s = f[16] + 0; if (s >= slow) { slow = s; which = f[13] " " f[14] " " f[15] }
                   w = f[21] + 0; if (w >= wall) { wall = w; wallCase = f[24] + 0 }; ow += f[29] }
        /ERROR: (Address|Leak)Sanitizer|runtime error:/ { reports++ }
        END { printf "%s: %d cases, %d refused, %d read, over 1 s CPU %d, slowest CPU %.4f s (case %s), " \
                     "over 1 s wall %d, slowest wall %.4f s (case %d), crashes %d, sanitizer reports %d\n",
                     name, c, r, k, o, slow, which, ow, wall, wallCase, shards - t, reports + 0 }'
    return $status
}

# As sharded, for a command line that may hold a launcher before the
# program, from case OFFSET on; every shard's log is kept.
sharded_cmd() {
    local run=$1 filter=$2 total=$3 log=$4 offset=${5:-0} status=0 i parts=$shards
    if ((parts > total)); then parts=$total; fi
    local -a pids=()
    for ((i = 0; i < parts; ++i)); do
        local first=$((offset + total * i / parts)) next=$((offset + total * (i + 1) / parts))
        TZ=Europe/Helsinki OMP_NUM_THREADS=1 OMP_WAIT_POLICY=passive LUMORA_SOURCE_DIR="$PWD" \
            LUMORA_FUZZ_FIRST=$first LUMORA_FUZZ_ITERATIONS=$((next - first)) \
            bash -c "$run --gtest_filter='$filter'" >"$log$i.log" 2>&1 &
        pids+=($!)
    done
    for ((i = 0; i < parts; ++i)); do
        if ! wait "${pids[$i]}"; then
            status=1
            echo "shard $i of $filter failed:"
            grep -E "Failure|case [0-9]|ERROR:|runtime error:" "$log$i.log" | head -n 20
        fi
    done
    return $status
}

# Every import's loop of one build folder.
imports() {
    local status=0
    import_loop "$1" project-xml exchange_tests 'ImportFuzz.ProjectXml' 'project xml' || status=1
    import_loop "$1" own-xml exchange_tests 'ImportFuzz.OwnXml' 'own xml' || status=1
    import_loop "$1" xml-update exchange_tests 'ImportFuzz.XmlUpdate' 'xml update' || status=1
    import_loop "$1" table-text display:views_tests 'TableExchange.TextImportFuzz' 'table text' || status=1
    import_loop "$1" workbook display:views_tests 'TableExchange.WorkbookImportFuzz' 'workbook' || status=1
    import_loop "$1" icalendar-tasks exchange_tests 'ImportFuzz.ICalendarTasks' 'icalendar tasks' || status=1
    import_loop "$1" filters display:views_tests 'FilterTable.FilterFileFuzz' 'filter file' || status=1
    import_loop "$1" forms model_tests 'FormsFileFuzz.DamagedFormsFiles' 'forms file' || status=1
    import_loop "$1" form-tables model_tests 'FormsFileFuzz.DamagedFormTables' 'form table' || status=1
    import_loop "$1" erp-json erp_tests 'ErpLoadFuzz.*' 'erp json' || status=1
    import_loop "$1" exchange-db exchange_tests 'BrintaLoadTest.ExchangeDbFuzz' 'exchange database' || status=1
    return $status
}

# Both paths halt at the first report and look for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

if [[ ${1:-} == --imports-only ]]; then
    # The import loops alone, in a build folder made already (BUILD, else
    # build-asan).
    imports "${BUILD:-build-asan}"
    exit
fi

./tools/install-deps.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_TESTS=ON -DLUMORA_SANITIZE=ON
cmake --build build-asan -j"$jobs"
(cd build-asan && ctest --output-on-failure -L fuzz)
records build-asan
icalendar build-asan
pictures build-asan
imports build-asan
# The damaged-records loop at length in the optimised build, where every
# case must also end in time.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMORA_TESTS=ON
cmake --build build -j"$jobs" --target document_tests model_tests platform_tests exchange_tests erp_tests views_tests
records build
icalendar build
pictures build
imports build
