#include "support/uci_session.h"

#include <algorithm>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <sstream>

#include "board/line_output.h"
#include "uci/search_agent.h"
#include "uci/uci.h"

namespace tessovar::testing {

namespace {

std::mutex linesMutex;
std::condition_variable lineWritten;
std::vector<std::string> lines;

void keepLine(std::string_view line) {
    {
        std::lock_guard<std::mutex> lock(linesMutex);
        lines.emplace_back(line);
    }
    lineWritten.notify_all();
}

std::size_t countLocked(std::string_view prefix) {
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
        return std::string_view(l).substr(0, prefix.size()) == prefix;
    }));
}

}  // namespace

CapturedLines::CapturedLines() {
    clear();
    setLineSink(keepLine);
}

CapturedLines::~CapturedLines() {
    setLineSink(nullptr);
}

std::vector<std::string> CapturedLines::all() const {
    std::lock_guard<std::mutex> lock(linesMutex);
    return lines;
}

std::size_t CapturedLines::count(std::string_view prefix) const {
    std::lock_guard<std::mutex> lock(linesMutex);
    return countLocked(prefix);
}

bool CapturedLines::waitForCount(std::string_view prefix, std::size_t n,
                                 std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(linesMutex);
    return lineWritten.wait_for(lock, timeout, [&] { return countLocked(prefix) >= n; });
}

void CapturedLines::clear() {
    std::lock_guard<std::mutex> lock(linesMutex);
    lines.clear();
}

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
    agent->threadNumber = 1;
    captured.clear();
}

void UciSession::TearDown() {
    SearchAgent::getInstance()->finishSearches();
}

}  // namespace tessovar::testing
