// The listing line of an option.
#include "uci/uci_option.h"

namespace tessovar {

std::string UciOption::toUciString() const {
    std::string text = "option name " + name + " type ";
    switch (type) {
        case STRING:
            // An empty default is shown the way interfaces expect one.
            text += "string default " +
                    (defaultValue.empty() ? std::string(EMPTY_STRING_VALUE) : defaultValue);
            break;
        case SPIN:
            text += "spin default " + defaultValue + " min " + std::to_string(min) + " max " +
                    std::to_string(max);
            break;
        case COMBO:
            text += "combo default " + defaultValue + "  " + vars;
            break;
        case CHECK:
            text += "check default " + defaultValue;
            break;
        case BUTTON:
            text += "button ";
            break;
    }
    return text;
}

}  // namespace tessovar
