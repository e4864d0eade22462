# Checks shared by the install and package tests; sourced, not run.
# Every check reports its failure and the script goes on, so that one run
# shows all that is wrong; finish() gives the exit status.

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

finish() {
    if ((failures > 0)); then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
}

# expected_files PREFIX PROGRAM_DIR: the files an install must produce, one a
# line, relative to the root, sorted.
expected_files() {
    sed -e "s|@PREFIX@|$1|" -e "s|@PROGRAM_DIR@|$2|" "$here/expected_files.txt" | sed 's|^/||' | LC_ALL=C sort
}

# same_lines WHAT EXPECTED ACTUAL
same_lines() {
    if ! diff -u <(printf '%s\n' "$2") <(printf '%s\n' "$3") >"$work/diff"; then
        fail "$1 differ (- expected, + actual):"
        cat "$work/diff" >&2
    fi
}

# run NAME INPUT COMMAND...: runs COMMAND with INPUT on standard input and
# leaves its output in $work/NAME.out, NAME.err and its exit code in $rc.
run() {
    local name=$1 input=$2
    shift 2
    rc=0
    "$@" <"$input" >"$work/$name.out" 2>"$work/$name.err" || rc=$?
}

# expect_rc WHAT RC: the exit code of the last run.
expect_rc() {
    [[ $rc == "$2" ]] || fail "$1: exit code $rc, expected $2"
}

# matches_transcript EXPECTED_FILE ACTUAL_FILE: line by line, "{any}" in an
# expected line stands for one blank-free token.
matches_transcript() {
    local expected actual i
    mapfile -t expected <"$1"
    mapfile -t actual <"$2"
    ((${#expected[@]} == ${#actual[@]})) || return 1
    for i in "${!expected[@]}"; do
        local pattern=${expected[i]//\{any\}/@ANY@}
        pattern=$(printf '%s' "$pattern" | sed -e 's/[][\.*^$+?(){}|/]/\\&/g' -e 's/@ANY@/[^ ]+/g')
        [[ ${actual[i]} =~ ^${pattern}$ ]] || return 1
    done
}

# check_programs ROOT PREFIX PROGRAM_DIR VERSION: runs the installed engine
# and tools and reads the installed plugin entry, logo and man page.
check_programs() {
    local root=$1 prefix=$2 version=$4
    local bin=$root$prefix/$3 share=$root$prefix/share
    local engine=$bin/tolvarin

    run version /dev/null "$engine" --version
    expect_rc "tolvarin --version" 0
    [[ $(cat "$work/version.out") == "Tolvarin $version" ]] || fail "tolvarin --version printed: $(cat "$work/version.out")"
    [[ ! -s $work/version.err ]] || fail "tolvarin --version wrote to standard error"

    run help /dev/null "$engine" --help
    expect_rc "tolvarin --help" 0
    [[ $(head -n 1 "$work/help.out") == "usage: tolvarin [--help | --version | bench [DEPTH]]" ]] || fail "tolvarin --help: no usage line"
    grep -q "man 6 tolvarin" "$work/help.out" || fail "tolvarin --help does not name the man page"
    [[ ! -s $work/help.err ]] || fail "tolvarin --help wrote to standard error"

    run bad /dev/null "$engine" --bogus
    expect_rc "tolvarin --bogus" 2
    [[ ! -s $work/bad.out ]] || fail "tolvarin --bogus wrote to standard output"
    [[ $(head -n 1 "$work/bad.err") == "tolvarin: unknown option \"--bogus\"" ]] || fail "tolvarin --bogus: first error line: $(head -n 1 "$work/bad.err")"
    cmp -s <(tail -n +2 "$work/bad.err") "$work/help.out" || fail "tolvarin --bogus: the usage does not follow the message"

    run session "$here/session.in" "$engine"
    expect_rc "engine session" 0
    matches_transcript "$here/session.out" "$work/session.out" || {
        fail "engine session output differs from session.out:"
        cat "$work/session.out" >&2
    }
    [[ ! -s $work/session.err ]] || fail "engine session wrote to standard error"

    run perft /dev/null "$bin/tolvarin-perft" "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1" 3
    expect_rc "tolvarin-perft" 0
    [[ $(tail -n 1 "$work/perft.out") == "Nodes: 8902" ]] || fail "tolvarin-perft at depth 3: $(tail -n 1 "$work/perft.out")"
    run bench /dev/null "$bin/tolvarin-bench" 1
    expect_rc "tolvarin-bench 1" 0
    grep -q "^Nodes searched" "$work/bench.out" || fail "tolvarin-bench printed no node total"
    local tool
    for tool in tolvarin-perft tolvarin-bench; do
        run "$tool-help" /dev/null "$bin/$tool" --help
        expect_rc "$tool --help" 0
        [[ $(head -n 1 "$work/$tool-help.out") == "usage: $tool"* ]] || fail "$tool --help: no usage line"
    done

    # The plugin entry names a command that the games path finds.
    local entry=$share/games/plugins/xboard/tolvarin.eng
    [[ $(sed -n 1p "$entry") == "plugin spec 0.0" ]] || fail "plugin entry: first line is not 'plugin spec 0.0'"
    [[ $(PATH=$bin command -v "$(sed -n 2p "$entry")") == "$engine" ]] || fail "plugin entry: command '$(sed -n 2p "$entry")' does not start the installed engine"
    [[ $(sed -n 3p "$entry") == chess ]] || fail "plugin entry: variants line is not 'chess'"
    [[ $(head -c 8 "$share/games/plugins/logos/tolvarin.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "logo is not a PNG"
    gzip -dc "$share/man/man6/tolvarin.6.gz" | grep -q "^\.TH TOLVARIN 6 .*\"Tolvarin $version\"" || fail "man page tolvarin.6 does not carry version $version"
}
