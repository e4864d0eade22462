#include "eval/pawn_structure.h"

#include "eval/eval_tables.h"
#include "position/position.h"

namespace {

// pawnRowWhite entries for a file without white pawns, pawnRowBlack entries
// for a file without black pawns.
constexpr int NO_WHITE_PAWN = 0;
constexpr int NO_BLACK_PAWN = 7;

bool has(uint64_t set, int s) { return (set >> s) & 1; }

// Visits the squares of a set, lowest first.
template <typename Visit>
void forEachSquare(uint64_t set, Visit visit) {
    for (; set; set &= set - 1) visit(__builtin_ctzll(set));
}

void scanPawnFiles(PawnStructure& p) {
    for (int i = 0; i < 10; ++i) {
        p.pawnRowWhite[i] = NO_WHITE_PAWN;
        p.pawnRowBlack[i] = NO_BLACK_PAWN;
    }
    forEachSquare(p.whitePawns, [&](int s) {
        int& row = p.pawnRowWhite[fileOf(s) + 1];
        if (rowOf(s) > row) row = rowOf(s);
    });
    forEachSquare(p.blackPawns, [&](int s) {
        int& row = p.pawnRowBlack[fileOf(s) + 1];
        if (rowOf(s) < row) row = rowOf(s);
    });
}

// Doubled, isolated or backward, and passed: one white pawn at a time. The
// backward test looks at the two squares from which a black pawn guards the
// square in front of the pawn. Both formulas' square tables are added up.
void whitePawns(PawnStructure& p) {
    const int* own = p.pawnRowWhite;
    const int* enemy = p.pawnRowBlack;
    int sum = 0, middlegame = 0, endgame = 0;
    forEachSquare(p.whitePawns, [&](int s) {
        const int f = fileOf(s);
        const int r = rowOf(s);
        const int L = f, C = f + 1, R = f + 2;
        sum += 100;
        middlegame += pawnTableWhite[s];
        endgame += pawnEndgameTableWhite[s];
        if (r < own[C]) sum += DOUBLED_PAWN_PENALTY;
        if (own[L] == NO_WHITE_PAWN && own[R] == NO_WHITE_PAWN) {
            sum += enemy[C] == NO_BLACK_PAWN ? ISOLATED_OPEN_PAWN_PENALTY : ISOLATED_PAWN_PENALTY;
        } else if (s > 23 && own[L] < r && own[R] < r &&
                   ((f < 7 && has(p.blackPawns, s - 15)) || (f > 0 && has(p.blackPawns, s - 17)))) {
            sum += enemy[C] == NO_BLACK_PAWN ? BACKWARD_OPEN_PAWN_PENALTY : BACKWARD_PAWN_PENALTY;
        }
        if (enemy[L] >= r && enemy[C] >= r && enemy[R] >= r) sum += passedPawnWhite[s];
    });
    p.middlegamePawns[WHITE] = sum + middlegame;
    p.endgamePawns[WHITE] = sum + endgame;
}

// The mirror image of whitePawns.
void blackPawns(PawnStructure& p) {
    const int* own = p.pawnRowBlack;
    const int* enemy = p.pawnRowWhite;
    int sum = 0, middlegame = 0, endgame = 0;
    forEachSquare(p.blackPawns, [&](int s) {
        const int f = fileOf(s);
        const int r = rowOf(s);
        const int L = f, C = f + 1, R = f + 2;
        sum += 100;
        middlegame += pawnTableBlack[s];
        endgame += pawnEndgameTableBlack[s];
        if (own[C] < r) sum += DOUBLED_PAWN_PENALTY;
        if (own[L] == NO_BLACK_PAWN && own[R] == NO_BLACK_PAWN) {
            sum += enemy[C] == NO_WHITE_PAWN ? ISOLATED_OPEN_PAWN_PENALTY : ISOLATED_PAWN_PENALTY;
        } else if (s < 40 && r < own[L] && r < own[R] &&
                   ((f > 0 && has(p.whitePawns, s + 15)) || (f < 7 && has(p.whitePawns, s + 17)))) {
            sum += enemy[C] == NO_WHITE_PAWN ? BACKWARD_OPEN_PAWN_PENALTY : BACKWARD_PAWN_PENALTY;
        }
        if (enemy[L] <= r && enemy[C] <= r && enemy[R] <= r) sum += passedPawnBlack[s];
    });
    p.middlegamePawns[BLACK] = sum + middlegame;
    p.endgamePawns[BLACK] = sum + endgame;
}

// The three files on the king's side of the board; the file nearest the
// centre counts half, rounded down by the shift.
void shelters(PawnStructure& p) {
    const auto white = [&](int i) { return whiteShelterOf(p.pawnRowWhite[i], p.pawnRowBlack[i]); };
    const auto black = [&](int i) { return blackShelterOf(p.pawnRowBlack[i], p.pawnRowWhite[i]); };
    p.queenWingShelter[WHITE] = white(1) + white(2) + (white(3) >> 1);
    p.kingWingShelter[WHITE] = white(8) + white(7) + (white(6) >> 1);
    p.queenWingShelter[BLACK] = black(1) + black(2) + (black(3) >> 1);
    p.kingWingShelter[BLACK] = black(8) + black(7) + (black(6) >> 1);
}

void rookFiles(PawnStructure& p) {
    for (int f = 0; f < 8; ++f) {
        const bool noWhite = p.pawnRowWhite[f + 1] == NO_WHITE_PAWN;
        const bool noBlack = p.pawnRowBlack[f + 1] == NO_BLACK_PAWN;
        const int open = noWhite && noBlack ? ROOK_OPEN_FILE_BONUS : ROOK_HALF_OPEN_FILE_BONUS;
        p.rookFileBonus[WHITE][f] = static_cast<int8_t>(noWhite ? open : 0);
        p.rookFileBonus[BLACK][f] = static_cast<int8_t>(noBlack ? open : 0);
    }
}

}  // namespace

PawnStructure pawnStructureOf(uint64_t whitePawns, uint64_t blackPawns) {
    PawnStructure p;
    p.whitePawns = whitePawns;
    p.blackPawns = blackPawns;
    scanPawnFiles(p);
    ::whitePawns(p);
    ::blackPawns(p);
    shelters(p);
    rookFiles(p);
    return p;
}

// The own pawn by how far it has advanced, the enemy pawn by how close it
// has come.
int whiteShelterOf(int ownRow, int enemyRow) {
    int own;
    switch (ownRow) {
        case 6: own = 0; break;
        case 5: own = -10; break;
        case NO_WHITE_PAWN: own = -25; break;
        default: own = -20; break;
    }
    int enemy;
    switch (enemyRow) {
        case NO_BLACK_PAWN: enemy = -15; break;
        case 5: enemy = -10; break;
        case 4: enemy = -5; break;
        default: enemy = 0; break;
    }
    return own + enemy;
}

int blackShelterOf(int ownRow, int enemyRow) {
    int own;
    switch (ownRow) {
        case 1: own = 0; break;
        case 2: own = -10; break;
        case NO_BLACK_PAWN: own = -25; break;
        default: own = -20; break;
    }
    int enemy;
    switch (enemyRow) {
        case NO_WHITE_PAWN: enemy = -15; break;
        case 2: enemy = -10; break;
        case 3: enemy = -5; break;
        default: enemy = 0; break;
    }
    return own + enemy;
}
