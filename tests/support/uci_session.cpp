// A fresh engine for each protocol test, and one turn of its command loop.
#include "support/uci_session.h"

#include <sstream>

#include "uci/classic_searcher.h"

namespace tessovar::test {

void execute(Uci& uci, const std::string& line) {
    std::istringstream in(line + "\n");
    uci.readCommand(in);
    uci.executeCommand();
}

std::unique_ptr<Searcher> classicSearcher() {
    return std::make_unique<ClassicSearcher>();
}

void UciSession::SetUp() {
    engine = std::make_unique<Engine>(captured.writer(), searcher());
    agent = &engine->agent;
    uci = &engine->uci;
}

void UciSession::TearDown() {
    engine.reset();
}

}  // namespace tessovar::test
