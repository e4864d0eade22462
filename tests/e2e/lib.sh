# What the front-end tests share: sourced by xboard_match.sh, xboard_analysis.sh
# and polyglot_match.sh after `set -u` and `engine=...`.

export PATH=$PATH:/usr/games

# require_tools WHAT-CI-INSTALLS TOOL...: exits 77 (skipped) when one is missing.
require_tools() {
    local packages=$1 tool
    shift
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIPPED: $tool is not installed (.ci/run installs $packages)"
            exit 77
        fi
    done
}

# The work folder, $work, removed at the end unless KEEP=1 (a failure sets it).
work=$(mktemp -d)
cleanup() {
    jobs -p | xargs -r kill 2>/dev/null
    cat "$work"/xvfb.pid "$work"/*/xvfb.pid 2>/dev/null | xargs -r kill 2>/dev/null
    if [ "${KEEP:-0}" = 1 ]; then echo "work folder: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# start_display DIR [SCREEN]: an Xvfb server, its display number in DIR/display
# and its pid in DIR/xvfb.pid. Not a fixed number: other servers may hold any
# display.
start_display() {
    Xvfb -displayfd 3 -screen 0 "${2:-800x600x24}" -nolisten tcp 3>"$1/display" >"$1/xvfb.log" 2>&1 &
    echo $! >"$1/xvfb.pid"
    for _ in $(seq 100); do
        [ -s "$1/display" ] && return 0
        sleep 0.1
    done
    return 1
}

# One line per game: "WHITE|BLACK|RESULT|last comment of the move text".
game_endings() {
    awk '/^\[Event /{ if (started) print players "|" text; text = ""; started = 1; next }
         /^\[White / { white = $0 } /^\[Black / { players = white "|" $0 }
         /^\[/ { next }
         { text = text " " $0 }
         END { if (started) print players "|" text }' "$1" |
        sed -E 's/\[(White|Black) "([^"]*)"\]/\2/g; s/\| */|/g; s/ *$//' |
        sed -E 's/^([^|]*\|[^|]*)\|.*\{([^}]*)\} *(1-0|0-1|1\/2-1\/2|\*)$/\1|\3|\2/; t; s/^([^|]*\|[^|]*)\|(.*)/\1|no result|\2/'
}

# True when the game ended on the flag of the side that is not this engine:
# Fairy-Max can overstep a short clock on a loaded machine, which says
# nothing about the engine under test. xboard scores the flag of a side whose
# opponent has nothing left to mate with a draw: "White wins on time but bare
# king".
opponent_flagged() {
    local white=$1 black=$2 reason=$3
    case $reason in
        "White wins on time" | "White wins on time but "*) [[ $black != Tolvarin* ]] ;;
        "Black wins on time" | "Black wins on time but "*) [[ $white != Tolvarin* ]] ;;
        *) false ;;
    esac
}

# check_games PGN GAMES PREFIX: prints each ending after PREFIX; fails unless
# the PGN holds GAMES games, each ended by mate, stalemate or a draw rule.
check_games() {
    local pgn=$1 games=$2 prefix=$3 failed=0 count white black result reason
    local fair='checkmate|mates|stalemate|repetition|fifty|50|insufficient'
    local foul='forfeit|illegal|false|time|crash|exit|resign|abort|stall'
    count=$( (grep -c '^\[Event ' "$pgn" || true) 2>/dev/null)
    if [ "${count:-0}" != "$games" ]; then
        echo "$prefix${count:-0} games in the PGN, $games expected"
        failed=1
    fi
    [ -f "$pgn" ] || return 1
    while IFS='|' read -r white black result reason; do
        if [[ $result =~ ^(1-0|0-1|1/2-1/2)$ ]] && grep -qiE "$fair" <<<"$reason" &&
            ! grep -qiE "$foul" <<<"$reason"; then
            echo "$prefix$result {$reason}"
        elif opponent_flagged "$white" "$black" "$reason"; then
            echo "$prefix$result {$reason} (the opponent's flag: not counted)"
        else
            echo "${prefix}FAULT $result {$reason}"
            failed=1
        fi
    done < <(game_endings "$pgn")
    return $failed
}

# refused_in DEBUG-LOG: true (and prints the first lines) when an engine
# refused a move or a command of xboard's: the two disagree on the game.
refused_in() {
    grep -E '^[0-9]+ <(first |second): Illegal move|^[0-9]+ <first : Error' "$1" 2>/dev/null | head -3 | grep .
}

# use_python_chess: python-chess, from its tarball in ../shared/tools/python-chess
# beside the checkout (or PYTHON_CHESS_DIR), unpacked into $work and put on
# PYTHONPATH; exits 77 (skipped) when python3 or the tarball is missing.
use_python_chess() {
    local dir=${PYTHON_CHESS_DIR:-$(dirname "${BASH_SOURCE[0]}")/../../../shared/tools/python-chess} tarball
    require_tools "python3" python3
    tarball=$(ls "$dir"/python-chess-*.tar.gz 2>/dev/null | head -1)
    if [ -z "$tarball" ]; then
        echo "SKIPPED: no python-chess tarball in $dir (set PYTHON_CHESS_DIR to its folder)"
        exit 77
    fi
    mkdir -p "$work/python-chess" && tar -xzf "$tarball" -C "$work/python-chess" || exit 1
    # Beside it, the checks the tests share (python_chess_checks.py).
    export PYTHONPATH=$work/python-chess:$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)${PYTHONPATH:+:$PYTHONPATH}
}
