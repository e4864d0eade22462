// The pawn-structure terms of a placement against a pawn-by-pawn reference
// worked from the rearmost-pawn rows, as the evaluation states its terms.
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "eval/eval_tables.h"
#include "eval/pawn_structure.h"
#include "position/position.h"

namespace {

// Everything a placement's terms give the evaluation, in one comparable form.
struct Terms {
    // Rows run from 0 on rank 8 to 7 on rank 1. Index f + 1 holds file f, so entries 0 and 9 lie
    // beyond the a- and h-files.
    int rowWhite[10] = {};
    int rowBlack[10] = {};
    int middlegame[2] = {};
    int endgame[2] = {};
    int queenWing[2] = {};
    int kingWing[2] = {};
    int rookFile[2][8] = {};
    bool operator==(const Terms&) const = default;
};

// Comparing text instead of structs makes a failed assertion print every term of both sides. Rows
// are single digits, so each white and black pair reads without a separator.
std::string textOf(const Terms& t) {
    std::ostringstream text;
    for (int i = 0; i < 10; ++i) text << t.rowWhite[i] << t.rowBlack[i] << ' ';
    for (int c = WHITE; c <= BLACK; ++c) {
        text << "| " << t.middlegame[c] << ' ' << t.endgame[c] << ' ' << t.queenWing[c] << ' ' << t.kingWing[c]
             << " files";
        for (int f = 0; f < 8; ++f) text << ' ' << t.rookFile[c][f];
    }
    return text.str();
}

Terms termsOf(const PawnStructure& p) {
    Terms t;
    for (int i = 0; i < 10; ++i) {
        t.rowWhite[i] = p.pawnRowWhite[i];
        t.rowBlack[i] = p.pawnRowBlack[i];
    }
    for (int c = WHITE; c <= BLACK; ++c) {
        t.middlegame[c] = p.middlegamePawns[c];
        t.endgame[c] = p.endgamePawns[c];
        t.queenWing[c] = p.shelter[c][QUEEN_WING];
        t.kingWing[c] = p.shelter[c][KING_WING];
        // Terms has no field for this slot, so its value is checked here: a king on neither wing
        // must take no shelter score.
        EXPECT_EQ(p.shelter[c][NO_WING], 0);
    }
    // Files without pawns of a colour: open when the other colour has none there either.
    for (int f = 0; f < 8; ++f) {
        // Bit f stands for file f. If only white's bit is set, white gets the half-open bonus
        // there and black gets 0.
        const bool noWhite = (p.pawnlessFiles[WHITE] >> f) & 1;
        const bool noBlack = (p.pawnlessFiles[BLACK] >> f) & 1;
        const int open = noWhite && noBlack ? ROOK_OPEN_FILE_BONUS : ROOK_HALF_OPEN_FILE_BONUS;
        t.rookFile[WHITE][f] = noWhite ? open : 0;
        t.rookFile[BLACK][f] = noBlack ? open : 0;
    }
    return t;
}

// The range test comes first because callers pass offsets such as s - 17, and shifting by a
// negative count or by 64 and more is undefined.
bool has(uint64_t set, int s) { return s >= 0 && s < 64 && ((set >> s) & 1); }

// Takes two passes, since a pawn's terms depend on the finished rearmost rows of its own and both
// neighbouring files.
Terms reference(uint64_t white, uint64_t black) {
    Terms t;
    // An empty file reads 0 for white and 7 for black, rows where no pawn may stand. The border
    // entries keep these values, so edge pawns need no bounds test.
    for (int i = 0; i < 10; ++i) {
        t.rowWhite[i] = 0;
        t.rowBlack[i] = 7;
    }
    for (int s = 0; s < 64; ++s) {
        if (has(white, s) && rowOf(s) > t.rowWhite[fileOf(s) + 1]) t.rowWhite[fileOf(s) + 1] = rowOf(s);
        if (has(black, s) && rowOf(s) < t.rowBlack[fileOf(s) + 1]) t.rowBlack[fileOf(s) + 1] = rowOf(s);
    }
    const int* rowW = t.rowWhite;
    const int* rowB = t.rowBlack;
    int sum[2] = {};
    for (int s = 0; s < 64; ++s) {
        const int f = fileOf(s), r = rowOf(s), L = f, C = f + 1, R = f + 2;
        if (has(white, s)) {
            t.middlegame[WHITE] += pawnTableWhite[s];
            t.endgame[WHITE] += pawnEndgameTableWhite[s];
            sum[WHITE] += 100;
            // Only pawns with a fellow pawn behind them pay: of e4, e3 and e2 (rows 4, 5, 6) the
            // first two do.
            if (r < rowW[C]) sum[WHITE] += DOUBLED_PAWN_PENALTY;
            if (rowW[L] == 0 && rowW[R] == 0) {
                sum[WHITE] += rowB[C] == 7 ? ISOLATED_OPEN_PAWN_PENALTY : ISOLATED_PAWN_PENALTY;
            } else if (s > 23 && rowW[L] < r && rowW[R] < r &&
                       ((f < 7 && has(black, s - 15)) || (f > 0 && has(black, s - 17)))) {
                sum[WHITE] += rowB[C] == 7 ? BACKWARD_OPEN_PAWN_PENALTY : BACKWARD_PAWN_PENALTY;
            }
            // The smallest black row on each of the three files must not be ahead of this pawn. A
            // level pawn does not stop it, and an empty file's 7 always passes.
            if (rowB[L] >= r && rowB[C] >= r && rowB[R] >= r) sum[WHITE] += passedPawnWhite[s];
        }
        if (has(black, s)) {
            t.middlegame[BLACK] += pawnTableBlack[s];
            t.endgame[BLACK] += pawnEndgameTableBlack[s];
            sum[BLACK] += 100;
            if (rowB[C] < r) sum[BLACK] += DOUBLED_PAWN_PENALTY;
            if (rowB[L] == 7 && rowB[R] == 7) {
                // Black's half turns the comparisons round and looks at s + 15 and s + 17. For a6
                // (16) the file test keeps out 31, which is h5 on the far edge.
                sum[BLACK] += rowW[C] == 0 ? ISOLATED_OPEN_PAWN_PENALTY : ISOLATED_PAWN_PENALTY;
            } else if (s < 40 && r < rowB[L] && r < rowB[R] &&
                       ((f > 0 && has(white, s + 15)) || (f < 7 && has(white, s + 17)))) {
                sum[BLACK] += rowW[C] == 0 ? BACKWARD_OPEN_PAWN_PENALTY : BACKWARD_PAWN_PENALTY;
            }
            if (rowW[L] <= r && rowW[C] <= r && rowW[R] <= r) sum[BLACK] += passedPawnBlack[s];
        }
    }
    // The shared sum goes into both formulas, which differ only in their square tables.
    for (int c = WHITE; c <= BLACK; ++c) {
        t.middlegame[c] += sum[c];
        t.endgame[c] += sum[c];
    }
    // Takes a row index from 1 to 8, not a file number. A file without any pawns costs -25 - 15 =
    // -40.
    auto whiteCover = [&](int i) {
        const int own = rowW[i] == 6 ? 0 : rowW[i] == 5 ? -10 : rowW[i] == 0 ? -25 : -20;
        return own + (rowB[i] == 7 ? -15 : rowB[i] == 5 ? -10 : rowB[i] == 4 ? -5 : 0);
    };
    auto blackCover = [&](int i) {
        const int own = rowB[i] == 1 ? 0 : rowB[i] == 2 ? -10 : rowB[i] == 7 ? -25 : -20;
        return own + (rowW[i] == 0 ? -15 : rowW[i] == 2 ? -10 : rowW[i] == 3 ? -5 : 0);
    };
    // The file nearest the centre counts half. The shift rounds down, so -25 gives -13 where a
    // division by 2 would give -12.
    t.queenWing[WHITE] = whiteCover(1) + whiteCover(2) + (whiteCover(3) >> 1);
    t.kingWing[WHITE] = whiteCover(8) + whiteCover(7) + (whiteCover(6) >> 1);
    t.queenWing[BLACK] = blackCover(1) + blackCover(2) + (blackCover(3) >> 1);
    t.kingWing[BLACK] = blackCover(8) + blackCover(7) + (blackCover(6) >> 1);
    for (int f = 0; f < 8; ++f) {
        const bool noWhite = rowW[f + 1] == 0, noBlack = rowB[f + 1] == 7;
        const int open = noWhite && noBlack ? ROOK_OPEN_FILE_BONUS : ROOK_HALF_OPEN_FILE_BONUS;
        t.rookFile[WHITE][f] = noWhite ? open : 0;
        t.rookFile[BLACK][f] = noBlack ? open : 0;
    }
    return t;
}

TEST(PawnStructure, TermsOfRandomPlacementsFollowTheReference) {
    // The fixed seed gives the same placements on each run, so a failure can be repeated.
    std::mt19937_64 random(18);
    constexpr uint64_t INNER_ROWS = 0x00FFFFFFFFFFFF00ull;  // no pawn on the first or last rank
    for (int i = 0; i < 20000; ++i) {
        // From a few pawns to crowded boards: each square kept with chance 1/2^k.
        const int thinning = 1 + i % 4;
        uint64_t white = INNER_ROWS, black = INNER_ROWS;
        for (int k = 0; k < thinning; ++k) {
            white &= random();
            black &= random();
        }
        // A square drawn for both colours stays white, as no square may hold two pawns.
        black &= ~white;
        const Terms expected = reference(white, black);
        const Terms actual = termsOf(pawnStructureOf(white, black));
        ASSERT_EQ(textOf(actual), textOf(expected)) << std::hex << white << " " << black;
    }
}

}  // namespace
