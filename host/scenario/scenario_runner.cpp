#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>

#include "hex.h"
#include "contact_sheet.h"
#include "gif_recorder.h"
#include "host_error.h"
#include "module_finder.h"
#include "panel_host.h"
#include "panel_loader.h"
#include "png_writer.h"
#include "renderer.h"
#include "scenario.h"
#include "sim_model.h"
#include "sound_choice.h"
#include "wav_file_sound.h"

namespace host {
namespace {

// The shortest text that reads back as the same number.
std::string Number(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Seconds for the log: at most one decimal.
std::string Seconds(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string result = text;
    if (result.size() > 2 && result.compare(result.size() - 2, 2, ".0") == 0) result.resize(result.size() - 2);
    return result;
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
        : scenario_(scenario), finder_(options.finder), output_folder_(options.output_folder), out_(out), err_(err), options_(options),
          rate_(options.rate) {
        host_.on_event = [this](const Event& event) { out_ << "  " << EventText(event) << "\n"; };
        if (!options.sound_out.empty()) {
            sound_file_ = std::make_unique<WavFileSound>(options.sound_out);
            sound_choice_.emplace(*sound_file_);
        }
        sounds_expected_ = winapi::dsound::GetCounters().sounds_started;
    }

    RunOutcome Run() {
        if (options_.model) StartModel("");
        if (!options_.panel.empty()) PlacePanelFile(options_.panel, false);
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
        if (!recorder_.Empty()) FinishRecording();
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
        if (probe_ != nullptr) {
            // A wait is asking whether the condition holds yet; nothing is counted.
            probe_->passed = passed;
            probe_->failure = failure;
            return;
        }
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
            case CommandKind::kFrame: RunFrames(command.count); break;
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
            case CommandKind::kPanel: PlacePanelFile(Relative(command.name), command.flag); break;
            case CommandKind::kModelOn: StartModel(command.name); break;
            case CommandKind::kModelUnits:
                if (!model_) throw HostError("model units: the model is not on (model on)");
                model_->SetUnitsMetres(command.flag);
                break;
            case CommandKind::kRate: rate_ = command.value; break;
            case CommandKind::kWait: {
                const int frames = static_cast<int>(std::lround(command.value * rate_));
                out_ << "wait " << Seconds(command.value) << " s\n";
                RunFrames(frames);
                break;
            }
            case CommandKind::kWaitUntil: WaitUntil(command); break;
            case CommandKind::kClickGauge: {
                const GaugePlacement& placement = Placement(command.name);
                if (placement.elements.empty()) throw HostError("gauge \"" + placement.name + "\" is not installed");
                const gauge::PixelPoint at = placement.GaugeToPanel(command.x, command.y);
                Click(command, at);
                break;
            }
            case CommandKind::kRecord:
                if (!recorder_.Empty()) FinishRecording();
                record_file_ = OutputPath(command.name);
                record_every_ = command.count;
                record_delay_ = command.figure > 0 ? static_cast<int>(command.figure) : static_cast<int>(std::lround(100.0 * command.count / rate_));
                frames_to_record_ = 0;
                recording_ = true;
                recorder_.Add(PanelPicture(), record_delay_);
                break;
            case CommandKind::kRecordEnd:
                if (!recording_) throw HostError("record end: nothing is being recorded");
                FinishRecording();
                break;
            case CommandKind::kMoment:
                moments_.push_back({PanelPicture(), command.name});
                out_ << "moment " << moments_.size() << ": " << command.name << "\n";
                break;
            case CommandKind::kSheet: {
                if (moments_.empty()) throw HostError("sheet: no moment was taken (moment CAPTION)");
                const auto file = OutputPath(command.name);
                const Canvas sheet = MakeContactSheet(moments_, command.count);
                WritePng(sheet, file);
                out_ << "sheet " << command.name << " (" << moments_.size() << " moments, " << sheet.width << " x " << sheet.height << ")\n";
                moments_.clear();
                break;
            }
        }
    }

    std::filesystem::path Relative(const std::string& name) const {
        const std::filesystem::path path(name);
        return path.is_absolute() ? path : scenario_.folder / path;
    }

    // Where an output file goes; its folder is made when missing.
    std::filesystem::path OutputPath(const std::string& name) const {
        const std::filesystem::path path = std::filesystem::path(name).is_absolute() ? std::filesystem::path(name) : output_folder_ / name;
        std::error_code error;
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
        return path;
    }

    void StartModel(const std::string& profile_file) {
        if (model_) throw HostError("model on: the model is on already");
        model_ = std::make_unique<SimModel>(host_);
        if (!profile_file.empty()) model_->SetProfile(ReadFlightProfile(Relative(profile_file).string()));
        model_->on_note = [this](const std::string& note) { out_ << "  model: " << note << "\n"; };
        const bool late = !host_.Placements().empty();
        model_->Start();
        out_ << "model on: profile " << model_->Profile().name << " (" << Seconds(model_->Profile().Duration()) << " s)\n";
        if (late) out_ << "  note: gauges placed before the model did not find the named frequency variables\n";
    }

    void PlacePanelFile(const std::filesystem::path& file, bool allow_missing) {
        panels_.push_back(std::make_unique<PanelFile>(ReadPanelFile(file)));
        const PanelFile& panel = *panels_.back();
        const auto previous_warning = host_.on_warning;
        host_.on_warning = [this](const std::string& message) { out_ << "  warning: " << message << "\n"; };
        PanelLayout layout;
        try {
            layout = PlacePanel(host_, panel, finder_, {.skip_failed_gauges = allow_missing, .load_from = {}});
        } catch (...) {
            host_.on_warning = previous_warning;
            throw;
        }
        host_.on_warning = previous_warning;
        panel_size_ = layout.size;
        background_ = panel.background;
        out_ << "panel " << file.filename().string() << " (" << layout.size.width << " x " << layout.size.height << ")\n";
        for (const PlacedPanelGauge& gauge : layout.gauges) {
            if (gauge.placement == nullptr) continue;
            const gauge::PixelSize size = gauge.placement->DrawnSize();
            out_ << "place " << gauge.placement->name << " (" << gauge.placement->module->FileName() << ") at " << gauge.placement->at.x << ", "
                 << gauge.placement->at.y << ", " << size.width << " x " << size.height << "\n";
        }
    }

    Canvas PanelPicture() const {
        const gauge::PixelSize extent = PanelExtent(host_.Placements());
        const int width = panel_size_.width > 0 ? panel_size_.width : extent.width;
        const int height = panel_size_.height > 0 ? panel_size_.height : extent.height;
        return ComposePanel(host_.Placements(), width, height, background_);
    }

    // A frame of virtual time: the model moves on, then every gauge runs.
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            if (model_) model_->Advance(1.0 / rate_);
            host_.RunFrame();
            if (recording_ && ++frames_to_record_ >= record_every_) {
                frames_to_record_ = 0;
                recorder_.Add(PanelPicture(), record_delay_);
            }
        }
    }

    struct Probe {
        bool passed = false;
        std::string failure;
    };

    bool Holds(const Command& condition) {
        Probe probe;
        probe_ = &probe;
        try {
            Execute(condition);
        } catch (...) {
            probe_ = nullptr;
            throw;
        }
        probe_ = nullptr;
        return probe.passed;
    }

    void WaitUntil(const Command& command) {
        const Command& condition = command.condition.front();
        const int limit = static_cast<int>(std::lround(command.value * rate_));
        int frames = 0;
        while (!Holds(condition)) {
            if (frames >= limit) {
                Probe probe;
                probe_ = &probe;
                Execute(condition);
                probe_ = nullptr;
                throw HostError("waited " + Seconds(command.value) + " s and still not " + condition.text.substr(condition.text.find("until") + 6) +
                                " (" + probe.failure + ")");
            }
            RunFrames(1);
            ++frames;
        }
        out_ << "wait until " << command.text.substr(command.text.find("until") + 6) << ": after " << Seconds(frames / rate_) << " s\n";
    }

    void FinishRecording() {
        recording_ = false;
        recorder_.Write(record_file_);
        out_ << "animation " << record_file_.filename().string() << " (" << recorder_.FrameCount() << " frames, " << recorder_.Width() << " x "
             << recorder_.Height() << ")\n";
        recorder_ = GifRecorder();
    }

    // The click's line is written before its callback runs, so its events follow it.
    void Click(const Command& command) { Click(command, {command.x, command.y}); }

    void Click(const Command& command, gauge::PixelPoint at) {
        if (command.kind == CommandKind::kClickGauge)
            out_ << "click " << command.name << " " << command.x << ", " << command.y << " (panel " << at.x << ", " << at.y << ")";
        else
            out_ << "click " << command.x << ", " << command.y;
        const ClickResult target = host_.Target(at.x, at.y);
        if (target.placement == nullptr) {
            out_ << ": no gauge there\n";
        } else if (target.area == nullptr) {
            out_ << " on " << target.placement->name << ": no mouse area there\n";
        } else {
            out_ << " on " << target.placement->name << " area " << target.area->record << "\n";
        }
        const auto before = winapi::dsound::GetCounters();
        host_.Click(at.x, at.y);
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
        const Canvas picture = PanelPicture();
        WritePng(picture, OutputPath(command.name));
        out_ << "snapshot " << command.name << " (" << picture.width << " x " << picture.height << ")\n";
    }

    const Scenario& scenario_;
    const ModuleFinder& finder_;
    std::filesystem::path output_folder_;
    std::ostream& out_;
    std::ostream& err_;
    const RunOptions& options_;
    PanelHost host_{DrawGauge};
    std::unique_ptr<SimModel> model_;  // after host_: it stops listening before the host goes
    std::vector<std::unique_ptr<PanelFile>> panels_;
    gauge::PixelSize panel_size_{};
    Rgb background_ = 0;
    double rate_ = 18.0;
    Probe* probe_ = nullptr;
    GifRecorder recorder_;
    std::filesystem::path record_file_;
    bool recording_ = false;
    int record_every_ = 1, record_delay_ = 6, frames_to_record_ = 0;
    std::vector<Moment> moments_;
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
