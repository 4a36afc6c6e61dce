// Runs the check of one module in a child process and reads its findings
// back through a pipe, one line each, so that a module which crashes or
// hangs the reader costs a finding rather than the whole check.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "module_check.h"

namespace host::check {
namespace {

// Fields are tab-separated; a field's own tabs, newlines and backslashes are escaped.
std::string Escape(const std::string& text) {
    // The backslash is escaped too, so a text that already holds a backslash followed by "t" comes
    // back as those two characters and not as a tab.
    std::string out;
    for (const char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

// Undoes Escape while it splits, in one pass: a bare tab starts a new field, an escaped one
// becomes part of the current field. Starting with one field means even an empty line has a
// `fields[0]` to look at.
std::vector<std::string> SplitLine(const std::string& line) {
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            fields.emplace_back();
        } else if (c == '\\' && i + 1 < line.size()) {
            // Skips past the escaped character, so it is not examined again. An escaped backslash
            // falls to the last choice and yields itself; a lone backslash at the end of the line
            // is kept as it is.
            const char next = line[++i];
            fields.back() += next == 't' ? '\t' : next == 'n' ? '\n' : next;
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// A write to a pipe may take only part of the text, so it is repeated from where it stopped. An
// interrupted call is tried again; another failure drops the rest, as the child has nowhere else
// to report it.
void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return;
        done += static_cast<std::size_t>(wrote);
    }
}

// Each line opens with its type: F or N for a fault or note with three fields, C for one line of
// contents, D for the four counts. D is sent last, so its arrival shows that the check ran to its
// end.
[[noreturn]] void RunChild(const std::filesystem::path& path, int fd) {
    CheckCounts counts;
    // Lines go straight to the pipe with no buffer between, so whatever was found before a crash
    // has already left the child.
    const CheckSink sink{[fd](const Finding& finding) {
                             WriteAll(fd, std::string(finding.note ? "N" : "F") + "\t" + Escape(finding.rule) + "\t" + Escape(finding.where) + "\t" +
                                              Escape(finding.what) + "\n");
                         },
                         [fd](const std::string& line) { WriteAll(fd, "C\t" + Escape(line) + "\n"); }};
    CheckModuleHere(path, sink, counts);
    std::ostringstream done;
    done << "D\t" << counts.gauges << "\t" << counts.elements << "\t" << counts.mouse_records << "\t" << counts.bitmaps << "\n";
    WriteAll(fd, done.str());
    // Leave without the parent's exit handlers, and without unloading the module.
    _exit(0);
}

// Takes a line only when its letter and its number of fields agree, and ignores others. "D", 1,
// 12, 3 and 7 give one gauge, 12 elements, three mouse records and seven bitmaps, and set
// `finished`.
void TakeLine(const std::string& line, CheckReport& report, bool& finished) {
    const auto fields = SplitLine(line);
    if (fields[0] == "D" && fields.size() == 5) {
        report.counts = {std::stoi(fields[1]), std::stoi(fields[2]), std::stoi(fields[3]), std::stoi(fields[4])};
        finished = true;
    } else if (fields[0] == "C" && fields.size() == 2) {
        report.contents.push_back(fields[1]);
    } else if ((fields[0] == "F" || fields[0] == "N") && fields.size() == 4) {
        report.findings.push_back({fields[1], fields[2], fields[3], fields[0] == "N"});
    }
}

}  // namespace

CheckReport CheckModuleInChild(const std::filesystem::path& path, std::chrono::milliseconds timeout) {
    CheckReport report{.file_name = path.filename().string()};
    const auto survive = [&](const std::string& what) { report.findings.push_back({"module-survives", report.file_name, what}); };
    int fds[2];
    if (pipe(fds) != 0) {
        survive(std::string("could not start the check: ") + std::strerror(errno));
        return report;
    }
    // Flushes stdio before the fork, as the child would otherwise inherit a copy of unwritten
    // output that could be printed twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        survive(std::string("could not start the check: ") + std::strerror(errno));
        return report;
    }
    if (child == 0) {
        close(fds[0]);
        RunChild(path, fds[1]);
    }
    // The parent must give up its own write end: while it stays open, read would not report the
    // end of the pipe after the child is gone.
    close(fds[1]);

    // One deadline covers the whole run. The time left is worked out afresh on each pass, so a
    // module that keeps sending findings gains no extra time.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string pending;
    bool finished = false, timed_out = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            timed_out = true;
            break;
        }
        pollfd wait{.fd = fds[0], .events = POLLIN, .revents = 0};
        const int ready = poll(&wait, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        // When poll runs out of time the loop goes round once more, and the test at its top sets
        // `timed_out`.
        if (ready <= 0) continue;
        char buffer[4096];
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(got));
        // A read may bring several lines or stop in the middle of one. Whole lines are taken and
        // erased, and the rest waits in `pending` for the next read; a line still incomplete when
        // the pipe ends is dropped.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            TakeLine(pending.substr(0, end), report, finished);
    }
    close(fds[0]);
    // Must come before waitpid, which would otherwise wait for a child that hangs.
    if (timed_out) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }

    // to_string writes six decimals, and the message keeps one: 20000 ms gives "20.000000", cut to
    // "20.0".
    const auto seconds = std::to_string(std::chrono::duration_cast<std::chrono::duration<double>>(timeout).count());
    // Tested first because a child killed above also shows as ended by a signal, and would be
    // reported as a crash.
    if (timed_out) {
        survive("the check did not finish within " + seconds.substr(0, seconds.find('.') + 2) +
                " s; the module hangs while it loads or while its records are read");
    } else if (WIFSIGNALED(status)) {
        survive("the check stopped at signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) +
                ") while the module loaded or its records were read; what it found before stands");
    } else if (!finished) {
        // Reached when the child exits by itself without sending its D line, for instance if a
        // static constructor calls exit.
        survive("the check ended early, with exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                ", while the module loaded or its records were read");
    }
    return report;
}

}  // namespace host::check
