// The command loop's classification of a line and the handlers of each command.
#include "uci/uci.h"

#include <exception>
#include <istream>
#include <sstream>

#include "uci/option_table.h"
#include "uci/search_agent.h"
#include "uci/self_test.h"
#include "uci/string_util.h"

namespace tessovar {

namespace {

// In the order of CommandType. Intended: the last is spelled "unknow"; it is also what every
// word that matches none of the others reads as.
constexpr const char* commandNames[13] = {
    "none", "quit", "uci",   "ucinewgame", "isready", "position", "setoption",
    "go",   "stop", "perft", "ponderhit",  "test",    "unknow"};

// Compares whole words, where StringUtil::contains would also find "ponder" inside "ponderhit".
bool hasWord(const std::string& text, const std::string& word) {
    std::istringstream words(text);
    for (std::string w; words >> w;)
        if (w == word) return true;
    return false;
}

}  // namespace

Uci::Uci(SearchAgent& agent, LineWriter out)
    : options(optionTable()), agent(agent), out(std::move(out)) {
    // Brings the agent in line with the table's start values; the "Hash" value is what gives it
    // its first table. Buttons are left out because they stand for an action, not for a value to
    // set.
    for (const UciOption& option : options)
        if (option.apply && option.type != BUTTON) option.apply(agent, option);
}

CommandType Uci::readCommand(std::istream& in) {
    command = UNKNOWN;
    std::string line;
    // The end of the input counts as "quit", so the loop also ends when the interface closes the
    // stream.
    if (!std::getline(in, line)) {
        command = QUIT;
        line.clear();
    }
    // The handlers search for keys such as "go depth " with single blanks, so runs of blanks have
    // to go before params is stored.
    StringUtil::squeezeBlanks(line);
    params = line;
    if (command == QUIT) return command;
    const std::string word = line.substr(0, line.find(' '));
    // The index is cast to the command type, so names and enumerators must be changed together. An
    // empty line matches no name and stays UNKNOWN.
    for (int i = 0; i < 13; ++i) {
        if (word == commandNames[i]) {
            command = CommandType(i);
            break;
        }
    }
    return command;
}

void Uci::executeCommand() {
    switch (command) {
        case NO_COMMAND:
            break;
        case QUIT:
            // This asks the searches to stop without waiting for them; the agent's destructor does
            // the waiting.
            agent.stopSearch();
            break;
        case UCI:
            out(std::string("id name ") + ENGINE_NAME + " " + ENGINE_VERSION);
            out(std::string("id author ") + ENGINE_AUTHOR);
            for (const UciOption& option : options) out(option.toUciString());
            out("uciok");
            break;
        case UCINEWGAME:
            agent.newGame();
            break;
        case ISREADY:
            // Answered at once even during a search, which normally has its own thread.
            out("readyok");
            break;
        case POSITION:
            positionCommand();
            break;
        case SETOPTION:
            setOption();
            break;
        case GO:
            goCommand();
            break;
        case STOP:
            agent.stopSearch();
            break;
        case PERFT:
            perftCommand();
            break;
        case PONDERHIT:
            agent.ponderhit();
            break;
        case TEST:
            // Runs on the command loop's thread, so no further line is read until the four
            // positions are done.
            testCommand(out);
            break;
        case UNKNOWN:
            out("Unknown command(" + params + "). ");
            break;
    }
}

void Uci::commandLoop(std::istream& in) {
    // The test comes after the execution, so that "quit" still reaches its handler and stops the
    // search.
    do {
        readCommand(in);
        executeCommand();
    } while (command != QUIT);
}

int Uci::findOption(const std::string& name) const {
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i].name == name) return static_cast<int>(i);
    return -1;
}

// Returns a copy, which later option changes do not reach; an unknown name gives a
// default-constructed option.
UciOption Uci::getOption(const std::string& name) const {
    const int index = findOption(name);
    return index < 0 ? UciOption() : options[static_cast<std::size_t>(index)];
}

void Uci::setOption() {
    std::string name;
    try {
        // Names may contain blanks, so the name runs up to " value", or to the end of the line for
        // a button: "setoption name Move Overhead value 50" gives "Move Overhead" and "50".
        name = StringUtil::getBetween(params, "setoption name ", " value");
        // The rest of the line belongs to the value, blanks included; without "value " it is
        // empty.
        const std::string value = StringUtil::getAfter(params, "value ");
        // Stored before apply is called below, since apply is handed the option and not the text.
        for (UciOption& option : options)
            if (option.name == name) option.value = value;
    } catch (const std::exception& e) {
        out(std::string("Exception(Uci): ") + e.what());
    }
    const int index = findOption(name);
    // An unknown name is passed over without a message.
    if (index < 0) return;
    const UciOption& option = options[static_cast<std::size_t>(index)];
    if (option.apply) option.apply(agent, option);
}

void Uci::positionCommand() {
    // The longer key has to be tested before plain "position startpos", which such a line contains
    // as well and which would drop its moves. A line that fits none of the three leaves the board
    // alone.
    if (StringUtil::contains(params, "position startpos moves ")) {
        agent.setMovesPosition(StringUtil::getAfter(params, "position startpos moves "));
    } else if (StringUtil::contains(params, "position fen ")) {
        agent.setFenPosition(StringUtil::getAfter(params, "position fen "));
    } else if (StringUtil::contains(params, "position startpos")) {
        agent.setMovesPosition("");
    }
}

// The limits go into the agent's one record, which the search started here copies whole.
void Uci::goCommand() {
    using StringUtil::contains;
    using StringUtil::getAfter;
    using StringUtil::getBetween;
    using StringUtil::toInt;
    using StringUtil::toLong;
    // The record outlives the command: a branch writes the fields of its own mode, and the others
    // keep what an earlier "go" left until a new game resets them.
    SearchLimits& limits = agent.limits;
    // Tested first, so that "go ponder wtime 60000 ..." has its clock read here instead of ending
    // in the "go ponder" branch.
    if (contains(params, "wtime")) {
        limits.searchMode = TIMED;
        limits.whiteTime = toLong(getBetween(params, "wtime ", " "));
        limits.whiteIncrement = toLong(getBetween(params, "winc ", " "));
        limits.blackTime = toLong(getBetween(params, "btime ", " "));
        limits.blackIncrement = toLong(getAfter(params, "binc "));
        // A missing "movestogo" reads as 0 and so overwrites the count of an earlier "go".
        limits.movesToGo = toInt(getAfter(params, "movestogo "));
        // A clock line that also says "ponder" or "infinite" searches until the interface
        // answers with "ponderhit" or "stop", as interfaces that ponder expect.
        if (hasWord(params, "ponder") || hasWord(params, "infinite")) limits.searchMode = INFINITE;
    } else if (contains(params, "go depth")) {
        limits.searchMode = FIXED_DEPTH;
        limits.depth = toInt(getAfter(params, "go depth "));
    } else if (contains(params, "go movestogo")) {
        limits.searchMode = MOVES_TO_GO;
        limits.movesToGo = toInt(getAfter(params, "go movestogo "));
    } else if (contains(params, "go movetime")) {
        limits.searchMode = FIXED_TIME;
        limits.moveTime = toLong(getAfter(params, "go movetime "));
    } else if (contains(params, "go infinite")) {
        limits.searchMode = INFINITE;
    } else if (contains(params, "go searchmoves")) {
        limits.searchMode = SEARCH_MOVES;
    } else if (contains(params, "go ponder")) {
        limits.searchMode = INFINITE;
    } else {
        // A bare "go", or one that starts with a word not listed above, gets a search of depth 1.
        limits.searchMode = FIXED_DEPTH;
        limits.depth = 1;
    }
    // The modern search reads the line itself, by the protocol's rules.
    agent.goLine = params;
    // Has to come last: the request is made inside this call and copies the limits and the "go"
    // line as they stand.
    agent.startSearch();
}

// Shares the depth field with "go" and overwrites it. The count runs on the calling thread, so the
// loop reads nothing until it ends; without a number the depth is 0.
void Uci::perftCommand() {
    agent.limits.searchMode = FIXED_DEPTH;
    agent.limits.depth = StringUtil::toInt(StringUtil::getAfter(params, "perft "));
    agent.runPerft();
}

}  // namespace tessovar
