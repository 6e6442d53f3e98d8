#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/captured_lines.h"

namespace tessovar::test {

// Reads one command line and runs it, as one turn of the command loop does.
void execute(const std::string& line);

// The engine as the command loop finds it at start-up: the four options with their start-up
// values, the agent idle at the start position with a 128 MB table. Every test in this
// process shares the singletons, so each starts from here.
class UciSession : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    CapturedLines captured;
};

}  // namespace tessovar::test
