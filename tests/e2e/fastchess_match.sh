#!/usr/bin/env bash
# The engine under fastchess, the UCI match runner that engine testing
# frameworks play their games through: its protocol checks (--compliance)
# with the default options, then a short self-play match from a few
# openings, each with both colours, which must end with no game lost on
# time, stalled, abandoned (a disconnect) or ended by an illegal move.
#
#   fastchess_match.sh ENGINE FASTCHESS_SOURCE_DIR
#
# FASTCHESS_SOURCE_DIR holds the runner's source tarball and build.sh, which
# builds it once into a cache folder. Exits 0 on a pass, 1 on a failure, 77
# (skipped) when the folder, make or a C++ compiler is missing. KEEP=1 keeps
# the work folder.
set -u

engine=$(realpath "$1")
source_dir=$2
source "$(dirname "$0")/lib.sh"
if [ ! -x "$source_dir/build.sh" ]; then
    echo "SKIPPED: no fastchess source folder at $source_dir"
    exit 77
fi
require_tools "make and g++" make
if ! command -v g++ >/dev/null && ! command -v clang++ >/dev/null; then
    echo "SKIPPED: no C++ compiler (g++ or clang++) to build fastchess"
    exit 77
fi
if ! fastchess=$("$source_dir/build.sh"); then
    echo "FAILED: fastchess did not build"
    exit 1
fi

status=0
echo "== $fastchess --compliance $engine"
# In the work folder: fastchess writes its settings (config.json) where it runs.
if ! (cd "$work" && "$fastchess" --compliance "$engine") >"$work/compliance.out" 2>&1; then
    grep -v 'Passed' "$work/compliance.out" | sed 's/\x1b\[[0-9;]*m//g'
    echo "FAILED: the compliance checks"
    status=1
fi

# Openings with both sides' pieces out and an even game.
cat >"$work/openings.epd" <<'EOF'
r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq -
rnbqkb1r/pp3ppp/3ppn2/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq -
rnbqk2r/ppp1bppp/4pn2/3p4/2PP4/2N2N2/PP2PPPP/R1BQKB1R w KQkq -
rn1qkbnr/pp2pppp/2p5/3pPb2/3P4/8/PPP2PPP/RNBQKBNR w KQkq -
r1bqkbnr/pp1ppp1p/2n3p1/2p5/2P5/2N3P1/PP1PPP1P/R1BQKBNR w KQkq -
EOF
games=20
echo "== $games self-play games at 2 + 0.02 s, two at a time"
(
    cd "$work" || exit 1
    "$fastchess" -engine cmd="$engine" name=first -engine cmd="$engine" name=second \
        -each tc=2+0.02 proto=uci -openings file=openings.epd format=epd order=sequential \
        -rounds $((games / 2)) -repeat -concurrency 2 -pgnout file=games.pgn >match.out 2>&1
) || { echo "FAILED: fastchess ended with an error"; tail -5 "$work/match.out"; status=1; }

played=$(grep -c '^\[Event ' "$work/games.pgn" 2>/dev/null || true)
if [ "${played:-0}" != "$games" ]; then
    echo "FAILED: ${played:-0} games in the PGN, $games expected"
    status=1
fi
# fastchess names how each game ended: "normal" (mate or a draw rule),
# "time forfeit", "abandoned" (a stall or a disconnect), "illegal move".
grep -h '^\[Termination ' "$work/games.pgn" 2>/dev/null | sort | uniq -c
if grep -q '^\[Termination "[^n]' "$work/games.pgn" 2>/dev/null; then
    grep -h '^Finished game' "$work/match.out" | grep -viE 'mates|draw|stalemate|repetition|insufficient|fifty'
    echo "FAILED: a game ended by time, stall, disconnect or illegal move"
    status=1
fi
grep -E '^(Games|Elo):' "$work/match.out"
if [ $status = 0 ]; then echo "PASSED: compliance and $games games with no fault"; else KEEP=1; fi
exit $status
