# Quiet steps for the set-up scripts (sourced, not run). Every step prints one line; what its
# commands print goes to one log file and is shown only when the step fails:
#   steps_init BUILD_DIR          log into BUILD_DIR/setup.log (kept when a calling script set it)
#   step "What happens" command [args...]
# LOOMGATE_VERBOSE=1 shows everything as it happens instead.

steps_init() {
    if [ -z "${LOOMGATE_LOG:-}" ]; then
        mkdir -p "$1"
        LOOMGATE_LOG="$(cd "$1" && pwd)/setup.log"
        export LOOMGATE_LOG
        : >"$LOOMGATE_LOG"
    fi
}

step() {
    local title=$1
    shift
    if [ "${LOOMGATE_VERBOSE:-0}" = 1 ]; then
        echo "== $title"
        "$@"
        return
    fi
    local start=$SECONDS
    local first
    first=$(($(wc -l <"$LOOMGATE_LOG") + 1))
    printf '%s ... ' "$title"
    local rc=0
    "$@" >>"$LOOMGATE_LOG" 2>&1 || rc=$?
    if [ $rc -eq 0 ]; then
        echo "done ($((SECONDS - start)) s)"
        return
    fi
    echo "FAILED (exit $rc)"
    echo "---- the step's last output (all of it in $LOOMGATE_LOG):"
    tail -n +"$first" "$LOOMGATE_LOG" | tail -n 80
    exit $rc
}

# Runs ctest quietly (its output into the log) and prints its summary; on failure also the
# output of the tests that failed.
run_ctest() {  # build folder, then more ctest arguments
    local dir=$1
    shift
    if [ "${LOOMGATE_VERBOSE:-0}" = 1 ]; then
        ctest --test-dir "$dir" --output-on-failure "$@"
        return
    fi
    local first
    first=$(($(wc -l <"$LOOMGATE_LOG") + 1))
    echo "Running the tests ..."
    local rc=0
    ctest --test-dir "$dir" --output-on-failure "$@" >>"$LOOMGATE_LOG" 2>&1 || rc=$?
    if [ $rc -ne 0 ]; then
        echo "---- the failing tests' output (all of it in $LOOMGATE_LOG):"
        tail -n +"$first" "$LOOMGATE_LOG" | sed -n '/tests passed,/q;p' |
            grep -v -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed ' | grep -v -E '^ *Start +[0-9]+: ' |
            tail -n 200
    fi
    tail -n +"$first" "$LOOMGATE_LOG" | sed -n '/tests passed,/,$p'
    return $rc
}
