#!/usr/bin/env bash
# Whole games in xboard with the engine in UCI mode: xboard runs it through
# Debian's polyglot adapter (-fUCI), headless under Xvfb, against Fairy-Max.
# Passes only when every game ends by mate, stalemate or a draw rule, with no
# forfeit, illegal move or crash, and the engine answered in UCI throughout.
#
#   polyglot_match.sh ENGINE [GAMES [TIME-CONTROL-OPTIONS...]]
#
# GAMES is 4 unless given; the control is 0:03 + 0.3 s unless options such as
# "-tc 0:15 -inc 1" follow (polyglot passes on whole seconds of increment
# only: 0.3 s reaches the engine as sudden death). xboard sets the engine's
# Move Overhead to 100 ms through polyglot, so that at these clocks the engine
# thinks rather than answering at depth 1; its clock still keeps what the
# front end really charges per move, as the engine learns it.
#
# With PONDER=true both sides think on the other's time (-ponderNextMove
# true): polyglot then searches the expected reply with "go ... ponder", and the
# test also asks that it did, and that every one of those ended with a
# "ponderhit" or a "stop" and its bestmove.
#
# Exits 0 on a pass, 1 on a failure, 77 (skipped) when polyglot, xboard, Xvfb
# or Fairy-Max is not installed. KEEP=1 keeps the work folder, with xboard's
# debug log and polyglot's log of the UCI side. LIMIT=SECONDS overrides the
# time the whole match may take (a minute a game, and one more).
set -u

engine=$(realpath "$1")
games=${2:-4}
ponder=${PONDER:-false}
shift $(($# < 2 ? $# : 2))
[ $# -gt 0 ] || set -- -tc 0:03 -inc 0.3
source "$(dirname "$0")/lib.sh"
require_tools "polyglot, xboard, xvfb, xauth and fairymax" polyglot xboard Xvfb fairymax setarch
if ! start_display "$work"; then
    echo "Xvfb did not start"
    exit 1
fi

# xboard starts polyglot as its adapter command, which starts the engine and
# speaks UCI to it; polyglot's log shows that side. Its own home: xboard and
# polyglot read and write their settings there. Fairy-Max 5.0b can segfault
# with address-space randomisation on.
limit=${LIMIT:-$((games * 60 + 60))}  # seconds for the whole match
(
    cd "$work" || exit 1
    HOME=$work DISPLAY=:$(head -1 display) timeout "$limit" xboard -fcp "$engine" -fUCI \
        -adapterCommand "polyglot -noini -log true -lf $work/polyglot.log -ec \"%fcp\" -ed \"%fd\"" \
        -firstOptions "Move Overhead=100" -scp "setarch -R fairymax" -matchGames "$games" -saveGameFile games.pgn \
        -testClaims true -testLegality true -autoCallFlag true -ponderNextMove "$ponder" \
        -debug -nameOfDebugFile debug.log -saveSettingsOnExit false -popupExitMessage false -noGUI \
        "$@" >xboard.out 2>&1
)
status=$?

failed=0
if [ "$status" != 0 ]; then
    echo "xboard ended with $status (124: timed out)"
    failed=1
fi
check_games "$work/games.pgn" "$games" "" || failed=1
# The UCI side, from polyglot's log: the handshake came, every search ended
# with a bestmove, and the engine never complained about a command.
log="$work/polyglot.log"
if ! grep -q 'Engine->Adapter: uciok' "$log" 2>/dev/null; then
    echo "no uciok in polyglot's log"
    failed=1
fi
gos=$( (grep -c 'Adapter->Engine: go' "$log" || true) 2>/dev/null)
bestmoves=$( (grep -c 'Engine->Adapter: bestmove' "$log" || true) 2>/dev/null)
echo "polyglot sent ${gos:-0} go commands; the engine answered ${bestmoves:-0} bestmove lines"
if [ "${gos:-0}" = 0 ] || [ "${gos:-0}" != "${bestmoves:-0}" ]; then failed=1; fi
if ! grep -q 'Adapter->Engine: setoption name Move Overhead value 100' "$log" 2>/dev/null; then
    echo "polyglot did not pass on the Move Overhead option"
    failed=1
fi
if [ "$ponder" = true ]; then
    ponders=$( (grep -cE 'Adapter->Engine: go( .*)? ponder' "$log" || true) 2>/dev/null)
    ends=$( (grep -cE 'Adapter->Engine: (ponderhit|stop)$' "$log" || true) 2>/dev/null)
    echo "polyglot sent ${ponders:-0} go ponder commands, and ${ends:-0} ponderhit or stop"
    if [ "${ponders:-0}" = 0 ] || [ "${ends:-0}" -lt "${ponders:-0}" ]; then failed=1; fi
fi
# polyglot passes on xboard's memory as Hash, which the engine takes and says
# changes nothing: that notice is no refusal.
if grep -E 'Engine->Adapter: (info string|bestmove 0000)' "$log" | grep -v ' has no effect: ' | head -3 | grep .; then
    echo "the engine refused a command or gave no move"
    failed=1
fi
if refused_in "$work/debug.log"; then
    echo "xboard's debug log shows a refused move or command"
    failed=1
fi
if [ $failed = 0 ]; then echo "PASSED: every game ended by mate, stalemate or a draw rule"; else KEEP=1; fi
exit $failed
