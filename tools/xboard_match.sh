#!/usr/bin/env bash
# A match of two engines in xboard with its board on screen (under Xvfb), from
# a file of openings, each opening played with both colours, for the clock
# figures: score, time losses, depth and the share of the clock used
# (tools/match_figures.py reads the PGN). Not a test: the figures depend on
# the machine's load.
#
#   tools/xboard_match.sh FIRST SECOND GAMES OUT_DIR OPENINGS.fen CONTROL...
#
# FIRST and SECOND are engine commands (the same one for self-play); the PGN
# names them "first" and "second". CONTROL is xboard's: `-tc 0:10 -inc 0` for
# sudden death (any -inc makes xboard's clock incremental), `-tc 0:30 -inc
# 0.3`, `-tc 1 -mps 40`. GAMES is at most twice the openings in the file.
# Run it under `taskset -c 0-11`; several at once each get their own display.
set -u
export PATH=$PATH:/usr/games
first=$1 second=$2 games=$3 out=$4 openings=$(realpath "$5")
shift 5
mkdir -p "$out"
out=$(realpath "$out")
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
cd "$out" || exit 1
# Its own home: xboard reads and writes its settings there.
HOME=$out DISPLAY=:$(head -1 display) timeout $((games * 600)) xboard -fcp "$first" -scp "$second" \
    -fn first -sn second -matchMode true -matchGames "$games" -saveGameFile games.pgn -pgnExtendedInfo true \
    -loadPositionFile "$openings" -loadPositionIndex -2 \
    -testClaims true -testLegality true -autoCallFlag true -ponderNextMove false \
    -debug -nameOfDebugFile debug.log -saveSettingsOnExit false -popupExitMessage false "$@" \
    >xboard.out 2>&1
echo "rc=$?" >status
