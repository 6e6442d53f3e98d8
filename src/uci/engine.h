// The engine object the program's entry owns: the search agent and the protocol front end.
#pragma once

#include <iosfwd>
#include <memory>

#include "search/search_services.h"
#include "uci/line_output.h"
#include "uci/search_agent.h"
#include "uci/searcher.h"
#include "uci/uci.h"

namespace tessovar {

// Everything one engine holds, and nothing elsewhere: two engines in one process share only
// the constant tables of the board. The process-wide tables (initTables) must be built first.
class Engine {
  public:
    // Its lines go to `out`, standard output unless the owner gives another writer; its
    // searches run on `searcher`, the principal-variation search unless another is given.
    explicit Engine(LineWriter out = writeLine, std::unique_ptr<Searcher> searcher = nullptr);

    // The banner, then the command loop until "quit" or the end of input; the exit status.
    int run(std::istream& in);

    SearchAgent agent;
    Uci uci;

  private:
    const LineWriter out;
};

}  // namespace tessovar
