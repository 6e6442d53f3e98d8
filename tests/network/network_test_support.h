// Helpers shared by the network tests: random networks and random games.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/board.h"
#include "network/network.h"
#include "support/legal_moves.h"

namespace tessovar::test {

// A network of random integers. Each row draws within a bound of its own, from a few units to
// the type's whole range, so that activations fall below, inside and above the clipping; the
// feature rows stay small enough that a full board stays inside int16.
inline std::unique_ptr<network::Network> randomNetwork(std::uint64_t seed) {
    using namespace network;
    std::mt19937_64 rng(seed);
    auto draw = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    auto bound = [&rng, &draw](std::initializer_list<int> bounds) {
        return bounds.begin()[draw(0, static_cast<int>(bounds.size()) - 1)];
    };
    auto net = std::make_unique<Network>();
    for (auto& row : net->featureWeights) {
        const int b = bound({8, 40, 300});
        for (auto& w : row) w = static_cast<std::int16_t>(draw(-b, b));
    }
    for (auto& w : net->featureBiases) w = static_cast<std::int16_t>(draw(-100, 100));
    for (auto& row : net->hidden1Weights) {
        const int b = bound({2, 16, 128});
        for (auto& w : row) w = static_cast<std::int8_t>(draw(-b, std::min(b, 127)));
    }
    for (auto& b : net->hidden1Biases) b = draw(-100000, 100000);
    for (auto& row : net->hidden2Weights) {
        const int b = bound({4, 32, 128});
        for (auto& w : row) w = static_cast<std::int8_t>(draw(-b, std::min(b, 127)));
    }
    for (auto& b : net->hidden2Biases) b = draw(-4000, 4000);
    for (auto& w : net->outputWeights) w = static_cast<std::int8_t>(draw(-128, 127));
    net->outputBias = draw(-40000, 40000);
    net->evaluationScale = 400;
    return net;
}

// The boards a random game passes through: before every move, the move, until the game ends
// or `plies` moves have been made.
struct RandomGameStep {
    Board before;
    Move move;
};

inline std::vector<RandomGameStep> randomGame(const std::string& fen, bool chess960, int plies,
                                              std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    Board board;
    board.chess960 = chess960;
    board.setFen(fen);
    std::vector<RandomGameStep> steps;
    for (int ply = 0; ply < plies; ++ply) {
        const std::vector<Move> moves = legalMoves(board);
        if (moves.empty()) break;
        // Castling, en passant and promotions are rare among random moves: when there are
        // some, one of them is played half of the time.
        std::vector<Move> rare;
        for (const Move& m : moves) {
            const Piece piece = board.squareToPiece[m.from], target = board.squareToPiece[m.to];
            const bool castles = pieceType[piece] == KING &&
                                 ((target != EMPTY && pieceColor[target] == pieceColor[piece]) ||
                                  (!chess960 && (m.to - m.from == 2 || m.from - m.to == 2)));
            if (castles || board.isEnPassantCapture(m) || m.promotionPiece != EMPTY)
                rare.push_back(m);
        }
        const std::vector<Move>& pool = !rare.empty() && rng() % 2 ? rare : moves;
        const Move m = pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(rng)];
        steps.push_back({board, m});
        MoveBackup backup;
        board.makeMove(m, backup);
    }
    return steps;
}

}  // namespace tessovar::test
