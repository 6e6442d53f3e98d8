// The self-play run: resuming from the log, the worker threads, appending games, progress.
#include "tools/datagen/self_play.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "tools/datagen/random_stream.h"

namespace tessovar::datagen {

namespace {

namespace fs = std::filesystem;

// What the data file and its log hold so far.
struct Written {
    // A set rather than a count, because threads finish out of order: a log may hold games 0, 1
    // and 3 while 2 was given up and is still to be played.
    std::set<std::uint64_t> games;
    std::uint64_t positions = 0;
    // The offset in the data file just after the last logged game, which is where a resumed run
    // goes on writing.
    std::uint64_t bytes = 0;
};

// Reads the log of an earlier run, or starts one. The data file is cut back to the end of the
// last game the log records: a game written but not logged is played again.
std::string openLog(const DatagenSettings& settings, Written& written) {
    const std::string logPath = settings.output + ".log";
    const std::string expected = settingsLine(settings);
    std::error_code ec;
    const bool dataExists = fs::exists(settings.output, ec);
    const std::uint64_t dataSize = dataExists ? fs::file_size(settings.output, ec) : 0;
    if (!fs::exists(logPath, ec)) {
        // Records without a log cannot be tied to any settings or seeds, so they are refused
        // rather than appended to. An empty data file passes.
        if (dataSize > 0) return settings.output + " exists without its log " + logPath;
        std::ofstream log(logPath);
        log << expected << "\n";
        return log ? "" : "cannot write " + logPath;
    }
    std::ifstream log(logPath);
    std::string line;
    // The whole first line must match. The targets and the thread count are not in it, so a
    // resumed run may raise the one or change the other.
    if (!std::getline(log, line) || line != expected)
        return logPath + " was written by a run with other settings:\n  " + line +
               "\nthis run's:\n  " + expected;
    while (std::getline(log, line)) {
        std::istringstream fields(line);
        std::string word, positionsWord, endWord;
        std::uint64_t index = 0, positions = 0, end = 0;
        // Six fields are read, such as "game 3 positions 58 end 9000"; the result, ending and
        // plies that follow are for readers of the log and are ignored here.
        if (!(fields >> word >> index >> positionsWord >> positions >> endWord >> end) ||
            word != "game" || positionsWord != "positions" || endWord != "end")
            return logPath + ": a line that is no game's: " + line;
        written.games.insert(index);
        written.positions += positions;
        // Positions add up over the lines, but the end is already a running total, so the last
        // line's value stands.
        written.bytes = end;
    }
    // Logged records are gone from the file. Their games count as played and would not be played
    // again, so the run cannot go on.
    if (dataSize < written.bytes)
        return settings.output + " is " + std::to_string(dataSize) + " bytes, shorter than the " +
               std::to_string(written.bytes) + " its log records";
    // The tail belongs to a game that never reached the log. It must go before anything is
    // appended, or the ends logged later would not match the file.
    if (dataSize > written.bytes) fs::resize_file(settings.output, written.bytes, ec);
    return ec ? "cannot cut " + settings.output + " back to its logged games" : "";
}

class Run {
  public:
    // The settings and the factory are held by reference and must outlive the run; the totals are
    // its own.
    Run(const DatagenSettings& settings, const SearcherFactory& makeSearcher, Written written)
        : settings(settings), makeSearcher(makeSearcher), written(std::move(written)) {}

    std::string play(const std::atomic<bool>& stop, double reportSeconds,
                     const std::function<void(const DatagenProgress&)>& report) {
        // Append mode puts the first new record right at the end that openLog left.
        data = std::fopen(settings.output.c_str(), "ab");
        log = std::fopen((settings.output + ".log").c_str(), "a");
        if (!data || !log) return close("cannot open " + settings.output + " or its log");
        // Totals from earlier runs are set aside here so that the pace shown is that of this run
        // alone.
        startGames = written.games.size();
        startPositions = written.positions;
        start = std::chrono::steady_clock::now();
        std::vector<std::thread> workers;
        for (int t = 0; t < settings.threads; ++t) workers.emplace_back([this] { work(); });
        {
            // The stop request is looked at often, progress shown every reportSeconds.
            const auto poll = std::chrono::milliseconds(100);
            auto lastReport = start;
            std::unique_lock<std::mutex> lock(mutex);
            // A thread that has not yet entered work() is counted too. With 4 threads of which 2
            // have started and already finished, running is 0 but 4 > 2 keeps the loop waiting.
            while (running > 0 || workers.size() > static_cast<std::size_t>(started)) {
                // Waiting releases the mutex to the workers. The timeout is needed because setting
                // the stop flag notifies nobody.
                changed.wait_for(lock, poll);
                // Workers and games watch halt instead of the caller's flag, since a failed game
                // must also be able to end the run.
                if (stop.load()) halt.store(true);
                const auto now = std::chrono::steady_clock::now();
                if (running > 0 &&
                    std::chrono::duration<double>(now - lastReport).count() >= reportSeconds) {
                    // Called with the mutex held, so a slow report keeps workers from storing
                    // their games and taking new ones.
                    report(progress());
                    lastReport = now;
                }
            }
        }
        for (std::thread& worker : workers) worker.join();
        report(progress());
        return close(error);
    }

  private:
    // Needs the mutex. Games under way count towards the target: with 100 wanted, 97 done and 3 in
    // play, no further one begins. Their positions are not known yet, so a positions target may be
    // overshot by the games still being played.
    bool targetReached() const {
        const std::uint64_t games = written.games.size() + inFlight;
        return (settings.games > 0 && games >= settings.games) ||
               (settings.positions > 0 && written.positions >= settings.positions);
    }

    // Each worker holds the mutex except while its game is being played, so choosing an index,
    // counting and appending never overlap between threads.
    void work() {
        std::unique_lock<std::mutex> lock(mutex);
        ++started;
        ++running;
        while (!halt.load() && !targetReached()) {
            while (written.games.count(nextIndex)) ++nextIndex;
            // Numbers logged by earlier runs are skipped: with 0, 1 and 3 logged, the next ones
            // handed out are 2, 4 and 5.
            const std::uint64_t index = nextIndex++;
            ++inFlight;
            // Until the lock is taken again only locals, the settings, the factory and the atomic
            // halt are touched. Several threads may call the factory at once.
            lock.unlock();
            GameRecord game;
            std::string fault;
            // An exception that left a thread's function would terminate the program, so it is
            // turned into the run's error text.
            try {
                game =
                    playGame(*makeSearcher(), settings.game, gameSeed(settings.seed, index), halt);
            } catch (const std::exception& e) {
                fault = "game " + std::to_string(index) + ": " + e.what();
            }
            lock.lock();
            --inFlight;
            // A stopped game is dropped without its number entering the set, which leaves it for
            // the next run.
            if (fault.empty() && game.ending != Ending::STOPPED) fault = append(index, game);
            // The first fault is the one returned; setting halt makes the other workers give up
            // their games.
            if (!fault.empty() && error.empty()) {
                error = fault;
                halt.store(true);
            }
            changed.notify_all();
        }
        --running;
        changed.notify_all();
    }

    // A whole game to the data file, then its line to the log: the log never names a game
    // whose records are not all written.
    std::string append(std::uint64_t index, const GameRecord& game) {
        std::vector<network::TrainingRecord> records;
        for (const network::TrainingPosition& position : game.positions) {
            network::TrainingRecord record;
            // Positions the encoder refuses are left out, so the counts below come from the
            // records and not from game.positions.
            if (network::encodeTrainingRecord(position, record)) records.push_back(record);
        }
        // The vector is written as one block, which relies on a record taking exactly
        // TRAINING_RECORD_SIZE bytes in memory. A game without records writes nothing but is still
        // logged, its end unchanged.
        const std::size_t bytes = records.size() * network::TRAINING_RECORD_SIZE;
        if (std::fwrite(records.data(), 1, bytes, data) != bytes || std::fflush(data) != 0)
            return "cannot write " + settings.output;
        written.bytes += bytes;
        written.positions += records.size();
        written.games.insert(index);
        const char* result = game.result > 0 ? "1-0" : game.result < 0 ? "0-1" : "1/2-1/2";
        // openLog parses the words and order up to the end field, so the two must change together.
        if (std::fprintf(log, "game %llu positions %zu end %llu result %s ending %s plies %d\n",
                         static_cast<unsigned long long>(index), records.size(),
                         static_cast<unsigned long long>(written.bytes), result,
                         endingName(game.ending), game.plies) < 0 ||
            std::fflush(log) != 0)
            return "cannot write the log of " + settings.output;
        return {};
    }

    // Reads the shared totals, so the mutex must be held or the workers joined.
    DatagenProgress progress() const {
        DatagenProgress p;
        p.games = written.games.size();
        p.positions = written.positions;
        p.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double seconds = p.seconds > 0 ? p.seconds : 1e-9;
        p.positionsPerSecond = static_cast<double>(p.positions - startPositions) / seconds;
        const double gamesPerSecond = static_cast<double>(p.games - startGames) / seconds;
        // Seconds to a target, or -1 without a target or a pace: 1000 wanted, 400 done at 2 a
        // second gives 300.
        auto left = [](std::uint64_t target, std::uint64_t done, double rate) {
            if (target == 0 || rate <= 0) return -1.0;
            return done >= target ? 0.0 : static_cast<double>(target - done) / rate;
        };
        const double byGames = left(settings.games, p.games, gamesPerSecond);
        const double byPositions = left(settings.positions, p.positions, p.positionsPerSecond);
        // A negative estimate gives way to the other one; if both are negative the result stays
        // negative.
        p.secondsLeft = byGames < 0       ? byPositions
                        : byPositions < 0 ? byGames
                                          : std::min(byGames, byPositions);
        return p;
    }

    // Closes whichever files were opened and hands the text through, so that play() can end with
    // it on failure and success alike.
    std::string close(std::string result) {
        if (data) std::fclose(data);
        if (log) std::fclose(log);
        data = log = nullptr;
        return result;
    }

    const DatagenSettings& settings;
    const SearcherFactory& makeSearcher;
    // The mutex guards this, the counters below and the error while workers run; halt is atomic
    // because games read it without the lock.
    Written written;
    std::FILE* data = nullptr;
    std::FILE* log = nullptr;
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<bool> halt{false};
    std::uint64_t nextIndex = 0;
    std::uint64_t inFlight = 0;
    // Only ever rises, while running falls again as workers leave; play() needs both to tell "not
    // yet begun" from "finished".
    int started = 0;
    int running = 0;
    std::uint64_t startGames = 0;
    std::uint64_t startPositions = 0;
    std::chrono::steady_clock::time_point start;
    std::string error;
};

}  // namespace

// Compared as text on resuming, so any change to the wording, order or number format makes
// existing logs refuse to resume.
std::string settingsLine(const DatagenSettings& s) {
    const GameSettings& g = s.game;
    const AdjudicationRules& a = g.adjudication;
    std::ostringstream line;
    line << "tessovar-datagen 1 searcher '" << s.searcherName << "' seed " << s.seed << " depth "
         << g.budget.depth << " nodes " << g.budget.nodes << " random-plies " << g.randomPlies
         << " opening-score " << g.maxOpeningScore << " win-score " << a.winScore << " win-plies "
         << a.winPlies << " draw-score " << a.drawScore << " draw-plies " << a.drawPlies
         << " draw-from " << a.drawFromPly << " max-plies " << a.maxPlies;
    return line.str();
}

std::string runSelfPlay(const DatagenSettings& settings, const SearcherFactory& makeSearcher,
                        const std::atomic<bool>& stop, double reportSeconds,
                        const std::function<void(const DatagenProgress&)>& report) {
    // Without either target the workers would stop only on a request or an error.
    if (settings.games == 0 && settings.positions == 0)
        return "neither a number of games nor of positions to stop at";
    if (settings.threads < 1) return "at least one thread";
    Written written;
    if (std::string problem = openLog(settings, written); !problem.empty()) return problem;
    Run run(settings, makeSearcher, std::move(written));
    return run.play(stop, reportSeconds, report);
}

}  // namespace tessovar::datagen
