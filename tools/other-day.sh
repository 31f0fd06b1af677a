#!/usr/bin/env bash
# Runs the built tests on a moved clock, as a machine on another day would:
#
#   tools/other-day.sh [DATE] [ctest arguments...]
#
# DATE is where the clock starts ("2031-12-31 23:50:00" by default: the
# run crosses into a new year); it runs on from there. Nothing in the suite
# may depend on the day it runs. Needs ./test.sh to have built build/.
set -euo pipefail
cd "$(dirname "$0")/.."
day="${1:-2031-12-31 23:50:00}"
[ $# -gt 0 ] && shift
lib=""
for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
  [ -f "$candidate" ] && { lib="$candidate"; break; }
done
[ -n "$lib" ] || { echo "libfaketime not found (package: faketime)" >&2; exit 1; }
[ -f build/CTestTestfile.cmake ] || { echo "build/ holds no built tests: run ./test.sh first" >&2; exit 1; }
start=$(date -d "$day" +%s) || { echo "not a date: $day" >&2; exit 1; }
cd build
# The library itself with one offset for every process of the run, so that
# their clocks agree (the faketime wrapper's shared start needs semaphores
# named by process id, which a killed run leaves behind). File times set by
# a test are taken back to the machine's clock, so that reading them again
# gives what was set (FAKE_UTIME), as on that day.
exec env LD_PRELOAD="$lib" FAKETIME="+$((start - $(date +%s)))" FAKE_UTIME=1 \
  ctest --output-on-failure -j"$(nproc)" "$@"
