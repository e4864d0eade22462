#include "protocol/input_watch.h"

#include <utility>

#include "search/searcher.h"

InputWatch::InputWatch(Searcher& searcher, LineReader& input, Decide decide, void* context, AtEnd atEnd)
    : searcher(searcher), input(input), decide(decide), context(context), atEnd(atEnd), lastLook(INT64_MIN) {
    searcher.inputCheck = {stops, this};
}

InputWatch::~InputWatch() { searcher.inputCheck = {}; }

// The search reads the clock several times a millisecond; a poll each time
// would cost more than the nodes between them.
bool InputWatch::stops(void* self, int64_t now) {
    InputWatch& watch = *static_cast<InputWatch*>(self);
    if (watch.stopped) return true;
    if (watch.finished || now == watch.lastLook) return false;
    watch.lastLook = now;
    return watch.look();
}

bool InputWatch::look() {
    while (input.lineWaiting()) {
        if (!input.takeWaitingLine(line)) {  // the end, or a failed read
            if (atEnd == nullptr || atEnd(context)) return stopped = true;
            finished = true;
            return false;
        }
        const LineAction action = decide(context, line);
        if (action == LineAction::ANSWERED) continue;
        input.keep(std::move(line));
        if (action == LineAction::STOP) return stopped = true;
    }
    return false;
}
