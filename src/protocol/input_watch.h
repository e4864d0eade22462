#pragma once

#include <cstdint>
#include <string>

#include "protocol/line_input.h"

class Searcher;

// What a mode that reads its input while the engine thinks does with a line
// that arrives during a search.
enum class LineAction {
    ANSWERED,  // carried out at once; the search goes on
    KEEP,      // left for the loop to carry out after the search; it goes on
    STOP,      // left for the loop as KEEP, and the search stops
};

// Looks at the input during one search: installs itself as the searcher's
// input check on construction and removes itself on destruction. At most
// once a millisecond of the engine's clock it asks the reader, without
// blocking, whether a whole line is waiting, takes each such line and lets
// `decide` say what it means. Kept lines go back to the reader in order, so
// the loop's next readLine gives them first and then the rest of the input:
// no line is lost or reordered, except that a line answered at once goes
// ahead of the lines kept before it (answer at once only what does not
// depend on them). After a stop, no more lines are taken. The end of input,
// or a failed read, stops the search with nothing kept: the loop's next
// readLine reports it. A mode may decide otherwise with an `atEnd` function:
// when it returns false the search runs on and the watch takes no more
// lines, leaving the end (or the failure) for the loop's next readLine after
// the lines kept.
//
// A mode uses it as in
//
//     InputWatch watch(searcher, input, decide, &loop);
//     searcher.searchFixedDepth(...);   // or searchTimed
//     ... then read and carry out lines as usual
//
// where `decide` answers "isready" or "." itself and returns ANSWERED,
// returns STOP for "stop", "quit" and what changes the position, and KEEP
// for what may wait until the search ends.
class InputWatch {
public:
    using Decide = LineAction (*)(void* context, const std::string& line);
    // Called once the input has nothing more to give; true stops the search.
    using AtEnd = bool (*)(void* context);

    InputWatch(Searcher& searcher, LineReader& input, Decide decide, void* context, AtEnd atEnd = nullptr);
    ~InputWatch();
    InputWatch(const InputWatch&) = delete;
    InputWatch& operator=(const InputWatch&) = delete;

private:
    Searcher& searcher;
    LineReader& input;
    Decide decide;
    void* context;
    AtEnd atEnd;
    int64_t lastLook;
    bool stopped = false;
    bool finished = false;  // the input has nothing more, and the search runs on
    std::string line;

    static bool stops(void* self, int64_t now);
    bool look();
};
