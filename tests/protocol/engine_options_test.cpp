// The option table both protocols list and set their options from.
#include <cctype>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "protocol/engine_options.h"

namespace {

// Rows that others add must hold together: a front end offers the default
// in its dialog and sends back values within the range it was told.
TEST(EngineOptions, EveryRowIsWellFormed) {
    // Names go in lower-cased because findOption ignores case: two rows spelled "Hash" and "hash"
    // could not be told apart by a lookup.
    std::set<std::string> names;
    for (const EngineOption& option : engineOptions()) {
        std::string lower(option.name);
        // std::tolower is undefined for negative values other than EOF, which a plain char above
        // 127 can be, hence the cast first.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(names.insert(lower).second) << option.name << " twice";
        EXPECT_NE(option.shownIn & BOTH_PROTOCOLS, 0u) << option.name;
        EXPECT_LE(option.min, option.defaultValue) << option.name;
        EXPECT_LE(option.defaultValue, option.max) << option.name;
        if (option.type == OptionType::CHECK) EXPECT_TRUE(option.min == 0 && option.max == 1) << option.name;
        else EXPECT_FALSE(option.unit.empty()) << option.name;
        // ASSERT ends the whole test at the first row without a setter, while the EXPECTs above
        // let the later rows be checked too.
        ASSERT_NE(option.set, nullptr) << option.name;
    }
}

TEST(EngineOptions, FoundByNameInAnyCaseOnlyWhereShown) {
    ASSERT_NE(findOption("ownbook", XBOARD_PROTOCOL), nullptr);
    // The row keeps its own spelling, whatever case the caller asked in.
    EXPECT_EQ(findOption("OWNBOOK", UCI_PROTOCOL)->name, "OwnBook");
    EXPECT_NE(findOption("move overhead", UCI_PROTOCOL), nullptr);
    EXPECT_EQ(findOption("Move Overhead", XBOARD_PROTOCOL), nullptr);  // UCI only
    EXPECT_EQ(findOption("Clear Hash", UCI_PROTOCOL), nullptr);
    EXPECT_EQ(findOption("Hash", XBOARD_PROTOCOL), nullptr);  // UCI only
    // The match is on the whole name; a trailing space is not trimmed.
    EXPECT_EQ(findOption("OwnBook ", UCI_PROTOCOL), nullptr);
}

TEST(EngineOptions, ValuesAsEachProtocolWritesThem) {
    // Both rows are looked up under UCI, since "Move Overhead" is not found under XBOARD_PROTOCOL.
    const EngineOption& book = *findOption("OwnBook", UCI_PROTOCOL);
    const EngineOption& overhead = *findOption("Move Overhead", UCI_PROTOCOL);
    struct Case {
        const EngineOption& option;
        OptionProtocol protocol;
        const char* text;
        // Empty when the text is refused, which keeps a refusal distinct from an accepted 0.
        std::optional<int> value;
    };
    // A check is written true or false in UCI but 1 or 0 in xboard, and each refuses the other's
    // form. A spin's bounds are inclusive: 5000 passes, 5001 does not, and a number too large for
    // a 32-bit int is refused, not wrapped.
    const Case cases[] = {
        {book, UCI_PROTOCOL, "true", 1},     {book, UCI_PROTOCOL, "FALSE", 0},   {book, UCI_PROTOCOL, "1", {}},
        {book, UCI_PROTOCOL, "maybe", {}},   {book, UCI_PROTOCOL, "", {}},       {book, XBOARD_PROTOCOL, "0", 0},
        {book, XBOARD_PROTOCOL, "1", 1},     {book, XBOARD_PROTOCOL, "2", {}},   {book, XBOARD_PROTOCOL, "true", {}},
        {overhead, UCI_PROTOCOL, "0", 0},    {overhead, UCI_PROTOCOL, "5000", 5000},
        {overhead, UCI_PROTOCOL, "5001", {}}, {overhead, UCI_PROTOCOL, "-1", {}}, {overhead, UCI_PROTOCOL, "1.5", {}},
        {overhead, UCI_PROTOCOL, "99999999999", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readOptionValue(c.option, c.text, c.protocol), c.value) << c.option.name << " \"" << c.text << "\"";
    }
}

TEST(EngineOptions, LinesOfBothProtocols) {
    const EngineOption& book = *findOption("OwnBook", UCI_PROTOCOL);
    const EngineOption& overhead = *findOption("Move Overhead", UCI_PROTOCOL);
    EXPECT_EQ(uciOptionLine(book), "option name OwnBook type check default true");
    EXPECT_EQ(uciOptionLine(overhead), "option name Move Overhead type spin default 10 min 0 max 5000");
    EXPECT_EQ(xboardOptionLine(book), "feature option=\"OwnBook -check 1\"");
    // The line is built even for a row xboard is not shown, so choosing the rows is left to the
    // caller. The order is default, min, max.
    EXPECT_EQ(xboardOptionLine(overhead), "feature option=\"Move Overhead -spin 10 0 5000\"");
    EXPECT_EQ(uciValueRefusal(overhead, "-1"), "Move Overhead takes milliseconds from 0 to 5000, not \"-1\"");
    EXPECT_EQ(uciValueRefusal(book, "maybe"), "OwnBook takes true or false, not \"maybe\"");
}

}  // namespace
