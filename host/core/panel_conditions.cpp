/*
 * Maps the action numbers of failure records to the host's own actions and finds which one applies
 * to an element.
 */
#include "panel_conditions.h"

namespace host {

FailureAction FailureActionOf(std::uint32_t action) {
    switch (action) {
        case static_cast<std::uint32_t>(FailureAction::kHold): return FailureAction::kHold;
        case static_cast<std::uint32_t>(FailureAction::kUndrawn): return FailureAction::kUndrawn;
        default: return FailureAction::kNone;
    }
}

std::string FailureActionName(FailureAction action) {
    switch (action) {
        case FailureAction::kHold: return "holds its value";
        case FailureAction::kUndrawn: return "is not drawn";
        case FailureAction::kNone: break;
    }
    return "goes on";
}

// List order decides, not severity: with records (key 5, action 2) and (key 1, action 3) and both
// keys failed, the result is kHold.
FailureAction FirstFailedAction(std::span<const gauge::FailureRecord> failures, const std::set<std::uint32_t>& failed) {
    for (const gauge::FailureRecord& record : failures)
        if (failed.contains(record.key)) return FailureActionOf(record.action);
    return FailureAction::kNone;
}

}  // namespace host
