#pragma once

#include <unistd.h>

#include <cstdio>
#include <deque>
#include <string>

// Reading the command lines of the front end.
enum class ReadResult {
    LINE,    // `line` holds the next line
    END,     // end of input: the program ends as on "quit"
    FAILED,  // reading kept failing; every failure has been reported
};

// The command lines of one input descriptor (standard input in the engine),
// read through a buffer of the reader's own, so that a search can ask
// without blocking whether a whole line is waiting. The one reader of that
// descriptor: nothing else may read it, or lines would be lost.
//
// A line is the text up to a "\n", without the "\n" and without one "\r"
// before it; the last line may lack its "\n". Any byte other than "\n" is
// kept as it is, and a line may be of any length.
class LineReader {
public:
    // How the descriptor is read: read(2), or a stand-in of the same contract.
    using ReadFunction = ssize_t (*)(int fd, void* buffer, size_t size);

    // Failed reads are reported on `errors`.
    explicit LineReader(int fd, std::FILE* errors = stderr, ReadFunction read = ::read);

    // The next line: a kept one first, then the input, waiting for it as long
    // as it takes. A failed read is reported and tried again, up to a few
    // times in a row; a failure never yields the previous line. The end of
    // input stays the end.
    ReadResult readLine(std::string& line);

    // Without blocking: is a whole line, the end of input or a failed read
    // waiting? Looks at the buffer first, then asks the descriptor with no
    // wait and reads once if it has something. Kept lines do not count:
    // they have been taken already.
    bool lineWaiting();

    // Without blocking, a whole line of the input if one is waiting (kept
    // lines do not count); false leaves `line` as it was. Once the input has
    // ended, the last line counts as whole without its "\n".
    bool takeWaitingLine(std::string& line);

    // A line taken that readLine should give out again, after any kept
    // before it and ahead of the rest of the input.
    void keep(std::string line);
    // Whether lines kept wait for readLine, ahead of the rest of the input.
    bool holdsKeptLines() const { return !kept.empty(); }
    // Whether the input has ended; its last line may still wait in the buffer.
    bool inputEnded() const { return ended; }

private:
    int fd;
    std::FILE* errors;
    ReadFunction readInput;
    std::string buffer;
    size_t begin = 0;    // the unread text starts here
    size_t scanned = 0;  // no "\n" in buffer[begin, scanned)
    bool ended = false;
    int pendingError = 0;  // errno of a failed read not yet reported
    std::deque<std::string> kept;

    bool hasWholeLine();
    void cutLine(std::string& line, size_t end, size_t next);
    bool fill();
    void reportFailure();
};
