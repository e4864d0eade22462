#!/usr/bin/env bash
# python-chess plays the engine over xboard, as the tools built on it do:
# play() from a mated and from a stalemated position returns no move and
# raises nothing, the engine then plays a new game, and no play() logs a
# warning (such as "Unexpected engine output" for an unknown command).
#
#   python_chess_play.sh ENGINE
#
# Exits 0 on a pass, 1 on a failure, 77 (skipped) without python3 or the
# python-chess tarball (lib.sh, use_python_chess).
set -u

engine=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
use_python_chess

# A minute at most: an engine that never answers a play() leaves python-chess
# waiting for good when the limit is a depth.
timeout 60 python3 - "$engine" <<'PY'
import sys

import chess
import chess.engine
from python_chess_checks import Checks

checks = Checks()
check = checks.check

engine = chess.engine.SimpleEngine.popen_xboard(sys.argv[1], timeout=10)
try:
    for name, fen in [("mated", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1"),
                      ("stalemated", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1")]:
        result = engine.play(chess.Board(fen), chess.engine.Limit(depth=3))
        check(result.move is None, f"play from a {name} position returns no move")

    board = chess.Board()
    limits = [chess.engine.Limit(depth=3), chess.engine.Limit(white_clock=5, black_clock=5)]
    for ply in range(8):
        result = engine.play(board, limits[ply % 2], info=chess.engine.INFO_ALL)
        if result.move is None or result.move not in board.legal_moves:
            check(False, f"a legal move at ply {ply + 1}, not {result.move}")
            break
        board.push(result.move)
    else:
        check(True, "eight moves of a new game: " + " ".join(m.uci() for m in board.move_stack))
finally:
    engine.quit()

checks.finish()
PY
status=$?
[ $status = 124 ] && echo "FAILED: python-chess still waited for the engine after a minute"
exit $((status == 0 ? 0 : 1))
