#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "board/board.h"
#include "board/process_clock.h"
#include "eval/evaluator.h"
#include "search/strength_limit.h"

namespace tessovar {

class SearchAgent;

inline constexpr int MATE_SCORE = 20000;
// The deepest ply a node may have; a node beyond it returns 0 at once.
inline constexpr int MAX_PLY = 100;
// Iterations the per-search records hold; deeper "go depth" requests stop at this depth,
// which the ply limit makes the deepest meaningful one anyway.
inline constexpr int MAX_ITERATIONS = MAX_PLY;

// The 32-bit build counts nodes in 32 bits, as its "nodes" and "nps" figures wrap.
using NodeCount = std::conditional_t<(sizeof(void*) >= 8), std::uint64_t, std::uint32_t>;

enum Stage : int {
    STAGE_START = 0,
    STAGE_EVASIONS = 1,
    STAGE_PICK_EVASIONS = 2,
    STAGE_CAPTURES = 4,
    STAGE_PICK_CAPTURES = 5,
    STAGE_KILLER1 = 6,
    STAGE_KILLER2 = 7,
    STAGE_QUIETS = 8,
    STAGE_PICK_QUIETS = 9,
    STAGE_END = 10
};

// The bonus a scoring pass adds to a move by its type.
inline constexpr int moveTypeBonus[10] = {0, 8000, 6000, 9500, 9000, 4500, 4000, 100, -900, 5000};

class SimplePVSearch {
  public:
    struct SearchInfo {
        int eval = -MATE_SCORE;
        bool inCheck = false;
        bool firstPvMove = false;
        Move move = emptyMove;
    };

    // A line is read only up to its length; the first two entries are kept empty as well,
    // since an iteration takes its best and ponder moves from there.
    struct PvLine {
        PvLine() : length(0) { moves[0] = moves[1] = emptyMove; }
        int length;
        union {
            Move moves[MAX_PLY + 1];
        };
    };

    SimplePVSearch();
    virtual ~SimplePVSearch() = default;
    virtual void search(Board& board);
    virtual std::uint64_t perft(Board& board, int depth, int ply);
    virtual int getScore() { return lastScore; }

    // Move ordering: the staged picker and its memories.
    Move nextMove(const Board& board, MoveIterator& it, const Move& hashMove, bool inCheck,
                  int ply);
    Move nextQuiescenceMove(const Board& board, MoveIterator& it, const Move& hashMove,
                            bool inCheck);
    void scoreMoves(const Board& board, MoveIterator& it);
    void scoreMove(const Board& board, Move& move, int phase) const;
    static Move& selectBest(MoveIterator& it);
    void updateKillers(const Board& board, const Move& move, int ply);

    // Records shared by the node searches.
    static void updatePv(PvLine* line, const PvLine* childLine, const Move& move);
    void updateHistory(const Board& board, const Move& move, int depth);
    static bool isPassedPawnPush(const Board& board, const Move& move);

    // The node searches.
    int pvSearch(Board& board, SearchInfo& info, int alpha, int beta, int depth, int ply,
                 PvLine* pv);
    int zwSearch(Board& board, SearchInfo& info, int beta, int depth, int ply, PvLine* pv,
                 bool allowNull);
    int qSearch(Board& board, SearchInfo& info, int alpha, int beta, int depth, int ply,
                PvLine* pv);
    bool extendOrReduce(int& extension, int& reduction, const Board& board, const Move& move,
                        int depth, int quietCount, bool inCheck, bool givesCheck,
                        bool firstFlag) const;

    // The root.
    struct Window {
        int alpha;
        int beta;
    };
    // The aspiration window of an iteration after the fifth, from the scores of the three
    // iterations before it (newest first): wide where the score has been moving, the full
    // window once the score leaves the range of ordinary evaluations.
    static Window aspirationWindow(int last, int beforeLast, int third);
    int iterativeDeepening(Board& board);
    int rootSearch(Board& board, SearchInfo& info, int alpha, int beta, int depth, int ply,
                   PvLine* line);
    void sortRootMoves();
    // How many moves from the start of the line can be played one after another, legally,
    // from the position.
    static int playableLength(Board& board, const PvLine& line);

    // Output and the stop test.
    bool shouldStop(bool stopRequested) const {
        if (static_cast<std::uint64_t>(nodes) >= nodeLimit) return true;
        if (fixedDepth || infinite) return stopRequested;
        if ((nodes & 0xfff) == 0 && processClockMicros() >= deadline) return true;
        return stopRequested;
    }
    bool makeLegalMove(Board& board, const Move& move, MoveBackup& backup);
    // The stop test with the agent's request for this search.
    bool stopNow() const;
    static std::string scoreText(int value, int alpha, int beta);
    static std::uint64_t nodesPerSecond(NodeCount nodes, std::int64_t timeMs);
    void reportIteration(const PvLine* line, const Move& bestMove, int time, int hashfull,
                         int depth, int alpha, int beta) const;
    void reportCurrentMove(const Move& move, int number) const;
    void reportBestMove() const;

    int depthLimit = 80;
    int lastScore = 0;
    std::int64_t timeLimit = 0;
    std::int64_t startTime = 0;
    bool fixedDepth = false;
    bool infinite = false;
    NodeCount nodes = 0;
    Move bestMove = emptyMove;
    Move ponderMove = emptyMove;
    std::int64_t deadline = 0;
    MoveIterator rootIterator;
    Move killers[MAX_PLY + 1][2];
    NodeCount rootNodeCounts[MoveList::MAX_MOVES] = {};
    int history[13][64] = {};
    Evaluator evaluator;
    SearchAgent* agent = nullptr;
    const Move noMove = emptyMove;
    SearchInfo rootInfo;
    // The ticket of the "go" this search answers; the agent's stop request names tickets.
    std::uint32_t ticket = 0;
    // Below full strength, the agent sets this before the search; see strength_limit.h.
    StrengthLimit strength;
    // The node count at which the search stops; the strength limit's, once it applies.
    std::uint64_t nodeLimit = std::numeric_limits<std::uint64_t>::max();

  private:
    template <bool QUIESCENCE>
    Move walkStages(const Board& board, MoveIterator& it, const Move& hashMove, bool inCheck,
                    int ply);
    int phaseOf(const Board& board) const {
        return board.gamePhase < 0 ? 0 : board.gamePhase > 32 ? 32 : board.gamePhase;
    }

    int iterationScores[MAX_ITERATIONS + 1] = {};
    std::int64_t iterationTimes[MAX_ITERATIONS + 1] = {};
};

}  // namespace tessovar
