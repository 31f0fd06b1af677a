#!/usr/bin/env bash
# The scheduling run's table: each size on 1 and 8 threads, each in a process
# of its own, pinned, in interleaved rounds; the median of the rounds a cell.
#   bench/run_table.sh [build dir]   env: PROG, ROUNDS (3), SIZES, ONE_CPU (2),
#   MANY_CPUS (2-9): the one thread's core among the eight's, so that a cell
#   differs by the threads alone
set -euo pipefail
build=${1:-build}
prog=${PROG:-$build/bench/project_run_table}
rounds=${ROUNDS:-3}
sizes=${SIZES:-"1000 5000 10000 20000 100000 1000000"}
one=${ONE_CPU:-2}
many=${MANY_CPUS:-2-9}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for r in $(seq "$rounds"); do
  for n in $sizes; do
    for t in 1 8; do
      cpus=$one; [ "$t" = 1 ] || cpus=$many
      taskset -c "$cpus" "$prog" --benchmark_filter="Run(Table|Sweep)/$n/$t/" --benchmark_format=json \
        > "$out/$n-$t-$r.json" 2>/dev/null
    done
  done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$out" <<'PY'
import json, sys, glob, statistics
cells = {}
for f in glob.glob(sys.argv[1] + "/*.json"):
    for b in json.load(open(f))["benchmarks"]:
        if b.get("error_occurred"):
            print(f"{b['name']}: {b.get('error_message')}")
            continue
        cells.setdefault((int(b["tasks"]), int(b["threads"])), []).append(b)
def med(n, t, k):
    return statistics.median(b[k] for b in cells[(n, t)]) if (n, t) in cells else float("nan")
print("| tasks | 1 thread ms | 8 threads ms | 8 / 1 | bare CPM ms | ratio to the bare CPM (1 thread) | bytes a task (1 thread) |")
print("|---|---|---|---|---|---|---|")
for n in sorted({n for n, _ in cells}):
    a, b, bare = med(n, 1, "run_ms"), med(n, 8, "run_ms"), med(n, 1, "bare_ms")
    print(f"| {n:,} | {a:.2f} | {b:.2f} | {b / a:.2f} | {bare:.3f} | {a / bare:.0f}x | {med(n, 1, 'bytes_per_task'):,.0f} |")
PY
