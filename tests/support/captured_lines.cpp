#include "support/captured_lines.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "uci/line_output.h"

namespace tessovar::test {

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

}  // namespace tessovar::test
