/*
 * Runs a program as a child process with its three standard streams on pipes, and lets the caller
 * talk to it line by line. Commands go out through send(); output comes back through readLine(),
 * which cuts lines from a buffer that fill() feeds, and the two bulk readers build on it under one
 * deadline. Error output is gathered apart, when it is asked for or while the exit is awaited.
 * waitForExit() keeps the status it gets, since a child can be reaped only once.
 */
#include "support/engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

namespace tessovar::test {

namespace {

// write() may take only part of the text, so the rest goes out in further rounds. An interrupted
// call is repeated; another error drops the remainder without a report.
void writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace

EngineProcess::EngineProcess(const std::string& path)
    : EngineProcess(std::vector<std::string>{path}) {}

EngineProcess::EngineProcess(const std::vector<std::string>& command) {
    // Built before the fork: the child of a threaded process may only make system calls.
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0)
        throw std::runtime_error("pipe failed");
    pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        // The child must not keep the write end of its own input, or it would never see that input
        // end when the parent closes its side.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    toChild = in[1];
    fromChild = out[0];
    // This end is made non-blocking so that drainError() can stop when the pipe is empty instead
    // of waiting for the child.
    errorFromChild = err[0];
    ::fcntl(errorFromChild, F_SETFL, ::fcntl(errorFromChild, F_GETFL) | O_NONBLOCK);
}

EngineProcess::~EngineProcess() {
    if (toChild >= 0) ::close(toChild);
    if (!exited && pid > 0) {
        if (!waitForExit(std::chrono::seconds(5))) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    if (fromChild >= 0) ::close(fromChild);
    if (errorFromChild >= 0) ::close(errorFromChild);
}

void EngineProcess::send(const std::string& line) {
    if (toChild >= 0) writeAll(toChild, line + "\n");
}

void EngineProcess::closeInput() {
    if (toChild >= 0) ::close(toChild);
    toChild = -1;
}

bool EngineProcess::fill(std::chrono::steady_clock::time_point deadline) {
    if (outputClosed) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    pollfd p{fromChild, POLLIN, 0};
    // The cast cuts fractions, so with 0.4 ms left it would poll with 0 and give up at once; one
    // more millisecond rounds the wait up.
    const int ready = ::poll(&p, 1, static_cast<int>(wait.count()) + 1);
    if (ready <= 0) return false;
    char chunk[4096];
    const ssize_t n = ::read(fromChild, chunk, sizeof chunk);
    if (n <= 0) {
        // Lines already in the buffer stay readable after this, as readLine() looks there before
        // it calls fill().
        outputClosed = true;
        return false;
    }
    buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
}

std::optional<std::string> EngineProcess::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const std::size_t nl = buffer.find('\n');
        if (nl != std::string::npos) {
            std::string line = buffer.substr(0, nl);
            buffer.erase(0, nl + 1);
            return line;
        }
        // Text after the last newline is not returned; it stays in the buffer.
        if (!fill(deadline)) return std::nullopt;
    }
}

std::vector<std::string> EngineProcess::readUntil(const std::string& prefix,
                                                  std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<std::string> lines;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // On a timeout or the end of output the result is empty, and the lines read so far are
        // gone from the buffer.
        if (left.count() <= 0) return {};
        auto line = readLine(left);
        if (!line) return {};
        lines.push_back(*line);
        if (line->rfind(prefix, 0) == 0) return lines;
    }
}

std::vector<std::string> EngineProcess::readAll(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<std::string> lines;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        auto line = readLine(left);
        if (!line) break;
        lines.push_back(*line);
    }
    return lines;
}

// No value means either a death by signal or a timeout, which ends with the child killed.
std::optional<int> EngineProcess::waitForExit(std::chrono::milliseconds timeout) {
    if (exited) return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Emptied in each round, since a child blocked on a full error pipe could not exit.
        drainError();
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            exited = true;
            // Text written between the last drain and the exit is still in the pipe.
            drainError();
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            exited = true;
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void EngineProcess::drainError() {
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(errorFromChild, chunk, sizeof chunk);
        if (n <= 0) return;
        errorText.append(chunk, static_cast<std::size_t>(n));
    }
}

// The reference is to the growing text, so a later drain changes what the caller sees.
const std::string& EngineProcess::standardError() {
    drainError();
    return errorText;
}

}  // namespace tessovar::test
