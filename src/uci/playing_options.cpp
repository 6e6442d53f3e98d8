/*
 * Puts three playing options on the list that is passed in, and turns a changed value into a field
 * of the agent's PlayingOptions. Registration also sets those fields back to their defaults, the
 * same constants the options are announced with. Numbers are clamped on the way in to the bounds
 * that were announced.
 */
#include "uci/playing_options.h"

#include <algorithm>

#include "search/strength_limit.h"
#include "search/time_manager.h"
#include "uci/search_agent.h"
#include "uci/string_util.h"

namespace tessovar {

namespace {

constexpr const char* MOVE_OVERHEAD = "Move Overhead";
constexpr const char* LIMIT_STRENGTH = "UCI_LimitStrength";
constexpr const char* ELO = "UCI_Elo";

// Text without a leading number reads as 0 and is then raised to min if that is higher.
int spinValue(const std::string& value, int min, int max) {
    return std::clamp(StringUtil::toInt(value), min, max);
}

}  // namespace

void addPlayingOptions(std::vector<UciOption*>& list) {
    const std::string overhead = StringUtil::toString(MOVE_OVERHEAD_DEFAULT);
    const std::string elo = StringUtil::toString(FULL_STRENGTH_ELO);
    list.push_back(
        new UciOption(MOVE_OVERHEAD, SPIN, overhead, overhead, 0, MOVE_OVERHEAD_MAX, ""));
    list.push_back(new UciOption(LIMIT_STRENGTH, CHECK, "false", "false"));
    list.push_back(new UciOption(ELO, SPIN, elo, elo, MINIMUM_ELO, FULL_STRENGTH_ELO, ""));
    SearchAgent::getInstance()->playing = PlayingOptions{};
}

void applyPlayingOption(const std::string& name, const std::string& value) {
    PlayingOptions& playing = SearchAgent::getInstance()->playing;
    if (name == MOVE_OVERHEAD) playing.moveOverhead = spinValue(value, 0, MOVE_OVERHEAD_MAX);
    // Exact comparison: "True" or "1" switches the limit off.
    if (name == LIMIT_STRENGTH) playing.limitStrength = value == "true";
    if (name == ELO) playing.elo = spinValue(value, MINIMUM_ELO, FULL_STRENGTH_ELO);
}

}  // namespace tessovar
