#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

// The minor pieces stand on squares whose table values would give a score
// other than 0 if the endgame formula ran.
TEST(InsufficientMaterial, DeadDrawsScoreZero) {
    const char* const dead[] = {
        "4k3/8/8/8/8/8/8/4K3 w - - 0 1",       // king against king
        "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1",     // a lone white knight
        "1n2k3/8/8/8/8/8/8/4K3 b - - 0 1",     // a lone black knight
        "4k3/8/8/8/8/8/8/2B1K3 w - - 0 1",     // a lone white bishop
        "2b1k3/8/8/8/8/8/8/4K3 w - - 0 1",     // a lone black bishop
        "4k3/2b5/8/8/8/8/8/2B1K3 w - - 0 1",   // bishops c1 and c7, both dark
        "4k3/3b4/8/8/8/8/8/4KB2 b - - 0 1",    // bishops f1 and d7, both light
    };
    for (const char* fen : dead) {
        auto board = boardFromFen(fen);
        EXPECT_TRUE(board->position.insufficientMaterial()) << fen;
        EXPECT_EQ(board->position.evaluate(), 0) << fen;
    }
}

TEST(InsufficientMaterial, PlayableMaterial) {
    const char* const playable[] = {
        "4k3/3b4/8/8/8/8/8/2B1K3 w - - 0 1",   // bishops on different colours
        "2b1k3/8/8/8/8/8/8/1N2K3 w - - 0 1",   // knight against bishop
        "1n2k3/8/8/8/8/8/8/1N2K3 w - - 0 1",   // a knight each
        "4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1",    // two knights
        "4k3/8/8/8/8/8/8/1NB1K3 w - - 0 1",    // bishop and knight
        "4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1",    // two bishops, one side
        "4k3/2b5/8/8/8/8/8/1NB1K3 w - - 0 1",  // bishops both dark, and a knight
        "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",     // a pawn
        "4k3/8/8/8/8/8/8/R3K3 w - - 0 1",      // a rook
        "3qk3/8/8/8/8/8/8/4K3 w - - 0 1",      // a queen
    };
    for (const char* fen : playable) EXPECT_FALSE(boardFromFen(fen)->position.insufficientMaterial()) << fen;
}

}  // namespace
