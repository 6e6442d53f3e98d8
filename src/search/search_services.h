// What a search is handed by whoever runs it: the table, the stop request and the line writer.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "search/stop_signal.h"
#include "search/table_access.h"

namespace tessovar {

// Writes one whole protocol line.
using LineWriter = std::function<void(std::string_view line)>;

// The table a search shares with earlier searches, the stop request with the ticket of its own
// "go", and where its lines go. The search reaches nothing above it but through these.
struct SearchServices {
    TableAccess table;
    const StopSignal* stop = nullptr;
    std::uint32_t ticket = 0;
    LineWriter writeLine;
};

}  // namespace tessovar
