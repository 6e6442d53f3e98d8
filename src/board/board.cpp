// The board's set-up: FEN text, coordinate move text, move lists played, and the diagram.
#include "board/board.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>

#include "board/zobrist.h"

namespace tessovar {

namespace {

// The next blank-separated field from pos on; pos moves past the blank, or to the end.
std::string_view nextField(std::string_view text, std::size_t& pos) {
    if (pos >= text.size()) {
        pos = text.size();
        return {};
    }
    std::size_t blank = text.find(' ', pos);
    std::size_t end = blank == std::string_view::npos ? text.size() : blank;
    std::string_view field = text.substr(pos, end - pos);
    pos = blank == std::string_view::npos ? text.size() : blank + 1;
    return field;
}

// Leading decimal digits; none give 0. Absurdly long numbers stop growing instead of
// overflowing.
int leadingNumber(std::string_view field) {
    long long n = 0;
    for (char c : field) {
        if (c < '0' || c > '9') break;
        n = std::min<long long>(n * 10 + (c - '0'), FEN_COUNTER_MAX);
    }
    return static_cast<int>(n);
}

int rightsFromField(std::string_view field, const char* both, char kingSide, char queenSide) {
    if (field.find(both) != std::string_view::npos) return 3;
    if (field.find(kingSide) != std::string_view::npos) return 1;
    if (field.find(queenSide) != std::string_view::npos) return 2;
    return 0;
}

}  // namespace

void Board::setFen(std::string_view text) {
    std::size_t blank = text.find(' ');
    std::string_view placement = text.substr(0, blank);
    std::string_view rest =
        blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);
    Color side = !rest.empty() && rest[0] == 'w' ? WHITE : BLACK;

    key = 0;
    moveCounter = fiftyMoveCounter = gamePhase = 0;
    std::fill(std::begin(pieceBitboards), std::end(pieceBitboards), 0);
    std::fill(std::begin(pieceCount), std::end(pieceCount), 0);
    std::fill(std::begin(colorPieceCount), std::end(colorPieceCount), 0);
    std::fill(std::begin(material), std::end(material), 0);
    std::fill(std::begin(squareToPiece), std::end(squareToPiece), EMPTY);
    std::fill(std::begin(keyHistory), std::end(keyHistory), 0);
    colorBitboards[WHITE] = colorBitboards[BLACK] = 0;
    colorBitboards[COLOR_NONE] = ALL_SQUARES;
    castleRights[WHITE] = castleRights[BLACK] = castleRights[COLOR_NONE] = 0;
    hasCastled[WHITE] = hasCastled[BLACK] = false;
    std::copy(&detail::rookHome[0][0], &detail::rookHome[0][0] + 4, &castlingRook[0][0]);
    enPassant = NONE;

    // The groups are ranks 8 down to 1, each read from its last character to its first, with
    // one counter running down from h8. A placement that runs past a1 (or a digit that jumps
    // below it) places nothing outside the board: such squares are skipped.
    int counter = 63;
    std::size_t groupStart = 0;
    while (groupStart <= placement.size()) {
        std::size_t slash = placement.find('/', groupStart);
        std::size_t groupEnd = slash == std::string_view::npos ? placement.size() : slash;
        for (std::size_t i = groupEnd; i > groupStart; --i) {
            char c = placement[i - 1];
            if (std::isalpha(static_cast<unsigned char>(c))) {
                const char* found = std::char_traits<char>::find(pieceLetters, 12, c);
                Piece p = found ? Piece(found - pieceLetters) : EMPTY;
                if (counter >= 0 && counter < 64) {
                    if (p != EMPTY) putPiece(p, counter);
                }
                --counter;
            } else if (c >= '0' && c <= '9') {
                counter -= c - '0';
            }
            counter = std::max(counter, -1);
        }
        if (slash == std::string_view::npos) break;
        groupStart = slash + 1;
    }

    sideToMove = side;

    std::size_t pos = 0;
    nextField(rest, pos);  // the side, read above
    std::string_view castling = nextField(rest, pos);
    castleRights[WHITE] = rightsFromField(castling, "KQ", 'K', 'Q');
    castleRights[BLACK] = rightsFromField(castling, "kq", 'k', 'q');
    // A right whose king or rook is not on its home square cannot be used: keeping it would
    // let the engine announce a castling move the interface rejects as illegal.
    for (Color c : {WHITE, BLACK}) {
        int base = c == WHITE ? 0 : 56;
        if (squareToPiece[base + 4] != makePiece[c][KING]) castleRights[c] = 0;
        if (squareToPiece[base + 7] != makePiece[c][ROOK]) castleRights[c] &= ~1;
        if (squareToPiece[base + 0] != makePiece[c][ROOK]) castleRights[c] &= ~2;
    }
    if (chess960) readChess960Castling(castling);

    // The field names the square behind the pawn; the board keeps the pawn's own square. Only
    // a square a double step can have produced, with the opponent's pawn in front of it and
    // the square itself empty, is taken: anything else would point captures at squares off
    // the board or at other pieces, the mover's own king included.
    std::string_view ep = nextField(rest, pos);
    if (ep.size() >= 2 && ep != "-") {
        int behind = squareFromText(ep[0], ep[1]);
        if (behind != NONE) {
            int pawn = side == WHITE ? behind - 8 : behind + 8;
            bool rightRank = side == WHITE ? rankOf[behind] == 5 : rankOf[behind] == 2;
            if (rightRank && squareToPiece[pawn] == makePiece[~side][PAWN] &&
                squareToPiece[behind] == EMPTY)
                enPassant = pawn;
        }
    }

    fiftyMoveCounter = leadingNumber(nextField(rest, pos));
    moveCounter = leadingNumber(nextField(rest, pos));

    gamePhase = 32 - (colorPieceCount[WHITE] + colorPieceCount[BLACK]);
    key = computeKey(*this);
    historyAt(moveCounter) = key;
}

PlayedMoves Board::applyMoves(std::string_view text) {
    setStartPosition();
    return playMoves(text);
}

PlayedMoves Board::playMoves(std::string_view text) {
    PlayedMoves result;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t blank = text.find(' ', pos);
        std::size_t end = blank == std::string_view::npos ? text.size() : blank;
        std::string_view token = text.substr(pos, end - pos);
        pos = end + 1;
        if (token.empty()) continue;
        const Move move = legalMove(token);
        if (move.from == NONE) {
            result.refused = token;
            return result;
        }
        MoveBackup backup;
        makeMove(move, backup);
        ++result.played;
    }
    return result;
}

Move Board::legalMove(std::string_view text) {
    // Only four or five characters can name a move; the text is compared without building
    // the text of every candidate, since a game's whole move list is read at every move.
    if (text.size() != 4 && text.size() != 5) return emptyMove;
    MoveIterator it;
    generateAllMoves(it, sideToMove);
    // Making a move writes its key one slot beyond the history in use; the slot is put back.
    const Key nextHistory = historyAt(moveCounter + 1);
    for (std::uint64_t i = 0; i < it.list->size; ++i) {
        const Move m = it.list->moves[i];
        const bool promotes = m.promotionPiece >= 0 && m.promotionPiece < EMPTY;
        if (text.substr(0, 2) != squareName[m.from] || text.substr(2, 2) != squareName[m.to] ||
            promotes != (text.size() == 5) ||
            (promotes && text[4] != pieceLetters[6 + pieceType[m.promotionPiece]]))
            continue;
        MoveBackup backup;
        makeMove(m, backup);
        const bool legal = !isNotLegal();
        unmakeMove(backup);
        historyAt(moveCounter + 1) = nextHistory;
        if (legal) return m;
    }
    return emptyMove;
}

std::vector<Move> Board::legalMoves() {
    MoveIterator it;
    generateAllMoves(it, sideToMove);
    const Key nextHistory = historyAt(moveCounter + 1);
    std::vector<Move> moves;
    for (std::uint64_t i = 0; i < it.list->size; ++i) {
        const Move m = it.list->moves[i];
        MoveBackup backup;
        makeMove(m, backup);
        if (!isNotLegal()) moves.push_back(m);
        unmakeMove(backup);
    }
    historyAt(moveCounter + 1) = nextHistory;
    return moves;
}

std::string Board::moveToText(const Move& m) {
    if (m.from < 0 || m.from >= 64 || m.to < 0 || m.to >= 64) return {};
    std::string text = std::string(squareName[m.from]) + squareName[m.to];
    if (m.promotionPiece >= 0 && m.promotionPiece < EMPTY)
        text += pieceLetters[6 + pieceType[m.promotionPiece]];
    return text;
}

std::string Board::boardDiagram(std::string_view prefix) const {
    static constexpr const char* rule = "__________________________________";
    std::string ranks[8];
    for (Square s = 0; s < 64; ++s) {
        Piece p = squareToPiece[s];
        char letter = (pieceBitboards[p] & squareBit[s]) ? pieceLetters[p] : ' ';
        ranks[rankOf[s]] += std::string(" ") + letter + " |";
    }
    std::string text = std::string(prefix) + rule + "\n";
    for (int r = 7; r >= 0; --r) {
        text += std::string(prefix) + char('1' + r) + "|" + ranks[r] + "\n";
        text += std::string(prefix) + rule + "\n";
    }
    text += std::string(prefix) + "    a   b   c   d   e   f   g   h ";
    return text;
}

}  // namespace tessovar
