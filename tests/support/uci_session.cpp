#include "support/uci_session.h"

#include <iostream>
#include <sstream>

#include "uci/search_agent.h"
#include "uci/uci.h"

namespace tessovar::test {

void execute(const std::string& line) {
    std::istringstream in(line + "\n");
    Uci* uci = Uci::getInstance();
    uci->setInput(in);
    uci->readCommand();
    uci->executeCommand();
    uci->setInput(std::cin);
}

void UciSession::SetUp() {
    SearchAgent* agent = SearchAgent::getInstance();
    agent->finishSearches();
    Uci::getInstance()->deleteOptions();
    registerOptions();
    if (agent->hashSize != 128 || !agent->hashTable) {
        agent->hashSize = 128;
        agent->createHashTable();
    }
    agent->board.chess960 = false;
    agent->newGame();
    agent->multiPv = 1;
    captured.clear();
}

void UciSession::TearDown() {
    SearchAgent::getInstance()->finishSearches();
}

}  // namespace tessovar::test
