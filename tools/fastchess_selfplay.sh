#!/usr/bin/env bash
# Self-play of one build under fastchess, the UCI match runner, from a file of
# openings with both colours, for the clock figures: time losses, stalls,
# disconnects, depth and the share of the clock used (tools/match_figures.py
# reads the PGN). Not a test: the figures depend on the machine's load.
#
#   tools/fastchess_selfplay.sh ENGINE TC GAMES OUT_DIR [CONCURRENCY] [OPENINGS.epd]
#
# TC as fastchess takes it (8+0.08, 10+0.1, 1+0.01); GAMES is rounded up to
# an even number (each opening is played with both colours). Run it under
# `taskset -c 0-11` on the shared machine.
set -euo pipefail
engine=$(realpath "$1") tc=$2 games=$3 out=$4 concurrency=${5:-4}
tools=$(dirname "$(realpath "$0")")
openings=$(realpath "${6:-$tools/openings.epd}")
# FASTCHESS names a built runner; otherwise the one built from ../shared/tools.
fastchess=${FASTCHESS:-$("$tools/../../shared/tools/fastchess/build.sh")}
mkdir -p "$out"
out=$(realpath "$out")
cd "$out"  # fastchess saves its state (config.json) here
"$fastchess" -engine cmd="$engine" name=a -engine cmd="$engine" name=b \
    -each tc="$tc" proto=uci -openings file="$openings" format=epd order=sequential \
    -rounds $(((games + 1) / 2)) -repeat -concurrency "$concurrency" -recover \
    -pgnout file="$out/games.pgn" timeleft=true nodes=true \
    -log file="$out/fastchess.log" level=warn >"$out/fastchess.out" 2>&1
python3 "$tools/match_figures.py" --pgn "$out/games.pgn" --tc "$tc"
