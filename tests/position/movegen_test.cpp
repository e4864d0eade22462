#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

// The generated moves of the current ply as "text:bits:score".
std::vector<std::string> movesOf(const Position& p) {
    std::vector<std::string> moves;
    for (int i = p.firstMove[p.searchPly]; i < p.firstMove[p.searchPly + 1]; ++i) {
        const Move& m = p.moveStack[i];
        moves.push_back(m.toText() + ":" + std::to_string(m.bits) + ":" + std::to_string(m.score));
    }
    return moves;
}

TEST(GenerateMoves, StartPositionOrder) {
    auto board = startBoard();
    const std::vector<std::string> expected = {
        "a2a3:16:0", "a2a4:24:0", "b2b3:16:0", "b2b4:24:0", "c2c3:16:0", "c2c4:24:0", "d2d3:16:0", "d2d4:24:0",
        "e2e3:16:0", "e2e4:24:0", "f2f3:16:0", "f2f4:24:0", "g2g3:16:0", "g2g4:24:0", "h2h3:16:0", "h2h4:24:0",
        "b1a3:0:0",  "b1c3:0:0",  "g1f3:0:0",  "g1h3:0:0",  "e1g1:2:0",  "e1c1:2:0"};
    EXPECT_EQ(movesOf(board->position), expected);
    EXPECT_EQ(board->position.mobility[0], 0);
    EXPECT_EQ(board->position.mobility[1], 0);
}

TEST(GenerateMoves, QuietMovesAreScoredFromHistory) {
    auto board = std::make_unique<Board>();
    board->searcher.history[52][36] = 77;  // e2e4
    board->position.generateMoves();
    EXPECT_EQ(movesOf(board->position)[9], "e2e4:24:77");
}

TEST(GenerateMoves, PromotionsCapturesFirstEachKnightToQueen) {
    auto board = boardFromFen("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    auto moves = movesOf(board->position);
    const std::vector<std::string> promotions = {"b7a8n:49:100300", "b7a8b:49:100300", "b7a8r:49:100500",
                                                 "b7a8q:49:100900", "b7b8n:48:100300", "b7b8b:48:100300",
                                                 "b7b8r:48:100500", "b7b8q:48:100900"};
    EXPECT_EQ(std::vector<std::string>(moves.begin(), moves.begin() + 8), promotions);
}

TEST(GenerateMoves, CaptureScores) {
    // Bishop takes queen, queen takes pawn, pawn takes knight.
    auto board = boardFromFen("4k3/8/2q5/8/B3n3/3P1p2/5Q2/4K3 w - - 0 1");
    auto moves = movesOf(board->position);
    auto has = [&](const std::string& m) { return std::find(moves.begin(), moves.end(), m) != moves.end(); };
    EXPECT_TRUE(has("a4c6:1:108700"));
    EXPECT_TRUE(has("f2f3:1:100100"));
    EXPECT_TRUE(has("d3e4:17:102900"));
}

TEST(GenerateMoves, CastlingOnTheRightsAloneAndEnPassantLast) {
    auto castle = boardFromFen("rn2k2r/8/8/8/8/8/8/R3KB1R b KQkq - 0 1");
    auto moves = movesOf(castle->position);
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(moves[moves.size() - 2], "e8g8:2:0");
    EXPECT_EQ(moves.back(), "e8c8:2:0");

    auto ep = boardFromFen("4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1");
    moves = movesOf(ep->position);
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(moves[moves.size() - 2], "c5d6:21:0");
    EXPECT_EQ(moves.back(), "e5d6:21:0");
}

TEST(GenerateMoves, MobilityCountsBishopAndQueenMovesOnly) {
    // Queen on d4: 27 moves on open lines; rook and knight count nothing.
    auto board = boardFromFen("4k3/8/8/8/3Q4/8/R7/1N2K3 w - - 0 1");
    EXPECT_EQ(board->position.mobility[WHITE], 27);
    EXPECT_EQ(board->position.mobility[BLACK], 0);
    auto bishop = boardFromFen("4k3/8/8/8/8/8/8/2B1K3 w - - 0 1");
    EXPECT_EQ(bishop->position.mobility[WHITE], 7);
}

TEST(GenerateCaptures, CapturesQueenPromotionsAndEnPassantOnly) {
    auto start = startBoard();
    start->position.generateCaptures();
    EXPECT_TRUE(movesOf(start->position).empty());

    auto promo = boardFromFen("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    promo->position.generateCaptures();
    EXPECT_EQ(movesOf(promo->position), (std::vector<std::string>{"b7a8q:49:100900", "b7b8q:48:100900"}));

    auto pawn = boardFromFen("4k3/8/3p4/4P3/8/8/8/4K3 w - - 0 1");
    pawn->position.generateCaptures();
    EXPECT_EQ(movesOf(pawn->position), (std::vector<std::string>{"e5d6:17:100900"}));

    // Bishops before the king before queens; a queen walks its rook rays first.
    auto sliders = boardFromFen("k7/8/2p5/8/B3Q2r/8/8/4K3 w - - 0 1");
    sliders->position.generateCaptures();
    EXPECT_EQ(movesOf(sliders->position),
              (std::vector<std::string>{"a4c6:1:100700", "e4h4:1:104100", "e4c6:1:100100"}));
    EXPECT_EQ(sliders->position.mobility[WHITE], 0);
}

}  // namespace
