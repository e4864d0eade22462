/*
 * Checks which moves generateMoves and generateCaptures leave on the move stack, in what order,
 * and with what flags, scores and mobility. The first tests compare small positions with literal
 * texts; the later ones rebuild the lists with ReferenceGenerator and compare both generators at
 * every node of short walks. Both groups read the slice of moveStack that firstMove marks for the
 * current ply, so a list has to be read before the next generation at that ply. Squares count from
 * a8 = 0 to h1 = 63, so a white pawn steps by -8.
 */
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

// The generated moves of the current ply as "text:bits:score".
std::vector<std::string> movesOf(const Position& p) {
    std::vector<std::string> moves;
    // firstMove[ply + 1] is one past the ply's last move, so an empty list has equal bounds.
    for (int i = p.firstMove[p.searchPly]; i < p.firstMove[p.searchPly + 1]; ++i) {
        const Move& m = p.moveStack[i];
        moves.push_back(m.toText() + ":" + std::to_string(m.bits) + ":" + std::to_string(m.score));
    }
    return moves;
}

// Both castlings are listed although pieces stand between king and rooks, because generation looks
// at the rights alone. Flags add up: 24 is a pawn move (16) plus a double step (8). Mobility is 0
// because the bishops and queens are blocked in.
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
    // The entry has to be set before generateMoves, which stores the score in the move. e2e4 has
    // index 9: eight moves of the a to d pawns and e2e3 come first.
    board->searcher.history[52][36] = 77;  // e2e4
    board->position.generateMoves();
    EXPECT_EQ(movesOf(board->position)[9], "e2e4:24:77");
}

// A promotion scores 100000 plus the value of the new piece, and the rook taken on a8 adds
// nothing: b7a8q and b7b8q both get 100900. Flags 49 and 48 differ only in the capture bit.
TEST(GenerateMoves, PromotionsCapturesFirstEachKnightToQueen) {
    auto board = boardFromFen("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    auto moves = movesOf(board->position);
    const std::vector<std::string> promotions = {"b7a8n:49:100300", "b7a8b:49:100300", "b7a8r:49:100500",
                                                 "b7a8q:49:100900", "b7b8n:48:100300", "b7b8b:48:100300",
                                                 "b7b8r:48:100500", "b7b8q:48:100900"};
    EXPECT_EQ(std::vector<std::string>(moves.begin(), moves.begin() + 8), promotions);
}

// A capture scores 100000 + 10 * victim - attacker. Bishop takes queen gives 100000 + 9000 - 300 =
// 108700, queen takes pawn 100000 + 1000 - 900 = 100100.
TEST(GenerateMoves, CaptureScores) {
    // Bishop takes queen, queen takes pawn, pawn takes knight.
    auto board = boardFromFen("4k3/8/2q5/8/B3n3/3P1p2/5Q2/4K3 w - - 0 1");
    auto moves = movesOf(board->position);
    auto has = [&](const std::string& m) { return std::find(moves.begin(), moves.end(), m) != moves.end(); };
    EXPECT_TRUE(has("a4c6:1:108700"));
    EXPECT_TRUE(has("f2f3:1:100100"));
    EXPECT_TRUE(has("d3e4:17:102900"));
}

// The knight on b8 stands between king and rook, yet e8c8 is listed. En passant takes its score
// from history, here 0, because its target square is empty; its flags 21 are capture 1, en passant
// 4 and pawn move 16.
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
    // 14 squares along rank and file plus 13 on the diagonals.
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
    // Of the four promotion pieces only the queen is kept, but the quiet b7b8q is listed as well
    // as the capture.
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

namespace {

// One generated move with its ordering score.
struct Listed {
    int from, to, promote, bits, score;
    bool operator==(const Listed&) const = default;
};

// Joins a list into one string, so that a failed comparison prints both lists in readable form.
// The temporary Move gets score 0 because the real score is appended separately.
std::string textOf(const std::vector<Listed>& moves) {
    std::string text;
    for (const Listed& m : moves) {
        text += Move(m.from, m.to, m.promote, m.bits, 0).toText() + ":" + std::to_string(m.bits) + ":" +
                std::to_string(m.score) + " ";
    }
    return text;
}

// The moves both generators must list, worked out square by square on the
// board arrays and the ray and target tables: the generation order and the
// scores stated once more, apart from the generators' own shortcuts.
class ReferenceGenerator {
public:
    // All the work is done here, so moves and mobility describe the position as it stood at
    // construction. The order of these calls is itself under test: it must match the order in
    // which the generators visit the piece types.
    ReferenceGenerator(const Position& p, bool capturesOnly) : p(p), capturesOnly(capturesOnly) {
        const int side = p.sideToMove;
        for (int i = 0; i < p.pieceLists.count(side, PAWN); ++i) pawn(p.pieceLists.squareAt(side, PAWN, i));
        forEach(ROOK, [&](int s) { slide(s, p.rookRays[s], false); });
        forEach(BISHOP, [&](int s) { slide(s, p.bishopRays[s], true); });
        forEach(KNIGHT, [&](int s) { jump(s, p.knightTargets[s]); });
        forEach(KING, [&](int s) { jump(s, p.kingTargets[s]); });
        forEach(QUEEN, [&](int s) {
            slide(s, p.rookRays[s], true);
            slide(s, p.bishopRays[s], true);
        });
        if (!capturesOnly) castlings();
        enPassant();
    }

    std::vector<Listed> moves;
    int mobility = 0;

private:
    const Position& p;
    bool capturesOnly;

    bool enemy(int s) const { return p.color[s] == p.opponent; }
    bool empty(int s) const { return p.color[s] == EMPTY; }
    int value(int s) const { return Position::pieceValue[p.piece[s]]; }

    template <typename Visit>
    void forEach(int type, Visit visit) {
        // The king list is looked at in its first entry only.
        const int n = type == KING ? 1 : p.pieceLists.count(p.sideToMove, type);
        for (int i = 0; i < n; ++i) visit(p.pieceLists.squareAt(p.sideToMove, type, i));
    }
    // The contents of the target square decide the score, not the flags. An en passant move
    // therefore gets a history score although it carries BIT_CAPTURE.
    void push(int from, int to, int bits) {
        const int score = empty(to) ? p.history[from][to] : 100000 + 10 * value(to) - value(from);
        moves.push_back({from, to, 0, bits, score});
    }
    // 99900 is 100000 less the pawn's own value of 100, so pawn takes knight gives 99900 + 3000 =
    // 102900.
    void pushPawn(int from, int to, int bits) {
        const int score = empty(to) ? p.history[from][to] : 99900 + 10 * value(to);
        moves.push_back({from, to, 0, bits, score});
    }
    void promotions(int from, int to, int bits) {
        for (int type = capturesOnly ? QUEEN : KNIGHT; type <= QUEEN; ++type)
            moves.push_back({from, to, type, bits, 100000 + Position::pieceValue[type]});
    }
    void pawn(int s) {
        const bool white = p.sideToMove == WHITE;
        const int step = white ? -8 : 8;
        // A white pawn on b7 is square 9, and 9 - 8 = 1 lies in the top row, so it promotes.
        const bool lastRank = white ? s + step < 8 : s + step >= 56;
        for (int offset : {step - 1, step + 1}) {
            // Without this test a capture would wrap round the board edge: from a2 (48), offset -9
            // gives 39, which is h4.
            if (offset == step - 1 ? fileOf(s) == 0 : fileOf(s) == 7) continue;
            if (!enemy(s + offset)) continue;
            if (lastRank) promotions(s, s + offset, BIT_CAPTURE | BIT_PAWN_MOVE | BIT_PROMOTION);
            else pushPawn(s, s + offset, BIT_CAPTURE | BIT_PAWN_MOVE);
        }
        // A blocked pawn has neither a single nor a double step. Its captures are already listed
        // by now.
        if (!empty(s + step)) return;
        if (lastRank) {
            promotions(s, s + step, BIT_PAWN_MOVE | BIT_PROMOTION);
        } else if (!capturesOnly) {
            pushPawn(s, s + step, BIT_PAWN_MOVE);
            const bool home = white ? rowOf(s) == 6 : rowOf(s) == 1;
            if (home && empty(s + 2 * step)) pushPawn(s, s + 2 * step, BIT_PAWN_MOVE | BIT_PAWN_DOUBLE);
        }
    }
    // Each ray lists squares outwards and ends with -1. An own piece stops the ray before its
    // square, an enemy piece after it.
    void slide(int s, const int (&rays)[4][8], bool countsMobility) {
        for (const auto& ray : rays) {
            for (const int* t = ray; *t != -1; ++t) {
                if (!empty(*t) && !enemy(*t)) break;
                // Empty squares are skipped rather than ending the ray, since a capture may lie
                // further out.
                if (empty(*t) && capturesOnly) continue;
                // Captures count towards mobility like quiet moves. Rook slides pass false, and a
                // captures-only run adds nothing.
                mobility += countsMobility && !capturesOnly;
                push(s, *t, empty(*t) ? 0 : BIT_CAPTURE);
                if (!empty(*t)) break;
            }
        }
    }
    void jump(int s, const int (&targets)[9]) {
        for (const int* t = targets; *t != -1; ++t) {
            if (enemy(*t) || (empty(*t) && !capturesOnly)) push(s, *t, empty(*t) ? 0 : BIT_CAPTURE);
        }
    }
    // Tests neither the squares between nor attacks, just the rights, king side first.
    void castlings() {
        const bool white = p.sideToMove == WHITE;
        const int king = white ? 60 : 4;
        // Scored from history whatever stands on the target square.
        for (int to : {king + 2, king - 2}) {
            const int right = to > king ? (white ? CASTLE_WK : CASTLE_BK) : (white ? CASTLE_WQ : CASTLE_BQ);
            if (p.castleRights & right) moves.push_back({king, to, 0, BIT_CASTLE, p.history[king][to]});
        }
    }
    // Looks at the two squares a capturing pawn could come from, lower number first: for d6 (19)
    // with white to move these are c5 (26) and e5 (28).
    void enPassant() {
        const int e = p.epSquare;
        if (e == -1) return;
        const bool white = p.sideToMove == WHITE;
        for (int from : {white ? e + 7 : e - 9, white ? e + 9 : e - 7}) {
            // Rejects a wrap round the edge: for a6 (16), e + 7 is 23, which is h6, seven files
            // away.
            if (std::abs(fileOf(from) - fileOf(e)) != 1) continue;
            if (p.color[from] == p.sideToMove && p.piece[from] == PAWN)
                push(from, e, BIT_CAPTURE | BIT_EN_PASSANT | BIT_PAWN_MOVE);
        }
    }
};

std::vector<Listed> listed(const Position& p) {
    std::vector<Listed> moves;
    for (int i = p.firstMove[p.searchPly]; i < p.firstMove[p.searchPly + 1]; ++i) {
        const Move& m = p.moveStack[i];
        moves.push_back({m.from, m.to, m.promote, m.bits, m.score});
    }
    return moves;
}

// At every node of the walk both generators must list exactly the reference
// moves, in its order and with its scores and mobility; the full generation
// is redone afterwards for the walk to go on.
void compareGenerators(Position& p, int depth, int& nodes) {
    ++nodes;
    p.generateCaptures();
    const ReferenceGenerator captures(p, true);
    // This comparison comes before generateMoves because listed() reads the same slice of the
    // stack for both generators.
    ASSERT_EQ(textOf(listed(p)), textOf(captures.moves)) << "captures, node " << nodes;
    ASSERT_EQ(p.mobility[0] + p.mobility[1], 0) << "node " << nodes;
    p.generateMoves();
    const ReferenceGenerator full(p, false);
    ASSERT_EQ(textOf(listed(p)), textOf(full.moves)) << "all moves, node " << nodes;
    ASSERT_EQ(p.mobility[p.sideToMove], full.mobility) << "node " << nodes;
    ASSERT_EQ(p.mobility[p.opponent], 0) << "node " << nodes;
    if (depth == 0) return;
    const int ply = p.searchPly;
    for (int i = p.firstMove[ply]; i < p.firstMove[ply + 1]; ++i) {
        // A refused move needs no takeBack, while an accepted one needs exactly one, or searchPly
        // would no longer match this list.
        if (!p.makeMove(p.moveStack[i])) continue;
        compareGenerators(p, depth - 1, nodes);
        p.takeBack();
        // A failed ASSERT returns only from its own call, so each level checks for it here, after
        // its move is taken back.
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(Generators, ListTheReferenceMovesOverSearchTrees) {
    const std::pair<const char*, int> roots[] = {
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 2},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 2},
        // Promoted pieces: long lists, sliders on every line.
        {"k7/8/3Q1Q2/8/3q4/8/6q1/4K3 w - - 0 1", 2},
    };
    for (const auto& [fen, depth] : roots) {
        auto board = boardFromFen(fen);
        // Distinct history entries, so that quiet scores tell the moves apart.
        for (int from = 0; from < 64; ++from) {
            // Values stay within 0 to 1008, far below the capture scores, and moves from one
            // square all differ. For e2e4, (52 * 64 + 36) * 37 % 1009 = 361.
            for (int to = 0; to < 64; ++to) board->searcher.history[from][to] = (from * 64 + to) * 37 % 1009;
        }
        int nodes = 0;
        compareGenerators(board->position, depth, nodes);
        // Guards against a walk that passes because it hardly visited any position.
        EXPECT_GT(nodes, 100) << fen;
    }
}

}  // namespace
