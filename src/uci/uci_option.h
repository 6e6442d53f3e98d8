// One engine option: how the protocol announces it, its value, and what setting it does.
#pragma once

#include <string>

namespace tessovar {

class SearchAgent;

enum OptionType : int { STRING, SPIN, COMBO, CHECK, BUTTON };

// How a string option's empty value is written, in the listing and by interfaces that echo it.
inline constexpr const char* EMPTY_STRING_VALUE = "<empty>";

// Values of every type are held as text, as "setoption" gives them.
struct UciOption {
    // Carries the option's value into the agent; nullptr for an option that only keeps it.
    using Action = void (*)(SearchAgent& agent, const UciOption& option);

    std::string name;
    OptionType type = STRING;
    std::string value;
    std::string defaultValue;
    // Announced for spin options; 0 for the others.
    int min = 0;
    int max = 0;
    // For combo options, the text that the listing places behind the default.
    std::string vars;
    Action apply = nullptr;

    // The listing line; it always shows the default, never the current value.
    std::string toUciString() const;
};

}  // namespace tessovar
