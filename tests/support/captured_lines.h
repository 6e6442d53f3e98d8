#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessovar::test {

// Collects the protocol lines this process writes, from the command loop and from search
// threads alike, for as long as it lives. Only one may exist at a time.
class CapturedLines {
  public:
    CapturedLines();
    CapturedLines(const CapturedLines&) = delete;
    CapturedLines& operator=(const CapturedLines&) = delete;
    ~CapturedLines();

    std::vector<std::string> all() const;
    std::size_t count(std::string_view prefix) const;
    // Waits until at least `n` lines starting with the prefix have been written.
    bool waitForCount(std::string_view prefix, std::size_t n,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
    bool waitFor(std::string_view prefix,
                 std::chrono::milliseconds timeout = std::chrono::seconds(20)) const {
        return waitForCount(prefix, 1, timeout);
    }
    void clear();
};

}  // namespace tessovar::test
