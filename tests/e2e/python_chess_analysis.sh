#!/usr/bin/env bash
# python-chess analyses with the engine, as analysis scripts and bots built on
# it do. Over UCI: analyse(..., multipv=3) gives three lines with three
# different first moves, best first; root_moves keeps the search to the
# moves given; and analyse after 1.e4, a book position, gives a score and a
# principal variation. Over xboard python-chess takes neither multipv= nor
# configure({"MultiPV": 3}) ("automatically managed"), so the option line
# goes out through its protocol object, as a tool would send it: every depth
# of analysis() then comes as three lines with three different first moves;
# root_moves (exclude all, then include) keeps to its moves, and 1.e4 is
# analysed too. Nothing may be logged but python-chess's own notice of
# the engine's stat01 answer to the "." that it sends before "exit".
#
#   python_chess_analysis.sh ENGINE
#
# Exits 0 on a pass, 1 on a failure, 77 (skipped) without python3 or the
# python-chess tarball (lib.sh, use_python_chess).
set -u

engine=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
use_python_chess

timeout 60 python3 - "$engine" <<'PY'
import sys

import chess
import chess.engine
from python_chess_checks import Checks

checks = Checks(ignored=["Unexpected engine output: 'stat01: "])
check = checks.check


def first_moves(lines):
    return [line["pv"][0].uci() for line in lines if line.get("pv")]


middlegame = chess.Board("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1")
after_e4 = chess.Board()
after_e4.push_uci("e2e4")
chosen = [chess.Move.from_uci("a2a3"), chess.Move.from_uci("g2g3")]

engine = chess.engine.SimpleEngine.popen_uci(sys.argv[1], timeout=10)
try:
    lines = engine.analyse(middlegame, chess.engine.Limit(depth=4), multipv=3)
    moves = first_moves(lines)
    scores = [line["score"].relative.score(mate_score=100000) for line in lines if "score" in line]
    check(len(set(moves)) == 3 and [line.get("multipv") for line in lines] == [1, 2, 3],
          f"UCI: three lines with different first moves: {moves}")
    check(len(scores) == 3 and scores == sorted(scores, reverse=True), f"UCI: best line first: {scores}")
    line = engine.analyse(middlegame, chess.engine.Limit(depth=3), root_moves=chosen)
    check(line["pv"][0] in chosen, f"UCI: root_moves keeps to a2a3 and g2g3: {line['pv'][0]}")
    book = engine.analyse(after_e4, chess.engine.Limit(depth=4))
    check("score" in book and len(book.get("pv", [])) > 0 and book.get("depth") == 4,
          f"UCI: 1.e4 analysed: depth {book.get('depth')}, score {book.get('score')}, pv {book.get('pv')}")
finally:
    engine.quit()

engine = chess.engine.SimpleEngine.popen_xboard(sys.argv[1], timeout=10)
try:
    check("MultiPV" in engine.options, "xboard: the MultiPV option is offered")
    engine.protocol.loop.call_soon_threadsafe(engine.protocol.send_line, "option MultiPV=3")
    by_depth = {}
    with engine.analysis(middlegame, chess.engine.Limit(depth=4)) as analysis:
        for info in analysis:
            if info.get("pv"):
                by_depth.setdefault(info["depth"], []).append(info["pv"][0].uci())
    complete = {depth: moves for depth, moves in by_depth.items() if depth < 4}
    check(sorted(complete) == [1, 2, 3] and all(len(set(m)) == 3 == len(m) for m in complete.values()),
          f"xboard: three lines with different first moves at depths 1 to 3: {by_depth}")
    line = engine.analyse(middlegame, chess.engine.Limit(depth=3), root_moves=chosen)
    check(line["pv"][0] in chosen, f"xboard: root_moves keeps to a2a3 and g2g3: {line['pv'][0]}")
    book = engine.analyse(after_e4, chess.engine.Limit(depth=4))
    check("score" in book and len(book.get("pv", [])) > 0, f"xboard: 1.e4 analysed: {book.get('score')}")
finally:
    engine.quit()

checks.finish("nothing else logged")
PY
status=$?
[ $status = 124 ] && echo "FAILED: python-chess still waited for the engine after a minute"
exit $((status == 0 ? 0 : 1))
