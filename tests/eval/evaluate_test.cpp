#include <cctype>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

// The same position seen from the other side: ranks reversed, colours
// swapped, the other side to move. Its score must be the same.
std::string mirrorFen(const std::string& fen) {
    std::istringstream in(fen);
    std::string board, side, castling, ep, rest;
    in >> board >> side >> castling >> ep;
    std::getline(in, rest);

    std::vector<std::string> ranks;
    std::istringstream rankIn(board);
    for (std::string rank; std::getline(rankIn, rank, '/');) ranks.push_back(rank);
    std::string mirrored;
    for (auto it = ranks.rbegin(); it != ranks.rend(); ++it) {
        if (!mirrored.empty()) mirrored += '/';
        for (char c : *it) {
            const unsigned char u = static_cast<unsigned char>(c);
            mirrored += std::isupper(u) ? static_cast<char>(std::tolower(u)) : static_cast<char>(std::toupper(u));
        }
    }
    std::string rights;
    for (char c : std::string("KQkq")) {
        const char swapped = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                                           : static_cast<char>(std::toupper(c));
        if (castling.find(swapped) != std::string::npos) rights += c;
    }
    if (ep != "-") ep = std::string(1, ep[0]) + static_cast<char>('9' - ep[1] + '0');
    return mirrored + (side == "w" ? " b " : " w ") + (rights.empty() ? std::string("-") : rights) + " " + ep + rest;
}

// Both sides marked castled (the FENs below carry no castling rights), root
// material equal to the material on the board, mobility 0, 0.
int staticScore(const std::string& fen) {
    auto board = boardFromFen(fen);
    Position& p = board->position;
    p.whiteCastled = true;
    p.blackCastled = true;
    p.updateMaterial();
    p.mobility[WHITE] = 0;
    p.mobility[BLACK] = 0;
    return p.evaluate();
}

const char* const MIDDLEGAME_EXAMPLE = "r1b1k2r/3R2p1/1qp1pnnp/P3p3/2B1P3/1P3NP1/1B2QP1P/3R2K1 w kq - 0 1";
const char* const ENDGAME_EXAMPLE = "8/p4k2/1p6/3P4/8/6P1/5K2/4R3 w - - 0 1";

// White castled, black not (both black rights kept), both sides 2800 at the root.
void setUpMiddlegameExample(Position& p) {
    p.whiteCastled = true;
    p.blackCastled = false;
    p.rootMaterialWhite = 2800;
    p.rootMaterialBlack = 2800;
    p.mobility[WHITE] = 0;
    p.mobility[BLACK] = 0;
}

TEST(Evaluate, WorkedMiddlegameExample) {
    // White 3736, black 3217: castling 50 / -35, pawns 619 / 527, passed a5
    // 120, black isolated -70 and doubled -10, white king 40 and shelter -18,
    // rooks 1000 + 50 + 30 + 15 / 1000 + 10, bishops 605 / 290, knights
    // 305 / 605, queens 900 each, white bishop pair 20.
    for (const auto& [side, expected] : {std::pair{"w", 519}, std::pair{"b", -519}}) {
        std::string fen = MIDDLEGAME_EXAMPLE;
        fen.replace(fen.find(" w "), 3, std::string(" ") + side + " ");
        auto board = boardFromFen(fen);
        Position& p = board->position;
        setUpMiddlegameExample(p);
        EXPECT_EQ(p.evaluate(), expected) << side;
        EXPECT_EQ(p.pieceMaterialWhite, 2800);
        EXPECT_EQ(p.pieceMaterialBlack, 2800);
    }
    // The mirror image, black castled, checks black's half of every term.
    auto board = boardFromFen(mirrorFen(MIDDLEGAME_EXAMPLE));
    Position& p = board->position;
    setUpMiddlegameExample(p);
    p.whiteCastled = false;
    p.blackCastled = true;
    EXPECT_EQ(p.evaluate(), 519);
}

TEST(Evaluate, WorkedEndgameExample) {
    // White 990: piece lead 160, pawns 205, isolated d5 and g3 -60, passed
    // d5 120 and g3 60, rook 500, king f2 5. Black 320: pawns 225, passed a7
    // 30 and b6 60, king f7 5.
    auto board = boardFromFen(ENDGAME_EXAMPLE);
    Position& p = board->position;
    p.rootMaterialWhite = 500;
    p.rootMaterialBlack = 0;
    p.mobility[WHITE] = 0;
    p.mobility[BLACK] = 0;
    EXPECT_EQ(p.evaluate(), 670);
}

TEST(Evaluate, StartPositionIsLevelForEitherSide) {
    auto board = std::make_unique<Board>();  // as constructed: mobility 0, 0, nobody castled
    Position& p = board->position;
    EXPECT_EQ(p.evaluate(), 0);
    p.sideToMove = BLACK;
    p.opponent = WHITE;
    EXPECT_EQ(p.evaluate(), 0);
}

TEST(Evaluate, CastlingBonusAndPenalty) {
    // On the start position only the castling term differs between the sides.
    struct Case {
        int rights;
        bool whiteCastled, blackCastled;
        int expected;
    };
    const Case cases[] = {
        {15, false, false, 0},                                // both pay -35
        {CASTLE_WK | CASTLE_BK | CASTLE_BQ, false, false, 35},  // white lost a right: neither term
        {CASTLE_WQ | CASTLE_BQ, false, false, 0},             // both lost a right
        {15, true, false, 85},                                // castled counts over kept rights: 50 - -35
        {0, false, true, -50},
    };
    for (const Case& c : cases) {
        auto board = std::make_unique<Board>();
        Position& p = board->position;
        p.castleRights = c.rights;
        p.whiteCastled = c.whiteCastled;
        p.blackCastled = c.blackCastled;
        EXPECT_EQ(p.evaluate(), c.expected) << "rights " << c.rights;
    }
}

// Each FEN is scored as given and as its colour mirror (which checks the black
// half of every term against the white). Kings on e1 and e8 score 0 in both
// king tables and take no shelter. Pawn tables: middlegame P, endgame E.
struct TermCase {
    const char* fen;
    int expected;
};

TEST(Evaluate, PawnTerms) {
    const TermCase cases[] = {
        // Endgame, three white pawns on the e-file: the front two are doubled,
        // all three isolated with no black pawn on the file, all passed.
        // e4 100-5-10-30+90, e3 100-10-10-30+60, e2 100-10-30+30.
        {"4k3/8/8/8/4P3/4P3/4P3/4K3 w - - 0 1", 145 + 110 + 90},
        // Backward d3 (c4 ahead of it, e-file empty, black e5 guards d4), no
        // black pawn on the d-file: -25. White c4 100+90 passed, d3 100-10-25;
        // black e5 100-5 isolated -30, not passed (white d3 stands ahead of
        // it on a neighbouring file).
        {"4k3/8/8/4p3/2P5/3P4/8/4K3 w - - 0 1", (190 + 65) - 65},
        // The same backward d3 guarded from both c5 and e5, black d7 on its
        // file: -15, paid once. White c4 100, e4 95, d3 90-15; black c5 100,
        // e5 95, d7 90 (not backward: c5 and e5 are black).
        {"4k3/3p4/8/2p1p3/2P1P3/3P4/8/4K3 w - - 0 1", 270 - 285},
        // e5 passes the level black d5, and d5 passes e5: white 100-30+120,
        // black 100-5-30+90.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", 190 - 155},
        // A black pawn on d6 stops e5, and e5 (ahead of d6 as black sees it)
        // stops d6. White 100-30, black 100-10-30.
        {"4k3/8/3p4/4P3/8/8/8/4K3 w - - 0 1", 70 - 60},
        // The guard squares do not wrap round the board edge. White a3 (b4
        // ahead on the b-file): b5 is empty, and h6, one step past the a-file
        // to the left, is not looked at. a3 100+20+60, b4 100+10+90; black h6
        // 100+20-30+60.
        {"4k3/8/7p/8/1P6/P7/8/4K3 w - - 0 1", 380 - 150},
        // White h3 (g4 ahead): g5 empty, a4 past the h-file not looked at.
        // h3 100+20+60, g4 100+10+90; black a4 100+33-30+120.
        {"4k3/8/8/8/p5P1/7P/8/4K3 w - - 0 1", 380 - 223},
        // Black a6 (b5 ahead): b4 empty, white h5 past the a-file not looked
        // at. a6 100+20+60, b5 100+10+90; white h5 100+33-30+120.
        {"4k3/8/p7/1p5P/8/8/8/4K3 w - - 0 1", 223 - 380},
        // Black h6 (g5 ahead): g4 empty, white a3 past the h-file not looked
        // at. h6 100+20+60, g5 100+10+90; white a3 100+20-30+60.
        {"4k3/8/7p/6p1/8/P7/8/4K3 w - - 0 1", 150 - 380},
    };
    for (const TermCase& c : cases) {
        EXPECT_EQ(staticScore(c.fen), c.expected) << c.fen;
        EXPECT_EQ(staticScore(mirrorFen(c.fen)), c.expected) << mirrorFen(c.fen);
    }
}

TEST(Evaluate, MiddlegameKingShelter) {
    // Queen and rook each (1400, middlegame), both castled +50, rooks on open
    // files 525, queens 900.
    const TermCase cases[] = {
        // King g1 behind f2 g2 h2 facing f7 g7 h7: shelter 0, king table 40.
        {"r2qk3/5ppp/8/8/8/8/5PPP/R2Q2K1 w - - 0 1", 40},
        // Without both g-pawns: g-file -25 + -15 = -40 against king table 40.
        // The f- and h-pawns of both sides are isolated (-20 each) alike.
        {"r2qk3/5p1p/8/8/8/8/5P1P/R2Q2K1 w - - 0 1", 0},
        // King c1 behind a2 b2, no pawn on the c-file: half of -40 is -20.
        // White 50+200+40-20+525+900, black 50+200+525+900.
        {"3rk2q/pp6/8/8/8/8/PP6/2KR3Q w - - 0 1", 1695 - 1675},
        // Black c7 added: the c-file gives -25 + 0, halved by the shift to
        // -13. White 50+200+40-13+525+900, black 50+300+525+900.
        {"3rk2q/ppp5/8/8/8/8/PP6/2KR3Q w - - 0 1", 1702 - 1775},
    };
    for (const TermCase& c : cases) {
        EXPECT_EQ(staticScore(c.fen), c.expected) << c.fen;
        EXPECT_EQ(staticScore(mirrorFen(c.fen)), c.expected) << mirrorFen(c.fen);
    }
}

TEST(Evaluate, MiddlegameRookTerms) {
    const TermCase cases[] = {
        // White Rc7: half-open c-file (black c6) +10, seventh rank +30.
        // Black Rh8 behind its h7 pawn: nothing; c6 102-30+60, h7 100-30+30.
        // White 50+540+900, black 50+232+500+900.
        {"3qk2r/2R4p/2p5/8/8/8/8/3QK3 w - - 0 1", 1490 - 1682},
        // Lone rooks: black Ra8 beside its king on b8 is trapped (-20); white
        // Ra1 with the king on e1 is not. Black king b8 20, shelter on the
        // bare a-, b- and c-files -40 -40 -20. White 50+525+900, black
        // 50+525-20+900+20-100.
        {"rk1q4/8/8/8/8/8/8/R2QK3 w - - 0 1", 1475 - 1375},
        // A second white rook: no trapped test, and the king on b1 between
        // the rooks disconnects them. White 160 lead + 50 + 20 - 100 + 525 +
        // 525 + 900, black 50+525+900.
        {"r2qk3/8/8/8/8/8/8/RK1Q3R w - - 0 1", 2080 - 1475},
        // A king on the d-file shuts in nothing (king d1 -20, no shelter).
        {"r3k2q/8/8/8/8/8/8/R2K3Q w - - 0 1", (50 - 20 + 525 + 900) - 1475},
        // Nor does a king on b1 beside a rook off the back rank (a2).
        {"r2qk3/8/8/8/8/8/R7/1K1Q4 w - - 0 1", (50 + 20 - 100 + 525 + 900) - 1475},
        // Ra1 and Rh1 with b1 to g1 empty: connected +15. King e2 -20.
        // White 160+50-20+525+525+15+900, black 1475.
        {"r2qk3/8/8/8/8/8/3QK3/R6R w - - 0 1", 2155 - 1475},
        // A white bishop on c1 disconnects them (bishop 300-10).
        {"r2qk3/8/8/8/8/8/3QK3/R1B4R w - - 0 1", 2430 - 1475},
        // Side by side on a1 and b1, nothing between: connected.
        {"r2qk3/8/8/8/8/8/3QK3/RR6 w - - 0 1", 2155 - 1475},
        // On a2 and h1, no common rank or file: not connected.
        {"r2qk3/8/8/8/8/8/R2QK3/7R w - - 0 1", 2140 - 1475},
        // Ra1 and Ra8 with a black queen on a4 between them: still connected.
        // White (1300) 50 + 525 + 525 + 15 + knight g1 290; black lead 160 +
        // 50 + king h7 -20 + Rh8 525 + 900.
        {"R6r/7k/8/8/q7/8/8/R3K1N1 w - - 0 1", 1405 - 1615},
    };
    for (const TermCase& c : cases) {
        EXPECT_EQ(staticScore(c.fen), c.expected) << c.fen;
        EXPECT_EQ(staticScore(mirrorFen(c.fen)), c.expected) << mirrorFen(c.fen);
    }
}

TEST(Evaluate, FormulaChoiceAndPieceTerms) {
    const TermCase cases[] = {
        // White queen and knight make exactly 1200: endgame formula for both
        // sides, so no castling, rook-file or connection terms. White
        // 900+290, black lead 160 + 1000 + 900.
        {"r2qk2r/8/8/8/8/8/8/1N1QK3 w - - 0 1", 1190 - 2060},
        // Three bishops: no pair bonus. Lead 160, c1 290, f1 290, d3 303.
        {"4k3/8/8/8/8/3B4/8/2B1KB2 w - - 0 1", 160 + 883},
        // Two bishops: pair bonus 20.
        {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 160 + 580 + 20},
        // King, bishop and knight against king is played out: lead 160,
        // knight b1 290, bishop c1 290.
        {"4k3/8/8/8/8/8/8/1NB1K3 w - - 0 1", 160 + 580},
        // Bishops on squares of different colours: c1 290 against d7 302.
        {"4k3/3b4/8/8/8/8/8/2B1K3 w - - 0 1", -12},
    };
    for (const TermCase& c : cases) {
        EXPECT_EQ(staticScore(c.fen), c.expected) << c.fen;
        EXPECT_EQ(staticScore(mirrorFen(c.fen)), c.expected) << mirrorFen(c.fen);
    }
}

TEST(Evaluate, TradeDownComparesWithRootMaterial) {
    // Endgame example, 670 with the root equal to the board. White is ahead
    // in total material (700 against 200).
    struct Case {
        int rootWhite, rootBlack, expected;
    };
    const Case cases[] = {
        {500, 0, 670},
        {500, 300, 700},  // black has lost a piece since the root: +30
        {800, 0, 670},    // white has lost material, but black is not ahead
    };
    for (const Case& c : cases) {
        auto board = boardFromFen(ENDGAME_EXAMPLE);
        Position& p = board->position;
        p.rootMaterialWhite = c.rootWhite;
        p.rootMaterialBlack = c.rootBlack;
        EXPECT_EQ(p.evaluate(), c.expected) << c.rootWhite << " " << c.rootBlack;

        auto mirrored = boardFromFen(mirrorFen(ENDGAME_EXAMPLE));
        Position& m = mirrored->position;
        m.rootMaterialWhite = c.rootBlack;
        m.rootMaterialBlack = c.rootWhite;
        EXPECT_EQ(m.evaluate(), c.expected) << "mirrored " << c.rootWhite << " " << c.rootBlack;
    }
}

TEST(Evaluate, MobilityIsReadFromTheLastGeneration) {
    auto board = boardFromFen(MIDDLEGAME_EXAMPLE);
    Position& p = board->position;
    setUpMiddlegameExample(p);
    p.mobility[WHITE] = 7;
    p.mobility[BLACK] = 3;
    EXPECT_EQ(p.evaluate(), 519 + 7 - 3);

    p.generateMoves();  // white's bishop and queen moves
    ASSERT_GT(p.mobility[WHITE], 0);
    EXPECT_EQ(p.evaluate(), 519 + p.mobility[WHITE]);
    p.generateCaptures();  // zeroes both counters
    EXPECT_EQ(p.evaluate(), 519);

    auto endgame = boardFromFen(ENDGAME_EXAMPLE);
    endgame->position.mobility[WHITE] = 7;
    endgame->position.mobility[BLACK] = 3;
    EXPECT_EQ(endgame->position.evaluate(), 670);  // no mobility term in the endgame
}

TEST(Evaluate, ShelterOfOneFile) {
    // Own pawn row, enemy pawn row, white shelter. The black case is the
    // mirror: rows 7 - r.
    struct Case {
        int own, enemy, expected;
    };
    const Case cases[] = {
        {6, 7, 0 - 15},   // pawn unmoved, no enemy pawn
        {5, 5, -10 - 10},  // pawn on rank 3, enemy pawn on rank 3
        {0, 4, -25 - 5},   // no own pawn, enemy pawn on rank 4
        {3, 2, -20 + 0},   // own pawn advanced, enemy pawn far away
    };
    auto board = std::make_unique<Board>();
    Position& p = board->position;
    // The rows a position points at must outlive it.
    static int8_t whiteRows[10], blackRows[10];
    p.pawnRowWhite = whiteRows;
    p.pawnRowBlack = blackRows;
    for (const Case& c : cases) {
        whiteRows[4] = static_cast<int8_t>(c.own);
        blackRows[4] = static_cast<int8_t>(c.enemy);
        EXPECT_EQ(p.whiteShelter(4), c.expected) << c.own << " " << c.enemy;
        blackRows[4] = static_cast<int8_t>(7 - c.own);
        whiteRows[4] = static_cast<int8_t>(7 - c.enemy);
        EXPECT_EQ(p.blackShelter(4), c.expected) << c.own << " " << c.enemy;
    }
}

}  // namespace

namespace {

// Runs the full evaluation beside the bounded one at every node of a walk,
// after a capture generation (mobility 0, 0) and after a full one, over
// windows placed at many distances on either side of the true score.
class BoundedAgainstFull {
public:
    explicit BoundedAgainstFull(Position& p) : p(p) {}

    void walk(int depth) {
        p.generateCaptures();
        check();
        p.generateMoves();
        check();
        if (depth == 0) return;
        const int ply = p.searchPly;
        for (int i = p.firstMove[ply]; i < p.firstMove[ply + 1]; ++i) {
            if (!p.makeMove(p.moveStack[i])) continue;
            walk(depth - 1);
            p.takeBack();
            if (::testing::Test::HasFatalFailure()) return;
        }
    }

    int64_t evaluations = 0;
    int64_t shortcuts = 0;  // bounded answers other than the full score

private:
    Position& p;

    void check() {
        const int full = p.evaluate();
        const int8_t* rows[2] = {p.pawnRowWhite, p.pawnRowBlack};
        const int offsets[] = {-900, -300, -90, -1, 0, 1, 90, 300, 900};
        for (int low : offsets) {
            for (int high : offsets) {
                if (high <= low) continue;
                const int alpha = full + low;
                const int beta = full + high;
                p.pawnRowWhite = p.pawnRowBlack = nullptr;
                const int bounded = p.evaluateWithin(alpha, beta);
                ++evaluations;
                shortcuts += bounded != full;
                if (full >= beta) ASSERT_GE(bounded, beta) << "node of " << full << ", window " << alpha << " " << beta;
                else if (full <= alpha) ASSERT_LE(bounded, alpha) << "node of " << full << ", window " << alpha << " " << beta;
                else ASSERT_EQ(bounded, full) << "window " << alpha << " " << beta;
                ASSERT_EQ(p.pawnRowWhite, rows[0]);
                ASSERT_EQ(p.pawnRowBlack, rows[1]);
            }
        }
    }
};

TEST(EvaluateWithin, AgreesWithTheFullEvaluationOverSearchTrees) {
    const std::pair<const char*, int> roots[] = {
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 2},
        // Rooks on the seventh rank and on open files, connected rooks.
        {MIDDLEGAME_EXAMPLE, 2},
        // A lone rook shut in by its king, knights on the rim, three bishops.
        {"n2qk2r/8/8/8/8/3B4/B1B5/RK5N w k - 0 1", 2},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 3},
        {ENDGAME_EXAMPLE, 3},
        // Each side's rook or minor-piece terms at one extreme: white's at
        // their most, black's at their least, so that with either side to
        // move the score lies exactly on a bound. Rooks on the seventh rank
        // and open files, connected, against a lone rook shut in by its king:
        {"6kr/RRR3pp/8/3q4/8/8/8/4K3 w - - 0 1", 2},
        {"6kr/RRR3pp/8/3q4/8/8/8/4K3 b - - 0 1", 2},
        // Knights and bishops on their best squares against their worst:
        {"4k3/8/Q6q/2B1NB2/3N4/K7/8/nb4bn w - - 0 1", 2},
        {"4k3/8/Q6q/2B1NB2/3N4/K7/8/nb4bn b - - 0 1", 2},
    };
    int64_t evaluations = 0, shortcuts = 0;
    for (const auto& [fen, depth] : roots) {
        auto board = boardFromFen(fen);
        BoundedAgainstFull walker(board->position);
        walker.walk(depth);
        evaluations += walker.evaluations;
        shortcuts += walker.shortcuts;
    }
    // A bounded answer that differs from the score shows the terms left out.
    EXPECT_GT(shortcuts, evaluations / 50);
}

}  // namespace
