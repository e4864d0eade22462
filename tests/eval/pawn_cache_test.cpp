#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "eval/pawn_cache.h"
#include "support/test_support.h"

namespace {

bool sameTerms(const PawnStructure& a, const PawnStructure& b) {
    for (int i = 0; i < 10; ++i) {
        if (a.pawnRowWhite[i] != b.pawnRowWhite[i] || a.pawnRowBlack[i] != b.pawnRowBlack[i]) return false;
    }
    for (int c = WHITE; c <= BLACK; ++c) {
        if (a.middlegamePawns[c] != b.middlegamePawns[c] || a.endgamePawns[c] != b.endgamePawns[c] ||
            a.pawnlessFiles[c] != b.pawnlessFiles[c])
            return false;
        for (int wing = NO_WING; wing <= KING_WING; ++wing) {
            if (a.shelter[c][wing] != b.shelter[c][wing]) return false;
        }
    }
    return true;
}

TEST(PawnCache, PlacementsSharingOneSlotAndOneColourStayApart) {
    // Two slots, so the placements below keep landing on the same slot. Each
    // pair shares the white or the black set with the one before it.
    const uint64_t a = 0x00FF000000000000ull;  // rank 2
    const uint64_t b = 0x0000FF0000000000ull;  // rank 3
    const uint64_t c = 0x000000000000FF00ull;  // rank 7
    const uint64_t d = 0x0000000000FF0000ull;  // rank 6
    const std::pair<uint64_t, uint64_t> placements[] = {{a, c}, {a, d}, {b, d}, {b, c}, {a, c}, {0, 0}, {a, 0}, {0, c}};
    PawnCache cache(1);
    for (int round = 0; round < 2; ++round) {
        for (const auto& [white, black] : placements) {
            const PawnStructure& entry = cache.probe(white, black);
            EXPECT_EQ(entry.whitePawns, white);
            EXPECT_EQ(entry.blackPawns, black);
            EXPECT_TRUE(sameTerms(entry, pawnStructureOf(white, black))) << std::hex << white << " " << black;
        }
    }
}

// Walks the legal move tree and scores every node twice: with the cache the
// walk has filled, kept small so that placements keep replacing each other,
// and with a freshly cleared one. Piece moves keep both pawn sets, so most
// nodes meet a placement already seen with other pieces around it.
class CachedAgainstFresh {
public:
    explicit CachedAgainstFresh(Board& board) : p(board.position), cache(board.searcher.pawnCache) {}

    void walk(int depth) {
        p.generateMoves();
        check();
        if (depth == 0) return;
        const int ply = p.searchPly;
        for (int i = p.firstMove[ply]; i < p.firstMove[ply + 1]; ++i) {
            if (!p.makeMove(p.moveStack[i])) continue;
            walk(depth - 1);
            p.takeBack();
        }
    }

    int nodes = 0;
    // Pawn placements met with more than one arrangement of the other pieces.
    int sharedPlacements() const {
        int n = 0;
        for (const auto& [pawns, others] : arrangements) n += others.size() > 1;
        return n;
    }

private:
    Position& p;
    PawnCache& cache;  // the one evaluate uses
    PawnCache walkCache{6};
    PawnCache freshCache{1};
    std::map<std::pair<uint64_t, uint64_t>, std::set<uint64_t>> arrangements;

    void check() {
        ++nodes;
        const PieceLists& lists = p.pieceLists;
        arrangements[{lists.sets[WHITE][PAWN], lists.sets[BLACK][PAWN]}].insert(lists.all());
        std::swap(cache, walkCache);
        const int cached = p.evaluate();
        int8_t rows[20];
        std::copy(p.pawnRowWhite, p.pawnRowWhite + 10, rows);
        std::copy(p.pawnRowBlack, p.pawnRowBlack + 10, rows + 10);
        std::swap(cache, walkCache);

        freshCache.clear();
        std::swap(cache, freshCache);
        const int fresh = p.evaluate();
        std::swap(cache, freshCache);

        ASSERT_EQ(cached, fresh) << "node " << nodes;
        ASSERT_TRUE(std::equal(rows, rows + 10, p.pawnRowWhite)) << "node " << nodes;
        ASSERT_TRUE(std::equal(rows + 10, rows + 20, p.pawnRowBlack)) << "node " << nodes;
    }
};

TEST(PawnCache, CachedEvaluationEqualsFreshOneOverSearchTrees) {
    const std::pair<const char*, int> roots[] = {
        // Middlegame with both castlings, en passant and pawns meeting.
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3},
        // Promotions and captures that change both pawn sets.
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3},
        // Endgame formula: rook and pawns, kings off the back rank.
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4},
        // Castled kings behind their shelters, rooks on open files.
        {"1r3rk1/p4ppp/2p5/8/8/2P5/P4PPP/1R3RK1 w - - 0 1", 3},
    };
    for (const auto& [fen, depth] : roots) {
        auto board = boardFromFen(fen);
        CachedAgainstFresh walker(*board);
        walker.walk(depth);
        EXPECT_GT(walker.sharedPlacements(), 100) << fen;
    }
}

}  // namespace
