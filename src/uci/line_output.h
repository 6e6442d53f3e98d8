#pragma once

#include <string_view>

namespace tessovar {

// Every protocol line leaves the program through writeLine: the line and its line end go out
// in a single write, so lines of the command loop and of the search thread never interleave
// within a line even though the two threads share no lock.
void writeLine(std::string_view line);

// Tests divert the lines to a sink of their own; nullptr restores standard output.
using LineSink = void (*)(std::string_view line);
void setLineSink(LineSink sink);

}  // namespace tessovar
