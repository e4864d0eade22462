#include <string>

#include <gtest/gtest.h>

#include "protocol/main.h"
#include "support/test_support.h"

namespace {

// Sets up from FEN as "setboard" does and returns what was printed; the
// set-up reports a failure exactly when it complained.
std::string setUp(Position& position, std::string_view fen) {
    testing::internal::CaptureStdout();
    position.reset();
    const bool accepted = position.setFromFen(fen);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(accepted, printed.empty()) << fen;
    return printed;
}

bool isStartPosition(const Position& p) {
    for (int s = 0; s < 64; ++s) {
        if (p.color[s] != Position::initColor[s] || p.piece[s] != Position::initPiece[s]) return false;
    }
    return p.sideToMove == WHITE && p.castleRights == 15 && p.epSquare == -1 && p.gamePly == 0;
}

TEST(Setup, ReadsBoardSideRightsAndEnPassant) {
    auto board = boardFromFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    const Position& p = board->position;
    EXPECT_EQ(p.piece[36], PAWN);
    EXPECT_EQ(p.color[36], WHITE);
    EXPECT_EQ(p.piece[52], EMPTY);
    EXPECT_EQ(p.sideToMove, BLACK);
    EXPECT_EQ(p.opponent, WHITE);
    EXPECT_EQ(p.castleRights, 15);
    EXPECT_EQ(p.epSquare, 44);
    EXPECT_FALSE(p.whiteCastled);
    EXPECT_FALSE(p.blackCastled);
    EXPECT_TRUE(p.isConsistent());
}

TEST(Setup, CastlingFieldAndCastledFlags) {
    struct Case {
        const char* fen;
        int rights;
        bool whiteCastled, blackCastled;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", 0, true, true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", 9, false, false},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQ - 0 1", 3, false, true},
        // Rights without king and rook at home are dropped before the flags are derived.
        {"r3k3/8/8/8/8/8/8/R4K1R w KQkq - 0 1", 8, true, false},
        {"1r2k2r/8/8/8/8/8/8/R3K3 w KQkq - 0 1", 6, false, false},
    };
    for (const Case& c : cases) {
        auto board = boardFromFen(c.fen);
        EXPECT_EQ(board->position.castleRights, c.rights) << c.fen;
        EXPECT_EQ(board->position.whiteCastled, c.whiteCastled) << c.fen;
        EXPECT_EQ(board->position.blackCastled, c.blackCastled) << c.fen;
    }
}

TEST(Setup, SideFieldAndIgnoredClock) {
    EXPECT_EQ(boardFromFen("4k3/8/8/8/8/8/8/4K3 W - - 0 1")->position.sideToMove, WHITE);
    EXPECT_EQ(boardFromFen("4k3/8/8/8/8/8/8/4K3 x - - 0 1")->position.sideToMove, BLACK);
    EXPECT_EQ(boardFromFen("4k3/8/8/8/8/8/8/4K3 w - - 77 90")->position.fiftyCount, 0);
}

TEST(Setup, EnPassantSquareOnlyWhereADoubleStepCouldHaveMadeIt) {
    struct Case {
        const char* fen;
        int ep;
    } cases[] = {
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 19},
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", 43},
        {"4k3/8/8/3pP3/8/8/8/4K3 b - d6 0 1", -1},   // wrong side to move
        {"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", -1},    // no pawn that double-stepped
        {"4k3/3p4/8/3pP3/8/8/8/4K3 w - d6 0 1", -1}, // its start square is occupied
        {"4k3/8/3n4/3pP3/8/8/8/4K3 w - d6 0 1", -1}, // the target square is occupied
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d4 0 1", -1},   // not on rank 6
        {"4k3/8/8/3pP3/8/8/8/4K3 w - z9 0 1", -1},   // off the board
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d\x16 0 1", -1}, // off the board, 256 past d6
    };
    for (const Case& c : cases) EXPECT_EQ(boardFromFen(c.fen)->position.epSquare, c.ep) << c.fen;
}

TEST(Setup, OverlongRankIsReportedAndTheRestReadInStep) {
    auto board = std::make_unique<Board>();
    Position& p = board->position;
    EXPECT_EQ(setUp(p, "4k3p/8/8/8/8/8/8/4K3 w - - 0 1"), "Bad FEN!\n");
    EXPECT_EQ(p.piece[4], KING);
    EXPECT_EQ(p.piece[60], KING);
    EXPECT_EQ(p.pieceLists.count(BLACK, PAWN), 0);
    EXPECT_EQ(p.sideToMove, WHITE);
    EXPECT_TRUE(p.isConsistent());
}

// ')' counts -7: the counter leaves the a-h range, but the square r * 8 + f
// is still on the board and takes the piece; only squares before a8 do not.
TEST(Setup, PieceGoesWhereverTheCounterPointsOnTheBoard) {
    struct Case {
        const char* fen;
        int square;  // of the knight, or -1 when it is dropped
    } cases[] = {
        {"4k3/8/8/8/8/8/)N6/4K3 w - - 0 1", 41},   // b3, from the second rank's text
        {"4k3/8/8/8/8/8/8/)N2K3 w - - 0 1", 49},    // b2, from the first rank's text
        {")N6/8/8/8/8/8/8/4k2K w - - 0 1", -1},     // before a8
        {"1)N6/8/8/8/8/8/8/4k2K w - - 0 1", -1},
        {"))N5/8/8/8/8/8/8/4k2K w - - 0 1", -1},
    };
    for (const Case& c : cases) {
        auto board = boardFromFen(c.fen);
        const Position& p = board->position;
        ASSERT_TRUE(p.isConsistent()) << c.fen;
        EXPECT_EQ(p.pieceLists.count(WHITE, KNIGHT), c.square < 0 ? 0 : 1) << c.fen;
        if (c.square >= 0) {
            EXPECT_EQ(p.piece[c.square], KNIGHT) << c.fen;
        }
    }
}

TEST(Setup, UnplayableOrTruncatedTextsLeaveTheStartPosition) {
    struct Case {
        const char* fen;
        const char* printed;
    } cases[] = {
        {"", "Bad FEN!\n"},
        {"4k3/8/8", "Bad FEN!\n"},                                    // ends early: no white king
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", "Bad FEN!\n"},                // no black king
        {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "Bad FEN!\n"},             // two white kings
        {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "Bad FEN!\n"},             // pawn on rank 8
        {"4k3/8/8/8/8/8/8/p3K3 w - - 0 1", "Bad FEN!\n"},             // pawn on rank 1
        {"4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1", "Bad FEN!\n"},      // nine pawns
        {"4k3/pppppppp/n7/8/8/8/8/1n2Kn2 w - - 0 1", "Bad FEN!\n"},   // a promoted knight too many
        {"QQQQQQQQ/QQ2k3/8/8/8/8/8/4K3 w - - 0 1", "Bad FEN!\n"},     // ten queens
        {"4k3p/8/8/8/8/8/8/8 w - - 0 1", "Bad FEN!\nBad FEN!\n"},     // overlong rank, then no white king
    };
    for (const Case& c : cases) {
        auto board = std::make_unique<Board>();
        Main::bookEnabled = true;
        EXPECT_EQ(setUp(board->position, c.fen), c.printed) << c.fen;
        EXPECT_TRUE(isStartPosition(board->position)) << c.fen;
        EXPECT_TRUE(board->position.isConsistent()) << c.fen;
        EXPECT_FALSE(Main::bookEnabled) << c.fen;
    }
    Main::bookEnabled = true;
}

TEST(Setup, TextsEndingInsideAFieldAreReadSafely) {
    for (const char* fen : {"4k3/8/8/8/8/8/8/4K3", "4k3/8/8/8/8/8/8/4K3 ", "4k3/8/8/8/8/8/8/4K3 b",
                            "4k3/8/8/8/8/8/8/4K3 b K", "4k3/8/8/8/8/8/8/4K3 w - e", "/////////", "\xff\xfe!!!!"}) {
        auto board = std::make_unique<Board>();
        setUp(board->position, fen);
        EXPECT_TRUE(board->position.isConsistent()) << fen;
        EXPECT_EQ(board->position.epSquare, -1) << fen;
    }
    EXPECT_EQ(boardFromFen("4k3/8/8/8/8/8/8/4K3 b")->position.sideToMove, BLACK);
}

TEST(Setup, ResetClearsCastledFlagsAndTimings) {
    auto board = boardFromFen("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    Position& p = board->position;
    playMoves(p, "e1g1");
    EXPECT_TRUE(p.whiteCastled);
    board->searcher.depthTimed[3] = true;
    p.reset();
    EXPECT_FALSE(p.whiteCastled);
    EXPECT_FALSE(board->searcher.depthTimed[3]);
    EXPECT_EQ(p.gamePly, 0);
}

}  // namespace
