// FEN reader: any text, then the position it leaves is played through.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "board/tables.h"
#include "fuzz/position_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (tessovar::initTables(), true);
    (void)ready;
    static tessovar::Board* const board = new tessovar::Board();
    board->setFen(std::string_view(reinterpret_cast<const char*>(data), size));
    tessovar::fuzz::exercisePosition(*board, tessovar::fuzz::checksFor(*board));
    return 0;
}
