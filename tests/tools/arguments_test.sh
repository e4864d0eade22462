#!/usr/bin/env bash
# arguments_test.sh PERFT BENCH: wrong calls of the two tools exit 2, count or
# search nothing, and say on standard error what is wrong.
set -uo pipefail
perft=$1 bench=$2
start="rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# refused ERROR COMMAND...: exit code 2, nothing on standard output, and
# ERROR as the first line of standard error.
refused() {
    local error=$1 rc=0
    shift
    "$@" </dev/null >"$work/out" 2>"$work/err" || rc=$?
    local call="$(basename "$1") ${*:2}"
    local problems=()
    [[ $rc == 2 ]] || problems+=("exit code $rc")
    [[ ! -s $work/out ]] || problems+=("standard output: $(cat "$work/out")")
    [[ $(head -n 1 "$work/err") == "$error" ]] || problems+=("first error line: $(head -n 1 "$work/err")")
    if ((${#problems[@]} > 0)); then
        printf 'FAIL: %s:\n' "$call"
        printf '  %s\n' "${problems[@]}"
        failures=$((failures + 1))
    fi
}

refused 'tolvarin-perft: the engine refuses the FEN "x"' "$perft" x 3
# An overlong rank: the engine reads on, the tool counts nothing.
refused 'tolvarin-perft: the engine refuses the FEN "4k3p/8/8/8/8/8/8/4K3 w - - 0 1"' "$perft" "4k3p/8/8/8/8/8/8/4K3 w - - 0 1" 1
for depth in abc 21 -1 3x ""; do
    refused "tolvarin-perft: DEPTH must be a whole number from 0 to 20, not \"$depth\"" "$perft" "$start" "$depth"
done
refused 'tolvarin-perft: unknown option "--x"' "$perft" "$start" 2 --x
refused 'usage: tolvarin-perft "FEN" DEPTH [--divide]' "$perft" "$start"
for depth in 0 31 abc ""; do
    refused "tolvarin-bench: DEPTH must be a whole number from 1 to 30, not \"$depth\"" "$bench" "$depth"
done
refused 'usage: tolvarin-bench [DEPTH]' "$bench" 1 2

((failures == 0)) || { echo "$failures call(s) not refused as they should be"; exit 1; }
echo "all wrong calls refused"
