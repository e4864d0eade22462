#include "protocol/line_input.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/types.h>

namespace {

// Consecutive failed reads after which the input is given up.
constexpr int MAX_READ_FAILURES = 3;

}  // namespace

ReadResult readCommandLine(std::FILE* in, std::FILE* errors, std::string& line) {
    for (int failures = 0; failures < MAX_READ_FAILURES; ++failures) {
        char* buffer = nullptr;
        size_t capacity = 0;
        errno = 0;
        const ssize_t length = getline(&buffer, &capacity, in);
        if (length >= 0) {
            line.assign(buffer, static_cast<size_t>(length));
            std::free(buffer);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return ReadResult::LINE;
        }
        const int error = errno;
        std::free(buffer);
        if (!std::ferror(in)) return ReadResult::END;
        // xboard reads this stream too: the wording must not look like a move,
        // a result, an error report or thinking output.
        std::fprintf(errors, "tolvarin: cannot read standard input: %s\n", std::strerror(error));
        std::fflush(errors);
        std::clearerr(in);
    }
    return ReadResult::FAILED;
}
