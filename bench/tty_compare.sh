#!/bin/sh
# The console program beside vim, nano, ne and mg through a pseudo-terminal: installs them with
# apt-get when they are missing, builds the benchmarks, makes a 100 MB file of 1,000,000 lines,
# runs the terminal benchmarks (bench/tty_bench.cpp) and prints wib's time as a ratio of each.
# Each figure is the median of TTY_RUNS runs (default 5); further arguments go to the benchmark
# binary (for example --benchmark_filter='^Tty/(KeyInMiddle|PageDown)/').
set -eu
cd "$(dirname "$0")/.."
missing=""
for p in vim nano ne mg; do
    command -v "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ]; then
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q $missing
fi
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DWIB_BENCH=ON -DWIB_TESTS=OFF >/dev/null
cmake --build build-bench --target wib wib_bench
file=${WIB_TTY_BENCH_FILE:-/tmp/wib-tty-bench-100mb.txt}
if [ ! -f "$file" ]; then
    # 100 bytes a line: "line N " and a filler.
    awk 'BEGIN { f = sprintf("%100s", ""); gsub(/ /, "x", f);
                 for (i = 1; i <= 1000000; i++) { s = "line " i " "; print s substr(f, 1, 99 - length(s)) } }' > "$file"
fi
WIB_TTY_BENCH_FILE="$file" build-bench/wib_bench --benchmark_filter='^Tty/' \
    --benchmark_repetitions="${TTY_RUNS:-5}" --benchmark_report_aggregates_only=true \
    --benchmark_out=build-bench/tty.json --benchmark_out_format=json "$@"
python3 - build-bench/tty.json <<'PY'
import json, sys
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("error_occurred"):
        continue
    if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
        continue
    _, measure, editor = b["name"].split("/")[:3]
    runs.setdefault(measure, {})[editor] = b["real_time"]
for measure, times in runs.items():
    line = measure + ": " + ", ".join("%s %.3g" % kv for kv in sorted(times.items()))
    if "wib" in times:
        for other in ("vim", "nano", "ne", "mg"):
            if other in times and times[other] > 0:
                line += "; wib/%s %.2f" % (other, times["wib"] / times[other])
    else:
        line += "; wib gave no figure"
    print(line)
PY
