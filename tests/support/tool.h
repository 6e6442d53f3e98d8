#pragma once

#include <string>
#include <vector>

namespace tessovar::test {

struct ProcessResult {
    int exitStatus;
    std::string out;
};

// Runs the program with the arguments, each passed as one word, and waits for its end;
// standard output only, standard error is dropped.
ProcessResult runProgram(const std::string& path, const std::vector<std::string>& arguments);

// The same for the developer tool of this build.
ProcessResult runTool(const std::vector<std::string>& arguments);

}  // namespace tessovar::test
