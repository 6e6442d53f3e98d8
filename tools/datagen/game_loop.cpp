// The self-play game: opening, moves, endings, and which positions are kept.
#include "tools/datagen/game_loop.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "tools/datagen/random_stream.h"

namespace tessovar::datagen {

namespace {

// Openings drawn again at most this often before a decided one is played anyway.
constexpr int OPENING_TRIES = 16;

// No side has the material to mate: kings alone, or one minor piece besides them.
bool insufficientMaterial(const Board& board) {
    for (Piece p : {WHITE_PAWN, BLACK_PAWN, WHITE_ROOK, BLACK_ROOK, WHITE_QUEEN, BLACK_QUEEN})
        if (board.pieceBitboards[p]) return false;
    return board.pieceCount[WHITE_KNIGHT] + board.pieceCount[WHITE_BISHOP] +
               board.pieceCount[BLACK_KNIGHT] + board.pieceCount[BLACK_BISHOP] <=
           1;
}

// The third time the position stands on the board, counted over the plies since the last
// capture or pawn move (the only ones it can repeat within).
bool thirdRepetition(const Board& board, const std::vector<Key>& keys) {
    int seen = 0;
    const int back = std::min<int>(board.fiftyMoveCounter, static_cast<int>(keys.size()) - 1);
    for (int i = 2; i <= back; i += 2)
        if (keys[keys.size() - 1 - i] == board.getKey()) ++seen;
    return seen >= 2;
}

struct Opening {
    Board board;
    int plies = 0;
};

// Random legal moves from the start position; one that ends the game early is drawn again.
Opening randomOpening(RandomStream& random, int plies) {
    for (;;) {
        Opening opening;
        opening.board.setStartPosition();
        bool alive = true;
        for (; opening.plies < plies && alive; ++opening.plies) {
            const std::vector<Move> moves = opening.board.legalMoves();
            if (moves.empty()) {
                alive = false;
                break;
            }
            MoveBackup backup;
            opening.board.makeMove(moves[random.below(moves.size())], backup);
        }
        if (alive && !opening.board.legalMoves().empty()) return opening;
    }
}

int clampToRecord(int score) {
    return std::clamp(score, static_cast<int>(std::numeric_limits<std::int16_t>::min()),
                      static_cast<int>(std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

const char* endingName(Ending ending) {
    switch (ending) {
        case Ending::CHECKMATE:
            return "checkmate";
        case Ending::STALEMATE:
            return "stalemate";
        case Ending::FIFTY_MOVES:
            return "fifty-moves";
        case Ending::REPETITION:
            return "repetition";
        case Ending::INSUFFICIENT_MATERIAL:
            return "insufficient-material";
        case Ending::ADJUDICATED_WIN:
            return "adjudicated-win";
        case Ending::ADJUDICATED_DRAW:
            return "adjudicated-draw";
        case Ending::LENGTH:
            return "length";
        case Ending::STOPPED:
            return "stopped";
    }
    return "?";
}

GameRecord playGame(PositionSearcher& searcher, const GameSettings& settings, std::uint64_t seed,
                    const std::atomic<bool>& stop) {
    RandomStream random(seed);
    Opening opening = randomOpening(random, settings.randomPlies);
    for (int tries = 1; tries < OPENING_TRIES; ++tries) {
        if (stop.load()) return {};
        const SearchOutcome first = searcher.search(opening.board, settings.budget);
        if (!first.mate && std::abs(first.score) <= settings.maxOpeningScore) break;
        opening = randomOpening(random, settings.randomPlies);
    }

    Board board = opening.board;
    GameRecord game;
    std::vector<Key> keys{board.getKey()};
    Adjudicator adjudicator(settings.adjudication);
    for (int ply = opening.plies;; ++ply) {
        if (stop.load()) return {};
        const std::vector<Move> moves = board.legalMoves();
        const bool inCheck = board.isInCheck();
        if (moves.empty()) {
            game.ending = inCheck ? Ending::CHECKMATE : Ending::STALEMATE;
            game.result = !inCheck ? 0 : board.sideToMove == WHITE ? -1 : 1;
            break;
        }
        if (board.fiftyMoveCounter >= 100) game.ending = Ending::FIFTY_MOVES;
        if (thirdRepetition(board, keys)) game.ending = Ending::REPETITION;
        if (insufficientMaterial(board)) game.ending = Ending::INSUFFICIENT_MATERIAL;
        if (game.ending != Ending::STOPPED) break;

        const SearchOutcome outcome = searcher.search(board, settings.budget);
        if (std::none_of(moves.begin(), moves.end(),
                         [&](const Move& m) { return m.sameMoveAs(outcome.bestMove); }))
            throw std::runtime_error("the searcher's move " + Board::moveToText(outcome.bestMove) +
                                     " is not legal");
        // Positions in check and those whose best move captures are left out: their score
        // is the outcome of the tactics, which the network would be taught as the position's.
        // So are mates found, which are no evaluation.
        if (!inCheck && !board.isCapture(outcome.bestMove) && !outcome.mate) {
            network::TrainingPosition position = network::trainingPositionOf(board);
            position.score = static_cast<std::int16_t>(clampToRecord(outcome.score));
            position.fiftyMoveCounter =
                static_cast<std::uint8_t>(std::min(board.fiftyMoveCounter, 255));
            position.fullMoveNumber = static_cast<std::uint16_t>(std::min(1 + ply / 2, 65535));
            game.positions.push_back(position);
        }

        const int whiteScore = board.sideToMove == WHITE ? outcome.score : -outcome.score;
        const Verdict verdict = adjudicator.record(ply, whiteScore, outcome.mate);
        if (verdict != Verdict::NONE) {
            game.result = verdict == Verdict::WHITE_WINS   ? 1
                          : verdict == Verdict::BLACK_WINS ? -1
                                                           : 0;
            game.ending = verdict == Verdict::DRAW             ? Ending::ADJUDICATED_DRAW
                          : verdict == Verdict::DRAW_BY_LENGTH ? Ending::LENGTH
                                                               : Ending::ADJUDICATED_WIN;
            game.plies = ply + 1;
            break;
        }
        MoveBackup backup;
        board.makeMove(outcome.bestMove, backup);
        keys.push_back(board.getKey());
        game.plies = ply + 1;
    }
    for (network::TrainingPosition& position : game.positions)
        position.result =
            static_cast<std::int8_t>(position.sideToMove == WHITE ? game.result : -game.result);
    return game;
}

}  // namespace tessovar::datagen
