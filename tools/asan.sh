#!/usr/bin/env bash
# Builds the model and document layers with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan and runs their tests, which go
# through the whole scheduling run (the golden and generated projects, tasks
# over places, links deleted during runs, documents saved, loaded and
# recalculated), the ERP message tests with their hostile bodies, and the
# exchange tests with their refused files and tables, and the view part's
# row edits with random edit and undo sequences, and the platform's readers
# with the number readers' table of edges: any use after free, leak or
# undefined behaviour fails.
# The long damaged-input loops are tools/fuzz.sh's.
# JOBS sets the build's and the test run's parallelism (default: all cores);
# on a shared machine use e.g. JOBS=4 tools/asan.sh. The tests run in shards
# (ctest label asan); a run prints ctest's summary, 100% passed when clean.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
jobs="${JOBS:-$(nproc)}"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_TESTS=ON -DLUMORA_SANITIZE=ON
cmake --build build-asan -j"$jobs" --target model_tests document_tests erp_tests exchange_tests views_tests platform_tests
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd build-asan
ctest --output-on-failure -j"$jobs" -L asan
