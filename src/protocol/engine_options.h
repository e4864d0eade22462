#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "search/search_limits.h"
#include "search/strength.h"

class Searcher;

// UCI's Move Overhead by default. It fits the runners and front ends that
// speak UCI: their clock charges a move next to nothing beyond the engine's
// own thinking (fastchess under load: under a millisecond on every move). A
// front end that charges more shows it on its clock, and the engine learns it.
constexpr int MOVE_OVERHEAD_DEFAULT_MS = 10;

// What the options set, kept by the protocol loop that reads them. Options
// that the search reads itself are set on the searcher.
struct EngineSettings {
    explicit EngineSettings(Searcher& searcher) : searcher(searcher) {}

    Searcher& searcher;
    bool ownBook = true;                          // the book may answer
    int moveOverhead = MOVE_OVERHEAD_DEFAULT_MS;  // UCI: the least charge per move, in ms
    bool ponder = false;                          // UCI: the front end may ponder; it says when with "go ponder"
    bool limitStrength = false;                   // play at uciElo
    int uciElo = STRENGTH_ELO_MAX;
    // UCI: the front end analyses, whatever its go says: front ends that
    // analyse with a move time (PyChess's hints) set it, so that the book
    // leaves the position to the search.
    bool analyseMode = false;

    // The strength the searches of the engine's moves play at: the UCI_Elo
    // when strength is limited, else 0 (full strength).
    int strength() const { return limitStrength ? uciElo : 0; }

    // What the option just set has to tell the front end (UCI sends it as an
    // info string and clears it); empty for most.
    std::string notice;
};

// The protocols an option is shown in: a row's `shownIn` holds one or both.
enum OptionProtocol : unsigned { UCI_PROTOCOL = 1, XBOARD_PROTOCOL = 2, BOTH_PROTOCOLS = 3 };

enum class OptionType { CHECK, SPIN };

// One row of the option table. A check's values are 0 and 1 (UCI writes them
// false and true); a spin's run from `min` to `max`.
struct EngineOption {
    std::string_view name;
    OptionType type;
    int defaultValue;
    int min, max;
    std::string_view unit;  // what a spin counts, for the refusal of a bad value
    unsigned shownIn;
    void (*set)(EngineSettings& settings, int value);
};

// Every option, in the order the protocols list them.
std::span<const EngineOption> engineOptions();

// The option of this name, in any case, that `protocol` shows; nullptr if none.
const EngineOption* findOption(std::string_view name, OptionProtocol protocol);

// A value as `protocol` writes it: a UCI check true or false in any case, an
// xboard check 0 or 1, a spin a decimal within its range; none otherwise.
std::optional<int> readOptionValue(const EngineOption& option, std::string_view text, OptionProtocol protocol);

// "option name OwnBook type check default true"
std::string uciOptionLine(const EngineOption& option);
// feature option="OwnBook -check 1"
std::string xboardOptionLine(const EngineOption& option);
// What a UCI refusal of a bad value says: OwnBook takes true or false, not "maybe"
std::string uciValueRefusal(const EngineOption& option, std::string_view text);

bool equalsIgnoringCase(std::string_view a, std::string_view b);
