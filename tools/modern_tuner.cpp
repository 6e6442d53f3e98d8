// The modern evaluation's tuner: fits its weights to game results (Texel's method) and prints
// src/modern_eval/weights.cpp anew.
//
//   tessovar-modern-tuner POSITIONS [EPOCHS [PRIOR [RESULT_SHARE]]] > src/modern_eval/weights.cpp
//
// POSITIONS holds lines "FEN [result] [score]" (tools/pgn_positions.mjs writes them), the
// result and the search's score from White's side. A few thousand games give too few results
// to fit hundreds of weights (every position of a game shares one), so the target blends the
// result (RESULT_SHARE of it, default 0.5) with the expected result of the search's score,
// which every position has of its own. Positions in check or with a capture that wins material are
// left out: the evaluation is only asked about quiet positions. Every position is traced once with
// the current weights; the evaluation is linear in the weights given the trace, its phase, its
// endgame scale and its non-linear part (king danger), which stay as traced. The mean squared
// error between the result and the sigmoid of the evaluation is minimised by Adam over the
// whole set, with the sigmoid's scale fitted to the search's scores. PRIOR weighs a
// penalty on the squared distance of every weight from its current value (per centipawn
// squared, default 1e-7): games between versions of one engine leave many terms nearly
// collinear, and without it they drift apart along those lines. The last tenth of the
// positions is held out and its error reported, to choose EPOCHS and PRIOR by.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/tables.h"
#include "modern_eval/evaluation.h"
#include "modern_search/move_code.h"
#include "modern_search/static_exchange.h"

using namespace tessovar;
using namespace tessovar::modern;

namespace {

constexpr int DEFAULT_EPOCHS = 3000;
constexpr double DEFAULT_PRIOR = 1e-7;
constexpr std::size_t HELD_OUT_SHARE = 10;
constexpr double DEFAULT_RESULT_SHARE = 0.5;
constexpr double LEARNING_RATE = 1.0;
constexpr double ADAM_BETA1 = 0.9;
constexpr double ADAM_BETA2 = 0.999;

struct Term {
    int index;
    int count;  // White's applications less Black's
};

struct Sample {
    std::vector<Term> terms;
    double phase;          // middlegame share, 0..1
    double endgameFactor;  // (1 - phase) * scale
    double nonLinearMg, nonLinearEg;
    double result;
    double score;  // the search's, or NaN
};

// Quiet enough to be judged by the evaluation alone: not in check and without a capture that
// wins material.
bool isQuiet(Board& board) {
    if (board.isInCheck()) return false;
    MoveIterator captures{Unfilled{}};
    captures.list->clear();
    const Color side = board.sideToMove;
    const Bitboard enemies = board.colorBitboards[~side];
    board.generatePawnCaptures(captures, side, enemies);
    board.generateKnightMoves(captures, side, enemies);
    board.generateBishopMoves(captures, side, enemies);
    board.generateRookMoves(captures, side, enemies);
    board.generateQueenMoves(captures, side, enemies);
    board.generateKingMoves(captures, side, enemies);
    for (std::size_t i = 0; i < captures.list->size; ++i)
        if (exchangeAtLeast(board, captures.list->moves[i], 1)) return false;
    return true;
}

std::vector<Score*> flatten(Weights& weights) {
    std::vector<Score*> flat;
    visitWeights(weights, [&](const char*, Score* first, int n) {
        for (int i = 0; i < n; ++i) flat.push_back(first + i);
    });
    return flat;
}

double evaluationOf(const Sample& s, const std::vector<double>& mg, const std::vector<double>& eg) {
    double m = s.nonLinearMg, e = s.nonLinearEg;
    for (const Term& t : s.terms) {
        m += mg[t.index] * t.count;
        e += eg[t.index] * t.count;
    }
    return m * s.phase + e * s.endgameFactor;
}

double sigmoid(double k, double evaluation) {
    return 1.0 / (1.0 + std::pow(10.0, -k * evaluation / 400.0));
}

double meanError(const std::vector<Sample>& samples, double k, const std::vector<double>& mg,
                 const std::vector<double>& eg) {
    double total = 0;
    for (const Sample& s : samples) {
        const double d = s.result - sigmoid(k, evaluationOf(s, mg, eg));
        total += d * d;
    }
    return total / static_cast<double>(samples.size());
}

// The sigmoid's scale that makes the search's scores predict the results best
// (golden-section search). It depends on the data only, so that runs with other weights or
// other terms are compared on the same targets.
double fitScale(const std::vector<Sample>& samples) {
    auto error = [&samples](double k) {
        double total = 0;
        for (const Sample& s : samples) {
            if (std::isnan(s.score)) continue;
            const double d = s.result - sigmoid(k, s.score);
            total += d * d;
        }
        return total;
    };
    double lo = 0.2, hi = 3.0;
    const double g = (std::sqrt(5.0) - 1) / 2;
    for (int i = 0; i < 40; ++i) {
        const double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
        if (error(a) < error(b))
            hi = b;
        else
            lo = a;
    }
    return (lo + hi) / 2;
}

void printWeights(Weights& weights) {
    std::printf(
        "// The evaluation's weights as the engine plays them (the tuner prints this file's "
        "body).\n#include \"modern_eval/weights.h\"\n\nnamespace tessovar::modern {\n\n"
        "// clang-format off\nconst Weights defaultWeights = {\n");
    visitWeights(weights, [](const char* name, Score* first, int n) {
        std::printf("    // %s\n", name);
        auto item = [](const Score& s) { std::printf("{%d, %d}", s.mg, s.eg); };
        if (n == 1) {
            std::printf("    ");
            item(*first);
            std::printf(",\n");
            return;
        }
        // The piece-square tables are one array of HALF_BOARD entries per piece type.
        const int group = std::string(name) == "pieceSquare" ? HALF_BOARD : n;
        std::printf("    {");
        for (int i = 0; i < n; ++i) {
            if (group != n && i % group == 0)
                std::printf("%s{", i ? ",\n     " : "");
            else if (i)
                std::printf(i % 4 == 0 ? ",\n     " : ", ");
            item(first[i]);
            if (group != n && i % group == group - 1) std::printf("}");
        }
        std::printf("},\n");
    });
    std::printf("};\n// clang-format on\n\n}  // namespace tessovar::modern\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tessovar-modern-tuner POSITIONS [EPOCHS]\n");
        return 2;
    }
    initTables();
    const int epochs = argc > 2 ? std::stoi(argv[2]) : DEFAULT_EPOCHS;
    const double prior = argc > 3 ? std::stod(argv[3]) : DEFAULT_PRIOR;
    const double resultShare = argc > 4 ? std::stod(argv[4]) : DEFAULT_RESULT_SHARE;

    Weights weights = defaultWeights;
    const std::vector<Score*> flat = flatten(weights);
    const std::size_t count = flat.size();

    std::ifstream in(argv[1]);
    std::vector<Sample> samples;
    std::string line;
    std::size_t read = 0;
    Trace trace;
    while (std::getline(in, line)) {
        const std::size_t open = line.rfind('[');
        if (open == std::string::npos) continue;
        ++read;
        Board board;
        board.setFen(line.substr(0, open));
        if (!isQuiet(board)) continue;
        TraceSummary summary;
        tracedEvaluation(board, defaultWeights, trace, summary);
        Sample s;
        std::size_t index = 0;
        visitWeights(trace, [&](const char*, Count* first, int n) {
            for (int i = 0; i < n; ++i, ++index) {
                const int d = first[i].white - first[i].black;
                if (d) s.terms.push_back(Term{static_cast<int>(index), d});
            }
        });
        s.phase = summary.phase / static_cast<double>(FULL_PHASE);
        s.endgameFactor = (1 - s.phase) * summary.scale / static_cast<double>(SCALE_NORMAL);
        s.nonLinearMg = summary.nonLinear.mg;
        s.nonLinearEg = summary.nonLinear.eg;
        s.result = std::stod(line.substr(open + 1));
        const std::size_t close = line.find(']', open);
        s.score = close + 1 < line.size() ? std::stod(line.substr(close + 1))
                                          : std::numeric_limits<double>::quiet_NaN();
        samples.push_back(std::move(s));
    }
    std::fprintf(stderr, "%zu positions read, %zu quiet ones kept, %zu weights\n", read,
                 samples.size(), count);
    if (samples.empty()) return 1;

    // The held-out positions come from the last games of the file, so that no game gives
    // positions to both sets.
    const std::size_t heldOut = samples.size() / HELD_OUT_SHARE;
    std::vector<Sample> validation(samples.end() - static_cast<std::ptrdiff_t>(heldOut),
                                   samples.end());
    samples.resize(samples.size() - heldOut);

    std::vector<double> mg(count), eg(count);
    for (std::size_t i = 0; i < count; ++i) {
        mg[i] = flat[i]->mg;
        eg[i] = flat[i]->eg;
    }
    const std::vector<double> mg0 = mg, eg0 = eg;
    const double k = fitScale(samples);
    // The targets from here on: the result blended with the score's expectation.
    for (std::vector<Sample>* set : {&samples, &validation})
        for (Sample& s : *set)
            if (!std::isnan(s.score))
                s.result = resultShare * s.result + (1 - resultShare) * sigmoid(k, s.score);
    std::fprintf(stderr, "sigmoid scale %.4f, error %.6f, held out %.6f\n", k,
                 meanError(samples, k, mg, eg), meanError(validation, k, mg, eg));

    // Adam over both halves of every weight; the king's material stays 0.
    std::vector<double> m1(2 * count), m2(2 * count), gradient(2 * count);
    const double ln10 = std::log(10.0);
    for (int epoch = 1; epoch <= epochs; ++epoch) {
        std::fill(gradient.begin(), gradient.end(), 0.0);
        for (const Sample& s : samples) {
            const double p = sigmoid(k, evaluationOf(s, mg, eg));
            const double dE = -2 * (s.result - p) * p * (1 - p) * k * ln10 / 400.0;
            for (const Term& t : s.terms) {
                gradient[2 * t.index] += dE * t.count * s.phase;
                gradient[2 * t.index + 1] += dE * t.count * s.endgameFactor;
            }
        }
        const double n = static_cast<double>(samples.size());
        for (std::size_t i = 0; i < 2 * count; ++i) {
            if (i / 2 == KING) continue;  // material[KING]
            const double start = i % 2 ? eg0[i / 2] : mg0[i / 2];
            const double current = i % 2 ? eg[i / 2] : mg[i / 2];
            const double g = gradient[i] / n + 2 * prior * (current - start);
            m1[i] = ADAM_BETA1 * m1[i] + (1 - ADAM_BETA1) * g;
            m2[i] = ADAM_BETA2 * m2[i] + (1 - ADAM_BETA2) * g * g;
            const double mHat = m1[i] / (1 - std::pow(ADAM_BETA1, epoch));
            const double vHat = m2[i] / (1 - std::pow(ADAM_BETA2, epoch));
            double& w = i % 2 ? eg[i / 2] : mg[i / 2];
            w -= LEARNING_RATE * mHat / (std::sqrt(vHat) + 1e-8);
        }
        if (epoch % 250 == 0 || epoch == epochs)
            std::fprintf(stderr, "epoch %d error %.6f, held out %.6f\n", epoch,
                         meanError(samples, k, mg, eg), meanError(validation, k, mg, eg));
    }
    for (std::size_t i = 0; i < count; ++i)
        *flat[i] =
            Score{static_cast<int>(std::lround(mg[i])), static_cast<int>(std::lround(eg[i]))};
    printWeights(weights);
    return 0;
}
