// A search on a clock that shares its core with busy processes still answers within its budget
// of wall time, the time the interface's clock runs on. It measures wall time, so CTest runs it
// alone (the *_serial_test files make a test program of their own).
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"

extern char** environ;

using tessovar::test::EngineProcess;

namespace {

// The budget of "go wtime 3000 btime 3000 winc 100 binc 100": 3000 / 19 + 100 ms.
constexpr const char* GO = "go wtime 3000 btime 3000 winc 100 binc 100";
constexpr std::int64_t BUDGET_MS = 257;
// What the answer may take beyond the budget: the last stretch of nodes before the clock is
// read again, and the turns the busy processes take meanwhile.
constexpr std::int64_t TOLERANCE_MS = 80;
constexpr int SEARCHES = 3;
// With a third of the core, an engine that counts processor time alone answers after one and a
// half to three times the budget, depending on where its stop between iterations falls: at
// least 390 ms where it was written. With half the core that stop can fall inside the budget and
// show nothing.
constexpr int BUSY_PROCESSES = 2;

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access(dir.append("/").append(program).c_str(), X_OK) == 0) return true;
    return false;
}

// A process that spins on one core until it is killed.
class BusyProcess {
  public:
    explicit BusyProcess(const std::string& core) {
        std::vector<std::string> words = {"taskset", "-c", core, "sh", "-c", "while :; do :; done"};
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid, "taskset", nullptr, nullptr, argv.data(), environ) != 0) pid = -1;
    }
    BusyProcess(const BusyProcess&) = delete;
    BusyProcess& operator=(const BusyProcess&) = delete;
    ~BusyProcess() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    bool running() const { return pid > 0; }

  private:
    pid_t pid = -1;
};

// The processor time the process has used, in milliseconds (from /proc, in clock ticks).
std::int64_t processorMs(pid_t pid) {
    std::string path = "/proc/";
    path += std::to_string(pid);
    path += "/stat";
    std::ifstream stat(path);
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::vector<std::string> f;
    for (std::string word; fields >> word;) f.push_back(word);
    if (f.size() < 13) return -1;
    const long ticks = sysconf(_SC_CLK_TCK);
    return (std::stoll(f[11]) + std::stoll(f[12])) * 1000 / ticks;
}

// The last core the test may run on, or an empty text when it has only one.
std::string sharedCore() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) return "";
    for (int core = CPU_SETSIZE - 1; core >= 0; --core)
        if (CPU_ISSET(core, &allowed)) return std::to_string(core);
    return "";
}

TEST(SharedCore, AClockSearchAnswersWithinItsBudgetOfWallTime) {
    if (!onPath("taskset")) GTEST_SKIP() << "taskset is not installed (util-linux)";
    const std::string core = sharedCore();
    if (core.empty()) GTEST_SKIP() << "needs a second core, for the test beside the shared one";

    std::vector<std::unique_ptr<BusyProcess>> busy;
    for (int i = 0; i < BUSY_PROCESSES; ++i) {
        busy.push_back(std::make_unique<BusyProcess>(core));
        ASSERT_TRUE(busy.back()->running());
    }
    EngineProcess engine({"taskset", "-c", core, TESSOVAR_ENGINE_PATH});
    // A small table, cleared before each search: every page of it is touched before the clock
    // starts, and each search starts from the same state.
    engine.send("setoption name Hash value 16");
    std::vector<std::int64_t> wall, processor;
    for (int i = 0; i < SEARCHES; ++i) {
        engine.send("ucinewgame");
        engine.send("position startpos");
        engine.send("isready");
        ASSERT_FALSE(engine.readUntil("readyok").empty());
        const std::int64_t used = processorMs(engine.processId());
        const auto start = std::chrono::steady_clock::now();
        engine.send(GO);
        ASSERT_FALSE(engine.readUntil("bestmove ").empty());
        wall.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count());
        processor.push_back(processorMs(engine.processId()) - used);
    }
    engine.send("quit");
    EXPECT_EQ(engine.waitForExit(), 0);

    // Built by appending: GCC 12 takes the inlined concatenations for overlapping copies.
    std::string shown;
    for (int i = 0; i < SEARCHES; ++i) {
        shown += ' ';
        shown += std::to_string(wall[i]);
        shown += " ms (processor ";
        shown += std::to_string(processor[i]);
        shown += " ms)";
    }
    std::printf("budget %lld ms, answers after%s\n", static_cast<long long>(BUDGET_MS),
                shown.c_str());
    std::vector<std::int64_t> sorted = wall;
    std::sort(sorted.begin(), sorted.end());
    const std::int64_t median = sorted[SEARCHES / 2];
    std::int64_t wallTotal = 0, processorTotal = 0;
    for (int i = 0; i < SEARCHES; ++i) {
        wallTotal += wall[i];
        processorTotal += processor[i];
    }
    // Unless the engine got at most half of the core, the test shows nothing either way.
    if (processorTotal * 2 > wallTotal)
        GTEST_SKIP() << "the busy processes did not share the core: processor time "
                     << processorTotal << " ms in " << wallTotal << " ms of wall time";
    EXPECT_LE(median, BUDGET_MS + TOLERANCE_MS) << shown;
}

}  // namespace
