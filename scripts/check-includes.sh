#!/usr/bin/env bash
# Checks that no include in src/ points back up a layer:
#   src/core  no Qt, nothing of src/qt, src/app, src/cli, src/web
#   src/web   no Qt, nothing of src/qt, src/app, src/cli
#   src/qt    no Qt Widgets, nothing of src/app, src/cli
#   src/cli   nothing of src/app
#   src/app   no cycle among its own files (a header and its source count as one unit): a file
#             that others build on never includes one of those above it.
# Exits non-zero and lists every include that breaks a rule.
set -euo pipefail
cd "$(dirname "$0")/.."

# The names of Qt Widgets' headers, from the installed Qt (the module's folder holds one file
# per public header name).
widgets_dir=
for d in /usr/include/*/qt6/QtWidgets /usr/include/qt6/QtWidgets; do
    [ -d "$d" ] && widgets_dir=$d && break
done
if [ -z "$widgets_dir" ]; then
    echo "check-includes: Qt Widgets' headers not found" >&2
    exit 2
fi
widgets_regex="^($(find "$widgets_dir" -maxdepth 1 -type f -name 'Q*' ! -name '*.h' -printf '%f\n' |
    sort | paste -sd'|'))$"

failed=0
broken() {
    echo "  $1: $2"
    failed=1
}

# Prints "file<TAB>quoted-or-angled<TAB>name" for every include of the files under $1.
includes() {
    git ls-files "$1/*.h" "$1/*.cpp" |
        xargs grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' |
        sed -E 's/^([^:]+:[0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]+)[>"].*/\1\t\2\t\3/'
}

# check_layer FOLDER NO_QT(yes/no) NO_WIDGETS(yes/no) FOLDERS_IT_MAY_NOT_INCLUDE...
check_layer() {
    local folder=$1 no_qt=$2 no_widgets=$3
    shift 3
    local forbidden
    forbidden="^($(printf '%s|' "$@" | sed 's/|$//'))/"
    while IFS=$'\t' read -r where kind name; do
        if [ "$kind" = '"' ] && [[ $name =~ $forbidden ]]; then
            broken "$where" "$folder includes \"$name\""
        elif [ "$kind" = '<' ]; then
            local top=${name%%/*} base=${name##*/}
            if [ "$no_qt" = yes ] && [[ $top =~ ^Q ]]; then
                broken "$where" "$folder includes Qt's <$name>"
            elif [ "$no_widgets" = yes ] &&
                { [ "$top" = QtWidgets ] || [[ $base =~ $widgets_regex ]]; }; then
                broken "$where" "$folder includes Qt Widgets' <$name>"
            fi
        fi
    done < <(includes "$folder")
}

echo "include directions:"
check_layer src/core yes yes qt app cli web
check_layer src/web yes yes qt app cli
check_layer src/qt no yes app cli
check_layer src/cli no no app

# Within src/app: the units (path without .h/.cpp) and their includes of one another must form
# no cycle; tsort names the units of each cycle it finds.
edges=$(includes src/app | awk -F'\t' '$2 == "\"" && $3 ~ /^app\// {
    split($1, w, ":"); from = w[1]; sub(/^src\//, "", from); sub(/\.(h|cpp)$/, "", from)
    to = $3; sub(/\.(h|cpp)$/, "", to)
    if (from != to) print from, to }' | sort -u)
if ! cycles=$(tsort <<<"$edges" 2>&1 >/dev/null) || [ -n "$cycles" ]; then
    loop=$(sed -n 's/^tsort: //p' <<<"$cycles" | grep -v 'input contains a loop' | paste -sd' ')
    for unit in $loop; do
        # The includes of the loop's units that lead to another unit of the loop.
        while read -r from to; do
            if [ "$from" = "$unit" ] && [[ " $loop " == *" $to "* ]]; then
                grep -Hn "#include \"$to\.h\"" "src/$from.h" "src/$from.cpp" 2>/dev/null |
                    cut -d: -f1,2 | while read -r where; do
                        broken "$where" "\"$to.h\" is part of the include cycle $loop"
                    done
            fi
        done <<<"$edges"
    done
    [ -n "$loop" ] || broken src/app "$cycles"
    failed=1
fi

if [ "$failed" -ne 0 ]; then
    echo "include check: an include points back up a layer (see above)"
    exit 1
fi
echo "include check: every include points down"
