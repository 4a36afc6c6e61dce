// Crashes in module code, caught by signal handlers on an alternate stack (a
// module that overflows its stack still gets its report).
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "module_call.h"

namespace host {
namespace {

constexpr int kCaught[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS, SIGABRT};
struct sigaction previous[sizeof kCaught / sizeof kCaught[0]];

const char* SignalText(int signal) {
    switch (signal) {
        case SIGSEGV: return "signal 11 (SIGSEGV, a read or write of memory it may not touch)";
        case SIGBUS: return "signal 7 (SIGBUS, a bus error: memory that is not there, such as a file cut short under its mapping)";
        case SIGILL: return "signal 4 (SIGILL, an illegal instruction: code that is not code)";
        case SIGFPE: return "signal 8 (SIGFPE, an arithmetic fault such as a whole-number division by zero)";
        case SIGTRAP: return "signal 5 (SIGTRAP, a trap instruction)";
        case SIGSYS: return "signal 31 (SIGSYS, a bad system call)";
        case SIGABRT: return "signal 6 (SIGABRT, it aborted)";
        default: return "a signal";
    }
}

void OnCrash(int signal, siginfo_t* info, void*) {
    char report[1024];
    const unsigned long length = ComposeCrashReport(report, sizeof report, SignalText(signal));
    if (length == 0) {
        // Not module code: the handler there was before takes the signal when it comes again.
        for (std::size_t i = 0; i < sizeof kCaught / sizeof kCaught[0]; ++i)
            if (kCaught[i] == signal) sigaction(signal, &previous[i], nullptr);
        // A fault comes again as its instruction runs again; a signal that was sent does not.
        const bool sent = info == nullptr || info->si_code <= 0;
        if (sent || signal == SIGABRT || signal == SIGTRAP || signal == SIGSYS) raise(signal);
        return;
    }
    // What the command printed before the crash comes first. Not safe in a
    // handler in general, but module code holds no lock of the host's stdio.
    std::fflush(stdout);
    for (unsigned long done = 0; done < length;) {
        const ssize_t wrote = write(STDERR_FILENO, report + done, length - done);
        if (wrote <= 0) break;
        done += static_cast<unsigned long>(wrote);
    }
    _exit(kModuleCrashExitStatus);
}

}  // namespace

void ReportModuleCrashes() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    static char alternate[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternate;
    stack.ss_size = sizeof alternate;
    sigaltstack(&stack, nullptr);
    struct sigaction action{};
    action.sa_sigaction = OnCrash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < sizeof kCaught / sizeof kCaught[0]; ++i) sigaction(kCaught[i], &action, &previous[i]);
}

}  // namespace host
