#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "board/board.h"

namespace tessovar::test {

// The legal moves of the position in the order generateAllMoves gives them: the generators
// and the king-safety test that the perft counts check.
inline std::vector<Move> legalMoves(const Board& position) {
    Board board = position;
    return board.legalMoves();
}

inline std::set<std::string> legalMoveTexts(Board board) {
    std::set<std::string> texts;
    for (const Move& m : legalMoves(board)) texts.insert(Board::moveToText(m));
    return texts;
}

// The move text of a "bestmove" line, or empty when the line is not one.
inline std::string bestMoveOf(const std::string& line) {
    if (line.rfind("bestmove ", 0) != 0) return {};
    const std::string rest = line.substr(9);
    return rest.substr(0, rest.find(' '));
}

// A game of `plies` legal moves from the position, drawn at random (the seed fixes it) so
// that it never ends: no position occurs twice, no move leaves the opponent without a legal
// reply, and pawn moves come often enough that the fifty-move rule never applies. Mostly
// pieces move without capturing, so that the game keeps its material. Returns fewer moves
// when it runs out of such moves.
inline std::vector<std::string> endlessGame(Board& board, int plies, std::uint32_t seed) {
    std::uint32_t state = seed ? seed : 1;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    std::set<Key> seen{board.getKey()};
    std::vector<std::string> game;
    while (static_cast<int>(game.size()) < plies) {
        // Quiet piece moves keep the material; pawn steps (or, failing those, captures) come
        // when the fifty-move count needs resetting, and now and then without a need.
        const bool resetSoon = board.fiftyMoveCounter >= 60 || next() % 16 == 0;
        std::vector<Move> quiet, pawnSteps, captures;
        for (const Move& m : legalMoves(board)) {
            const bool pawn = pieceType[board.squareToPiece[m.from]] == PAWN;
            const bool capture = board.isCapture(m);
            MoveBackup backup;
            board.makeMove(m, backup);
            const bool fresh = !seen.count(board.getKey()) && !legalMoves(board).empty() &&
                               board.fiftyMoveCounter < 90;
            board.unmakeMove(backup);
            if (!fresh) continue;
            (capture ? captures : pawn ? pawnSteps : quiet).push_back(m);
        }
        std::vector<Move>* pool = &quiet;
        if ((resetSoon || pool->empty()) && !pawnSteps.empty()) pool = &pawnSteps;
        if (pool->empty() || (board.fiftyMoveCounter >= 80 && pool == &quiet)) pool = &captures;
        if (pool->empty()) pool = !quiet.empty() ? &quiet : &pawnSteps;
        if (pool->empty()) break;
        const Move m = (*pool)[next() % pool->size()];
        MoveBackup backup;
        board.makeMove(m, backup);
        seen.insert(board.getKey());
        game.push_back(Board::moveToText(m));
    }
    return game;
}

inline std::string joined(const std::vector<std::string>& moves) {
    std::string text;
    for (const std::string& m : moves) {
        if (!text.empty()) text += ' ';
        text += m;
    }
    return text;
}

}  // namespace tessovar::test
