// The searches' table and the fixture that chooses one.
#include "support/searches.h"

#include <sstream>

namespace tessovar::test {

const std::vector<SearchRow>& allSearches() {
    static const std::vector<SearchRow> rows = {
        {"Classic", "", true, true, true},
        {"Modern", "setoption name Search value Modern\nsetoption name Threads value 1", false,
         false, false},
    };
    return rows;
}

const std::vector<SearchRow>& allSearchesAndThreads() {
    static const std::vector<SearchRow> rows = [] {
        std::vector<SearchRow> all = allSearches();
        all.push_back({"ModernFourThreads",
                       "setoption name Search value Modern\nsetoption name Threads value 4", false,
                       false, false});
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
