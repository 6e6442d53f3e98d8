// When a self-play game is decided before its end: a score beyond a margin for several plies,
// a score near zero for several plies late in the game, or a game too long.
#pragma once

namespace tessovar::datagen {

struct AdjudicationRules {
    // A win: the score (from White's view) at least this far on one side...
    int winScore = 1000;
    // ...for this many plies in a row (both sides' searches agreeing).
    int winPlies = 8;
    // A draw: the score within this of zero...
    int drawScore = 10;
    // ...for this many plies in a row...
    int drawPlies = 12;
    // ...from this ply on.
    int drawFromPly = 80;
    // A game this long is a draw.
    int maxPlies = 400;
};

enum class Verdict { NONE, WHITE_WINS, BLACK_WINS, DRAW, DRAW_BY_LENGTH };

class Adjudicator {
  public:
    explicit Adjudicator(const AdjudicationRules& rules) : rules(rules) {}

    // After each search of the game: the ply it was made at and its score from White's view
    // (a mate counts as beyond any margin).
    Verdict record(int ply, int whiteScore, bool mate);

  private:
    AdjudicationRules rules;
    int whiteWinning = 0;
    int blackWinning = 0;
    int level = 0;
};

}  // namespace tessovar::datagen
