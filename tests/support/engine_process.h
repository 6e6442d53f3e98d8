#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tessovar::test {

// Runs an engine binary as a child process over pipes, the way an interface does, so that
// tests see exactly the protocol lines the program writes.
class EngineProcess {
  public:
    explicit EngineProcess(const std::string& path = TESSOVAR_ENGINE_PATH);
    // Runs a command line instead (its program looked up on PATH): the engine behind a
    // wrapper such as taskset or a shell that sets a limit first.
    explicit EngineProcess(const std::vector<std::string>& command);
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;
    ~EngineProcess();

    void send(const std::string& line);
    // Closes the engine's standard input (end of input).
    void closeInput();

    // The next line, or nothing when none arrives in time or the engine has ended.
    std::optional<std::string> readLine(
        std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Reads lines until one starts with the prefix; returns every line read, that one last.
    // Empty when the prefix does not show up in time.
    std::vector<std::string> readUntil(
        const std::string& prefix, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Every line until the engine closes its output (or the timeout passes).
    std::vector<std::string> readAll(std::chrono::milliseconds timeout = std::chrono::seconds(30));

    // Waits for the process to end; its exit status, or nothing on timeout (the process is
    // then killed) or when it ended by a signal.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    const std::string& standardError();
    // The child's process id, for what /proc tells of it.
    pid_t processId() const { return pid; }

  private:
    bool fill(std::chrono::steady_clock::time_point deadline);
    void drainError();

    pid_t pid = -1;
    int toChild = -1;
    int fromChild = -1;
    int errorFromChild = -1;
    std::string buffer;
    std::string errorText;
    bool outputClosed = false;
    bool exited = false;
    int status = 0;
};

}  // namespace tessovar::test
