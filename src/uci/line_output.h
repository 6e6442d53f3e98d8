// The program's protocol output: each line, with its line end, in a single write.
#pragma once

#include <string_view>

namespace tessovar {

// Writes the line to standard output in one call, so that lines of the command loop and of
// the search thread never interleave within a line even though the two threads share no lock.
// It is the engine's line writer unless its owner gives it another.
void writeLine(std::string_view line);

}  // namespace tessovar
