#include "uci/uci.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <sstream>

#include "board/tables.h"
#include "search/multi_pv.h"
#include "uci/line_output.h"
#include "uci/playing_options.h"
#include "uci/search_agent.h"
#include "uci/self_test.h"
#include "uci/string_util.h"

namespace tessovar {

namespace {

constexpr const char* commandNames[13] = {
    "none", "quit", "uci",   "ucinewgame", "isready", "position", "setoption",
    "go",   "stop", "perft", "ponderhit",  "test",    "unknow"};

std::string banner() {
    return std::string(ENGINE_NAME) + ". " + "Chess engine written by" + " " + ENGINE_AUTHOR + ". ";
}

bool hasWord(const std::string& text, const std::string& word) {
    std::istringstream words(text);
    for (std::string w; words >> w;)
        if (w == word) return true;
    return false;
}

}  // namespace

Uci::Uci() : input(&std::cin) {}

Uci* Uci::getInstance() {
    static Uci* const instance = new Uci();
    return instance;
}

CommandType Uci::readCommand() {
    command = UNKNOWN;
    std::string line;
    if (!std::getline(*input, line)) {
        command = QUIT;
        line.clear();
    }
    StringUtil::squeezeBlanks(line);
    params = line;
    if (command == QUIT) return command;
    const std::string word = line.substr(0, line.find(' '));
    for (int i = 0; i < 13; ++i) {
        if (word == commandNames[i]) {
            command = CommandType(i);
            break;
        }
    }
    return command;
}

void Uci::executeCommand() {
    SearchAgent* agent = SearchAgent::getInstance();
    switch (command) {
        case NO_COMMAND:
            break;
        case QUIT:
            agent->stopSearch();
            break;
        case UCI:
            writeLine(std::string("id name ") + ENGINE_NAME + " " + ENGINE_VERSION);
            writeLine(std::string("id author ") + ENGINE_AUTHOR);
            for (const UciOption* option : options)
                if (option) writeLine(option->toUciString());
            writeLine("uciok");
            break;
        case UCINEWGAME:
            agent->newGame();
            break;
        case ISREADY:
            writeLine("readyok");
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
            agent->stopSearch();
            break;
        case PERFT:
            perftCommand();
            break;
        case PONDERHIT:
            agent->stopSearch();
            break;
        case TEST:
            testCommand();
            break;
        case UNKNOWN:
            writeLine("Unknown command(" + params + "). ");
            break;
    }
}

void Uci::deleteOptions() {
    for (UciOption*& option : options) {
        delete option;
        option = nullptr;
    }
    options.clear();
}

int Uci::findOption(const std::string& name) const {
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i] && options[i]->getName() == name) return static_cast<int>(i);
    return -1;
}

UciOption Uci::getOption(const std::string& name) const {
    const int index = findOption(name);
    return index < 0 ? UciOption() : *options[static_cast<std::size_t>(index)];
}

void Uci::setOption() {
    std::string name;
    try {
        name = StringUtil::getBetween(params, "setoption name ", " value");
        const std::string value = StringUtil::getAfter(params, "value ");
        for (UciOption* option : options)
            if (option && option->getName() == name) option->setValue(value);
    } catch (const std::exception& e) {
        writeLine(std::string("Exception(Uci): ") + e.what());
    }
    SearchAgent* agent = SearchAgent::getInstance();
    applyPlayingOption(name, getOption(name).getValue());
    if (name == "Clear Hash") agent->clearHash();
    // Positions read from here on take their castling fields and castling moves in the
    // Chess960 forms.
    if (name == "UCI_Chess960") agent->board.chess960 = getOption(name).getValue() == "true";
    if (name == "MultiPV")
        agent->multiPv =
            std::clamp(StringUtil::toInt(getOption("MultiPV").getValue()), 1, MAX_PV_LINES);
    if (name == "Hash") {
        // A negative size, widened to the unsigned size, would ask for an absurd table; it
        // is taken as the smallest one, like 0 and 1.
        const int megabytes = StringUtil::toInt(getOption("Hash").getValue());
        agent->hashSize = megabytes < 1 ? 1 : static_cast<std::uint64_t>(megabytes);
        agent->resizeHashTable();
    }
}

void Uci::positionCommand() {
    SearchAgent* agent = SearchAgent::getInstance();
    if (StringUtil::contains(params, "position startpos moves ")) {
        agent->setMovesPosition(StringUtil::getAfter(params, "position startpos moves "));
    } else if (StringUtil::contains(params, "position fen ")) {
        agent->setFenPosition(StringUtil::getAfter(params, "position fen "));
    } else if (StringUtil::contains(params, "position startpos")) {
        agent->setMovesPosition("");
    }
}

void Uci::goCommand() {
    using StringUtil::contains;
    using StringUtil::getAfter;
    using StringUtil::getBetween;
    using StringUtil::toInt;
    using StringUtil::toLong;
    SearchAgent* agent = SearchAgent::getInstance();
    SearchLimits& limits = agent->limits;
    if (contains(params, "wtime")) {
        limits.searchMode = TIMED;
        limits.whiteTime = toLong(getBetween(params, "wtime ", " "));
        limits.whiteIncrement = toLong(getBetween(params, "winc ", " "));
        limits.blackTime = toLong(getBetween(params, "btime ", " "));
        limits.blackIncrement = toLong(getAfter(params, "binc "));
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
        limits.searchMode = FIXED_DEPTH;
        limits.depth = 1;
    }
    agent->startSearch();
}

void Uci::perftCommand() {
    SearchAgent* agent = SearchAgent::getInstance();
    agent->limits.searchMode = FIXED_DEPTH;
    agent->limits.depth = StringUtil::toInt(StringUtil::getAfter(params, "perft "));
    agent->runPerft();
}

void registerOptions() {
    long processors = sysconf(_SC_NPROCESSORS_ONLN);
    if (processors < 1) processors = 1;
    const std::string threads =
        StringUtil::toString(processors > 7 ? 8 : static_cast<int>(processors));
    std::vector<UciOption*> list;
    list.push_back(new UciOption("Hash", SPIN, "128", "128", 1, 4096, ""));
    list.push_back(new UciOption("Threads", SPIN, threads, threads, 1, 8, ""));
    list.push_back(new UciOption("Ponder", CHECK, "true", "true"));
    list.push_back(new UciOption("Clear Hash", BUTTON, "", ""));
    list.push_back(new UciOption("MultiPV", SPIN, "1", "1", 1, MAX_PV_LINES, ""));
    list.push_back(new UciOption("UCI_Chess960", CHECK, "false", "false"));
    addPlayingOptions(list);
    Uci::getInstance()->setOptions(list);
}

void commandLoop(std::istream& in) {
    Uci* uci = Uci::getInstance();
    uci->setInput(in);
    do {
        uci->readCommand();
        uci->executeCommand();
    } while (uci->command != QUIT);
}

int runEngine() {
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::cin.rdbuf()->pubsetbuf(nullptr, 0);
    std::cout.rdbuf()->pubsetbuf(nullptr, 0);
    initTables();
    SearchAgent* agent = SearchAgent::getInstance();
    Uci* uci = Uci::getInstance();
    registerOptions();
    writeLine(banner());
    commandLoop(std::cin);
    uci->deleteOptions();
    agent->releaseHashTable();
    return 0;
}

}  // namespace tessovar
