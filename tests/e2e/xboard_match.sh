#!/usr/bin/env bash
# Whole matches in xboard, headless under Xvfb: the engine against itself and
# against Fairy-Max, from the start position and from an endgame, at fast
# controls that bring the clocks low. Passes only when every game ends by
# mate, stalemate or a draw rule and each PGN holds all its games.
#
#   xboard_match.sh ENGINE
#
# Exits 0 on a pass, 1 on a failure, 77 (skipped) when xboard, Xvfb or
# Fairy-Max is not installed. KEEP=1 keeps the work folder.
set -u

engine=$(realpath "$1")
export PATH=$PATH:/usr/games
for tool in xboard Xvfb fairymax setarch; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed (.ci/run installs xboard, xvfb, xauth and fairymax)"
        exit 77
    fi
done

work=$(mktemp -d)
cleanup() {
    jobs -p | xargs -r kill 2>/dev/null
    cat "$work"/*/xvfb.pid 2>/dev/null | xargs -r kill 2>/dev/null
    if [ "${KEEP:-0}" = 1 ]; then echo "work folder: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# Not a fixed number: other servers may hold any display.
start_display() {
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$1/display" >"$1/xvfb.log" 2>&1 &
    echo $! >"$1/xvfb.pid"
    for _ in $(seq 100); do
        [ -s "$1/display" ] && return 0
        sleep 0.1
    done
    return 1
}

# match NAME GAMES SECOND-ENGINE XBOARD-OPTIONS...
# Fairy-Max 5.0b can segfault with address-space randomisation on.
match() {
    local name=$1 games=$2 second=$3 dir="$work/$1"
    shift 3
    mkdir -p "$dir"
    if ! start_display "$dir"; then
        echo "$name: Xvfb did not start"
        return 1
    fi
    (
        cd "$dir" || exit 1
        # Its own home: xboard reads and writes its settings there.
        HOME=$dir DISPLAY=:$(head -1 display) timeout 300 xboard -fcp "$engine" -scp "$second" \
            -matchGames "$games" -saveGameFile games.pgn -testClaims true -testLegality true \
            -autoCallFlag true -ponderNextMove false -debug -nameOfDebugFile debug.log \
            -saveSettingsOnExit false -popupExitMessage false -noGUI "$@" >xboard.out 2>&1
    )
    echo "rc=$?" >"$dir/status"
    kill "$(cat "$dir/xvfb.pid")" 2>/dev/null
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
# nothing about the engine under test.
opponent_flagged() {
    local white=$1 black=$2 reason=$3
    case $reason in
        "White wins on time") [[ $black != Tolvarin* ]] ;;
        "Black wins on time") [[ $white != Tolvarin* ]] ;;
        *) false ;;
    esac
}

# check NAME GAMES: prints each ending; returns non-zero on any fault.
check() {
    local name=$1 games=$2 dir="$work/$1" failed=0 count
    local fair='checkmate|mates|stalemate|repetition|fifty|50|insufficient'
    local foul='forfeit|illegal|false|time|crash|exit|resign|abort|stall'
    if [ "$(cat "$dir/status")" != "rc=0" ]; then
        echo "$name: xboard ended with $(cat "$dir/status") (124: timed out)"
        failed=1
    fi
    count=$( (grep -c '^\[Event ' "$dir/games.pgn" || true) 2>/dev/null)
    if [ "${count:-0}" != "$games" ]; then
        echo "$name: ${count:-0} games in the PGN, $games expected"
        failed=1
    fi
    if [ -f "$dir/games.pgn" ]; then
        while IFS='|' read -r white black result reason; do
            if [[ $result =~ ^(1-0|0-1|1/2-1/2)$ ]] && grep -qiE "$fair" <<<"$reason" &&
                ! grep -qiE "$foul" <<<"$reason"; then
                echo "$name: $result {$reason}"
            elif opponent_flagged "$white" "$black" "$reason"; then
                echo "$name: $result {$reason} (the opponent's flag: not counted)"
            else
                echo "$name: FAULT $result {$reason}"
                failed=1
            fi
        done < <(game_endings "$dir/games.pgn")
    fi
    # An engine refusing a move of xboard's means the two disagree on the game.
    if grep -E '^[0-9]+ <(first |second): Illegal move|^[0-9]+ <first : Error' "$dir/debug.log" 2>/dev/null |
        head -3 | grep .; then
        echo "$name: the engine refused a move or a command"
        failed=1
    fi
    return $failed
}

# A pawn endgame: promotions, mates with a new queen, the fifty-move rule.
echo '8/ppp2k2/8/8/8/8/PPP2K2/8 w - - 0 1' >"$work/endgame.fen"

# Every control refills the clock (an increment, or a new control every 20
# moves): under sudden death a long game drains any clock by the few ms that
# each move costs however fast it is played. xboard takes any -inc, even 0, as
# an incremental clock and then ignores -mps. Fairy-Max plays on increments
# only: near the end of a control it can spend nearly all of a short clock.
echo "xboard matches in $work"
match self 2 "$engine" -tc 0:04 -mps 20 &
match fairymax 2 "setarch -R fairymax" -tc 0:03 -inc 0.3 &
match endgame 2 "setarch -R fairymax" -tc 0:02 -inc 0.3 \
    -loadPositionFile "$work/endgame.fen" -loadPositionIndex 1 &
match endgame_self 2 "$engine" -tc 0:02 -mps 10 \
    -loadPositionFile "$work/endgame.fen" -loadPositionIndex 1 &
wait

status=0
check self 2 || status=1
check fairymax 2 || status=1
check endgame 2 || status=1
check endgame_self 2 || status=1
if [ $status = 0 ]; then echo "PASSED: every game ended by mate, stalemate or a draw rule"; else KEEP=1; fi
exit $status
