// The searches' table and the fixture that chooses one.
#include "support/searches.h"

#include <sstream>

namespace tessovar::test {

const std::vector<SearchRow>& allSearches() {
    static const std::vector<SearchRow> rows = {
        {"Classic", "", true, true, true},
        // The threads first, so that the search is built with them rather than with the
        // default's.
        {"Modern", "setoption name Threads value 1\nsetoption name Search value Modern", false,
         false, false},
    };
    return rows;
}

const std::vector<SearchRow>& allSearchesAndThreads() {
    static const std::vector<SearchRow> rows = [] {
        std::vector<SearchRow> all = allSearches();
        all.push_back({"ModernFourThreads",
                       "setoption name Threads value 4\nsetoption name Search value Modern", false,
                       false, false, 4});
        return all;
    }();
    return rows;
}

std::vector<std::string> setupCommands(const SearchRow& row) {
    std::vector<std::string> commands;
    std::istringstream lines(row.setup);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) commands.push_back(line);
    return commands;
}

std::string searchName(const ::testing::TestParamInfo<SearchRow>& info) {
    return info.param.name;
}

void EverySearchSession::SetUp() {
    UciSession::SetUp();
    for (const std::string& command : setupCommands(GetParam())) execute(command);
}

}  // namespace tessovar::test
