// A line writer that keeps every line, for tests that read what an engine or a search wrote.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_services.h"

namespace tessovar::test {

// Collects the lines written through its writer, from the command loop and from search threads
// alike, for as long as it lives; whatever writes through it must not outlive it.
class CapturedLines {
  public:
    CapturedLines() = default;
    CapturedLines(const CapturedLines&) = delete;
    CapturedLines& operator=(const CapturedLines&) = delete;

    LineWriter writer() {
        return [this](std::string_view line) { keep(line); };
    }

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

  private:
    void keep(std::string_view line);
    std::size_t countLocked(std::string_view prefix) const;

    mutable std::mutex mutex;
    mutable std::condition_variable written;
    std::vector<std::string> lines;
};

}  // namespace tessovar::test
