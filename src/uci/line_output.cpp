// The write of one protocol line to standard output.
#include "uci/line_output.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace tessovar {

void writeLine(std::string_view line) {
    std::string text;
    text.reserve(line.size() + 1);
    text.append(line);
    text.push_back('\n');
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // the reader is gone; nothing sensible remains to do with the line
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace tessovar
