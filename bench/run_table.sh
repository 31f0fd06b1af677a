#!/usr/bin/env bash
# The scheduling run's table: each size on 1 and 8 threads, each in a process
# of its own, pinned, in interleaved rounds; the median of the rounds a cell.
#   bench/run_table.sh [build dir]   env: PROG, BEFORE, ROUNDS (3), SIZES,
#   ONE_CPU (2-9), MANY_CPUS (2-9)
# By default both thread counts run on the same cores, so that the two cells
# of a size differ by the threads alone (on a busy machine one core's
# neighbours would count for more); ONE_CPU=2 times the one thread on one
# pinned core. BEFORE names a second build of this benchmark (an earlier
# commit's): each of its cells runs right after the same cell of PROG, and
# the table comes for both.
set -euo pipefail
build=${1:-build}
prog=${PROG:-$build/bench/project_run_table}
before=${BEFORE:-}
rounds=${ROUNDS:-3}
sizes=${SIZES:-"1000 5000 10000 20000 100000 1000000"}
one=${ONE_CPU:-2-9}
many=${MANY_CPUS:-2-9}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for r in $(seq "$rounds"); do
  for n in $sizes; do
    for t in 1 8; do
      cpus=$one; [ "$t" = 1 ] || cpus=$many
      taskset -c "$cpus" "$prog" --benchmark_filter="Run(Table|Sweep)/$n/$t/" --benchmark_format=json \
        > "$out/after-$n-$t-$r.json" 2>/dev/null
      [ -z "$before" ] || taskset -c "$cpus" "$before" --benchmark_filter="Run(Table|Sweep)/$n/$t/" --benchmark_format=json \
        > "$out/before-$n-$t-$r.json" 2>/dev/null
    done
  done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$out" <<'PY'
import json, sys, glob, os, statistics
cells = {}
for f in glob.glob(sys.argv[1] + "/*.json"):
    build = os.path.basename(f).split("-")[0]
    for b in json.load(open(f))["benchmarks"]:
        if b.get("error_occurred"):
            print(f"{build} {b['name']}: {b.get('error_message')}")
            continue
        cells.setdefault((build, int(b["tasks"]), int(b["threads"])), []).append(b)
def med(c, n, t, k):
    return statistics.median(b[k] for b in cells[(c, n, t)]) if (c, n, t) in cells else float("nan")
for build in ("before", "after"):
    sizes = sorted({n for c, n, _ in cells if c == build})
    if not sizes:
        continue
    if any(c == "before" for c, _, _ in cells):
        print(f"\n{build}:")
    print("| tasks | 1 thread ms | 8 threads ms | 8 / 1 | bare CPM ms | ratio to the bare CPM (1 thread) | bytes a task (1 thread) |")
    print("|---|---|---|---|---|---|---|")
    for n in sizes:
        a, b, bare = med(build, n, 1, "run_ms"), med(build, n, 8, "run_ms"), med(build, n, 1, "bare_ms")
        print(f"| {n:,} | {a:.2f} | {b:.2f} | {b / a:.2f} | {bare:.3f} | {a / bare:.0f}x | {med(build, n, 1, 'bytes_per_task'):,.0f} |")
PY
