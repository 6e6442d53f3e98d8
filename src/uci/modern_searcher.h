// The modern search, ModernSearch, as a Searcher of the agent.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "modern_search/modern_search.h"
#include "modern_search/search_report.h"
#include "network/network_file.h"
#include "uci/searcher.h"

namespace tessovar {

// Reads each request's "go" line by the protocol's rules, hands the search the options that
// reach it (Threads, MultiPV, Move Overhead, "UCI_ShowWDL") and brings the agent's "stop" and
// "ponderhit" to it. It owns the modern search's table, which exists only as long as it does.
class ModernSearcher final : public Searcher {
  public:
    // Its threads are started here, so that the first search does not wait for them.
    ModernSearcher(std::uint64_t hashMegabytes, int threads);

    SearchResult search(SearchRequest& request, const SearchServices& services) override;
    void newGame() override { modernSearch.newGame(); }
    void tableResized(std::uint64_t megabytes) override;
    void tableCleared() override { modernSearch.clear(); }
    void stopRequested() override { signals.stop.store(true); }
    bool ponderhit(std::uint32_t upToTicket) override;

    // "Use Network" and "EvalFile": with the network on, the file's (loaded again only when
    // its name changes) or, for an empty name, the built-in one; otherwise the hand-written
    // evaluation. A file that cannot be read leaves the built-in network in its place; the
    // reason is returned, or an empty text. Only while no search runs.
    std::string chooseEvaluation(bool useNetwork, const std::string& evalFile);

  private:
    modern::ModernSearch modernSearch;
    modern::SearchSignals signals;
    // The last file "EvalFile" named, and what it held.
    std::string loadedPath;
    network::LoadedNetwork loaded;
    // The last ticket a "ponderhit" covered, for a search that starts after it came.
    std::atomic<std::uint32_t> ponderhitTicket{0};
};

}  // namespace tessovar
