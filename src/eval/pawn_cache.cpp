/*
 * Allocates, empties and refills the slots that probe reads.
 */
#include "eval/pawn_cache.h"

// slotCount must stay declared before slots, whose allocation reads it.
PawnCache::PawnCache(int slotBits)
    : slotCount(1 << slotBits), shift(64 - slotBits), slots(std::make_unique<PawnStructure[]>(slotCount)) {}

void PawnCache::clear() {
    for (int i = 0; i < slotCount; ++i) slots[i] = PawnStructure{};
}

void PawnCache::fill(PawnStructure& entry, uint64_t whitePawns, uint64_t blackPawns) {
    // Also stores both pawn sets, which probe compares.
    writePawnStructure(entry, whitePawns, blackPawns);
}
