// How the principal-variation search is set up for each request and run.
#include "uci/classic_searcher.h"

#include <chrono>
#include <random>

#include "search/time_manager.h"

namespace tessovar {

namespace {

// The strength limit of a search: none at fixed depth, which stays exact, and none unless the
// interface asked for one. Its seed differs from one search to the next.
StrengthLimit strengthLimitOf(const SearchRequest& request, std::uint64_t processSeed) {
    if (!request.playing.limitStrength || request.limits.searchMode == FIXED_DEPTH)
        return StrengthLimit{};
    return strengthLimitFor(request.playing.elo, processSeed ^ request.board.key ^ request.ticket);
}

}  // namespace

ClassicSearcher::ClassicSearcher()
    : pvSearch(std::make_unique<SimplePVSearch>()), processSeed(std::random_device{}()) {}

SearchResult ClassicSearcher::search(SearchRequest& request, const SearchServices& services) {
    SimplePVSearch& s = *pvSearch;
    s.services = services;
    s.multiPv = request.multiPv;
    TimeManager time(request.limits, request.board.sideToMove, request.playing.moveOverhead);
    s.strength = strengthLimitOf(request, processSeed);
    time.thinkAtLeast(s.strength.thinkShare, std::chrono::steady_clock::now());
    // The table holds the scores of the searches before; those of a search that judged
    // positions otherwise are not this one's, and a weaker level's must never guide the full
    // engine. A change of judgement starts from an empty table.
    const Judgement judgement{s.strength.positionalWeight, s.strength.evaluationNoise};
    if (tableJudgement && *tableJudgement != judgement) services.table.clear();
    tableJudgement = judgement;
    s.search(request.board, time);
    return SearchResult{s.nodes, s.bestMove, s.ponderMove};
}

}  // namespace tessovar
