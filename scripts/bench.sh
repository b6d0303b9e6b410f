#!/usr/bin/env bash
# Builds the benchmarks (RelWithDebInfo, into ${BUILD_DIR:-build-bench}) and prints the table of
# the large benchmark design (500 x 500 cells, 64 colours, PES unless told otherwise):
# read, plan, convert, write, the whole run without and with previews, and peak memory.
# Options: --no-build (use what is built), --no-previews (skip the slow run with previews).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-bench}
build=1
previews=1
for arg in "$@"; do
  case "$arg" in
    --no-build) build=0 ;;
    --no-previews) previews=0 ;;
    *) echo "unknown option: $arg" >&2; exit 2 ;;
  esac
done

targets=(bench_pipeline bench_generation)
[ "$previews" = 1 ] && targets+=(bench_qt_generation)
if [ "$build" = 1 ]; then
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOOMGATE_BUILD_TESTS=ON >/dev/null
  cmake --build "$build_dir" -j"$(nproc)" --target "${targets[@]}" >/dev/null
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() {  # program, filter, json file
  "$build_dir/bench/$1" --benchmark_filter="$2" --benchmark_format=json >"$out/$3.json" 2>/dev/null
}
run bench_pipeline '.' stages
run bench_generation 'pes' whole
[ "$previews" = 1 ] && run bench_qt_generation '.' previews

python3 - "$out" <<'EOF'
import json, os, sys
out = sys.argv[1]
def load(name):
    path = os.path.join(out, name + ".json")
    if not os.path.exists(path):
        return {}
    return {b["name"]: b for b in json.load(open(path))["benchmarks"]}
stages, whole, previews = load("stages"), load("whole"), load("previews")
def ms(b):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale, b["cpu_time"] * scale
rows = [
    ("read design bytes", stages, "BM_ReadDesign", ""),
    ("plan all pieces", stages, "BM_PlanAllPieces", ""),
    ("convert all pieces", stages, "BM_ConvertAllPieces", ""),
    ("write PES bytes", stages, "BM_WriteAllPieces/pes", ""),
    ("write JEF bytes", stages, "BM_WriteAllPieces/jef", ""),
    ("write VP3 bytes", stages, "BM_WriteAllPieces/vp3", ""),
    ("whole run, no previews", whole, "RunGeneration/pes/iterations:2", "peak_MiB"),
    ("whole run, previews", previews, "RunGenerationWithPreviews/iterations:1", "peak_MiB"),
]
print(f"{'stage (large design, PES)':28} {'wall ms':>10} {'cpu ms':>10}  notes")
for label, table, key, counter in rows:
    b = table.get(key)
    if b is None:
        print(f"{label:28} {'-':>10} {'-':>10}  not run")
        continue
    wall, cpu = ms(b)
    notes = []
    for c in ("file_KiB", "out_KiB", "pieces", "plan_lines", "peak_MiB"):
        if c in b:
            notes.append(f"{c}={b[c]:.0f}")
    print(f"{label:28} {wall:10.1f} {cpu:10.1f}  {' '.join(notes)}")
EOF
