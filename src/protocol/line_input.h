#pragma once

#include <cstdio>
#include <string>

// Reading the command lines of the front end.
enum class ReadResult {
    LINE,    // `line` holds the next line
    END,     // end of input: the program ends as on "quit"
    FAILED,  // reading kept failing; every failure has been reported
};

// Reads the next whole line of `in` into `line`, without its "\n" and
// without one "\r" before it. A failed read is reported on `errors` and tried
// again, up to a few times in a row; a failure never yields the previous line.
ReadResult readCommandLine(std::FILE* in, std::FILE* errors, std::string& line);
