#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "uci/uci_option.h"

namespace tessovar {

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

// The protocol front end: reads one line at a time, classifies it by its first word and runs
// its handler on the calling thread. It only parses text and formats output; the agent below
// does the work.
class Uci {
  public:
    static Uci* getInstance();

    void setOptions(const std::vector<UciOption*>& list) { options = list; }
    CommandType readCommand();
    void executeCommand();
    void deleteOptions();

    int findOption(const std::string& name) const;
    UciOption getOption(const std::string& name) const;
    void setOption();
    void positionCommand();
    void goCommand();
    void perftCommand();

    // Where commands come from; standard input unless a test or fuzzer supplies its own.
    void setInput(std::istream& in) { input = &in; }

    CommandType command = UNKNOWN;
    std::string params;
    std::vector<UciOption*> options;

  private:
    Uci();
    std::istream* input;
};

// The whole program: tables, agent, options, banner, then the command loop until "quit" or
// the end of input. Returns the exit status.
int runEngine();
// The command loop on an input of the caller's (the options must be registered).
void commandLoop(std::istream& in);
// Registers the options with their start-up values: the four the engine has always had, then
// those beyond them.
void registerOptions();

}  // namespace tessovar
