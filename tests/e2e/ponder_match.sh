#!/usr/bin/env bash
# Pondering in a whole match in xboard, headless under Xvfb: the engine
# against Fairy-Max, both thinking on the other's time (-ponderNextMove
# true). Passes only when every game ends by mate, stalemate or a draw rule,
# the engine refused nothing, and it pondered (tools/ponder_hits.py reads
# xboard's debug log).
#
#   ponder_match.sh ENGINE [GAMES]
#
# Exits 0 on a pass, 1 on a failure, 77 (skipped) when xboard, Xvfb,
# Fairy-Max or python3 is not installed. KEEP=1 keeps the work folder.
set -u

engine=$(realpath "$1")
games=${2:-2}
tools=$(dirname "$0")/../../tools
source "$(dirname "$0")/lib.sh"
require_tools "xboard, xvfb, xauth and fairymax" xboard Xvfb fairymax setarch python3
if ! start_display "$work"; then
    echo "Xvfb did not start"
    exit 1
fi

# Fairy-Max 5.0b can segfault with address-space randomisation on.
(
    cd "$work" || exit 1
    HOME=$work DISPLAY=:$(head -1 display) timeout $((games * 60 + 60)) xboard -fcp "$engine" \
        -scp "setarch -R fairymax" -matchGames "$games" -saveGameFile games.pgn -testClaims true \
        -testLegality true -autoCallFlag true -ponderNextMove true -debug -nameOfDebugFile debug.log \
        -saveSettingsOnExit false -popupExitMessage false -noGUI -tc 0:03 -inc 0.3 >xboard.out 2>&1
)
status=$?

failed=0
if [ "$status" != 0 ]; then
    echo "xboard ended with $status (124: timed out)"
    failed=1
fi
check_games "$work/games.pgn" "$games" "" || failed=1
if refused_in "$work/debug.log"; then
    echo "the engine refused a move or a command"
    failed=1
fi
python3 "$tools/ponder_hits.py" "$work/debug.log" first || failed=1
if [ $failed = 0 ]; then echo "PASSED: every game ended by mate, stalemate or a draw rule, with pondering"; else KEEP=1; fi
exit $failed
