/*
 * Spawns a child with its standard output on a pipe, reads that pipe to its end and only then
 * reaps the child, so output beyond the pipe's capacity cannot leave both waiting.
 */
#include "support/tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace tessovar::test {

ProcessResult runProgram(const std::string& path, const std::vector<std::string>& arguments) {
    std::vector<std::string> words{path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers refer into the strings of words, which must stay unchanged until the spawn.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {-1, ""};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    // The tool's timing line on standard error is of no interest here.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds this write end, the read below never returns 0 and the loop would
    // hang.
    close(pipeEnds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeEnds[0]);
    // A failed spawn leaves no child to wait for.
    if (spawned != 0) return {-1, out};
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Exit code 3 gives 3; death by a signal gives -1, like a failed pipe or spawn.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

ProcessResult runTool(const std::vector<std::string>& arguments) {
    return runProgram(TESSOVAR_TOOL_PATH, arguments);
}

}  // namespace tessovar::test
