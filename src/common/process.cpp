/*
 * Starts a child with both its outputs joined in one pipe, reads that pipe to its end and then
 * collects the exit status. On Windows nothing is run and the result only carries a message.
 */
#include "common/process.h"

#include <cerrno>

#if !defined(_WIN32)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace kh {

TProcessResult RunProgram(const std::vector<std::string>& args)
{
    TProcessResult r;
#if defined(_WIN32)
    (void)args;
    r.output = "running programs is not supported here";
#else
    if (args.empty())
        return r;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::vector<char*> argv;
    // The pointers refer into `args`, which outlives the spawn call.
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed before reading: while it is open, the read loop would
    // never see the end of the pipe.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        r.output = args[0] + ": cannot be run";
        return r;
    }
    r.started = true;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        r.output.append(buffer, static_cast<size_t>(n));
        // Cutting from 128 KiB to 64 KiB avoids shifting the kept bytes on every read.
        if (r.output.size() > (128u << 10))
            r.output.erase(0, r.output.size() - (64u << 10));
    }
    close(pipeFds[0]);
    int status = 0;
    // A signal can interrupt the wait before the child has ended, so it is repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    return r;
}

} // namespace kh
