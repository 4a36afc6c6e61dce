/*
 * Keeps a bounded list of log lines and, beside it, the warnings not yet dismissed, merging
 * repeats by their text.
 */
#include "viewer_log.h"

#include "fixed_text.h"

namespace host {

std::string LogEntry::Line() const { return Fixed(seconds, 1) + " " + text; }

void ViewerLog::Add(double seconds, LogKind kind, const std::string& text) {
    entries_.push_back({seconds, kind, text});
    while (entries_.size() > kLogLines) entries_.pop_front();
    if (kind != LogKind::kWarning) return;
    for (Warning& kept : warnings_)
        if (kept.entry.text == text) {
            // A repeat updates the time but keeps its place, so eviction goes by when the warning
            // was first listed.
            kept.entry.seconds = seconds;
            ++kept.times;
            return;
        }
    warnings_.push_back({entries_.back(), 1});
    if (warnings_.size() > kWarningsKept) warnings_.erase(warnings_.begin());
}

void ViewerLog::Dismiss(std::size_t warning) {
    if (warning < warnings_.size()) warnings_.erase(warnings_.begin() + static_cast<std::ptrdiff_t>(warning));
}

}  // namespace host
