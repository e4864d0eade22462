#include "position/perft.h"

#include "position/position.h"

namespace {

// The legal moves of the list just generated at this node, counted without
// making them. The moves of the king and from the guard's unsafe squares,
// castling, en passant, a capture of the enemy king (possible after a set-up,
// and refused whatever it exposes) and, in check, a move to none of the
// guard's targets are tested one by one; the rest count as they stand.
int64_t countLegalMoves(Position& p) {
    const int end = p.firstMove[p.searchPly + 1];
    const Move* moves = p.moveStack.data();
    const KingGuard guard = p.kingGuard();
    const Bitboard testedFrom = guard.unsafe | p.pieceLists.sets[p.sideToMove][KING];
    const Bitboard testedTo = p.pieceLists.sets[p.opponent][KING] | ~guard.targets;
    int64_t legal = 0;
    for (int i = p.firstMove[p.searchPly]; i < end; ++i) {
        const Move& move = moves[i];
        const bool tested = ((testedFrom >> move.from) | (testedTo >> move.to)) & 1;
        if (tested || (move.bits & (BIT_CASTLE | BIT_EN_PASSANT))) legal += p.isLegal(move);
        else ++legal;
    }
    return legal;
}

}  // namespace

// Inner plies make their moves with the search's king guard.
int64_t perft(Position& position, int depth) {
    if (depth == 0) return 1;
    position.generateMoves();
    if (depth == 1) return countLegalMoves(position);
    const int ply = position.searchPly;
    const int end = position.firstMove[ply + 1];
    const KingGuard guard = position.kingGuard();
    int64_t nodes = 0;
    for (int i = position.firstMove[ply]; i < end; ++i) {
        if (!position.makeMove(position.moveStack[i], guard.unsafe, guard.targets)) continue;
        nodes += perft(position, depth - 1);
        position.takeBack();
    }
    return nodes;
}

std::vector<std::pair<std::string, int64_t>> perftDivide(Position& position, int depth) {
    std::vector<std::pair<std::string, int64_t>> counts;
    if (depth < 1) return counts;
    position.generateMoves();
    const int ply = position.searchPly;
    for (int i = position.firstMove[ply]; i < position.firstMove[ply + 1]; ++i) {
        const Move move = position.moveStack[i];
        if (!position.makeMove(move)) continue;
        counts.emplace_back(move.toText(), perft(position, depth - 1));
        position.takeBack();
    }
    return counts;
}
