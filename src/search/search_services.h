#pragma once

#include <cstdint>
#include <string_view>

#include "search/stop_signal.h"
#include "search/table_access.h"

namespace tessovar {

// What a search is handed by whoever runs it: the table it shares with earlier searches, the
// stop request with the ticket of its own "go", and where its lines go. The search reaches
// nothing above it but through these.
struct SearchServices {
    TableAccess table;
    const StopSignal* stop = nullptr;
    std::uint32_t ticket = 0;
    // Writes one whole line of output.
    void (*writeLine)(std::string_view line) = nullptr;
};

}  // namespace tessovar
