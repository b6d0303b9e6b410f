#!/usr/bin/env bash
# Runs the scaling and preview benchmarks of two builds side by side, taking turns, and prints
# the medians of each side with the machine's load average at every run; finally compares the
# files of the preview runs of both sides (every stitch file, document and preview PNG).
#
#   scripts/bench-side-by-side.sh BEFORE_BUILD AFTER_BUILD [ROUNDS]
#
# BEFORE_BUILD and AFTER_BUILD are build folders holding bench/bench_qt_run_scaling and
# bench/bench_qt_generation (RelWithDebInfo); ROUNDS defaults to 3. Example, against a commit:
#   git worktree add /tmp/before <commit> && BUILD_DIR=/tmp/before/build \
#     LOOMGATE_TARGETS="bench_qt_run_scaling bench_qt_generation" bash /tmp/before/scripts/build.sh
#   LOOMGATE_TARGETS="bench_qt_run_scaling bench_qt_generation" bash scripts/build.sh
#   scripts/bench-side-by-side.sh /tmp/before/build build 5
set -euo pipefail
[ $# -ge 2 ] || { sed -n 2,14p "$0"; exit 2; }
before=$1
after=$2
rounds=${3:-3}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

load() { cut -d' ' -f1 /proc/loadavg; }

# side, round: one scaling run and one preview run, each line "side kind figures... load".
run_side() {
  local side=$1 build=$2 round=$3
  local l
  l=$(load)
  "$build/bench/bench_qt_run_scaling" --benchmark_format=json >"$out/$side-scaling-$round.json" \
    2>/dev/null
  echo "$l" >"$out/$side-scaling-$round.load"
  rm -rf "$out/files-$side"
  mkdir -p "$out/files-$side"
  l=$(load)
  LOOMGATE_BENCH_OUT="$out/files-$side" /usr/bin/time -f "%M %e %U %S" -o "$out/$side-time-$round" \
    "$build/bench/bench_qt_generation" --benchmark_filter='RunGenerationWithPreviews/' \
    --benchmark_format=json >"$out/$side-previews-$round.json" 2>/dev/null
  echo "$l" >"$out/$side-previews-$round.load"
  (cd "$out/files-$side" && md5sum -- * | sort -k2) >"$out/$side.md5"
}

for ((r = 1; r <= rounds; r++)); do
  # Taking turns: which side goes first alternates from round to round.
  if ((r % 2)); then
    run_side before "$before" "$r"
    run_side after "$after" "$r"
  else
    run_side after "$after" "$r"
    run_side before "$before" "$r"
  fi
  echo "round $r of $rounds done (load $(load))" >&2
done

python3 - "$out" "$rounds" <<'EOF'
import json, os, statistics, sys
out, rounds = sys.argv[1], int(sys.argv[2])
def ms(b):
    return b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
def read(side, kind, r):
    with open(os.path.join(out, f"{side}-{kind}-{r}.json")) as f:
        return {b["name"]: b for b in json.load(f)["benchmarks"]}
def loads(side, kind):
    return [open(os.path.join(out, f"{side}-{kind}-{r}.load")).read().strip()
            for r in range(1, rounds + 1)]
med = statistics.median
print("Without previews (RunScaling, PES): medians of", rounds, "rounds")
print(f"{'design':>12} {'side':>7} {'run ms':>9} {'us/cell':>8} {'copy ms':>8} {'run/copy':>9}")
names = sorted(read("after", "scaling", 1), key=lambda n: int(n.split("/")[1]))
for name in names:
    for side in ("before", "after"):
        rows = [read(side, "scaling", r).get(name) for r in range(1, rounds + 1)]
        rows = [b for b in rows if b]
        if not rows:
            continue
        run = med(ms(b) for b in rows)
        copy = med(b["copy_ms"] for b in rows)
        ratio = med(b["run_per_copy"] for b in rows)
        cell = med(b["us_per_cell"] for b in rows)
        size = name.split("/")[1]
        print(f"{size + ' x ' + size:>12} {side:>7} {run:9.1f} {cell:8.2f} {copy:8.1f} {ratio:9.1f}")
for side in ("before", "after"):
    print(f"  load averages at the {side} scaling runs: {', '.join(loads(side, 'scaling'))}")
print()
print("With previews (RunGenerationWithPreviews, 108 pieces): medians of", rounds, "rounds")
print(f"{'side':>7} {'wall s':>7} {'cpu s':>6} {'peak MiB':>9} {'run MiB':>8} {'bound MiB':>10}  wall of each round")
for side in ("before", "after"):
    walls, cpus, peaks, runs, bounds = [], [], [], [], []
    for r in range(1, rounds + 1):
        kb, wall, user, system = open(os.path.join(out, f"{side}-time-{r}")).read().split()
        b = next(iter(read(side, "previews", r).values()))
        walls.append(float(wall)); cpus.append(float(user) + float(system))
        peaks.append(int(kb) / 1024); runs.append(b["run_MiB"]); bounds.append(b["bound_MiB"])
    print(f"{side:>7} {med(walls):7.2f} {med(cpus):6.2f} {med(peaks):9.1f} {med(runs):8.1f} "
          f"{med(bounds):10.1f}  {', '.join(f'{w:.2f}' for w in walls)}")
for side in ("before", "after"):
    print(f"  load averages at the {side} preview runs: {', '.join(loads(side, 'previews'))}")
EOF
if cmp -s "$out/before.md5" "$out/after.md5"; then
  echo "files of the preview runs: all $(wc -l <"$out/after.md5") the same on both sides"
else
  echo "files of the preview runs DIFFER:"
  diff "$out/before.md5" "$out/after.md5" | head -20
fi
