// The interface through which the agent runs a search: the request, the result, the calls.
#pragma once

#include <cstdint>
#include <string>

#include "board/board.h"
#include "search/search_bounds.h"
#include "search/search_limits.h"
#include "search/search_services.h"
#include "uci/playing_options.h"
#include "uci/search_kind.h"

namespace tessovar {

// What a search thread is handed: its own copy of the position (with the moves that led to it)
// and of the limits, taken when the command loop starts it, so that later commands can change
// the agent while the search runs without touching anything the search reads.
struct SearchRequest {
    Board board;
    // The limits of the "go" line, as the go handler left them.
    SearchLimits limits;
    // The number of this "go"; a stop covers every ticket issued before it.
    std::uint32_t ticket = 0;
    // "MultiPV": how many principal variations each iteration reports.
    int multiPv = 1;
    PlayingOptions playing;
    // The "go" line itself, for a search that reads it by the protocol's rules.
    std::string goLine;
    // "UCI_ShowWDL": the information lines give the chances of a win, a draw and a loss.
    bool showWdl = false;
    // "Threads": how many threads a search that can use several searches with.
    int threads = 1;
};

// What a finished search found, for those who run it in-process (the benchmark, the tests).
struct SearchResult {
    NodeCount nodes = 0;
    Move bestMove = emptyMove;
    Move ponderMove = emptyMove;
};

// A search the agent can run. It runs on the search thread, one search at a time, and writes
// its lines, "bestmove" last, through the services; the other calls come from the command loop
// while no search runs.
class Searcher {
  public:
    virtual ~Searcher() = default;

    // One search of the request's position to its end. The request is the search's own: it may
    // work on its board.
    virtual SearchResult search(SearchRequest& request, const SearchServices& services) = 0;
    // "ucinewgame": what the search keeps from one move to the next belongs to the old game.
    virtual void newGame() = 0;
    // The agent's table has been rebuilt at a new size ("Hash") or emptied ("Clear Hash", a
    // new game).
    virtual void tableResized(std::uint64_t megabytes) = 0;
    virtual void tableCleared() = 0;

    // Called from the command loop, while a search may run, after the agent's stop signal
    // covers every ticket issued so far: a search that watches signals of its own is told.
    virtual void stopRequested() {}
    // "ponderhit" for every ticket up to this one. A search that takes it as the protocol
    // does, going on to think on its own clock, says so; for one that does not, the agent
    // ends the search as on a stop.
    virtual bool ponderhit(std::uint32_t /*upToTicket*/) { return false; }
};

}  // namespace tessovar
