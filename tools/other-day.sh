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
command -v faketime >/dev/null || { echo "faketime not found (package: faketime)" >&2; exit 1; }
[ -f build/CTestTestfile.cmake ] || { echo "build/ holds no built tests: run ./test.sh first" >&2; exit 1; }
# The wrapper shares one start among all processes of the run through a
# semaphore and memory named by its process id; those of a run that was
# killed stay behind and make a later wrapper of the same id fail.
for f in /dev/shm/sem.faketime_sem_* /dev/shm/faketime_shm_*; do
  [ -e "$f" ] || continue
  pid="${f##*_}"
  kill -0 "$pid" 2>/dev/null || rm -f "$f"
done
cd build
# File times set by a test are taken back to the machine's clock, so that
# reading them again gives what was set (FAKE_UTIME), as on that day. The
# steady clocks hold no date and stay the machine's: a timed wait on a
# condition takes its deadline from them, and the library does not move the
# wait itself.
exec env FAKE_UTIME=1 FAKETIME_DONT_FAKE_MONOTONIC=1 faketime "$day" ctest --output-on-failure -j"$(nproc)" "$@"
