#pragma once

#include <cstdint>
#include <limits>

// A cap on the nodes all searches together may visit, for the fuzz targets: a
// junk position can make one shallow search take millions of nodes. Only a
// build with TOLVARIN_FUZZ_HOOKS has it; elsewhere spend() is a constant false
// and the searches compile exactly as without it. Once the budget is spent,
// every node stops the search as the clock does.
namespace NodeBudget {
#ifdef TOLVARIN_FUZZ_HOOKS
inline int64_t remaining = std::numeric_limits<int64_t>::max();

// Counts one node; true when none was left for it.
inline bool spend() {
    if (remaining <= 0) return true;
    --remaining;
    return false;
}
#else
constexpr bool spend() { return false; }
#endif
}  // namespace NodeBudget
