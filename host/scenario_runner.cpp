#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>

#include "host_error.h"
#include "module_finder.h"
#include "panel_host.h"
#include "png_writer.h"
#include "renderer.h"
#include "scenario.h"
#include "sound/sound_choice.h"
#include "sound/wav_file_sound.h"

namespace host {
namespace {

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// The shortest text that reads back as the same number.
std::string Number(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string EventText(const Event& event) { return "event " + Hex(event.id) + " value " + std::to_string(event.value); }

bool Matches(double actual, double expected, double tolerance) {
    if (std::isnan(expected)) return std::isnan(actual);
    if (tolerance == 0.0) return actual == expected;
    return std::fabs(actual - expected) <= tolerance;
}

class Runner {
public:
    Runner(const Scenario& scenario, const RunOptions& options, std::ostream& out, std::ostream& err)
        : scenario_(scenario), finder_(options.finder), output_folder_(options.output_folder), out_(out), err_(err) {
        host_.on_event = [this](const Event& event) { out_ << "  " << EventText(event) << "\n"; };
        if (!options.sound_out.empty()) {
            sound_file_ = std::make_unique<WavFileSound>(options.sound_out);
            sound_choice_.emplace(*sound_file_);
        }
        sounds_expected_ = winapi::dsound::GetCounters().sounds_started;
    }

    RunOutcome Run() {
        for (const Command& command : scenario_.commands) {
            try {
                Execute(command);
            } catch (const HostError& error) {
                throw HostError(Where(command) + error.what());
            }
        }
        if (sound_file_) {
            const double end = host_.Seconds();
            sound_file_->Write(end);
            char length[32];
            std::snprintf(length, sizeof length, "%.2f", sound_file_->Length(end));
            out_ << "sound written to " << sound_file_->File().string() << " (" << sound_file_->SoundCount() << " sounds, " << length
                 << " s)\n";
        }
        return outcome_;
    }

private:
    std::string Where(const Command& command) const { return scenario_.source + ":" + std::to_string(command.line) + ": "; }

    GaugePlacement& Placement(const std::string& name) {
        GaugePlacement* placement = host_.FindPlacement(name);
        if (placement == nullptr) throw HostError("no gauge is placed under the name \"" + name + "\"");
        return *placement;
    }

    void Expect(const Command& command, bool passed, const std::string& failure) {
        ++outcome_.expectations;
        if (passed) return;
        ++outcome_.failures;
        err_ << Where(command) << "expectation failed: " << command.text << "\n    " << failure << "\n";
        out_ << "  FAILED: " << command.text << "\n";
    }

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
                LoadedModule& module = host_.Load(finder_.Find(command.name, scenario_.folder));
                const auto before = winapi::dsound::GetCounters();
                GaugePlacement& placed = host_.Place(module, command.gauge, {command.x, command.y}, command.alias);
                out_ << "place " << placed.name << " (" << module.FileName() << ") at " << command.x << ", " << command.y << "\n";
                ReportSoundDevice(before);
                break;
            }
            case CommandKind::kSet: host_.Variables().SetFloat(command.token, command.value); break;
            case CommandKind::kSetBcd: host_.Variables().SetRaw32(command.token, command.figure); break;
            case CommandKind::kRegister: host_.Variables().Register(command.name, command.value); break;
            case CommandKind::kClick: Click(command); break;
            case CommandKind::kFrame:
                for (int i = 0; i < command.count; ++i) host_.RunFrame();
                break;
            case CommandKind::kQuery: host_.Query(Placement(command.name)); break;
            case CommandKind::kKill: {
                const auto before = winapi::dsound::GetCounters();
                host_.Kill(Placement(command.name));
                out_ << "kill " << command.name << "\n";
                ReportSoundDevice(before);
                break;
            }
            case CommandKind::kWindow:
                host_.SetHostWindow(*ParseHostWindowKind(command.name));
                out_ << "window " << Describe(host_.Window().Kind()) << "\n";
                break;
            case CommandKind::kExpectSounds: {
                const std::uint64_t started = winapi::dsound::GetCounters().sounds_started;
                if (command.count > 0 && NoSystemSoundDevice()) {
                    out_ << "  not checked: " << command.text << " (" << SystemSoundDevice() << ")\n";
                    sounds_expected_ = started;
                    break;
                }
                const auto count = static_cast<std::uint64_t>(command.count);
                Expect(command, started - sounds_expected_ == count,
                       std::to_string(started - sounds_expected_) + " sound(s) started since the last 'expect sounds'");
                sounds_expected_ = started;
                break;
            }
            case CommandKind::kSnapshot: Snapshot(command); break;
            case CommandKind::kPrintVar:
                out_ << "var " << command.token << " = " << Number(host_.Variables().Float(command.token)) << " (raw "
                     << Hex(host_.Variables().Raw32(command.token)) << ")\n";
                break;
            case CommandKind::kPrintNamed: {
                const double* storage = host_.Variables().Named(command.name);
                out_ << "named " << command.name << " = " << (storage ? Number(*storage) : std::string("(unregistered)")) << "\n";
                break;
            }
            case CommandKind::kExpectEvent: {
                const auto& events = host_.Events();
                const Event wanted{command.token, command.figure};
                if (next_event_ >= events.size()) {
                    Expect(command, false, "wanted " + EventText(wanted) + ", but no further event was sent");
                } else {
                    const Event& got = events[next_event_++];
                    Expect(command, got.id == wanted.id && got.value == wanted.value,
                           "wanted " + EventText(wanted) + ", but the next event was " + EventText(got));
                }
                break;
            }
            case CommandKind::kExpectNoEvents: {
                const auto& events = host_.Events();
                const std::string extra = next_event_ < events.size() ? EventText(events[next_event_]) : "";
                Expect(command, next_event_ >= events.size(),
                       std::to_string(events.size() - next_event_) + " more event(s) were sent, the first " + extra);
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
                Expect(command, storage == nullptr, command.name + " is registered, holding " + (storage ? Number(*storage) : ""));
                break;
            }
            case CommandKind::kExpectHidden:
            case CommandKind::kExpectShown: {
                const ElementRecord* record = Element(Placement(command.name), command.element);
                const bool hidden = (record->element->image_flags & gauge::kImageHidden) != 0;
                const bool want_hidden = command.kind == CommandKind::kExpectHidden;
                Expect(command, hidden == want_hidden, record->path + " is " + (hidden ? "hidden" : "shown"));
                break;
            }
            case CommandKind::kExpectValue: {
                const ElementRecord* record = Element(Placement(command.name), command.element);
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
        const ClickResult target = host_.Target(command.x, command.y);
        if (target.placement == nullptr) {
            out_ << ": no gauge there\n";
        } else if (target.area == nullptr) {
            out_ << " on " << target.placement->name << ": no mouse area there\n";
        } else {
            out_ << " on " << target.placement->name << " area " << target.area->record << "\n";
        }
        const auto before = winapi::dsound::GetCounters();
        host_.Click(command.x, command.y);
        const auto after = winapi::dsound::GetCounters();
        // Said only once a gauge of the run has used the sound device.
        if (after.calls > before.calls) sound_used_ = true;
        if (sound_used_) out_ << (after.sounds_started > before.sounds_started ? "  sound played\n" : "  no sound\n");
    }

    // What a gauge routine did to the sound device, when it used it.
    void ReportSoundDevice(const winapi::dsound::Counters& before) {
        const auto after = winapi::dsound::GetCounters();
        if (after.calls == before.calls) return;
        sound_used_ = true;
        if (after.live_devices == 0)
            out_ << "  sound device: none";
        else
            out_ << "  sound device: open, " << after.live_buffers << " buffer(s)";
        const std::string system = SystemSoundDevice();
        out_ << (system.empty() ? "" : " (" + system + ")") << "\n";
    }

    // What the system's own DirectSound gave, on Windows: a device, or a
    // failure that no gauge can get past, so that sounds cannot be expected.
    static bool NoSystemSoundDevice() {
#if defined(_WIN32)
        const auto result = winapi::dsound::SystemCreateResult();
        return result && *result != DS_OK;
#else
        return false;
#endif
    }
    static std::string SystemSoundDevice() {
#if defined(_WIN32)
        const auto result = winapi::dsound::SystemCreateResult();
        if (!result) return {};
        char text[96];
        if (*result == DS_OK)
            std::snprintf(text, sizeof text, "the system's DirectSound can give a device");
        else
            std::snprintf(text, sizeof text, "the system's DirectSound has no device: DirectSoundCreate 0x%08lX",
                          static_cast<unsigned long>(*result));
        return text;
#else
        return {};
#endif
    }

    void Snapshot(const Command& command) {
        int width = 0, height = 0;
        for (const auto& placement : host_.Placements()) {
            if (!placement->Live()) continue;
            width = std::max(width, placement->at.x + placement->picture.width);
            height = std::max(height, placement->at.y + placement->picture.height);
        }
        const std::filesystem::path file = std::filesystem::path(command.name).is_absolute() ? std::filesystem::path(command.name)
                                                                                             : output_folder_ / command.name;
        WritePng(ComposePanel(host_.Placements(), width, height), file);
        out_ << "snapshot " << command.name << " (" << width << " x " << height << ")\n";
    }

    const Scenario& scenario_;
    const ModuleFinder& finder_;
    std::filesystem::path output_folder_;
    std::ostream& out_;
    std::ostream& err_;
    PanelHost host_;
    RunOutcome outcome_;
    std::size_t next_event_ = 0;
    std::unique_ptr<WavFileSound> sound_file_;
    std::optional<SoundChoice> sound_choice_;
    std::uint64_t sounds_expected_ = 0;
    bool sound_used_ = false;
};

}  // namespace

RunOutcome RunScenario(const Scenario& scenario, const RunOptions& options, std::ostream& out, std::ostream& err) {
    Runner runner(scenario, options, out, err);
    return runner.Run();
}

}  // namespace host
