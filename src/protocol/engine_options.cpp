// The options both protocols offer, from one table: UCI lists a row as an
// "option name ..." line after "uci" and sets it with "setoption", xboard
// lists it as a feature option="..." line after "protover" and sets it with
// "option NAME=VALUE". A row says which of the two show it; a protocol that
// does not show an option does not take it either.
#include "protocol/engine_options.h"

#include <algorithm>
#include <string>

#include "protocol/clock_commands.h"
#include "protocol/refusal_quote.h"
#include "search/searcher.h"

namespace {

// Threads and Hash are offered because runners and bots always set them
// (lichess-bot's default configuration: Threads 4, Hash 512), and
// python-chess refuses a value outside an option's range, so their ranges
// take what those send. The engine searches on one thread and keeps no hash
// table: a value other than the default is taken and said to change nothing.
constexpr int THREADS_DEFAULT = 1;
constexpr int HASH_DEFAULT_MB = 16;

void noEffectUnlessDefault(EngineSettings& s, int value, int defaultValue, const char* name, const char* why) {
    if (value != defaultValue) s.notice = std::string(name) + " " + std::to_string(value) + " has no effect: " + why;
}

void setThreads(EngineSettings& s, int value) {
    noEffectUnlessDefault(s, value, THREADS_DEFAULT, "Threads", "the engine searches on one thread");
}

void setHash(EngineSettings& s, int value) {
    noEffectUnlessDefault(s, value, HASH_DEFAULT_MB, "Hash", "the engine keeps no hash table");
}

// clang-format off
constexpr EngineOption OPTIONS[] = {
    {"OwnBook",       OptionType::CHECK, 1, 0, 1, "", BOTH_PROTOCOLS,
     [](EngineSettings& s, int value) { s.ownBook = value != 0; }},
    {"Move Overhead", OptionType::SPIN, MOVE_OVERHEAD_DEFAULT_MS, 0, 5000, "milliseconds", UCI_PROTOCOL,
     [](EngineSettings& s, int value) { s.moveOverhead = value; }},
    {"MultiPV",       OptionType::SPIN, 1, 1, MAX_LINES, "lines", BOTH_PROTOCOLS,
     [](EngineSettings& s, int value) { s.searcher.multiPV = value; }},
    {"Ponder",        OptionType::CHECK, 0, 0, 1, "", UCI_PROTOCOL,
     [](EngineSettings& s, int value) { s.ponder = value != 0; }},
    {"UCI_LimitStrength", OptionType::CHECK, 0, 0, 1, "", BOTH_PROTOCOLS,
     [](EngineSettings& s, int value) { s.limitStrength = value != 0; }},
    {"UCI_Elo",       OptionType::SPIN, STRENGTH_ELO_MAX, STRENGTH_ELO_MIN, STRENGTH_ELO_MAX, "ratings", BOTH_PROTOCOLS,
     [](EngineSettings& s, int value) { s.uciElo = value; }},
    {"Threads",       OptionType::SPIN, THREADS_DEFAULT, 1, 1024, "threads", UCI_PROTOCOL, setThreads},
    {"Hash",          OptionType::SPIN, HASH_DEFAULT_MB, 1, 65536, "megabytes", UCI_PROTOCOL, setHash},
    {"UCI_AnalyseMode", OptionType::CHECK, 0, 0, 1, "", UCI_PROTOCOL,
     [](EngineSettings& s, int value) { s.analyseMode = value != 0; }},
};
// clang-format on

}  // namespace

std::span<const EngineOption> engineOptions() { return OPTIONS; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

const EngineOption* findOption(std::string_view name, OptionProtocol protocol) {
    for (const EngineOption& option : OPTIONS) {
        if ((option.shownIn & protocol) != 0 && equalsIgnoringCase(option.name, name)) return &option;
    }
    return nullptr;
}

std::optional<int> readOptionValue(const EngineOption& option, std::string_view text, OptionProtocol protocol) {
    if (option.type == OptionType::CHECK && protocol == UCI_PROTOCOL) {
        if (equalsIgnoringCase(text, "true")) return 1;
        if (equalsIgnoringCase(text, "false")) return 0;
        return std::nullopt;
    }
    const std::optional<int> value = readDecimal(text);
    if (!value || *value < option.min || *value > option.max) return std::nullopt;
    return value;
}

std::string uciOptionLine(const EngineOption& option) {
    std::string line = "option name " + std::string(option.name);
    if (option.type == OptionType::CHECK) return line + " type check default " + (option.defaultValue ? "true" : "false");
    return line + " type spin default " + std::to_string(option.defaultValue) + " min " + std::to_string(option.min) +
           " max " + std::to_string(option.max);
}

std::string xboardOptionLine(const EngineOption& option) {
    std::string line = "feature option=\"" + std::string(option.name);
    if (option.type == OptionType::CHECK) return line + " -check " + std::to_string(option.defaultValue) + "\"";
    return line + " -spin " + std::to_string(option.defaultValue) + " " + std::to_string(option.min) + " " +
           std::to_string(option.max) + "\"";
}

std::string uciValueRefusal(const EngineOption& option, std::string_view text) {
    std::string takes = option.type == OptionType::CHECK
                            ? "true or false"
                            : std::string(option.unit) + " from " + std::to_string(option.min) + " to " +
                                  std::to_string(option.max);
    return std::string(option.name) + " takes " + takes + ", not \"" + quoteRefused(text) + "\"";
}
