// The options' rows and what setting each carries into the agent.
#include "uci/option_table.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "search/multi_pv.h"
#include "search/strength_limit.h"
#include "search/time_manager.h"
#include "uci/search_agent.h"
#include "uci/string_util.h"

namespace tessovar {

namespace {

// A spin value outside the option's range is taken as the nearest end of it.
int clampedSpin(const UciOption& option) {
    return std::clamp(StringUtil::toInt(option.value), option.min, option.max);
}

void applyHash(SearchAgent& agent, const UciOption& option) {
    // Sizes above the announced maximum are honoured; a negative one, widened to the unsigned
    // size, would ask for an absurd table, so it is taken as the smallest, like 0 and 1.
    const int megabytes = StringUtil::toInt(option.value);
    agent.hashSize = megabytes < 1 ? 1 : static_cast<std::uint64_t>(megabytes);
    agent.resizeHashTable();
}

void clearHash(SearchAgent& agent, const UciOption&) {
    agent.clearHash();
}

void applyMultiPv(SearchAgent& agent, const UciOption& option) {
    agent.multiPv = clampedSpin(option);
}

// Positions read from here on take their castling fields and castling moves in the Chess960
// forms.
void applyChess960(SearchAgent& agent, const UciOption& option) {
    agent.board.chess960 = option.value == "true";
}

void applyMoveOverhead(SearchAgent& agent, const UciOption& option) {
    agent.playing.moveOverhead = clampedSpin(option);
}

// The levels play on the principal-variation search: with "Search" at Modern, the limit
// hands the searches to it and back.
void applyLimitStrength(SearchAgent& agent, const UciOption& option) {
    agent.playing.limitStrength = option.value == "true";
    agent.followSearchChoice();
}

void applyElo(SearchAgent& agent, const UciOption& option) {
    agent.playing.elo = clampedSpin(option);
}

bool sameWord(const std::string& a, const char* b) {
    return std::equal(a.begin(), a.end(), b, b + std::char_traits<char>::length(b),
                      [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// A value that names neither search (in any case) leaves the choice as it was.
void applySearch(SearchAgent& agent, const UciOption& option) {
    if (sameWord(option.value, CLASSIC_SEARCH_NAME)) agent.chosenSearch = SearchKind::CLASSIC;
    if (sameWord(option.value, MODERN_SEARCH_NAME)) agent.chosenSearch = SearchKind::MODERN;
    agent.followSearchChoice();
}

// Counted by the modern search only; the principal-variation search searches on one thread.
void applyThreads(SearchAgent& agent, const UciOption& option) {
    agent.threadCount = clampedSpin(option);
}

void applyShowWdl(SearchAgent& agent, const UciOption& option) {
    agent.showWdl = option.value == "true";
}

void applyUseNetwork(SearchAgent& agent, const UciOption& option) {
    agent.useNetwork = option.value == "true";
    agent.followEvaluationChoice();
}

void applyEvalFile(SearchAgent& agent, const UciOption& option) {
    agent.evalFile = option.value == EMPTY_STRING_VALUE ? std::string() : option.value;
    agent.followEvaluationChoice();
}

// The announced maximum of "Threads".
constexpr int MAX_THREADS = 8;

// The processors online, but at most the maximum.
std::string threadsDefault() {
    long processors = sysconf(_SC_NPROCESSORS_ONLN);
    if (processors < 1) processors = 1;
    return StringUtil::toString(processors >= MAX_THREADS ? MAX_THREADS
                                                          : static_cast<int>(processors));
}

UciOption spin(const char* name, const std::string& defaultValue, int min, int max,
               UciOption::Action apply) {
    return UciOption{name, SPIN, defaultValue, defaultValue, min, max, "", apply};
}

UciOption check(const char* name, const char* defaultValue, UciOption::Action apply) {
    return UciOption{name, CHECK, defaultValue, defaultValue, 0, 0, "", apply};
}

UciOption combo(const char* name, const std::string& defaultValue, const std::string& vars,
                UciOption::Action apply) {
    return UciOption{name, COMBO, defaultValue, defaultValue, 0, 0, vars, apply};
}

}  // namespace

std::vector<UciOption> optionTable() {
    using StringUtil::toString;
    return {
        spin("Hash", "128", 1, 4096, applyHash),
        spin("Threads", threadsDefault(), 1, MAX_THREADS, applyThreads),
        check("Ponder", "true", nullptr),
        UciOption{"Clear Hash", BUTTON, "", "", 0, 0, "", clearHash},
        spin("MultiPV", "1", 1, MAX_PV_LINES, applyMultiPv),
        check("UCI_Chess960", "false", applyChess960),
        // The clock's safety margin and the strength limit, for play against people and bots.
        spin("Move Overhead", toString(MOVE_OVERHEAD_DEFAULT), 0, MOVE_OVERHEAD_MAX,
             applyMoveOverhead),
        check("UCI_LimitStrength", "false", applyLimitStrength),
        spin("UCI_Elo", toString(FULL_STRENGTH_ELO), MINIMUM_ELO, FULL_STRENGTH_ELO, applyElo),
        // Which search plays (the levels always play on the classic one), and the chances
        // beside the modern search's scores.
        combo("Search", CLASSIC_SEARCH_NAME,
              std::string("var ") + CLASSIC_SEARCH_NAME + " var " + MODERN_SEARCH_NAME,
              applySearch),
        check("UCI_ShowWDL", "false", applyShowWdl),
        // The modern search's evaluation: the learned one (the built-in network, or the
        // file named) or the hand-written one.
        check("Use Network", USE_NETWORK_DEFAULT, applyUseNetwork),
        UciOption{"EvalFile", STRING, "", "", 0, 0, "", applyEvalFile},
    };
}

}  // namespace tessovar
