// The engine's parts put together, and its run from the banner to "quit".
#include "uci/engine.h"

#include <string>

#include "uci/classic_searcher.h"

namespace tessovar {

namespace {

std::string banner() {
    return std::string(ENGINE_NAME) + ". " + "Chess engine written by" + " " + ENGINE_AUTHOR + ". ";
}

std::unique_ptr<Searcher> orClassic(std::unique_ptr<Searcher> searcher) {
    return searcher ? std::move(searcher) : std::make_unique<ClassicSearcher>();
}

}  // namespace

Engine::Engine(LineWriter out, std::unique_ptr<Searcher> searcher)
    : agent(out, orClassic(std::move(searcher))), uci(agent, out), out(out) {}

int Engine::run(std::istream& in) {
    out(banner());
    uci.commandLoop(in);
    // The search that "quit" asked to stop ends before the engine, and its table, go.
    agent.finishSearches();
    return 0;
}

}  // namespace tessovar
