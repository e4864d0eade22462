#pragma once

#include <array>
#include <bit>
#include <string_view>
#include <vector>

#include "position/move.h"
#include "position/piece_lists.h"

class Searcher;
struct MoveWriter;

// What makeMove must find out about the king's safety, worked out once for
// all the moves of one list (Position::kingGuard): a move from an `unsafe`
// square or of the king gets the full test, and any other move is made as it
// stands if it goes to one of the `targets`, else refused.
struct KingGuard {
    Bitboard unsafe = ~Bitboard{0};
    Bitboard targets = ~Bitboard{0};
};

// Castling-right bits of `castleRights`.
constexpr int CASTLE_WK = 1;
constexpr int CASTLE_WQ = 2;
constexpr int CASTLE_BK = 4;
constexpr int CASTLE_BQ = 8;

// File (0 = a-file) and row (0 = rank 8) of a square.
constexpr int fileOf(int s) { return s & 7; }
constexpr int rowOf(int s) { return s >> 3; }

// Per-ply tables (firstMove, the searcher's pv and pvLength) have this many
// entries; the searches stop descending at ply 63.
constexpr int MAX_PLY = 64;
// No position yields more than about 330 pseudo-legal moves (nine queens,
// two of each other piece and both castlings), so 512 per ply over the
// 63 plies that can generate can never overflow the stack, nor the four
// slots past the deepest list that the search's move picking uses.
constexpr int MOVES_PER_PLY = 512;
constexpr int MOVE_STACK_SIZE = MAX_PLY * MOVES_PER_PLY;
// Entries of game history. A move line is refused when it would leave no
// room for the one trial move of the game-end test, and the searches stop
// descending at HISTORY_CAPACITY - 1 entries.
constexpr int HISTORY_CAPACITY = 2048;
// The pawn rows a position shows before it has been evaluated.
inline constexpr int8_t NO_PAWN_ROWS[10] = {};

// The one game-state object: board, piece lists, rights, counters, the move
// stack shared by all plies of a search line, and the game history. Every
// change is made in place and undone in place; it is never copied.
//
// Squares: 0 = a8, 7 = h8, 56 = a1, 63 = h1; file = s % 8, row = s / 8.
class Position {
public:
    explicit Position(Searcher& searcher);
    Position(const Position&) = delete;
    Position& operator=(const Position&) = delete;

    // Class-wide constant tables.
    static const int initColor[64];
    static const int initPiece[64];
    static const int mailbox[144];
    static const int mailbox64[64];
    static const int castleMask[64];
    static const int pieceValue[6];

    // Fields, in record order.
    int color[64];
    int piece[64];
    int sideToMove = WHITE;
    int opponent = BLACK;
    PieceLists pieceLists;
    // Bytes side by side, as in the undo record, which saves both in one copy.
    int8_t castleRights = 15;
    int8_t epSquare = -1;
    int fiftyCount = 0;
    int searchPly = 0;
    int gamePly = 0;
    // Both stacks are part of the object (some 310 KB, so it is always
    // made on the heap): reached from `this`, they need no pointer loaded.
    std::array<Move, MOVE_STACK_SIZE> moveStack;
    std::array<UndoRecord, HISTORY_CAPACITY> undoStack;
    int firstMove[MAX_PLY] = {};
    int (&history)[64][64];             // the searcher's table, shared
    int bishopRays[64][4][8];
    int rookRays[64][4][8];
    int knightTargets[64][9];
    int kingTargets[64][9];
    int rootMaterialWhite = 0;
    int rootMaterialBlack = 0;
    // The pawn rows of the last evaluation (PawnStructure's, ten entries
    // each): a view of its pawn-cache entry, which only a later evaluation
    // can rewrite. All 0 before the first one.
    const int8_t* pawnRowWhite = NO_PAWN_ROWS;
    const int8_t* pawnRowBlack = NO_PAWN_ROWS;
    int mobility[2] = {};
    int pieceMaterialWhite = 0;
    int pieceMaterialBlack = 0;
    bool whiteCastled = false;
    bool blackCastled = false;

    // Geometry (geometry.cpp).
    void initRays();

    // Set-up (setup.cpp).
    void reset();
    // Returns false when the FEN had a fault: each one prints "Bad FEN!",
    // unless `quiet`, and a refused board is one.
    bool setFromFen(std::string_view fen, bool quiet = false);
    void updateMaterial();
    // Keeps `epSquare` only where a double step of the side not to move could
    // just have made it; otherwise sets it to -1.
    void validateEpSquare();

    // Generation (movegen.cpp).
    void generateMoves();
    void generateCaptures();

    // Make and take back (make_move.cpp; the common cases inline in make_move.h).
    // A refused move leaves the board as it was, but the list order as making
    // and taking it back would: search and generation order depend on it.
    // A move of the king, from an `unsafe` square or to a square outside
    // `targets` gets the test of the king; castling, en passant and
    // promotions always do. The defaults test every move; kingGuard() and
    // unsafeSquares() give what a caller may pass instead.
    bool makeMove(const Move& move, Bitboard unsafe = ~Bitboard{0}, Bitboard targets = ~Bitboard{0});
    void takeBack();
    // Whether makeMove would accept the move. The position is left exactly as
    // it was, list order included.
    bool isLegal(const Move& move);
    bool isAttacked(int square, int byColor) const;
    bool inCheck(int color) const;
    // The side to move's pieces that stand alone between its king and an
    // enemy rook, bishop or queen on the line through both.
    Bitboard pinnedPieces() const;
    // What makeMove may take as `unsafe` for any move of the side to move,
    // every target allowed: every square while it is in check, else its
    // pinned pieces (out of check only a king move or a move of a pinned
    // piece can leave the king attacked).
    Bitboard unsafeSquares() const;
    // The same with the targets of a check: in check from one piece, a move
    // of an unpinned piece other than the king is legal exactly when it takes
    // the checker or steps between it and the king, so only the pinned pieces
    // are unsafe and those squares are the targets; in double check there
    // are none.
    KingGuard kingGuard() const;
    // For the guard of a side in check: whether makeMove surely refuses the
    // move and leaves everything as it was, list order included. That is a
    // quiet move of an unpinned piece other than the king to none of the
    // targets, any quiet move of a pinned piece, and a king move into check.
    // A capture, promotion, castling or en passant never counts as one (each
    // may be accepted or may reorder the lists when refused).
    bool refusesWithoutTrace(const Move& move, const KingGuard& guard) const;

    // Evaluation (src/eval).
    int evaluate();
    // evaluate() where that lies strictly between alpha and beta; otherwise
    // a value on the same side of the window (at least beta, or at most
    // alpha), found without the terms that cannot bring the score into it.
    // Its effects on the position are those of evaluate().
    int evaluateWithin(int alpha, int beta);
    bool insufficientMaterial() const;
    int whiteShelter(int i) const;
    int blackShelter(int i) const;

    // Earlier positions since the last capture or pawn move whose piece
    // placement equals the current one (0 while fiftyCount is 3 or less).
    // The search's count; it ignores the side to move.
    int repetitionCount() const;
    // The same, counting only earlier positions with the same side to move:
    // the count a claim of a draw by repetition rests on.
    int sameSideRepetitionCount() const;

    // The root move list: moveStack[0 .. rootMoveCount() - 1] after a
    // generation at searchPly 0.
    int rootMoveCount() const { return firstMove[1]; }

    // Board, lists and counters agree with each other (for tests and debugging).
    bool isConsistent() const;
    // isConsistent, and every rule a game keeps (consistency.cpp): a playable
    // board, rights and en-passant square that the board allows, the ply
    // counters in order, and the side not to move out of check whenever a move
    // led here (a set-up or "white"/"black" may leave it in check).
    bool isGameStateConsistent() const;

private:
    Searcher& searcher;

    bool setsAgreeWithBoard(int s) const;
    size_t readBoardField(std::string_view fen, int& faults);
    void readCastlingAndEnPassant(std::string_view fen, size_t start);
    bool boardIsPlayable() const;
    void dropImpossibleCastleRights();

    void takeBackAny();
    bool makeMoveAny(const Move& move);
    bool moveCastlingRook(int side, int kingTo);
    void recordMove(const Move& move, int captured);
    bool exposesKing(int from, int to, bool kingMoves) const;
    bool passesKingTest(int from, int to, int type, Bitboard targets) const;
    bool attackedOn(int t, int c, Bitboard occupied, Bitboard standing) const;

    MoveWriter moveWriter();
    void finishMoves(const MoveWriter& out);
    void pushEnPassant(MoveWriter& out);
};

// The inline fast paths of make, take back and the attack test.
#include "position/make_move.h"
