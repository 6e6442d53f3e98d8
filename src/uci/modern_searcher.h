// The modern search, ModernSearch, as a Searcher of the agent.
#pragma once

#include <atomic>
#include <cstdint>

#include "modern_search/modern_search.h"
#include "modern_search/search_report.h"
#include "uci/searcher.h"

namespace tessovar {

// Reads each request's "go" line by the protocol's rules, hands the search the options that
// reach it (MultiPV, Move Overhead, "UCI_ShowWDL") and brings the agent's "stop" and
// "ponderhit" to it. It owns the modern search's table, which exists only as long as it does.
class ModernSearcher final : public Searcher {
  public:
    explicit ModernSearcher(std::uint64_t hashMegabytes);

    SearchResult search(SearchRequest& request, const SearchServices& services) override;
    void newGame() override { modernSearch.newGame(); }
    void tableResized(std::uint64_t megabytes) override;
    void tableCleared() override { modernSearch.clear(); }
    void stopRequested() override { signals.stop.store(true); }
    bool ponderhit(std::uint32_t upToTicket) override;

  private:
    modern::ModernSearch modernSearch;
    modern::SearchSignals signals;
    // The last ticket a "ponderhit" covered, for a search that starts after it came.
    std::atomic<std::uint32_t> ponderhitTicket{0};
};

}  // namespace tessovar
