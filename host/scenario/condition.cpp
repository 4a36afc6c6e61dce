/*
 * Judges one scenario condition against a host's present state and words what was found. Evaluate
 * hands the condition to the Evaluator overload for its type, which looks up the variable or
 * element and, where a number is expected, compares it through Meets. A gauge or element that
 * cannot be found throws, while an unregistered name or an element without a value merely yields a
 * verdict.
 */
#include "condition.h"

#include <cmath>

#include "hex.h"
#include "host_error.h"
#include "numbers.h"
#include "panel_host.h"

namespace host::scenario {
namespace {

// The one lookup behind both forms of PlacedGauge, for a host that may be const.
template <typename Host>
auto& PlacementIn(Host& host, const std::string& name) {
    auto* placement = host.FindPlacement(name);
    if (placement == nullptr) throw HostError("no gauge is placed under the name \"" + name + "\"");
    return *placement;
}

// NaN is handled first because it equals nothing, itself included. Zero tolerance uses plain
// equality, which lets an expected infinity match, where infinity minus infinity would be NaN. The
// bounds count as within: 10 within 0.5 accepts 9.5 and 10.5.
bool Meets(double actual, const Compared& expected) {
    if (std::isnan(expected.value)) return std::isnan(actual);
    if (expected.tolerance == 0.0) return actual == expected.value;
    return std::fabs(actual - expected.value) <= expected.tolerance;
}

// The reference points into the placement's own element list, so it must not be kept past a change
// to that list.
const ElementRecord& ElementOf(const PanelHost& host, const std::string& gauge, const ElementSelector& selector) {
    const GaugePlacement& placement = PlacementIn(host, gauge);
    if (placement.elements.empty()) throw HostError("gauge \"" + placement.name + "\" has no elements installed");
    if (selector.by_index) {
        if (selector.value >= placement.elements.size())
            throw HostError("gauge \"" + placement.name + "\" has " + std::to_string(placement.elements.size()) + " elements, no #" +
                            std::to_string(selector.value));
        return placement.elements[selector.value];
    }
    // The first match in list order wins; a later element sharing the bitmap id can be reached
    // only by its index.
    for (const ElementRecord& record : placement.elements)
        if (record.element->bitmap_id == selector.value) return record;
    throw HostError("gauge \"" + placement.name + "\" has no element with bitmap " + Hex(selector.value));
}

struct Evaluator {
    const PanelHost& host;

    Verdict operator()(const VarHolds& var) const {
        const double actual = host.Variables().Float(var.token);
        return {Meets(actual, var.expected), "var " + std::to_string(var.token) + " is " + NumberText(actual)};
    }

    Verdict operator()(const NamedHolds& named) const {
        const double* storage = host.Variables().Named(named.name);
        if (storage == nullptr) return {false, "no gauge registered \"" + named.name + "\""};
        return {Meets(*storage, named.expected), named.name + " is " + NumberText(*storage)};
    }

    Verdict operator()(const NamedUnregistered& named) const {
        const double* storage = host.Variables().Named(named.name);
        return {storage == nullptr, named.name + " is registered, holding " + (storage ? NumberText(*storage) : "")};
    }

    Verdict operator()(const ElementHidden& flag) const {
        const ElementRecord& record = ElementOf(host, flag.gauge, flag.element);
        // Only the element's own flag is read, so one below a hidden parent still counts as shown
        // though DrawGauge leaves it out.
        const bool hidden = (record.element->image_flags & gauge::kImageHidden) != 0;
        return {hidden == flag.hidden, record.path + " is " + (hidden ? "hidden" : "shown")};
    }

    Verdict operator()(const ElementShows& shows) const {
        const ElementRecord& record = ElementOf(host, shows.gauge, shows.element);
        // Checked before comparing, so that a value never set cannot meet the condition by chance.
        if (!record.has_value) return {false, record.path + " has no value yet (no update has run, or the element takes none)"};
        return {Meets(record.value, shows.expected), record.path + " shows " + NumberText(record.value)};
    }
};

}  // namespace

const GaugePlacement& PlacedGauge(const PanelHost& host, const std::string& name) { return PlacementIn(host, name); }
GaugePlacement& PlacedGauge(PanelHost& host, const std::string& name) { return PlacementIn(host, name); }

// A type added to Condition needs its own overload in Evaluator, or this visit does not compile.
Verdict Evaluate(const Condition& condition, const PanelHost& host) { return std::visit(Evaluator{host}, condition); }

}  // namespace host::scenario
