#!/usr/bin/env bash
# Checks the names in src/ against docs/architecture.md's Naming rule with clang-tidy's
# readability-identifier-naming (tools/naming/clang-tidy.yaml), over every source of src/ and
# the headers of src/ they include, one clang-tidy per core at a time, with the compile commands
# of the build in ${BUILD_DIR:-build} (configured first when it has none). The names of
# tools/naming/naming-exceptions.txt (the design's own) are let through.
# With arguments, checks only those sources (paths of src/*.cpp) and the headers they include.
# Exits non-zero and lists each drifted name once (file, line, kind, name).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build_dir=${BUILD_DIR:-build}
if [ ! -f "$build_dir/compile_commands.json" ]; then
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
fi
# The window's sources include the headers uic and moc make; those are made by the build.
cmake --build "$build_dir" -j"$(nproc)" --target loomgate_app_autogen loomgate_qt_autogen \
    >/dev/null

start=$SECONDS
out=$(mktemp)
log=$build_dir/check-naming.log
trap 'rm -f "$out"' EXIT
# Only the sources the build compiles (src/web is built by emscripten alone). clang-tidy's own
# status is not used (it also fails on a source it cannot compile, which the build reports);
# its messages go to the log.
{ if [ $# -gt 0 ]; then printf '%s\n' "$@"; else git ls-files 'src/*.cpp'; fi; } |
    { grep -v '^src/web/' || true; } |
    { xargs -P"$(nproc)" -n4 clang-tidy -p "$build_dir" --quiet \
        --config-file=tools/naming/clang-tidy.yaml --header-filter="^$root/src/" \
        --extra-arg=-Wno-unknown-warning-option 2>"$log" || true; } |
    { grep -E "^$root/src/.*\[readability-identifier-naming\]" || true; } >"$out"

# "FILE:LINE:COL: warning: invalid case style for KIND 'NAME' [...]" -> NAME<TAB>FILE:LINE KIND
drifted=$(sed -E "s|^$root/([^:]+:[0-9]+):[0-9]+: warning: invalid case style for (.*) '([^']+)'.*|\3\t\1 \2|" "$out" |
    awk -F'\t' 'NR == FNR { sub(/#.*/, ""); gsub(/[ \t]/, ""); if ($0 != "") allowed[$0] = 1; next }
                !($1 in allowed) { print $2 " \x27" $1 "\x27" }' tools/naming/naming-exceptions.txt - |
    sort -u)
if [ -n "$drifted" ]; then
    echo "Names that do not follow docs/architecture.md's Naming:"
    sed 's/^/  /' <<<"$drifted"
    echo "naming check: $(wc -l <<<"$drifted") names drifted ($((SECONDS - start)) s)"
    exit 1
fi
echo "naming check: every name in src/ follows the rule ($((SECONDS - start)) s)"
