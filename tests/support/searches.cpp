// The searches' table and the fixture that chooses one.
#include "support/searches.h"

namespace tessovar::test {

const std::vector<SearchRow>& allSearches() {
    static const std::vector<SearchRow> rows = {
        {"Classic", "", true, true, true},
        {"Modern", "setoption name Search value Modern", false, false, false},
    };
    return rows;
}

std::string searchName(const ::testing::TestParamInfo<SearchRow>& info) {
    return info.param.name;
}

void EverySearchSession::SetUp() {
    UciSession::SetUp();
    if (*GetParam().setup) execute(GetParam().setup);
}

}  // namespace tessovar::test
