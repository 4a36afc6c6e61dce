/*
 * Forks a child whose standard output and error both go into one pipe, sets its limits and execs
 * the program there. The parent reads the pipe to its end before it waits for the status, because
 * a child blocked on a full pipe could not exit. Exit codes 120 to 123 mark a step that failed in
 * the child: 120 a limit, 121 giving up root, 122 the exec, 123 the folder.
 */
#include "child_process.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace testing_support {

ChildRun RunChild(const std::string& program, const std::vector<std::string>& arguments, const ChildLimits& limits) {
    ChildRun run;
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return run;
    // The pointers borrow from program and arguments; a null pointer must end the array for execv.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipe_ends[1], 1);
        ::dup2(pipe_ends[1], 2);
        ::close(pipe_ends[0]);
        ::close(pipe_ends[1]);
        if (limits.file_size_bytes > 0) {
            const rlimit size{limits.file_size_bytes, limits.file_size_bytes};
            if (::setrlimit(RLIMIT_FSIZE, &size) != 0) ::_exit(120);
        }
        if (limits.address_space_bytes > 0) {
            const rlimit space{limits.address_space_bytes, limits.address_space_bytes};
            if (::setrlimit(RLIMIT_AS, &space) != 0) ::_exit(120);
        }
        if (!limits.folder.empty() && ::chdir(limits.folder.c_str()) != 0) ::_exit(123);
        // The group goes first: once the user id is no longer root, setgid would be refused.
        if (limits.ordinary_user && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(121);
        ::execv(program.c_str(), argv.data());
        ::_exit(122);
    }
    ::close(pipe_ends[1]);
    if (child < 0) {
        ::close(pipe_ends[0]);
        return run;
    }
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe_ends[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.exited = WIFEXITED(status);
    run.exit_code = run.exited ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return run;
}

}  // namespace testing_support
