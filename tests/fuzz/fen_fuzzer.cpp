// FEN reader: any text, then the position it leaves is played through. A text that the FEN
// check lets pass, held to its exact form or as the engine reads it, must give a position that
// play can reach; and what passes exactly also passes as read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "board/fen_check.h"
#include "board/tables.h"
#include "fuzz/position_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessovar;
    static const bool ready = (initTables(), true);
    (void)ready;
    static Board* const board = new Board();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    board->setFen(text);
    const bool exact = fenProblem(text, false, FenFields::EXACT).empty();
    const bool asRead = fenProblem(text, false, FenFields::AS_READ).empty();
    if (exact && !asRead) fuzz::fail("a FEN that passes exactly is refused as read", *board);
    if (asRead && !fuzz::isPlausible(*board))
        fuzz::fail("a FEN that passes the check gives a position play cannot reach", *board);
    fuzz::exercisePosition(*board, fuzz::checksFor(*board));
    return 0;
}
