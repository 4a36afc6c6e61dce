// The viewer's event log: what happened on the panel, in the order it
// happened, each line with the virtual time it happened at. Warnings and
// errors also stay in view on their own until the user dismisses them.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace host {

enum class LogKind {
    kNote,     // what the viewer, the model or the panel did
    kEvent,    // an event a gauge sent, with what the model made of it
    kWarning,  // a warning or an error: kept in view until dismissed
};

struct LogEntry {
    double seconds = 0.0;
    LogKind kind = LogKind::kNote;
    std::string text;
    std::string Line() const;  // "12.3 text"
};

// The most lines the log keeps, and the most warnings kept in view; the oldest go first.
inline constexpr std::size_t kLogLines = 200;
inline constexpr std::size_t kWarningsKept = 20;

class ViewerLog {
public:
    void Add(double seconds, LogKind kind, const std::string& text);
    const std::deque<LogEntry>& Entries() const { return entries_; }
    // The warnings not yet dismissed, the oldest first; a warning given again while in view is kept once, counted.
    struct Warning {
        LogEntry entry;
        int times = 1;
    };
    const std::vector<Warning>& Warnings() const { return warnings_; }
    void Dismiss(std::size_t warning);
    void DismissAll() { warnings_.clear(); }

private:
    std::deque<LogEntry> entries_;
    std::vector<Warning> warnings_;
};

}  // namespace host
