#include <cstdint>
#include <cstring>

#include "eval/eval_tables.h"
#include "eval/pawn_structure.h"
#include "position/position.h"

// The static evaluation: both colours collect a sum of terms, and the result is their difference seen from the
// side to move. The middlegame formula applies while both sides keep more
// than 1200 in non-pawn material, the endgame formula otherwise.

namespace {

constexpr int MIDDLEGAME_THRESHOLD = 1200;

int nonPawnMaterial(const PieceLists& lists, int c) {
    return 300 * lists.count(c, KNIGHT) + 300 * lists.count(c, BISHOP) + 500 * lists.count(c, ROOK) +
           900 * lists.count(c, QUEEN);
}

uint64_t pawnSet(const PieceLists& lists, int c) {
    uint64_t set = 0;
    for (int i = 0; i < lists.count(c, PAWN); ++i) set |= uint64_t{1} << lists.squareAt(c, PAWN, i);
    return set;
}

int castling(bool castled, int rights, int bothRights) {
    if (castled) return CASTLED_BONUS;
    return (rights & bothRights) == bothRights ? UNCASTLED_PENALTY : 0;
}

// King table, and the pawn cover of the king's wing while the king stands
// on its back rank.
int king(const PieceLists& lists, const PawnStructure& pawns, int c, const int (&table)[64], int backRow) {
    const int k = lists.squareAt(c, KING, 0);
    int sum = table[k];
    if (rowOf(k) == backRow) {
        if (fileOf(k) < 3) sum += pawns.queenWingShelter[c];
        else if (fileOf(k) > 4) sum += pawns.kingWingShelter[c];
    }
    return sum;
}

// What the rook terms need to know about one colour.
struct RookSide {
    int color;
    int seventhRow;
    int backRow;
};

int rookFiles(const PieceLists& lists, const PawnStructure& pawns, const RookSide& side) {
    const int8_t* fileBonus = pawns.rookFileBonus[side.color];
    int sum = 0;
    for (int i = 0; i < lists.count(side.color, ROOK); ++i) {
        const int s = lists.squareAt(side.color, ROOK, i);
        sum += 500 + fileBonus[fileOf(s)];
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

int rooks(const Position& p, const PawnStructure& pawns, const RookSide& side) {
    int sum = rookFiles(p.pieceLists, pawns, side);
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
void addMiddlegameTerms(const Position& p, const PawnStructure& pawns, int& white, int& black) {
    const PieceLists& lists = p.pieceLists;
    white += castling(p.whiteCastled, p.castleRights, CASTLE_WK | CASTLE_WQ);
    black += castling(p.blackCastled, p.castleRights, CASTLE_BK | CASTLE_BQ);
    white += pawns.middlegamePawns[WHITE];
    black += pawns.middlegamePawns[BLACK];
    white += king(lists, pawns, WHITE, kingTableWhite, 7);
    black += king(lists, pawns, BLACK, kingTableBlack, 0);
    white += rooks(p, pawns, RookSide{WHITE, 1, 7});
    black += rooks(p, pawns, RookSide{BLACK, 6, 0});
    white += minorsAndQueens(lists, WHITE);
    black += minorsAndQueens(lists, BLACK);
    white += p.mobility[WHITE];
    black += p.mobility[BLACK];
}

void addEndgameTerms(const PieceLists& lists, const PawnStructure& pawns, int& white, int& black) {
    white += pawns.endgamePawns[WHITE];
    black += pawns.endgamePawns[BLACK];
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
// the other side's current material. The pawn terms come from the pawn
// cache; the pawn rows are left in pawnRowWhite and pawnRowBlack.
int Position::evaluate() {
    const PieceLists& lists = pieceLists;
    const int materialWhite = nonPawnMaterial(lists, WHITE);
    const int materialBlack = nonPawnMaterial(lists, BLACK);
    pieceMaterialWhite = materialWhite;
    pieceMaterialBlack = materialBlack;
    const bool middlegame = materialWhite > MIDDLEGAME_THRESHOLD && materialBlack > MIDDLEGAME_THRESHOLD;
    if (!middlegame && insufficientMaterial()) return 0;

    int white = 0;
    int black = 0;
    if (materialWhite > materialBlack) white += PIECE_LEAD_BONUS;
    else if (materialWhite < materialBlack) black += PIECE_LEAD_BONUS;

    const int totalWhite = materialWhite + 100 * lists.count(WHITE, PAWN);
    const int totalBlack = materialBlack + 100 * lists.count(BLACK, PAWN);
    if (totalWhite > totalBlack && materialBlack < rootMaterialBlack) white += TRADE_DOWN_BONUS;
    if (totalBlack > totalWhite && materialWhite < rootMaterialWhite) black += TRADE_DOWN_BONUS;

    const PawnStructure& pawns = pawnCache.probe(pawnSet(lists, WHITE), pawnSet(lists, BLACK));
    if (middlegame) addMiddlegameTerms(*this, pawns, white, black);
    else addEndgameTerms(lists, pawns, white, black);
    std::memcpy(pawnRowWhite, pawns.pawnRowWhite, sizeof pawnRowWhite);
    std::memcpy(pawnRowBlack, pawns.pawnRowBlack, sizeof pawnRowBlack);
    return sideToMove == WHITE ? white - black : black - white;
}

int Position::whiteShelter(int i) const { return whiteShelterOf(pawnRowWhite[i], pawnRowBlack[i]); }

int Position::blackShelter(int i) const { return blackShelterOf(pawnRowBlack[i], pawnRowWhite[i]); }
