#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a bounded time.
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
# The corpora grow in build-fuzz/corpus/<target>; crashing inputs land in
# build-fuzz/findings/<target>/. Exits non-zero when any target found a problem.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
all_targets=(fuzz_design_reader fuzz_pipeline fuzz_settings fuzz_xml_import fuzz_oxs_reader)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")

set -e
bash scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DLOOMGATE_FUZZ=ON -DLOOMGATE_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
available=()
for t in "${targets[@]}"; do
  if [ -f "fuzz/$t.cpp" ]; then available+=("$t"); else echo "fuzz: $t is not there yet, skipped"; fi
done
cmake --build "$build_dir" -j"$(nproc)" --target make_seeds "${available[@]}"
"$build_dir/fuzz/make_seeds" "$build_dir/seeds" >/dev/null
set +e

seed_dirs() {  # the seed folders of a target: generated ones and the committed ones
  case "$1" in
    fuzz_design_reader|fuzz_pipeline) echo "$build_dir/seeds/design" ;;
    fuzz_settings) echo "$build_dir/seeds/settings fuzz/seeds/settings" ;;
    fuzz_xml_import) echo "$build_dir/seeds/xml fuzz/seeds/xml" ;;
    fuzz_oxs_reader) echo "$build_dir/seeds/oxs" ;;
  esac
}
dict_of() {
  case "$1" in
    fuzz_settings) echo "-dict=fuzz/settings.dict" ;;
    fuzz_xml_import) echo "-dict=fuzz/xml.dict" ;;
    fuzz_oxs_reader) echo "-dict=fuzz/oxs.dict" ;;
  esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
failed=()
for t in "${available[@]}"; do
  corpus="$build_dir/corpus/$t"
  findings="$build_dir/findings/$t"
  mkdir -p "$corpus" "$findings"
  echo "fuzz: running $t for ${seconds}s"
  # shellcheck disable=SC2046
  nice -n 10 "$build_dir/fuzz/$t" -max_total_time="$seconds" -seed=20261211 -timeout=20 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" $(dict_of "$t") \
    "$corpus" $(seed_dirs "$t") >"$build_dir/$t.log" 2>&1
  rc=$?
  tail -n 12 "$build_dir/$t.log" | grep -E "stat::number_of_executed_units|stat::peak_rss_mb|Done" || true
  if [ $rc -ne 0 ]; then
    failed+=("$t")
    echo "fuzz: $t FAILED (exit $rc); log $build_dir/$t.log, inputs:"
    ls -1 "$findings"
    grep -m3 -E "ERROR: |runtime error|fuzz_[a-z_]+: " "$build_dir/$t.log" || true
  else
    echo "fuzz: $t clean"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]}"
  exit 1
fi
echo "fuzz: ${#available[@]} targets clean"
