// Every test binary builds the process-wide tables once, as the program start does.
#include <gtest/gtest.h>

#include "board/tables.h"

namespace {

class TablesEnvironment : public testing::Environment {
  public:
    void SetUp() override { tessovar::initTables(); }
};

[[maybe_unused]] testing::Environment* const tablesEnvironment =
    testing::AddGlobalTestEnvironment(new TablesEnvironment);

}  // namespace
