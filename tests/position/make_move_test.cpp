#include <algorithm>
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

int indexOf(const Position& p, std::string_view text) {
    for (int i = p.firstMove[p.searchPly]; i < p.firstMove[p.searchPly + 1]; ++i) {
        if (p.moveStack[i].toText() == text) return i;
    }
    return -1;
}

// Makes a root move by its text; the test fails if it is not generated.
bool make(Position& p, std::string_view text) {
    int i = indexOf(p, text);
    EXPECT_GE(i, 0) << text;
    return i >= 0 && p.makeMove(p.moveStack[i]);
}

std::vector<int> listOf(const Position& p, int c, int type) {
    std::vector<int> squares;
    for (int i = 0; i < p.pieceLists.count(c, type); ++i) squares.push_back(p.pieceLists.squareAt(c, type, i));
    return squares;
}

TEST(MakeMove, SetsEnPassantFiftyCountAndRights) {
    auto board = startBoard();
    Position& p = board->position;
    ASSERT_TRUE(make(p, "e2e4"));
    EXPECT_EQ(p.epSquare, 44);
    EXPECT_EQ(p.fiftyCount, 0);
    EXPECT_EQ(p.castleRights, 15);
    EXPECT_EQ(p.sideToMove, BLACK);
    EXPECT_EQ(p.gamePly, 1);
    EXPECT_EQ(p.searchPly, 1);
    p.takeBack();
    ASSERT_TRUE(make(p, "g1f3"));
    EXPECT_EQ(p.epSquare, -1);
    EXPECT_EQ(p.fiftyCount, 1);
}

// "white" and "black" keep the count while they forget the history, so a long
// session of reversible moves takes it past 16 bits. Both take-back paths:
// the inline one (a knight move, a capture) and the full one (castling).
TEST(MakeMove, TakeBackRestoresAFiftyCountBeyond16Bits) {
    const char* const castlingFen = "4k3/8/8/8/8/8/8/4K2R w K - 0 1";
    const char* const captureFen = "4k3/8/8/8/8/5p2/8/4K1N1 w - - 0 1";
    const struct {
        const char* fen;  // nullptr: the start position
        const char* move;
        int after;  // -1: one more than before
    } moves[] = {{nullptr, "g1f3", -1}, {captureFen, "g1f3", 0}, {castlingFen, "e1g1", -1}};
    for (const int count : {32767, 32768, 40000, 65536}) {
        for (const auto& m : moves) {
            auto board = m.fen ? boardFromFen(m.fen) : startBoard();
            Position& p = board->position;
            p.fiftyCount = count;
            ASSERT_TRUE(make(p, m.move)) << m.move;
            EXPECT_EQ(p.fiftyCount, m.after < 0 ? count + 1 : m.after) << m.move << " at " << count;
            p.takeBack();
            EXPECT_EQ(p.fiftyCount, count) << m.move << " at " << count;
        }
    }
}

TEST(MakeMove, CastleMaskDropsRights) {
    struct Case {
        const char* fen;
        const char* move;
        int rights;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1f1", 12},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h8", 10},  // the capture on h8 drops black's king side too
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a2", 13},
    };
    for (const Case& c : cases) {
        auto board = boardFromFen(c.fen);
        ASSERT_TRUE(make(board->position, c.move)) << c.move;
        EXPECT_EQ(board->position.castleRights, c.rights) << c.move;
    }
}

TEST(MakeMove, CastlingRefusalsLeaveThePositionUntouched) {
    struct Case {
        const char* fen;
        const char* move;
        bool legal;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true},
        {"4k3/8/8/8/8/8/8/4K1NR w K - 0 1", "e1g1", false},  // g1 occupied
        {"4k3/4r3/8/8/8/8/8/4K2R w K - 0 1", "e1g1", false}, // in check
        {"4k3/5r2/8/8/8/8/8/4K2R w K - 0 1", "e1g1", false}, // f1 attacked
        {"4k3/6r1/8/8/8/8/8/4K2R w K - 0 1", "e1g1", false}, // g1 attacked
        {"4k3/1r6/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", true},  // only b1 attacked
        {"4k3/3r4/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", false}, // d1 attacked
        {"4k3/8/8/8/8/8/8/RN2K3 w Q - 0 1", "e1c1", false},  // b1 occupied
        {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "e8c8", true},
    };
    for (const Case& c : cases) {
        auto board = boardFromFen(c.fen);
        Position& p = board->position;
        std::array<int, 64> before;
        std::copy(std::begin(p.piece), std::end(p.piece), before.begin());
        const bool castledBefore = p.sideToMove == WHITE ? p.whiteCastled : p.blackCastled;
        EXPECT_EQ(make(p, c.move), c.legal) << c.fen;
        if (!c.legal) {
            EXPECT_TRUE(std::equal(before.begin(), before.end(), p.piece)) << c.fen;
            EXPECT_EQ(p.gamePly, 0);
            EXPECT_EQ(p.sideToMove == WHITE ? p.whiteCastled : p.blackCastled, castledBefore) << c.fen;
        }
        EXPECT_TRUE(p.isConsistent()) << c.fen;
    }
}

TEST(MakeMove, CastledFlagsBelongToTheCastlingSide) {
    auto board = boardFromFen("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    Position& p = board->position;
    ASSERT_TRUE(p.blackCastled);  // black has no right left after set-up
    ASSERT_TRUE(make(p, "e1g1"));
    EXPECT_TRUE(p.whiteCastled);
    EXPECT_EQ(p.piece[61], ROOK);
    EXPECT_EQ(p.piece[63], EMPTY);
    p.takeBack();
    EXPECT_FALSE(p.whiteCastled);
    EXPECT_TRUE(p.blackCastled);
    EXPECT_EQ(p.piece[63], ROOK);
    EXPECT_EQ(p.piece[61], EMPTY);
}

TEST(MakeMove, TakeBackOfACaptureReordersTheVictimsList) {
    auto board = boardFromFen("4k3/8/8/8/8/8/3r4/r3K2r w - - 0 1");
    Position& p = board->position;
    ASSERT_EQ(listOf(p, BLACK, ROOK), (std::vector<int>{51, 56, 63}));
    ASSERT_TRUE(make(p, "e1d2"));
    p.takeBack();
    EXPECT_EQ(listOf(p, BLACK, ROOK), (std::vector<int>{63, 56, 51}));
    EXPECT_TRUE(p.isConsistent());
}

TEST(MakeMove, EnPassantAndPromotion) {
    auto ep = boardFromFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    Position& p = ep->position;
    ASSERT_TRUE(make(p, "e5d6"));
    EXPECT_EQ(p.piece[27], EMPTY);
    EXPECT_EQ(p.pieceLists.count(BLACK, PAWN), 0);
    p.takeBack();
    EXPECT_EQ(p.piece[27], PAWN);
    EXPECT_EQ(p.color[27], BLACK);
    EXPECT_EQ(listOf(p, BLACK, PAWN), std::vector<int>{27});

    auto promo = boardFromFen("k7/4P3/8/8/8/8/8/1N2K3 w - - 0 1");
    Position& q = promo->position;
    ASSERT_TRUE(make(q, "e7e8n"));
    EXPECT_TRUE(listOf(q, WHITE, PAWN).empty());
    EXPECT_EQ(listOf(q, WHITE, KNIGHT), (std::vector<int>{57, 4}));
    q.takeBack();
    EXPECT_EQ(listOf(q, WHITE, PAWN), std::vector<int>{12});
    EXPECT_EQ(listOf(q, WHITE, KNIGHT), std::vector<int>{57});
    EXPECT_EQ(q.piece[12], PAWN);
    EXPECT_EQ(q.piece[4], EMPTY);
}

TEST(MakeMove, RefusesMovesIntoCheckAndKingCaptures) {
    auto pinned = boardFromFen("4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1");
    EXPECT_FALSE(make(pinned->position, "e2d3"));
    EXPECT_EQ(pinned->position.gamePly, 0);

    // After "black" the side not to move can be in check; its king is never taken.
    auto board = boardFromFen("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1");
    Position& p = board->position;
    p.sideToMove = BLACK;
    p.opponent = WHITE;
    p.generateMoves();
    EXPECT_FALSE(make(p, "e2e1"));
    EXPECT_TRUE(p.isConsistent());
}

// Making and taking back a capture moves the captured piece's entry to the end
// of its list (the last entry fills its place), and a promotion does the same
// to the pawn's entry; a refused move must leave the lists just so, since list
// order decides generation order.
TEST(MakeMove, RefusedMoveReordersTheListsAsMakingAndTakingBack) {
    struct Case {
        const char* fen;
        const char* move;
        int color;
        int type;
        std::vector<int> listAfter;
    } cases[] = {
        // The pinned bishop takes the middle one of three knights...
        {"n3r2k/8/8/7n/8/3n4/4B3/4K3 w - - 0 1", "e2h5", BLACK, KNIGHT, {0, 43, 31}},
        // ... or the last one: nothing moves.
        {"n3r2k/8/8/7n/8/3n4/4B3/4K3 w - - 0 1", "e2d3", BLACK, KNIGHT, {0, 31, 43}},
        // A pinned pawn promotes.
        {"4b2k/3P4/8/8/K7/8/P6P/8 w - - 0 1", "d7d8q", WHITE, PAWN, {55, 48, 11}},
    };
    for (const Case& c : cases) {
        auto board = boardFromFen(c.fen);
        Position& p = board->position;
        EXPECT_FALSE(make(p, c.move)) << c.move;
        EXPECT_EQ(listOf(p, c.color, c.type), c.listAfter) << c.move;
        EXPECT_EQ(p.gamePly, 0);
        EXPECT_TRUE(p.isConsistent()) << c.move;
    }
}

TEST(IsAttacked, BlockersAndTheTargetSquare) {
    auto board = boardFromFen("4k3/8/8/8/r2N3K/8/8/8 w - - 0 1");
    const Position& p = board->position;
    EXPECT_TRUE(p.isAttacked(35, BLACK));   // d4 itself: its occupant never blocks
    EXPECT_FALSE(p.isAttacked(36, BLACK));  // e4 lies behind the knight
    EXPECT_TRUE(p.isAttacked(24, BLACK));
    EXPECT_FALSE(p.inCheck(WHITE));
    auto pawns = boardFromFen("4k3/8/8/8/8/8/P6P/4K3 w - - 0 1");
    EXPECT_TRUE(pawns->position.isAttacked(41, WHITE));   // a2 attacks b3
    EXPECT_FALSE(pawns->position.isAttacked(39, WHITE));  // but not across the edge to h4
    EXPECT_TRUE(pawns->position.isAttacked(46, WHITE));
}

// Walks the legal move tree and checks after every take-back that the whole
// position is as it was: board, lists as sets, rights, en passant, counters.
struct Snapshot {
    std::array<int, 64> color, piece;
    std::vector<std::vector<int>> lists;
    int side, rights, ep, fifty, gamePly, searchPly;
    bool whiteCastled, blackCastled;

    explicit Snapshot(const Position& p)
        : side(p.sideToMove), rights(p.castleRights), ep(p.epSquare), fifty(p.fiftyCount), gamePly(p.gamePly),
          searchPly(p.searchPly), whiteCastled(p.whiteCastled), blackCastled(p.blackCastled) {
        std::copy(std::begin(p.color), std::end(p.color), color.begin());
        std::copy(std::begin(p.piece), std::end(p.piece), piece.begin());
        for (int c = 0; c < 2; ++c) {
            for (int t = 0; t < 6; ++t) {
                auto squares = listOf(p, c, t);
                std::sort(squares.begin(), squares.end());
                lists.push_back(squares);
            }
        }
    }
    bool operator==(const Snapshot&) const = default;
};

int64_t walk(Position& p, int depth) {
    if (depth == 0) return 1;
    p.generateMoves();
    int64_t leaves = 0;
    const int ply = p.searchPly;
    for (int i = p.firstMove[ply]; i < p.firstMove[ply + 1]; ++i) {
        const Snapshot before(p);
        if (p.makeMove(p.moveStack[i])) {
            EXPECT_TRUE(p.isConsistent());
            leaves += walk(p, depth - 1);
            p.takeBack();
        }
        if (!(Snapshot(p) == before)) {
            ADD_FAILURE() << "position changed by " << p.moveStack[i].toText();
            return leaves;
        }
    }
    return leaves;
}

TEST(MakeMove, TakeBackRestoresEverythingOverAPerftWalk) {
    struct Case {
        const char* fen;
        int depth;
        int64_t leaves;
    } cases[] = {
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 43238},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    };
    for (const Case& c : cases) {
        auto board = boardFromFen(c.fen);
        EXPECT_EQ(walk(board->position, c.depth), c.leaves) << c.fen;
    }
}

}  // namespace
