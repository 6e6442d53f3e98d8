/*
 * Starts the real tool as a child process and checks how its command line treats bad and unusual
 * input. A runner collects the exit status, standard output and standard error of one call, and
 * two tables of argument lists go through it. Refused calls must end with status 2, an empty
 * standard output and a single line of complaint; accepted ones must end with status 0 and the
 * expected result. A last test reads back the settings that a small bench reports.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"

// POSIX leaves this declaration to the program; handing it to posix_spawn gives the tool the
// environment of the test.
extern char** environ;

using namespace tessovar;

namespace {

// The status stays -1 when the tool could not be started or was ended by a signal. An exit status
// lies between 0 and 255, so -1 can't pass for an expected one.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Each argument reaches the tool as one word, as a shell passes a quoted one.
ToolRun runTool(std::vector<std::string> words) {
    words.insert(words.begin(), TESSOVAR_TOOL_PATH);
    std::vector<char*> argv;
    // These pointers lead into the strings of words, which must stay unchanged from here until the
    // spawn. The null pointer added after them marks the end of the list.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    // A writable array, because mkstemp replaces the X's in place; the finished name serves later
    // to read the file and to remove it. Standard error goes to a file, not a second pipe: the
    // loop below drains one pipe to its end, and a child blocked on a full second one would never
    // get there.
    char errPath[] = "/tmp/tessovar-tool-stderr-XXXXXX";
    const int errFile = mkstemp(errPath);
    int pipeEnds[2];
    ToolRun run;
    if (errFile < 0 || pipe(pipeEnds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errFile, STDERR_FILENO);
    // The child has no use for the read end; its standard output is already a copy of the write
    // end.
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before the loop: while it is open, read waits
    // for more instead of reporting the end.
    close(pipeEnds[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        // A read broken off by a signal is tried again; another error ends the loop and keeps what
        // has arrived.
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        run.out.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeEnds[0]);
    int status = 0;
    // Waiting comes after the pipe is drained, since a child with more output than the pipe holds
    // can't exit until someone reads it.
    if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    close(errFile);
    // Opened anew by name: errFile shares its offset with the child, so it stands at the end of
    // what the child wrote.
    std::ifstream errText(errPath);
    std::stringstream text;
    text << errText.rdbuf();
    run.err = text.str();
    std::remove(errPath);
    return run;
}

// Splits as a shell does without quotes: KING_ENDING + " b - -" becomes four words, and runs of
// blanks vanish.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> result;
    std::istringstream in(line);
    for (std::string w; in >> w;) result.push_back(w);
    return result;
}

// Only the piece placement; the cases append the other fields, complete or faulty.
const std::string KING_ENDING = "4k3/8/8/8/8/8/8/4K3";

struct Refused {
    std::vector<std::string> args;
    const char* complaint;  // part of the message that names the fault
};

// The slips a person makes at the command line. Each answer is one line on standard error that
// names the fault, status 2, and nothing on standard output that a script could take for a
// result.
TEST(ToolInput, RefusesBadInputWithOneLineNamingTheFault) {
    // Many cases sit just past a limit. '4K2' covers 4+1+2 = 7 squares and '4k4' covers 4+1+4 = 9,
    // a slash at the end opens a ninth rank, and 1073741824 is one more than the largest counter
    // accepted below. The hash limit depends on the pointer size of this test binary, so the tool
    // has to be built for the same width.
    const std::vector<Refused> cases = {
        {{}, "no command"},
        {{"frob"}, "unknown command"},
        {{"keys", START_FEN}, "unknown command"},
        // A FEN without quotes arrives word by word.
        {words(std::string("perft ") + START_FEN), "put the whole FEN in quotes"},
        {words(std::string("key ") + START_FEN), "put the whole FEN in quotes"},
        {words(std::string("eval ") + KING_ENDING + " b - -"), "put the whole FEN in quotes"},
        {{"key"}, "no FEN given"},
        {{"key", "not a fen"}, "lacks fields"},
        {{"perft", "garbage", "3"}, "lacks fields"},
        {{"key", KING_ENDING + " w"}, "lacks fields"},
        {{"key", KING_ENDING + " w KQkq"}, "lacks fields"},
        {{"key", KING_ENDING + " w - - 0 1 7"}, "more than six fields"},
        {{"key", KING_ENDING + "  w - -"}, "two blanks"},
        {{"key", KING_ENDING + " w - - "}, "two blanks"},
        {{"key", "8/8/8/8/8/8/8/8 w - - 0 1"}, "white has 0 kings"},
        {{"key", "4k3/8/8/8/8/8/8/8 w - - 0 1"}, "white has 0 kings"},
        {{"key", "4k3/8/8/8/8/8/8/3KK3 w - - 0 1"}, "white has 2 kings"},
        {{"eval", "8/8/8/8/8/8/8/4K3 b - -"}, "black has 0 kings"},
        {{"key", "4k3/8/8/8/8/8/4K3 w - - 0 1"}, "7 ranks, not 8"},
        {{"key", "4k3/8/8/8/8/8/8/8/4K3 w - - 0 1"}, "9 ranks, not 8"},
        {{"key", "4k3/8/8/8/8/8/8/4K2 w - - 0 1"}, "rank 1 '4K2' covers 7 squares"},
        {{"key", "4k4/8/8/8/8/8/8/4K3 w - - 0 1"}, "rank 8 '4k4' covers 9 squares"},
        {{"key", "4k3/8/8/8/8/8/8/4K2x w - - 0 1"}, "'x', which is no piece"},
        {{"key", "4k3/8/8/8/8/8/8/4K2/ w - - 0 1"}, "9 ranks"},
        {{"key", "4k3/8/8/8/8/0/8/4K3 w - - 0 1"}, "'0', which is no piece"},
        {{"key", "4k2P/8/8/8/8/8/8/4K3 w - - 0 1"}, "rank 8 '4k2P' has a pawn"},
        {{"key", "4k3/8/8/8/8/8/8/p3K3 b - - 0 1"}, "rank 1 'p3K3' has a pawn"},
        {{"key", KING_ENDING + " W - -"}, "side to move 'W'"},
        {{"key", KING_ENDING + " white - -"}, "side to move 'white'"},
        {{"key", KING_ENDING + " w KQkqK -"}, "castling field 'KQkqK'"},
        {{"key", KING_ENDING + " w KK -"}, "castling field 'KK'"},
        {{"key", KING_ENDING + " w X -"}, "castling field 'X'"},
        // The board reads the letters in their usual order only.
        {{"key", "r3k2r/8/8/8/8/8/8/R3K2R w qkQK -"}, "castling field 'qkQK'"},
        {{"key", KING_ENDING + " w - e3"}, "en-passant field 'e3'"},
        {{"key", KING_ENDING + " b - e6"}, "en-passant field 'e6'"},
        {{"key", KING_ENDING + " w - i6"}, "en-passant field 'i6'"},
        {{"key", KING_ENDING + " w - e"}, "en-passant field 'e'"},
        {{"key", KING_ENDING + " w - - x 1"}, "half-move counter 'x'"},
        {{"key", KING_ENDING + " w - - -1 1"}, "half-move counter '-1'"},
        {{"key", KING_ENDING + " w - - 0 1073741824"}, "move number '1073741824'"},
        {{"key", KING_ENDING + " w - - 0 +1"}, "move number '+1'"},
        {{"key", START_FEN, "extra"}, "unexpected argument 'extra'"},
        {{"perft", START_FEN}, "no depth given"},
        {{"perft", START_FEN, "abc"}, "depth 'abc'"},
        {{"perft", START_FEN, "-3"}, "depth '-3'"},
        {{"perft", START_FEN, "0"}, "depth '0'"},
        {{"perft", START_FEN, "14"}, "depth '14'"},
        {{"perft", START_FEN, "3x"}, "depth '3x'"},
        {{"perft", START_FEN, ""}, "depth ''"},
        {{"perft", START_FEN, "3", "dividee"}, "unknown flag 'dividee'"},
        {{"perft", START_FEN, "3", "divide", "divide"}, "unexpected argument 'divide'"},
        {{"see", START_FEN}, "no move given"},
        {{"see", START_FEN, "a1h8"}, "'a1h8' is not legal"},
        {{"see", START_FEN, "e2e5"}, "'e2e5' is not legal"},
        {{"see", START_FEN, "e7e5"}, "'e7e5' is not legal"},
        {{"see", START_FEN, "e2e4q"}, "'e2e4q' is not legal"},
        // A pinned piece's capture and an unstated promotion piece.
        {{"see", "4k3/4r3/8/8/8/3p4/4B3/4K3 w - - 0 1", "e2d3"}, "'e2d3' is not legal"},
        {{"see", "7k/4P3/8/8/8/8/8/K7 w - - 0 1", "e7e8"}, "'e7e8' is not legal"},
        {{"bench", "abc"}, "depth 'abc'"},
        {{"bench", "0"}, "depth '0'"},
        {{"bench", "101"}, "depth '101'"},
        {{"bench", "4", "0"}, "hash size '0'"},
        {{"bench", "4", sizeof(void*) < 8 ? "1025" : "4097"}, "hash size '"},
        {{"bench", "4", "16", "x"}, "unexpected argument 'x'"},
    };
    for (const Refused& c : cases) {
        std::string shown;
        // Quotes keep empty arguments and stray blanks visible in a failure message.
        for (const std::string& a : c.args) shown += " '" + a + "'";
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.status, 2) << shown;
        EXPECT_EQ(run.out, "") << shown;
        // The message opens with the command as typed, even an unknown one: "tessovar-tool frob:
        // ", or "tessovar-tool: " without a command.
        const std::string prefix = "tessovar-tool" + (c.args.empty() ? "" : " " + c.args[0]) + ": ";
        EXPECT_EQ(run.err.rfind(prefix, 0), 0u) << shown << ": " << run.err;
        EXPECT_NE(run.err.find(c.complaint), std::string::npos) << shown << ": " << run.err;
        // Guards the next check: with empty text, find gives npos and size() - 1 wraps to the same
        // value, so the two would agree.
        ASSERT_FALSE(run.err.empty()) << shown;
        // The first line end being the last character means exactly one line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << shown << ": " << run.err;
    }
}

struct Accepted {
    std::vector<std::string> args;
    // Null when only the last line of the output is checked.
    const char* out;
};

// Forms that are unusual but sound: the counters left out or at their extremes (the key
// leaves them out either way), some castling rights, an en-passant square, a promotion named
// by its piece. The start position's key is a4a7e635445cbac5.
TEST(ToolInput, AcceptsSoundEdgeCases) {
    const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
    // The perft counts show that the fields are really read. With Kq White has one castling move,
    // which makes 25. In the en-passant pair the king has 5 moves and the pawn 1, so 6, and naming
    // d6 adds the capture for 7.
    const std::vector<Accepted> cases = {
        {{"key", start + " w KQkq -"}, "a4a7e635445cbac5\n"},
        {{"key", start + " w KQkq - 0"}, "a4a7e635445cbac5\n"},
        {{"key", start + " w KQkq - 0 0"}, "a4a7e635445cbac5\n"},
        {{"key", start + " w KQkq - 1073741823 1073741823"}, "a4a7e635445cbac5\n"},
        {{"perft", start + " w KQkq -", "1"}, "20\n"},
        {{"perft", "r3k2r/8/8/8/8/8/8/R3K2R w Kq -", "1"}, "25\n"},
        {{"perft", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", "1"}, "7\n"},
        {{"perft", "4k3/8/8/3pP3/8/8/8/4K3 w - -", "1"}, "6\n"},
        {{"perft", START_FEN, "2", "divide"}, nullptr},
        {{"see", "7k/4P3/8/8/8/8/8/K7 w - - 0 1", "e7e8n"}, "0\n"},
        {{"see", "7k/8/2b5/3p4/8/8/8/K2R4 w - -", "d1d5"}, "-400\n"},
        {{"see", START_FEN, "g1f3"}, "0\n"},
    };
    for (const Accepted& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += " '" + a + "'";
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.status, 0) << shown << ": " << run.err;
        // For divide, the search for a line end starts before the final one, so the text after it
        // is the last line: the total, 20 x 20 = 400 at depth 2.
        if (c.out)
            EXPECT_EQ(run.out, c.out) << shown;
        else
            EXPECT_EQ(run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1), "400\n");
    }
}

// The smallest bench is quick and says what it used: the size asked for, not a silent minimum.
TEST(ToolInput, BenchReportsTheDepthAndHashItRan) {
    // Depth first, then hash size. Only the first report line is compared, as it repeats these
    // settings.
    const ToolRun run = runTool({"bench", "1", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "positions 30 depth 1 hash 1");
}

}  // namespace
