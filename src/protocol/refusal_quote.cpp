/*
 * Caps the text a refusal echoes at 43 bytes, dots included.
 */
#include "protocol/refusal_quote.h"

// substr clamps short or empty text; exactly 40 bytes gain no dots.
std::string quoteRefused(std::string_view text) {
    std::string quoted(text.substr(0, QUOTED_LENGTH));
    if (text.size() > QUOTED_LENGTH) quoted.append("...");
    return quoted;
}
