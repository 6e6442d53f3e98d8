// The protocol front end: the command loop, its commands and the options it keeps.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "search/search_services.h"
#include "uci/uci_option.h"

namespace tessovar {

class SearchAgent;

enum CommandType : int {
    NO_COMMAND,
    QUIT,
    UCI,
    UCINEWGAME,
    ISREADY,
    POSITION,
    SETOPTION,
    GO,
    STOP,
    PERFT,
    PONDERHIT,
    TEST,
    UNKNOWN
};

inline constexpr const char* ENGINE_NAME = "Tessovar";
inline constexpr const char* ENGINE_AUTHOR = "Ostvane";
inline constexpr const char* ENGINE_VERSION = "0.6 QX";

// Reads one line at a time, classifies it by its first word and runs its handler on the
// calling thread. It only parses text and formats output; the agent below does the work.
class Uci {
  public:
    // Registers the options of the option table with their start-up values, which reach the
    // agent as a "setoption" of each would (a button has none to press).
    Uci(SearchAgent& agent, LineWriter out);

    // Reads one line from `in`; the end of input counts as "quit".
    CommandType readCommand(std::istream& in);
    void executeCommand();
    // Reads and runs commands until "quit" or the end of input; "quit" itself is run.
    void commandLoop(std::istream& in);

    int findOption(const std::string& name) const;
    UciOption getOption(const std::string& name) const;
    void setOption();
    void positionCommand();
    void goCommand();
    void perftCommand();

    CommandType command = UNKNOWN;
    std::string params;
    std::vector<UciOption> options;

  private:
    SearchAgent& agent;
    const LineWriter out;
};

}  // namespace tessovar
