/*
 * Takes sound positions, damages each in one way and expects isGameStateConsistent to turn from
 * true to false. Each table row pairs a FEN with the function that damages the board built from
 * it. The loop checks the fresh board first, so a later rejection must come from the damage.
 */
#include <functional>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

// Each case breaks one rule of a sound game state in an otherwise sound one.
TEST(GameStateConsistency, EachBrokenRuleIsCaught) {
    struct Case {
        const char* name;
        const char* fen;
        std::function<void(Position&)> breakIt;
    } cases[] = {
        {"white right without the h1 rook", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
         [](Position& p) {
             p.piece[63] = p.color[63] = EMPTY;
             // Rebuilt from the changed board, so that stale piece lists cannot be what fails the
             // check.
             p.pieceLists.rebuild(p);
         }},
        {"black right with the king away", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
         [](Position& p) {
             p.piece[4] = p.color[4] = EMPTY;
             p.piece[5] = KING;
             p.color[5] = BLACK;
             p.pieceLists.rebuild(p);
         }},
        {"en-passant square with no pawn past it", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
         [](Position& p) { p.epSquare = 20; }},
        {"en-passant square for the wrong side", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
         [](Position& p) { p.sideToMove = BLACK, p.opponent = WHITE; }},
        {"a pawn on the last rank", "4k3/8/8/8/8/8/8/4K3 w - - 0 1",
         [](Position& p) {
             p.piece[1] = PAWN;
             p.color[1] = WHITE;
             p.pieceLists.rebuild(p);
         }},
        {"search ply beyond the game", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", [](Position& p) { p.searchPly = 1; }},
        {"negative fifty-move count", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", [](Position& p) { p.fiftyCount = -1; }},
        // The set-up may leave white, not to move, in check; after a move that is broken.
        {"side not to move in check after a move", "4k3/8/8/8/8/8/4r3/4K3 b - - 0 1",
         [](Position& p) { playMoves(p, "e8d8"), p.sideToMove = BLACK, p.opponent = WHITE; }},
    };
    for (const Case& c : cases) {
        auto board = boardFromFen(c.fen);
        ASSERT_TRUE(board->position.isGameStateConsistent()) << c.name;
        c.breakIt(board->position);
        EXPECT_FALSE(board->position.isGameStateConsistent()) << c.name;
    }
}

}  // namespace
