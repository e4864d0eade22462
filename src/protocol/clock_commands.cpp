#include "protocol/clock_commands.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "search/iterative_deepening.h"

namespace {

constexpr int64_t INT_MIN_32 = std::numeric_limits<int32_t>::min();
constexpr int64_t INT_MAX_32 = std::numeric_limits<int32_t>::max();

int clamp32(int64_t value) {
    if (value < INT_MIN_32) return static_cast<int>(INT_MIN_32);
    if (value > INT_MAX_32) return static_cast<int>(INT_MAX_32);
    return static_cast<int>(value);
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The first `most` tokens: a command reads no further, so a line of any
// length costs no more than its own text.
std::vector<std::string_view> tokens(std::string_view line, size_t most) {
    std::vector<std::string_view> result;
    size_t i = 0;
    while (i < line.size() && result.size() < most) {
        while (i < line.size() && isSpace(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !isSpace(line[i])) ++i;
        if (i > start) result.push_back(line.substr(start, i - start));
    }
    return result;
}

// The digits stop counting once the value is out of range, so any length is
// safe.
std::optional<int> decimal(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    for (unsigned char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        if (value <= INT_MAX_32) value = value * 10 + (c - '0');
    }
    return clamp32(negative ? -value : value);
}

// BASE of "level" in ms: whole minutes, or minutes:seconds.
std::optional<int> baseTime(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        const auto minutes = decimal(text);
        if (!minutes) return std::nullopt;
        return clamp32(int64_t{*minutes} * 60000);
    }
    if (text.find(':', colon + 1) != std::string_view::npos) return std::nullopt;
    const auto minutes = decimal(text.substr(0, colon));
    const auto seconds = decimal(text.substr(colon + 1));
    if (!minutes || !seconds) return std::nullopt;
    return clamp32((int64_t{*minutes} * 60 + *seconds) * 1000);
}

// INC of "level" in ms: seconds, or seconds and a fraction after a point with
// digits on both sides ("0.5", "-1.25"); digits past the milliseconds are
// dropped.
std::optional<int> incrementTime(std::string_view text) {
    const size_t point = text.find('.');
    const auto seconds = decimal(text.substr(0, point));
    if (!seconds) return std::nullopt;
    if (point == std::string_view::npos) return clamp32(int64_t{*seconds} * 1000);
    const std::string_view fraction = text.substr(point + 1);
    if (fraction.empty()) return std::nullopt;
    int64_t ms = 0;
    int64_t weight = 100;
    for (unsigned char c : fraction) {
        if (c < '0' || c > '9') return std::nullopt;
        ms += (c - '0') * weight;
        weight /= 10;
    }
    return clamp32(int64_t{*seconds} * 1000 + (text[0] == '-' ? -ms : ms));
}

// The second token times `scale`, or nothing when there is none or it is no
// decimal integer.
std::optional<int> scaledArgument(std::string_view line, int scale) {
    const auto parts = tokens(line, 2);
    if (parts.size() < 2) return std::nullopt;
    const auto value = decimal(parts[1]);
    if (!value) return std::nullopt;
    return clamp32(int64_t{*value} * scale);
}

}  // namespace

void applyLevel(std::string_view line, ClockSettings& clock) {
    const auto parts = tokens(line, 4);
    if (parts.size() < 4) return;
    const auto movesPerControl = decimal(parts[1]);
    const auto base = baseTime(parts[2]);
    const auto increment = incrementTime(parts[3]);
    if (!movesPerControl || !base || !increment) return;
    clock.timeLeft = *base;
    clock.movesPerControl = *movesPerControl;
    clock.increment = *increment;
    clock.charge.clockSet();
}

void applySt(std::string_view line, ClockSettings& clock) {
    if (const auto ms = scaledArgument(line, 1000)) {
        clock.timeLeft = *ms;
        clock.charge.clockSet();
    }
}

void applySd(std::string_view line, ClockSettings& clock) {
    if (const auto depth = scaledArgument(line, 1)) clock.maxDepth = *depth;
}

void applyTime(std::string_view line, ClockSettings& clock) {
    if (const auto ms = scaledArgument(line, 10)) {
        clock.timeLeft = *ms;
        clock.charge.clockRead(*ms);
    }
}

SearchLimits clockSearchLimits(const ClockSettings& clock) {
    return clockLimits(clock.movesMade, clock.increment, clock.movesPerControl, clock.timeLeft,
                       MoveCharge::bounded(clock.charge.value(), clock.timeLeft),
                       MoveCharge::bounded(clock.charge.typical(), clock.timeLeft));
}

// A depth limit takes the clock's place: the clock does not limit the search.
SearchLimits searchLimits(const ClockSettings& clock) {
    if (clock.maxDepth <= 0) return clockSearchLimits(clock);
    SearchLimits limits;
    limits.depth = clock.maxDepth;
    return limits;
}

std::optional<int> readDecimal(std::string_view text) { return decimal(text); }

void countEngineMove(ClockSettings& clock) {
    if (clock.movesMade < INT_MAX_32) ++clock.movesMade;
    if (clock.movesPerControl > 0 && clock.movesMade >= clock.movesPerControl) clock.movesMade = 0;
}
