// Where the search's protocol lines go, and the signals that reach it while it runs.
#pragma once

#include <atomic>
#include <string>

namespace tessovar::modern {

// Receives every line the search writes ("info ...", then one "bestmove ..."), each whole.
class ReportSink {
  public:
    virtual ~ReportSink() = default;
    virtual void line(const std::string& text) = 0;
};

// Set by the front end from another thread while a search runs.
struct SearchSignals {
    std::atomic<bool> stop{false};
    std::atomic<bool> ponderhit{false};
};

}  // namespace tessovar::modern
