// The captured lines, kept under a lock since search threads write them too.
#include "support/captured_lines.h"

#include <algorithm>

namespace tessovar::test {

// The lock is released before the notify, so a woken waiter does not run straight into a mutex
// still held here.
void CapturedLines::keep(std::string_view line) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines.emplace_back(line);
    }
    written.notify_all();
}

// The caller must hold the mutex, which is not recursive, so this cannot lock it itself. substr()
// stops at a line's end, so a shorter line simply does not match.
std::size_t CapturedLines::countLocked(std::string_view prefix) const {
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
        return std::string_view(l).substr(0, prefix.size()) == prefix;
    }));
}

std::vector<std::string> CapturedLines::all() const {
    std::lock_guard<std::mutex> lock(mutex);
    return lines;
}

std::size_t CapturedLines::count(std::string_view prefix) const {
    std::lock_guard<std::mutex> lock(mutex);
    return countLocked(prefix);
}

// The count is checked before the first wait, so lines already written are enough; a timeout gives
// false.
bool CapturedLines::waitForCount(std::string_view prefix, std::size_t n,
                                 std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex);
    return written.wait_for(lock, timeout, [&] { return countLocked(prefix) >= n; });
}

void CapturedLines::clear() {
    std::lock_guard<std::mutex> lock(mutex);
    lines.clear();
}

}  // namespace tessovar::test
