// The pawn-structure terms of a placement against a pawn-by-pawn reference
// worked from the rearmost-pawn rows, as the evaluation states its terms,
// field by field.
#include <cstdint>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "eval/eval_tables.h"
#include "eval/pawn_structure.h"
#include "position/position.h"
#include "support/test_support.h"

namespace {

// Every field of a PawnStructure, in one comparable and printable form.
struct Terms {
    uint64_t pawns[2] = {};
    // Indexed by file + 1, so entries 0 and 9 stand for files beyond the board. They never receive
    // a pawn, which spares the edge files a special case when neighbours are read.
    int rowWhite[10] = {};
    int rowBlack[10] = {};
    int middlegame[2] = {};
    int endgame[2] = {};
    int shelter[2][3] = {};
    int pawnless[2] = {};
};

// Placements in hex, then one digit pair per file entry, White's row before Black's. A failed
// comparison prints both texts, so the differing term can be read off directly.
std::string textOf(const Terms& t) {
    std::ostringstream text;
    text << std::hex << t.pawns[WHITE] << ' ' << t.pawns[BLACK] << std::dec << " rows";
    for (int i = 0; i < 10; ++i) text << ' ' << t.rowWhite[i] << t.rowBlack[i];
    for (int c = WHITE; c <= BLACK; ++c) {
        text << " | " << t.middlegame[c] << ' ' << t.endgame[c] << " shelter";
        for (int wing = NO_WING; wing <= KING_WING; ++wing) text << ' ' << t.shelter[c][wing];
        text << " pawnless " << t.pawnless[c];
    }
    return text.str();
}

Terms termsOf(const PawnStructure& p) {
    Terms t;
    t.pawns[WHITE] = p.whitePawns;
    t.pawns[BLACK] = p.blackPawns;
    for (int i = 0; i < 10; ++i) {
        t.rowWhite[i] = p.pawnRowWhite[i];
        t.rowBlack[i] = p.pawnRowBlack[i];
    }
    for (int c = WHITE; c <= BLACK; ++c) {
        t.middlegame[c] = p.middlegamePawns[c];
        t.endgame[c] = p.endgamePawns[c];
        for (int wing = NO_WING; wing <= KING_WING; ++wing) t.shelter[c][wing] = p.shelter[c][wing];
        t.pawnless[c] = p.pawnlessFiles[c];
    }
    return t;
}

// The range test comes first because shifting a 64-bit value by a negative count or by 64 and more
// is undefined.
bool has(uint64_t set, int s) { return s >= 0 && s < 64 && ((set >> s) & 1); }

// Works in two passes: the first finds each file's rearmost pawn, the second scores every pawn
// against those rows. Rows count from Black's side, so White's pawns advance towards row 0.
// Expects no pawn on rows 0 and 7, since those values mean an empty file.
Terms reference(uint64_t white, uint64_t black) {
    Terms t;
    t.pawns[WHITE] = white;
    t.pawns[BLACK] = black;
    for (int i = 0; i < 10; ++i) {
        t.rowWhite[i] = 0;
        t.rowBlack[i] = 7;
    }
    for (int s = 0; s < 64; ++s) {
        // Rearmost is the highest row for White and the lowest for Black, so the empty values 0
        // and 7 lose to any real pawn.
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
            // Every pawn except the rearmost on its file pays. With pawns on a2, a3 and a4 (rows
            // 6, 5, 4) the entry is 6, so two penalties are added.
            if (r < rowW[C]) sum[WHITE] += DOUBLED_PAWN_PENALTY;
            // Tested before backwardness because empty neighbours (row 0) would also pass the "all
            // further advanced" test below; a pawn gets one of the two penalties at most.
            if (rowW[L] == 0 && rowW[R] == 0) {
                sum[WHITE] += rowB[C] == 7 ? ISOLATED_OPEN_PAWN_PENALTY : ISOLATED_PAWN_PENALTY;
            } else if (s > 23 && rowW[L] < r && rowW[R] < r &&
                       ((f < 7 && has(black, s - 15)) || (f > 0 && has(black, s - 17)))) {
                // Backward: both neighbours' pawns are all ahead and a black pawn guards the
                // square in front. For d3 (43) with c4, e4 and a black pawn on c5 (26), 43 - 17 =
                // 26 matches, and the d-file has no black pawn, so the open penalty applies. The
                // file tests stop the offsets from wrapping round the board edge.
                sum[WHITE] += rowB[C] == 7 ? BACKWARD_OPEN_PAWN_PENALTY : BACKWARD_PAWN_PENALTY;
            }
            // Black's lowest row on the three files must not be below r, so no black pawn stands
            // ahead. An empty file (7) passes, and so does a neighbour exactly level with the
            // pawn.
            if (rowB[L] >= r && rowB[C] >= r && rowB[R] >= r) sum[WHITE] += passedPawnWhite[s];
        }
        if (has(black, s)) {
            t.middlegame[BLACK] += pawnTableBlack[s];
            t.endgame[BLACK] += pawnEndgameTableBlack[s];
            sum[BLACK] += 100;
            if (rowB[C] < r) sum[BLACK] += DOUBLED_PAWN_PENALTY;
            if (rowB[L] == 7 && rowB[R] == 7) {
                sum[BLACK] += rowW[C] == 0 ? ISOLATED_OPEN_PAWN_PENALTY : ISOLATED_PAWN_PENALTY;
            } else if (s < 40 && r < rowB[L] && r < rowB[R] &&
                       ((f > 0 && has(white, s + 15)) || (f < 7 && has(white, s + 17)))) {
                sum[BLACK] += rowW[C] == 0 ? BACKWARD_OPEN_PAWN_PENALTY : BACKWARD_PAWN_PENALTY;
            }
            if (rowW[L] <= r && rowW[C] <= r && rowW[R] <= r) sum[BLACK] += passedPawnBlack[s];
        }
    }
    // Structure and material count the same in both phases; only the square tables differ between
    // them.
    for (int c = WHITE; c <= BLACK; ++c) {
        t.middlegame[c] += sum[c];
        t.endgame[c] += sum[c];
    }
    // Penalty for one file before the king: the own rearmost pawn's advance plus how near Black's
    // rearmost pawn is. An own pawn on row 5 facing a black one on row 4 gives -10 - 5 = -15; a
    // file without pawns gives -25 - 15 = -40.
    auto whiteCover = [&](int i) {
        const int own = rowW[i] == 6 ? 0 : rowW[i] == 5 ? -10 : rowW[i] == 0 ? -25 : -20;
        return own + (rowB[i] == 7 ? -15 : rowB[i] == 5 ? -10 : rowB[i] == 4 ? -5 : 0);
    };
    auto blackCover = [&](int i) {
        const int own = rowB[i] == 1 ? 0 : rowB[i] == 2 ? -10 : rowB[i] == 7 ? -25 : -20;
        return own + (rowW[i] == 0 ? -15 : rowW[i] == 2 ? -10 : rowW[i] == 3 ? -5 : 0);
    };
    // The third file from the edge counts half. The shift rounds down, so -25 becomes -13 where a
    // division would give -12. The NO_WING entry stays 0 and is compared too.
    t.shelter[WHITE][QUEEN_WING] = whiteCover(1) + whiteCover(2) + (whiteCover(3) >> 1);
    t.shelter[WHITE][KING_WING] = whiteCover(8) + whiteCover(7) + (whiteCover(6) >> 1);
    t.shelter[BLACK][QUEEN_WING] = blackCover(1) + blackCover(2) + (blackCover(3) >> 1);
    t.shelter[BLACK][KING_WING] = blackCover(8) + blackCover(7) + (blackCover(6) >> 1);
    for (int f = 0; f < 8; ++f) {
        // Bit f stands for file f, while the row entry sits one higher.
        if (rowW[f + 1] == 0) t.pawnless[WHITE] |= 1 << f;
        if (rowB[f + 1] == 7) t.pawnless[BLACK] |= 1 << f;
    }
    return t;
}

// ASSERT_EQ leaves only this helper, so the calling loop goes on and reports each further
// mismatch, with its placement in hex.
void expectReference(uint64_t white, uint64_t black) {
    ASSERT_EQ(textOf(termsOf(pawnStructureOf(white, black))), textOf(reference(white, black)))
        << std::hex << white << " " << black;
}

// Rows 0 and 7 must stay empty because the row entries use those numbers for "no pawn".
constexpr uint64_t INNER_ROWS = 0x00FFFFFFFFFFFF00ull;  // no pawn on the first or last rank

TEST(PawnStructure, TermsOfEdgePlacementsFollowTheReference) {
    constexpr uint64_t FILE_A = 0x0101010101010101ull & INNER_ROWS;
    // Moves each pawn seven files along its own row: a7 (8) becomes h7 (15).
    constexpr uint64_t FILE_H = FILE_A << 7;
    const std::pair<uint64_t, uint64_t> placements[] = {
        {0, 0},                                      // no pawns
        {0x00FF000000000000ull, 0x000000000000FF00ull},  // start: a pawn on every file
        {INNER_ROWS, 0},                             // one colour on every inner square
        {0, INNER_ROWS},
        {FILE_A, FILE_H},                            // six on the a-file against six on the h-file
        {FILE_H, FILE_A},
        {FILE_A | FILE_H, 0},                        // both edge files, isolated, passed
        {0x0001010100000000ull, 0x0000000000808000ull},  // tripled on a against doubled on h
        {0x0000000000000100ull, 0x0001000000000000ull},  // each one step from promoting
        {0x0042000000000000ull, 0x0000000000420000ull},  // b2 g2 against b6 g6
        {0x00E7000000000000ull, 0x000000000000E700ull},  // no d or e pawns: shelters, open files
        {0x0000081400000000ull, 0x0000000004000000ull},  // backward d3 behind c4 and e4, c5 guards d4
    };
    for (const auto& [white, black] : placements) expectReference(white, black);
}

TEST(PawnStructure, TermsOfRandomPlacementsFollowTheReference) {
    // The fixed seed repeats the same placements on every run, so a failure can be reproduced.
    std::mt19937_64 random(18);
    for (int i = 0; i < 20000; ++i) {
        // From a few pawns to crowded boards: each square kept with chance 1/2^k.
        const int thinning = 1 + i % 4;
        uint64_t white = INNER_ROWS, black = INNER_ROWS;
        for (int k = 0; k < thinning; ++k) {
            white &= random();
            black &= random();
        }
        // A square drawn for both colours goes to White. At one thinning round White keeps about
        // 24 of the 48 squares and Black about 12.
        black &= ~white;
        expectReference(white, black);
    }
}

// Every placement a small tree of legal moves reaches: the mixes a game has.
void collectPlacements(Position& p, int depth, std::set<std::pair<uint64_t, uint64_t>>& placements) {
    // Inserted before the depth test so that the last level counts too. The set drops repeats, but
    // the walk still continues from them, as the other pieces may differ.
    placements.insert({p.pieceLists.sets[WHITE][PAWN], p.pieceLists.sets[BLACK][PAWN]});
    if (depth == 0) return;
    p.generateMoves();
    const int ply = p.searchPly;
    for (int i = p.firstMove[ply]; i < p.firstMove[ply + 1]; ++i) {
        // A refused move leaves the board as it was, so it must not be taken back.
        if (!p.makeMove(p.moveStack[i])) continue;
        collectPlacements(p, depth - 1, placements);
        p.takeBack();
    }
}

TEST(PawnStructure, TermsOfPlacementsInSearchTreesFollowTheReference) {
    const std::pair<const char*, int> roots[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4},
        // En passant, promotions and captures that change both pawn sets.
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5},
    };
    std::set<std::pair<uint64_t, uint64_t>> placements;
    // The temporary board lives until the end of this statement, long enough for the whole walk.
    for (const auto& [fen, depth] : roots) collectPlacements(boardFromFen(fen)->position, depth, placements);
    // Guards against a walk that collects too little and would let the comparison pass with hardly
    // any cases.
    EXPECT_GT(placements.size(), 10000u);
    for (const auto& [white, black] : placements) expectReference(white, black);
}

}  // namespace
