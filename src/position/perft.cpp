#include "position/perft.h"

#include "position/position.h"

// The last ply counts its legal moves without making them.
int64_t perft(Position& position, int depth) {
    if (depth == 0) return 1;
    position.generateMoves();
    const int ply = position.searchPly;
    const int end = position.firstMove[ply + 1];
    int64_t nodes = 0;
    for (int i = position.firstMove[ply]; i < end; ++i) {
        const Move& move = position.moveStack[i];
        if (depth == 1) {
            nodes += position.isLegal(move);
        } else if (position.makeMove(move)) {
            nodes += perft(position, depth - 1);
            position.takeBack();
        }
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
