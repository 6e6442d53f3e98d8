/*
 * Checks the packed training record in both directions and the file that holds a run of them.
 * Positions from random games are encoded, decoded and compared, and also sent through a FEN. A
 * table of damaged records then checks that decoding names the fault, and a file written to the
 * temporary directory checks that leftover bytes are reported. Decoding and file reading both
 * report through a string that is empty on success.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "network/network_test_support.h"
#include "network/training_record.h"

using namespace tessovar;
using namespace tessovar::network;
using namespace tessovar::test;

namespace {

// The squares are compared as raw bytes but the other members one by one, so that padding in the
// struct cannot make equal positions differ.
bool samePosition(const TrainingPosition& a, const TrainingPosition& b) {
    return std::memcmp(a.squares, b.squares, sizeof a.squares) == 0 &&
           a.sideToMove == b.sideToMove && a.score == b.score && a.result == b.result &&
           a.fiftyMoveCounter == b.fiftyMoveCounter && a.fullMoveNumber == b.fullMoveNumber;
}

// Uses `EXPECT_TRUE` because the asserting macros return without a value and so do not compile in
// a function that returns one.
TrainingRecord recordOf(const char* fen) {
    Board board;
    board.setFen(fen);
    TrainingRecord record;
    EXPECT_TRUE(encodeTrainingRecord(trainingPositionOf(board), record));
    return record;
}

struct RecordFault {
    const char* name;
    void (*spoil)(TrainingRecord&);
    const char* expected;
};

// Bytes 0 to 7 mark the occupied squares, one bit each; piece codes follow from byte 8, two to a
// byte, low half first. Five bytes of 0xFF therefore claim 40 pieces. In byte 8 the low half is
// the king on e1 and the high half the rook on h1, so writing a king into the high half gives
// White two. With three pieces only the first three codes are in use, and the high half of byte 23
// is far past them.
const RecordFault recordFaults[] = {
    // The record is of three pieces, on e1, h1 and e8, in that order.
    {"MoreThan32Pieces", [](TrainingRecord& r) { r[0] = r[1] = r[2] = r[3] = r[4] = 0xFF; },
     "more than 32"},
    {"PieceCode12", [](TrainingRecord& r) { r[8] = (r[8] & 0xF0) | 0x0C; }, "piece code"},
    {"CodesPastThePieces", [](TrainingRecord& r) { r[23] = 0x10; }, "beyond the occupied"},
    {"SecondWhiteKing", [](TrainingRecord& r) { r[8] = (r[8] & 0x0F) | WHITE_KING << 4; }, "king"},
    {"SideToMove2", [](TrainingRecord& r) { r[27] = 2; }, "side to move"},
    {"Result2", [](TrainingRecord& r) { r[26] = 2; }, "result"},
    {"ReservedByte", [](TrainingRecord& r) { r[29] = 1; }, "reserved"},
};

class TrainingRecordFaults : public testing::TestWithParam<RecordFault> {};

}  // namespace

TEST(TrainingRecord, RoundTripsThePositionsOfRandomGames) {
    // Runs on across both games, so the made-up scores, results and move numbers do not start
    // again with the second.
    int count = 0;
    for (const char* fen : {START_FEN, "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1"})
        for (const RandomGameStep& step : randomGame(fen, false, 300, 11)) {
            TrainingPosition position = trainingPositionOf(step.before);
            // Steps by 37 and wraps within -3000 to 2999: count 0 gives -3000, count 1 gives
            // -2963, and count 163 wraps to -2969. Both signs are met, and the values fit in 16
            // bits.
            position.score = static_cast<std::int16_t>(count * 37 % 6000 - 3000);
            // Cycles through -1, 0 and 1, the three results a record may hold.
            position.result = static_cast<std::int8_t>(count % 3 - 1);
            position.fiftyMoveCounter = static_cast<std::uint8_t>(step.before.fiftyMoveCounter);
            position.fullMoveNumber = static_cast<std::uint16_t>(count / 2 + 1);
            TrainingRecord record;
            // A failed encoding ends the test here, since decoding that record would tell nothing.
            ASSERT_TRUE(encodeTrainingRecord(position, record));
            TrainingPosition decoded;
            ASSERT_EQ(decodeTrainingRecord(record.data(), decoded), "");
            EXPECT_TRUE(samePosition(position, decoded)) << fenOf(position);
            // The FEN of a record reads back as the same pieces.
            Board reread;
            reread.setFen(fenOf(decoded));
            // The score, result and both counters are copied over from the original, which leaves
            // the squares and the side to move as what the FEN has to carry.
            EXPECT_TRUE(samePosition(position,
                                     [&] {
                                         TrainingPosition p = trainingPositionOf(reread);
                                         p.score = position.score;
                                         p.result = position.result;
                                         p.fiftyMoveCounter = position.fiftyMoveCounter;
                                         p.fullMoveNumber = position.fullMoveNumber;
                                         return p;
                                     }()))
                << fenOf(decoded);
            ++count;
        }
    // Random games may end early; this keeps the test from passing on a mere handful of positions.
    EXPECT_GT(count, 100);
}

TEST_P(TrainingRecordFaults, AreRefusedWithTheirReason) {
    // The table's byte positions count on this very position, so changing the FEN means working
    // them out again.
    TrainingRecord record = recordOf("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    GetParam().spoil(record);
    TrainingPosition out;
    const std::string error = decodeTrainingRecord(record.data(), out);
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Table, TrainingRecordFaults, testing::ValuesIn(recordFaults),
                         [](const testing::TestParamInfo<RecordFault>& param) {
                             return std::string(param.param.name);
                         });

TEST(TrainingRecord, AFileMustHoldWholeRecords) {
    // The process in the name: the 64- and 32-bit suites run at the same time.
    const std::string path =
        testing::TempDir() + "tessovar_training_record_" + std::to_string(getpid()) + ".bin";
    const TrainingRecord record = recordOf("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    {
        // The inner block closes the stream, which flushes the records to disk before the file is
        // read.
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 3; ++i)
            out.write(reinterpret_cast<const char*>(record.data()), TRAINING_RECORD_SIZE);
    }
    std::string error;
    EXPECT_EQ(readTrainingFile(path, error).size(), 3u);
    EXPECT_EQ(error, "");
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        // Appends the first five bytes of a fourth record, the count the error has to quote.
        out.write(reinterpret_cast<const char*>(record.data()), 5);
    }
    readTrainingFile(path, error);
    EXPECT_NE(error.find("5 bytes after the last whole record"), std::string::npos) << error;
    // The checks above are expectations, not assertions, so a failed one still lets the file be
    // removed.
    std::remove(path.c_str());
}
