#include "eval/eval_tables.h"
#include "position/position.h"

// The static evaluation, recomputed from scratch at every call: both colours
// collect a sum of terms, and the result is their difference seen from the
// side to move. The middlegame formula applies while both sides keep more
// than 1200 in non-pawn material, the endgame formula otherwise.

namespace {

constexpr int MIDDLEGAME_THRESHOLD = 1200;

// pawnRowWhite entries for a file without white pawns, pawnRowBlack entries
// for a file without black pawns.
constexpr int NO_WHITE_PAWN = 0;
constexpr int NO_BLACK_PAWN = 7;


int nonPawnMaterial(const PieceLists& lists, int c) {
    return 300 * lists.count(c, KNIGHT) + 300 * lists.count(c, BISHOP) + 500 * lists.count(c, ROOK) +
           900 * lists.count(c, QUEEN);
}

bool holds(const Position& p, int s, int c, int type) { return p.piece[s] == type && p.color[s] == c; }

// Per file (index file + 1, guards at 0 and 9): the row of the rearmost pawn
// of each colour.
void scanPawnFiles(Position& p) {
    for (int i = 0; i < 10; ++i) {
        p.pawnRowWhite[i] = NO_WHITE_PAWN;
        p.pawnRowBlack[i] = NO_BLACK_PAWN;
    }
    const PieceLists& lists = p.pieceLists;
    for (int i = 0; i < lists.count(WHITE, PAWN); ++i) {
        const int s = lists.squareAt(WHITE, PAWN, i);
        int& row = p.pawnRowWhite[fileOf(s) + 1];
        if (rowOf(s) > row) row = rowOf(s);
    }
    for (int i = 0; i < lists.count(BLACK, PAWN); ++i) {
        const int s = lists.squareAt(BLACK, PAWN, i);
        int& row = p.pawnRowBlack[fileOf(s) + 1];
        if (rowOf(s) < row) row = rowOf(s);
    }
}

// Doubled, isolated or backward, and passed: one white pawn at a time. The
// backward test looks at the two squares from which a black pawn guards the
// square in front of the pawn.
int whitePawns(const Position& p, const int (&table)[64]) {
    const int* own = p.pawnRowWhite;
    const int* enemy = p.pawnRowBlack;
    const PieceLists& lists = p.pieceLists;
    int sum = 0;
    for (int i = 0; i < lists.count(WHITE, PAWN); ++i) {
        const int s = lists.squareAt(WHITE, PAWN, i);
        const int f = fileOf(s);
        const int r = rowOf(s);
        const int L = f, C = f + 1, R = f + 2;
        sum += 100 + table[s];
        if (r < own[C]) sum += DOUBLED_PAWN_PENALTY;
        if (own[L] == NO_WHITE_PAWN && own[R] == NO_WHITE_PAWN) {
            sum += enemy[C] == NO_BLACK_PAWN ? ISOLATED_OPEN_PAWN_PENALTY : ISOLATED_PAWN_PENALTY;
        } else if (s > 23 && own[L] < r && own[R] < r &&
                   ((f < 7 && holds(p, s - 15, BLACK, PAWN)) || (f > 0 && holds(p, s - 17, BLACK, PAWN)))) {
            sum += enemy[C] == NO_BLACK_PAWN ? BACKWARD_OPEN_PAWN_PENALTY : BACKWARD_PAWN_PENALTY;
        }
        if (enemy[L] >= r && enemy[C] >= r && enemy[R] >= r) sum += passedPawnWhite[s];
    }
    return sum;
}

// The mirror image of whitePawns.
int blackPawns(const Position& p, const int (&table)[64]) {
    const int* own = p.pawnRowBlack;
    const int* enemy = p.pawnRowWhite;
    const PieceLists& lists = p.pieceLists;
    int sum = 0;
    for (int i = 0; i < lists.count(BLACK, PAWN); ++i) {
        const int s = lists.squareAt(BLACK, PAWN, i);
        const int f = fileOf(s);
        const int r = rowOf(s);
        const int L = f, C = f + 1, R = f + 2;
        sum += 100 + table[s];
        if (own[C] < r) sum += DOUBLED_PAWN_PENALTY;
        if (own[L] == NO_BLACK_PAWN && own[R] == NO_BLACK_PAWN) {
            sum += enemy[C] == NO_WHITE_PAWN ? ISOLATED_OPEN_PAWN_PENALTY : ISOLATED_PAWN_PENALTY;
        } else if (s < 40 && r < own[L] && r < own[R] &&
                   ((f > 0 && holds(p, s + 15, WHITE, PAWN)) || (f < 7 && holds(p, s + 17, WHITE, PAWN)))) {
            sum += enemy[C] == NO_WHITE_PAWN ? BACKWARD_OPEN_PAWN_PENALTY : BACKWARD_PAWN_PENALTY;
        }
        if (enemy[L] <= r && enemy[C] <= r && enemy[R] <= r) sum += passedPawnBlack[s];
    }
    return sum;
}

int castling(bool castled, int rights, int bothRights) {
    if (castled) return CASTLED_BONUS;
    return (rights & bothRights) == bothRights ? UNCASTLED_PENALTY : 0;
}

// King table, and the pawn cover of the three files on the king's wing while
// the king stands on its back rank; the file nearest the centre counts half,
// rounded down by the shift.
int whiteKing(const Position& p) {
    const int k = p.pieceLists.squareAt(WHITE, KING, 0);
    int sum = kingTableWhite[k];
    if (rowOf(k) == 7) {
        if (fileOf(k) < 3) sum += p.whiteShelter(1) + p.whiteShelter(2) + (p.whiteShelter(3) >> 1);
        else if (fileOf(k) > 4) sum += p.whiteShelter(8) + p.whiteShelter(7) + (p.whiteShelter(6) >> 1);
    }
    return sum;
}

int blackKing(const Position& p) {
    const int k = p.pieceLists.squareAt(BLACK, KING, 0);
    int sum = kingTableBlack[k];
    if (rowOf(k) == 0) {
        if (fileOf(k) < 3) sum += p.blackShelter(1) + p.blackShelter(2) + (p.blackShelter(3) >> 1);
        else if (fileOf(k) > 4) sum += p.blackShelter(8) + p.blackShelter(7) + (p.blackShelter(6) >> 1);
    }
    return sum;
}

// What the rook terms need to know about one colour.
struct RookSide {
    int color;
    const int* ownPawnRow;
    const int* enemyPawnRow;
    int ownNone;    // ownPawnRow value of a file without own pawns
    int enemyNone;  // enemyPawnRow value of a file without enemy pawns
    int seventhRow;
    int backRow;
};

int rookFiles(const Position& p, const RookSide& side) {
    const PieceLists& lists = p.pieceLists;
    int sum = 0;
    for (int i = 0; i < lists.count(side.color, ROOK); ++i) {
        const int s = lists.squareAt(side.color, ROOK, i);
        const int c = fileOf(s) + 1;
        sum += 500;
        if (side.ownPawnRow[c] == side.ownNone)
            sum += side.enemyPawnRow[c] == side.enemyNone ? ROOK_OPEN_FILE_BONUS : ROOK_HALF_OPEN_FILE_BONUS;
        if (rowOf(s) == side.seventhRow) sum += ROOK_ON_SEVENTH_BONUS;
    }
    return sum;
}

// A lone rook on the back rank, on the far side of its own king towards the corner.
int trappedRook(const Position& p, const RookSide& side) {
    const int rook = p.pieceLists.squareAt(side.color, ROOK, 0);
    const int king = p.pieceLists.squareAt(side.color, KING, 0);
    if (rowOf(rook) != side.backRow || rowOf(king) != side.backRow) return 0;
    const bool shutIn = (fileOf(king) < 3 && rook < king) || (fileOf(king) > 4 && rook > king);
    return shutIn ? TRAPPED_ROOK_PENALTY : 0;
}

// Only the first two rooks of the list are looked at. Rooks and queens between
// them do not break the connection; any other piece does.
int connectedRooks(const Position& p, int c) {
    const int a = p.pieceLists.squareAt(c, ROOK, 0);
    const int b = p.pieceLists.squareAt(c, ROOK, 1);
    const int lo = a < b ? a : b;
    const int hi = a < b ? b : a;
    int step;
    if (rowOf(lo) == rowOf(hi)) step = 1;
    else if (fileOf(lo) == fileOf(hi)) step = 8;
    else return 0;
    int s = lo + step;
    while (s != hi) {
        const int type = p.piece[s];
        if (type == PAWN || type == KNIGHT || type == BISHOP || type == KING) return 0;
        s += step;
    }
    return CONNECTED_ROOKS_BONUS;
}

int rooks(const Position& p, const RookSide& side) {
    int sum = rookFiles(p, side);
    const int n = p.pieceLists.count(side.color, ROOK);
    if (n == 1) sum += trappedRook(p, side);
    else if (n >= 2) sum += connectedRooks(p, side.color);
    return sum;
}

int minorsAndQueens(const PieceLists& lists, int c) {
    int sum = 0;
    for (int i = 0; i < lists.count(c, KNIGHT); ++i) sum += 300 + knightTable[lists.squareAt(c, KNIGHT, i)];
    for (int i = 0; i < lists.count(c, BISHOP); ++i) sum += 300 + bishopTable[lists.squareAt(c, BISHOP, i)];
    sum += 900 * lists.count(c, QUEEN);
    if (lists.count(c, BISHOP) == 2) sum += BISHOP_PAIR_BONUS;
    return sum;
}

// The mobility counters are not counted here: they are whatever the last
// generation on this position left (0, 0 after a capture generation; the
// count of bishop and queen moves of the side that was to move after a full
// one).
void addMiddlegameTerms(const Position& p, int& white, int& black) {
    const RookSide whiteRooks{WHITE, p.pawnRowWhite, p.pawnRowBlack, NO_WHITE_PAWN, NO_BLACK_PAWN, 1, 7};
    const RookSide blackRooks{BLACK, p.pawnRowBlack, p.pawnRowWhite, NO_BLACK_PAWN, NO_WHITE_PAWN, 6, 0};
    white += castling(p.whiteCastled, p.castleRights, CASTLE_WK | CASTLE_WQ);
    black += castling(p.blackCastled, p.castleRights, CASTLE_BK | CASTLE_BQ);
    white += whitePawns(p, pawnTableWhite);
    black += blackPawns(p, pawnTableBlack);
    white += whiteKing(p);
    black += blackKing(p);
    white += rooks(p, whiteRooks);
    black += rooks(p, blackRooks);
    white += minorsAndQueens(p.pieceLists, WHITE);
    black += minorsAndQueens(p.pieceLists, BLACK);
    white += p.mobility[WHITE];
    black += p.mobility[BLACK];
}

void addEndgameTerms(const Position& p, int& white, int& black) {
    const PieceLists& lists = p.pieceLists;
    white += whitePawns(p, pawnEndgameTableWhite);
    black += blackPawns(p, pawnEndgameTableBlack);
    white += kingEndgameTable[lists.squareAt(WHITE, KING, 0)];
    black += kingEndgameTable[lists.squareAt(BLACK, KING, 0)];
    white += 500 * lists.count(WHITE, ROOK);
    black += 500 * lists.count(BLACK, ROOK);
    white += minorsAndQueens(lists, WHITE);
    black += minorsAndQueens(lists, BLACK);
}

}  // namespace

// Piece lead and trade-down come first and belong to both formulas. The
// trade-down bonus compares with the material of the search root, not with
// the other side's current material.
int Position::evaluate() {
    pieceMaterialWhite = nonPawnMaterial(pieceLists, WHITE);
    pieceMaterialBlack = nonPawnMaterial(pieceLists, BLACK);
    const bool middlegame = pieceMaterialWhite > MIDDLEGAME_THRESHOLD && pieceMaterialBlack > MIDDLEGAME_THRESHOLD;
    if (!middlegame && insufficientMaterial()) return 0;

    int white = 0;
    int black = 0;
    if (pieceMaterialWhite > pieceMaterialBlack) white += PIECE_LEAD_BONUS;
    else if (pieceMaterialWhite < pieceMaterialBlack) black += PIECE_LEAD_BONUS;

    const int totalWhite = pieceMaterialWhite + 100 * pieceLists.count(WHITE, PAWN);
    const int totalBlack = pieceMaterialBlack + 100 * pieceLists.count(BLACK, PAWN);
    if (totalWhite > totalBlack && pieceMaterialBlack < rootMaterialBlack) white += TRADE_DOWN_BONUS;
    if (totalBlack > totalWhite && pieceMaterialWhite < rootMaterialWhite) black += TRADE_DOWN_BONUS;

    scanPawnFiles(*this);
    if (middlegame) addMiddlegameTerms(*this, white, black);
    else addEndgameTerms(*this, white, black);
    return sideToMove == WHITE ? white - black : black - white;
}

// Pawn cover of one file for a white king on rank 1: the own pawn by how far
// it has advanced, the enemy pawn by how close it has come.
int Position::whiteShelter(int i) const {
    int own;
    switch (pawnRowWhite[i]) {
        case 6: own = 0; break;
        case 5: own = -10; break;
        case NO_WHITE_PAWN: own = -25; break;
        default: own = -20; break;
    }
    int enemy;
    switch (pawnRowBlack[i]) {
        case NO_BLACK_PAWN: enemy = -15; break;
        case 5: enemy = -10; break;
        case 4: enemy = -5; break;
        default: enemy = 0; break;
    }
    return own + enemy;
}

int Position::blackShelter(int i) const {
    int own;
    switch (pawnRowBlack[i]) {
        case 1: own = 0; break;
        case 2: own = -10; break;
        case NO_BLACK_PAWN: own = -25; break;
        default: own = -20; break;
    }
    int enemy;
    switch (pawnRowWhite[i]) {
        case NO_WHITE_PAWN: enemy = -15; break;
        case 2: enemy = -10; break;
        case 3: enemy = -5; break;
        default: enemy = 0; break;
    }
    return own + enemy;
}
