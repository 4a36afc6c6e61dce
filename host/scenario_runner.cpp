/*
 * Runs a parsed scenario against a fresh panel host and reports how its expectations fared.
 * Commands go one at a time, in file order, through a single switch that drives the host, prints
 * to the output stream or checks a state. Events the host sends are printed as they happen, and
 * the event expectations walk the host's event list with a cursor that lasts for the whole run. A
 * failed expectation is counted and the run goes on, while a HostError ends it.
 */
#include <cmath>
#include <cstdio>
#include <ostream>

#include "host_error.h"
#include "module_finder.h"
#include "panel_host.h"
#include "png_writer.h"
#include "renderer.h"
#include "scenario.h"

namespace host {
namespace {

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Tries 1 to 17 significant digits and takes the first text that strtod reads back as the same
// value: 0.25 fails with one digit and returns "0.25" with two. NaN equals nothing, itself
// included, so it is let through on the first pass.
std::string Number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    // The shortest text that reads back as the same number.
    for (int digits = 1; digits <= 17; ++digits) {
        char shorter[40];
        std::snprintf(shorter, sizeof shorter, "%.*g", digits, value);
        if (std::strtod(shorter, nullptr) == value || std::isnan(value)) return shorter;
    }
    return text;
}

std::string EventText(const Event& event) { return "event " + Hex(event.id) + " value " + std::to_string(event.value); }

// An expected NaN is met by any NaN, whatever the tolerance. A zero tolerance compares directly,
// which also lets an infinity match itself; the difference of two equal infinities is NaN and
// would fail the last test. An actual NaN against an expected number fails either way.
bool Matches(double actual, double expected, double tolerance) {
    if (std::isnan(expected)) return std::isnan(actual);
    if (tolerance == 0.0) return actual == expected;
    return std::fabs(actual - expected) <= tolerance;
}

// Holds the state of one run. The scenario, the finder and both streams are kept by reference, so
// they must outlive it.
class Runner {
public:
    Runner(const Scenario& scenario, const RunOptions& options, std::ostream& out, std::ostream& err)
        : scenario_(scenario), finder_(options.finder), output_folder_(options.output_folder), out_(out), err_(err) {
        // The callback captures this, so a Runner must stay where it was built; a copy or a move
        // would leave the host calling the old object.
        host_.on_event = [this](const Event& event) { out_ << "  " << EventText(event) << "\n"; };
    }

    RunOutcome Run() {
        for (const Command& command : scenario_.commands) {
            try {
                Execute(command);
            } catch (const HostError& error) {
                // Puts the scenario's source and line before the message, as in "source:12: ...",
                // because the code that threw knows nothing of either. The commands after this one
                // do not run.
                throw HostError(Where(command) + error.what());
            }
        }
        return outcome_;
    }

private:
    std::string Where(const Command& command) const { return scenario_.source + ":" + std::to_string(command.line) + ": "; }

    // Turns an unknown name into a HostError, so the callers can use the reference without a
    // check, and a misspelt gauge ends the run instead of counting as a failed expectation.
    GaugePlacement& Placement(const std::string& name) {
        GaugePlacement* placement = host_.FindPlacement(name);
        if (placement == nullptr) throw HostError("no gauge is placed under the name \"" + name + "\"");
        return *placement;
    }

    // Counts the check whether or not it passes. The reason for a failure goes to the error stream
    // with its line, and a short mark goes to the output among the events. Callers build the
    // failure text before the call, so it must be valid to build for a passing check too.
    void Expect(const Command& command, bool passed, const std::string& failure) {
        ++outcome_.expectations;
        if (passed) return;
        ++outcome_.failures;
        err_ << Where(command) << "expectation failed: " << command.text << "\n    " << failure << "\n";
        out_ << "  FAILED: " << command.text << "\n";
    }

    // Finds an element by its position or by its bitmap id; when several share a bitmap, the first
    // in the list wins. It returns a record or throws, never null. The pointer leads into the
    // placement's own vector, so use it before anything can change that list.
    const ElementRecord* Element(GaugePlacement& placement, const ElementSelector& selector) {
        if (placement.elements.empty()) throw HostError("gauge \"" + placement.name + "\" has no elements installed");
        if (selector.by_index) {
            if (selector.value >= placement.elements.size())
                throw HostError("gauge \"" + placement.name + "\" has " + std::to_string(placement.elements.size()) + " elements, no #" +
                                std::to_string(selector.value));
            return &placement.elements[selector.value];
        }
        for (const ElementRecord& record : placement.elements)
            if (record.element->bitmap_id == selector.value) return &record;
        throw HostError("gauge \"" + placement.name + "\" has no element with bitmap " + Hex(selector.value));
    }

    void Execute(const Command& command) {
        switch (command.kind) {
            case CommandKind::kPlace: {
                // The scenario's folder goes along with the module name, so the finder can take it
                // into account.
                LoadedModule& module = host_.Load(finder_.Find(command.name, scenario_.folder));
                GaugePlacement& placed = host_.Place(module, command.gauge, {command.x, command.y}, command.alias);
                out_ << "place " << placed.name << " (" << module.FileName() << ") at " << command.x << ", " << command.y << "\n";
                break;
            }
            case CommandKind::kSet: host_.Variables().SetFloat(command.token, command.value); break;
            case CommandKind::kSetBcd: host_.Variables().SetRaw32(command.token, command.figure); break;
            case CommandKind::kRegister: host_.Variables().Register(command.name, command.value); break;
            case CommandKind::kClick: Click(command); break;
            case CommandKind::kFrame:
                // All the frames run within this one command, so an event from any of them is
                // printed before the next command starts. A count of zero runs none.
                for (int i = 0; i < command.count; ++i) host_.RunFrame();
                break;
            case CommandKind::kQuery: host_.Query(Placement(command.name)); break;
            case CommandKind::kKill:
                host_.Kill(Placement(command.name));
                out_ << "kill " << command.name << "\n";
                break;
            case CommandKind::kSnapshot: Snapshot(command); break;
            case CommandKind::kPrintVar:
                out_ << "var " << command.token << " = " << Number(host_.Variables().Float(command.token)) << " (raw "
                     << Hex(host_.Variables().Raw32(command.token)) << ")\n";
                break;
            case CommandKind::kPrintNamed: {
                const double* storage = host_.Variables().Named(command.name);
                // A null pointer means the name is not registered. Printing says so and carries
                // on, as it is no expectation.
                out_ << "named " << command.name << " = " << (storage ? Number(*storage) : std::string("(unregistered)")) << "\n";
                break;
            }
            case CommandKind::kExpectEvent: {
                const auto& events = host_.Events();
                const Event wanted{command.token, command.figure};
                if (next_event_ >= events.size()) {
                    Expect(command, false, "wanted " + EventText(wanted) + ", but no further event was sent");
                } else {
                    // The event is used up even when it does not match. With events A and B sent,
                    // expecting B twice fails on A and then passes on B.
                    const Event& got = events[next_event_++];
                    Expect(command, got.id == wanted.id && got.value == wanted.value,
                           "wanted " + EventText(wanted) + ", but the next event was " + EventText(got));
                }
                break;
            }
            case CommandKind::kExpectNoEvents: {
                const auto& events = host_.Events();
                // Indexing is guarded because this text is built even when no event is left over.
                const std::string extra = next_event_ < events.size() ? EventText(events[next_event_]) : "";
                Expect(command, next_event_ >= events.size(),
                       std::to_string(events.size() - next_event_) + " more event(s) were sent, the first " + extra);
                // Skips the surplus events, so that they are reported once and later expectations
                // start with what is sent from here on.
                next_event_ = events.size();
                break;
            }
            case CommandKind::kExpectVar: {
                const double actual = host_.Variables().Float(command.token);
                Expect(command, Matches(actual, command.value, command.tolerance), "var " + std::to_string(command.token) + " is " + Number(actual));
                break;
            }
            case CommandKind::kExpectNamed: {
                const double* storage = host_.Variables().Named(command.name);
                if (storage == nullptr)
                    Expect(command, false, "no gauge registered \"" + command.name + "\"");
                else
                    Expect(command, Matches(*storage, command.value, command.tolerance), command.name + " is " + Number(*storage));
                break;
            }
            case CommandKind::kExpectUnregistered: {
                const double* storage = host_.Variables().Named(command.name);
                // The failure text is put together on success as well, when storage is null, hence
                // the check before reading it.
                Expect(command, storage == nullptr, command.name + " is registered, holding " + (storage ? Number(*storage) : ""));
                break;
            }
            case CommandKind::kExpectHidden:
            case CommandKind::kExpectShown: {
                const ElementRecord* record = Element(Placement(command.name), command.element);
                // The flag is read from the element itself at this moment, so a change made by a
                // gauge since the last frame counts.
                const bool hidden = (record->element->image_flags & gauge::kImageHidden) != 0;
                const bool want_hidden = command.kind == CommandKind::kExpectHidden;
                Expect(command, hidden == want_hidden, record->path + " is " + (hidden ? "hidden" : "shown"));
                break;
            }
            case CommandKind::kExpectValue: {
                const ElementRecord* record = Element(Placement(command.name), command.element);
                // Without this check an element that was never given a value would be compared by
                // whatever its record holds.
                if (!record->has_value)
                    Expect(command, false, record->path + " has no value yet (no update has run, or the element takes none)");
                else
                    Expect(command, Matches(record->value, command.value, command.tolerance), record->path + " shows " + Number(record->value));
                break;
            }
        }
    }

    // The click's line is written before its callback runs, so its events follow it.
    void Click(const Command& command) {
        out_ << "click " << command.x << ", " << command.y;
        // The target is looked up here just for the printed line; host_.Click below is given the
        // coordinates, not this result.
        const ClickResult target = host_.Target(command.x, command.y);
        if (target.placement == nullptr) {
            out_ << ": no gauge there\n";
        } else if (target.area == nullptr) {
            out_ << " on " << target.placement->name << ": no mouse area there\n";
        } else {
            out_ << " on " << target.placement->name << " area " << target.area->record << "\n";
        }
        // Called for a miss too, so what a click on an empty spot does is left to the host.
        host_.Click(command.x, command.y);
    }

    void Snapshot(const Command& command) {
        // The picture is sized by the gauges placed at this point, so a later snapshot may have
        // another size.
        const auto [width, height] = PanelExtent(host_.Placements());
        // An absolute name is used as it stands; a relative one goes under the output folder.
        const std::filesystem::path file = std::filesystem::path(command.name).is_absolute() ? std::filesystem::path(command.name)
                                                                                             : output_folder_ / command.name;
        WritePng(ComposePanel(host_.Placements(), width, height), file);
        // Prints the name as the scenario gives it, not the resolved path, so the output does not
        // depend on the folder chosen for the run.
        out_ << "snapshot " << command.name << " (" << width << " x " << height << ")\n";
    }

    const Scenario& scenario_;
    const ModuleFinder& finder_;
    std::filesystem::path output_folder_;
    std::ostream& out_;
    std::ostream& err_;
    PanelHost host_;
    RunOutcome outcome_;
    // Index of the first event not yet checked by an expectation. It moves forward only, and is
    // not reset between frames.
    std::size_t next_event_ = 0;
};

}  // namespace

// Each call builds its own Runner and with it its own host, so no variables, gauges or events
// carry over from one scenario to the next.
RunOutcome RunScenario(const Scenario& scenario, const RunOptions& options, std::ostream& out, std::ostream& err) {
    Runner runner(scenario, options, out, err);
    return runner.Run();
}

}  // namespace host
