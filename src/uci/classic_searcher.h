// The engine's principal-variation search, SimplePVSearch, as a Searcher of the agent.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "search/simple_pv_search.h"
#include "uci/searcher.h"

namespace tessovar {

// Sets each search up from its request: the time manager of its limits, the strength limit
// of the options, and an empty table when the search judges positions otherwise than the one
// that filled it.
class ClassicSearcher final : public Searcher {
  public:
    ClassicSearcher();

    SearchResult search(SearchRequest& request, const SearchServices& services) override;
    // The search forgets its killers and history at every search start already.
    void newGame() override {}
    void tableResized(std::uint64_t) override { tableJudgement.reset(); }
    void tableCleared() override { tableJudgement.reset(); }

  private:
    // The strength limit's weight and noise on the evaluation.
    struct Judgement {
        int positionalWeight;
        int evaluationNoise;
        bool operator==(const Judgement&) const = default;
    };

    // The search object is large (its evaluator alone is over 100 KB), so it lives on the heap;
    // every search runs on this one, whose results stay readable after it.
    std::unique_ptr<SimplePVSearch> pvSearch;
    // How the scores in the table were found; none while the table is empty.
    std::optional<Judgement> tableJudgement;
    // Mixed into the strength limit's draws, so that the same position does not always get the
    // same weaker move, from one game or one run to the next.
    const std::uint64_t processSeed;
};

}  // namespace tessovar
