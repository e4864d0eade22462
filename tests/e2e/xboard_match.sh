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
source "$(dirname "$0")/lib.sh"
require_tools "xboard, xvfb, xauth and fairymax" xboard Xvfb fairymax setarch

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

# check NAME GAMES: prints each ending; returns non-zero on any fault.
check() {
    local name=$1 games=$2 dir="$work/$1" failed=0
    if [ "$(cat "$dir/status")" != "rc=0" ]; then
        echo "$name: xboard ended with $(cat "$dir/status") (124: timed out)"
        failed=1
    fi
    check_games "$dir/games.pgn" "$games" "$name: " || failed=1
    if refused_in "$dir/debug.log"; then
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
