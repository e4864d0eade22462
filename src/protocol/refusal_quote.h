#pragma once

#include <string>
#include <string_view>

// The most of a refused text that a refusal message quotes: enough to tell
// what was refused, and never a whole long line (a front end may send one of
// many megabytes, which the engine would otherwise copy into its answer).
constexpr size_t QUOTED_LENGTH = 40;

// The text as a refusal quotes it: whole when it is short, else its first
// QUOTED_LENGTH bytes followed by "...".
std::string quoteRefused(std::string_view text);
