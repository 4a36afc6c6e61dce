// Carries out a scenario's lines one by one on a fresh panel host, visiting
// each line's command, and writes what happens to the run's log.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <ostream>

#include "direct_sound_device.h"
#include "frame_runner.h"
#include "hex.h"
#include "host_error.h"
#include "module_finder.h"
#include "numbers.h"
#include "panel_host.h"
#include "panel_loader.h"
#include "renderer.h"
#include "run_pictures.h"
#include "run_sound.h"
#include "scenario.h"
#include "sim_model.h"
#include "value_trace.h"
#include "virtual_clock.h"

namespace host {
namespace {

using namespace scenario;

// Seconds for the log: at most one decimal.
std::string Seconds(double value) {
    // One digit after the point, then a trailing ".0" is cut: 2.0 prints "2.0" and becomes "2",
    // while 12.34 stays "12.3". The size test keeps the position given to compare from wrapping
    // below zero on a short text.
    char text[40];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string result = text;
    if (result.size() > 2 && result.compare(result.size() - 2, 2, ".0") == 0) result.resize(result.size() - 2);
    return result;
}

// Shared by the log and the expectation messages, so an event reads the same in both: id in hex,
// value in decimal.
std::string EventText(const Event& event) { return "event " + Hex(event.id) + " value " + std::to_string(event.value); }

// One object carries one run from start to end. It is itself the visitor: std::visit picks the
// operator() that takes the line's command type, so a new command type needs an overload here
// before this compiles. Handlers share the host, the clock and the current line through the
// members, and report trouble by throwing HostError.
class Runner {
public:
    // The scenario, the options and both streams are kept as references and must outlive the
    // runner. A rate of zero or less falls back to kDefaultRate. The helpers receive the device,
    // clock and host by name or address, so those members have to be declared ahead of them.
    Runner(const Scenario& scenario, const RunOptions& options, std::ostream& out, std::ostream& err)
        : scenario_(scenario), options_(options), out_(out), err_(err), clock_(options.rate > 0 ? options.rate : kDefaultRate), host_(DrawGauge),
          frames_(host_, clock_, &sound_device_),
          pictures_(host_, options.output_folder, out, {.most_picture_pixels = options.limits.most_picture_pixels, .most_kept_pixels = options.limits.most_kept_pixels}),
          sound_(sound_device_, options.sound_out, out) {
        // Events are written indented, under the line that caused them, and queued until an expect
        // line takes them. The handler captures this, so the runner must stay at one address while
        // the host can call it.
        host_.on_event = [this](const Event& event) {
            out_ << "  " << EventText(event) << "\n";
            unexpected_events_.push_back(event);
        };
        // Without a path the pointer stays null, and later uses test it before tracing a frame or
        // finishing the file.
        if (!options.values_out.empty()) value_trace_ = std::make_unique<ValueTrace>(options.values_out);
    }

    // The order matters: the model starts before the panel is placed, because gauges placed
    // earlier do not find its named frequency variables. The panel from the options then stands
    // before the first line runs.
    RunOutcome Run() {
        if (options_.model) StartModel("");
        if (!options_.panel.empty()) PlacePanelFile(options_.panel, options_.window, false, "--allow-missing");
        for (const ScenarioLine& line : scenario_.lines) {
            // Set before the visit, since Count and the sound check read the line's text and
            // number from here while the handler runs.
            line_ = &line;
            try {
                std::visit(*this, line.command);
            } catch (const HostError& error) {
                throw HostError(Where(line) + error.what());
            } catch (const std::exception& error) {
                // Out of memory, a file system's refusal: still a message naming the line.
                throw HostError(Where(line) + ExceptionText(error));
            }
        }
        try {
            // Reached when the last line has run without throwing. The sound gets the clock's
            // final time, and errors from here on have no line to name, so they say "at its end"
            // instead.
            sound_.Finish(clock_.Seconds());
            pictures_.Finish();
            if (value_trace_) {
                value_trace_->Finish();
                out_ << "values written to " << options_.values_out.string() << "\n";
            }
        } catch (const HostError& error) {
            throw HostError(scenario_.source + ": at its end: " + error.what());
        } catch (const std::exception& error) {
            throw HostError(scenario_.source + ": at its end: " + ExceptionText(error));
        }
        // Failed expectations do not throw; they are counted here and the run goes on, so the
        // caller has to look at the outcome as well as catch errors.
        return outcome_;
    }

    void operator()(const Place& place) {
        // Asked before the module is loaded, so a full panel is refused without loading anything.
        RoomForGauges(1);
        LoadedModule& module = host_.Load(options_.finder.Find(place.module, scenario_.folder));
        // Sound handlers work in pairs: the counts are taken just before the host call, and
        // ReportDevice then gets them to compare with what the call left behind.
        const SoundCounts before = sound_.Counts();
        GaugePlacement& placed = host_.Place(module, place.gauge, {place.x, place.y}, place.alias);
        out_ << "place " << placed.name << " (" << module.FileName() << ") at " << place.x << ", " << place.y << "\n";
        sound_.ReportDevice(before);
    }
    void operator()(const scenario::PlacePanel& panel) {
        PlacePanelFile(Relative(panel.file), panel.window, panel.allow_missing, "allow-missing on the panel line");
    }
    void operator()(const Lights& lights) {
        host_.SetNight(lights.night);
        out_ << "lights " << (lights.night ? "night" : "day") << "\n";
    }
    void operator()(const FailKey& fail) {
        host_.Fail(fail.key);
        out_ << "fail " << fail.key << "\n";
        // Reported after the host has been told, and also when no element lists the key, so that a
        // key without effect shows in the log.
        ReportFailures(fail.key);
    }
    void operator()(const RepairKey& repair) {
        host_.Repair(repair.key);
        out_ << "repair " << repair.key << "\n";
    }
    // The two set lines and register write no log line of their own; a print line shows what they
    // stored.
    void operator()(const SetValue& set) { host_.Variables().SetFloat(set.token, set.value); }
    void operator()(const SetFigure& set) { host_.Variables().SetRaw32(set.token, set.figure); }
    void operator()(const Register& named) { host_.Variables().Register(named.name, named.value); }
    void operator()(const ClickPanel& click) {
        // The log line is left open here; Click ends it with what was hit.
        out_ << "click " << click.x << ", " << click.y;
        Click({click.x, click.y});
    }
    void operator()(const ClickGauge& click) {
        const GaugePlacement& placement = PlacedGauge(host_, click.gauge);
        // A placement without elements counts as not installed. Testing this first keeps a
        // half-written click line out of the log.
        if (placement.elements.empty()) throw HostError("gauge \"" + placement.name + "\" is not installed");
        // The line gives a point in the gauge's own coordinates, but the host takes clicks at
        // panel points. Both go to the log.
        const gauge::PixelPoint at = placement.GaugeToPanel(click.x, click.y);
        out_ << "click " << click.gauge << " " << click.x << ", " << click.y << " (panel " << at.x << ", " << at.y << ")";
        // The gauge's own panel window, whichever window the last panel line showed.
        Click(at, placement.window == kEveryWindow ? shown_window_ : std::optional<int>(placement.window));
    }
    void operator()(const RunFrames& frames) { RunFrameCount(frames.count); }
    void operator()(const Query& query) { host_.Query(PlacedGauge(host_, query.gauge)); }
    void operator()(const Kill& kill) {
        const SoundCounts before = sound_.Counts();
        host_.Kill(PlacedGauge(host_, kill.gauge));
        out_ << "kill " << kill.gauge << "\n";
        sound_.ReportDevice(before);
    }
    void operator()(const OpenWindow& window) {
        host_.SetHostWindow(window.kind);
        // The kind is read back from the host after the change, so the log shows what is in force
        // rather than what was asked for.
        out_ << "window " << Describe(host_.Window().Kind()) << "\n";
    }
    void operator()(const PrintVar& print) {
        out_ << "var " << print.token << " = " << NumberText(host_.Variables().Float(print.token)) << " (raw "
             << Hex(host_.Variables().Raw32(print.token)) << ")\n";
    }
    void operator()(const PrintNamed& print) {
        // A null pointer means the name is not registered, which keeps it apart from a registered
        // variable that holds 0.
        const double* storage = host_.Variables().Named(print.name);
        out_ << "named " << print.name << " = " << (storage ? NumberText(*storage) : std::string("(unregistered)")) << "\n";
    }
    void operator()(const Expect& expect) { Count(Evaluate(expect.condition, host_)); }
    void operator()(const ExpectEvent& expect) {
        const Event wanted{expect.id, expect.value};
        // An empty queue is a failed expectation, not an error, so the run continues.
        if (unexpected_events_.empty()) return Count({false, "wanted " + EventText(wanted) + ", but no further event was sent"});
        // Copied before the pop, as a reference to the front would dangle. The event is used up
        // even when it does not match: with A and B queued, a line wanting B fails on A, and a
        // second line wanting B then succeeds.
        const Event got = unexpected_events_.front();
        unexpected_events_.pop_front();
        Count({got.id == wanted.id && got.value == wanted.value, "wanted " + EventText(wanted) + ", but the next event was " + EventText(got)});
    }
    void operator()(const ExpectNoEvents&) {
        // The text is built in either case, but Count reads it only on failure, when the queue has
        // a first event to name.
        const std::string first = unexpected_events_.empty() ? "" : EventText(unexpected_events_.front());
        Count({unexpected_events_.empty(), CountText(static_cast<std::int64_t>(unexpected_events_.size()), "more event was", "more events were") + " sent, the first " + first});
        // Emptied after a failure too, so the same leftovers do not fail the next expectation.
        unexpected_events_.clear();
    }
    void operator()(const ExpectSounds& expect) {
        // An empty result adds neither an expectation nor a failure to the outcome.
        if (const auto verdict = sound_.CountSounds(expect.count, line_->text)) Count(*verdict);
    }
    void operator()(const ModelOn& model) { StartModel(model.profile); }
    void operator()(const ModelUnits& units) { Model("units").SetUnitsMetres(units.metres); }
    void operator()(const ModelFlight& flight) { Model("flight").SetFlight(flight.flight); }
    void operator()(const ModelTime& time) {
        // Model throws when there is no model, so model_ can be used directly on the next line.
        Model("time").FlyProfileFrom(time.seconds);
        out_ << "model time " << Seconds(model_->ProfileTime()) << " s: altitude " << NumberText(model_->Altitude()) << " m\n";
    }
    void operator()(const ModelAltitude& altitude) { Model("altitude").SetAltitude(altitude.metres); }
    void operator()(const scenario::Reinstall&) {
        // Plain pointers in the order of placement, while the placements stay with the host. They
        // go over in one call, so the host has the whole set at once.
        std::vector<GaugePlacement*> gauges;
        for (const auto& placement : host_.Placements()) gauges.push_back(placement.get());
        const SoundCounts before = sound_.Counts();
        host_.Reinstall(gauges);
        out_ << "reinstall " << CountText(static_cast<std::int64_t>(gauges.size()), "gauge", "gauges") << "\n";
        sound_.ReportDevice(before);
    }
    void operator()(const SetRate& rate) { clock_.SetRate(rate.frames_per_second); }
    void operator()(const Wait& wait) {
        out_ << "wait " << Seconds(wait.seconds) << " s\n";
        RunFrameCount(clock_.FramesIn(wait.seconds));
    }
    void operator()(const WaitUntil& wait) {
        const int limit = clock_.FramesIn(wait.limit_seconds);
        // The full limit is checked up front, so a wait too long for one line is refused even if
        // its condition would soon hold.
        CheckFramesAtOnce(limit);
        int frames = 0;
        // The condition is tested before the first frame, so one that holds already takes 0
        // frames. With a limit of 3 frames it is tested up to four times, the last after frame 3,
        // and only then does the wait fail.
        for (Verdict verdict = Evaluate(wait.condition, host_); !verdict.holds; verdict = Evaluate(wait.condition, host_)) {
            if (frames >= limit)
                throw HostError("waited " + Seconds(wait.limit_seconds) + " s and still not " + wait.condition_text + " (" + verdict.found + ")");
            RunFrameCount(1);
            ++frames;
        }
        // The time comes from the frames run: 36 frames at 18 a second are logged as 2 s.
        out_ << "wait until " << wait.condition_text << ": after " << Seconds(frames / clock_.Rate()) << " s\n";
    }
    void operator()(const Snapshot& snapshot) { pictures_.Snapshot(snapshot.file); }
    void operator()(const Record& record) {
        // A delay of 0 counts as not given and is worked out so that playback keeps the clock's
        // pace, in hundredths of a second: every 2nd frame at 25 a second gives 200 / 25 = 8, and
        // every frame at 18 gives 5.56, rounded to 6.
        const int delay = record.delay > 0 ? record.delay : static_cast<int>(std::lround(100.0 * record.every / clock_.Rate()));
        pictures_.StartRecording(record.file, record.every, delay);
    }
    void operator()(const RecordEnd&) { pictures_.EndRecording(); }
    void operator()(const scenario::Moment& moment) { pictures_.Moment(moment.caption); }
    void operator()(const Sheet& sheet) { pictures_.Sheet(sheet.file, sheet.columns); }

private:
    std::string Where(const ScenarioLine& line) const { return scenario_.source + ":" + std::to_string(line.number) + ": "; }

    // Guards the model lines that need a running model; the argument is the word after "model",
    // used in the message.
    SimModel& Model(const char* line) {
        if (!model_) throw HostError(std::string("model ") + line + ": the model is not on (model on)");
        return *model_;
    }

    // One expectation of the current line, counted.
    void Count(const Verdict& verdict) {
        // Counted whether it holds or not. A success is silent; a failure goes to the error stream
        // with its place and what was found, and to the log as a short mark in sequence with the
        // other lines.
        ++outcome_.expectations;
        if (verdict.holds) return;
        ++outcome_.failures;
        err_ << Where(*line_) << "expectation failed: " << line_->text << "\n    " << verdict.found << "\n";
        out_ << "  FAILED: " << line_->text << "\n";
    }

    std::filesystem::path Relative(const std::string& name) const {
        // Relative names start from the scenario's folder, not the working directory, so a
        // scenario finds its files wherever it is run from.
        const std::filesystem::path path(name);
        return path.is_absolute() ? path : scenario_.folder / path;
    }

    void StartModel(const std::string& profile_file) {
        if (model_) throw HostError("model on: the model is on already");
        model_ = std::make_unique<SimModel>(host_);
        // An empty name leaves the model with the profile it was built with. Profile and note
        // handler are both in place before Start, so a note sent while starting reaches the log.
        if (!profile_file.empty()) model_->SetProfile(ReadFlightProfile(Relative(profile_file).string()));
        model_->on_note = [this](const std::string& note) { out_ << "  model: " << note << "\n"; };
        const bool late = !host_.Placements().empty();
        model_->Start();
        out_ << "model on: profile " << model_->Profile().name << " (" << Seconds(model_->Profile().Duration()) << " s)\n";
        if (late) out_ << "  note: gauges placed before the model did not find the named frequency variables\n";
    }

    // `allowed_by` names what would show the panel without a part that cannot be shown.
    void PlacePanelFile(const std::filesystem::path& file, std::optional<int> window, bool allow_missing, const char* allowed_by) {
        // Panel and layout are held on the heap and later moved into members by pointer, so their
        // addresses stay the same and what was handed out from them remains valid for the run.
        auto panel = std::make_unique<PanelFile>(ReadPanelFile(file));
        const PanelWindow& chosen = panel->WindowOrFirst(window);
        // With no window asked for, this is the number of the one chosen, so clicks reach the
        // window that is shown.
        const int number = chosen.number;
        // Room is needed for the window's whole list of gauges, and is checked before the first of
        // them is placed.
        RoomForGauges(chosen.gauges.size());
        std::unique_ptr<PanelLayout> layout;
        try {
            layout = std::make_unique<PanelLayout>(host::PlacePanel(
                host_, *panel, options_.finder, {.window = number, .allow_missing = allow_missing || options_.allow_missing, .load = {}}));
        } catch (const PanelPartMissing& missing) {
            // The error gains the name of the switch that would have shown a placeholder: the
            // option for a panel from the options, the word for a panel line.
            throw HostError(WithoutMissingPart(missing, allowed_by));
        }
        // One window number was asked for, so the first layout is the one to show. The picture and
        // the click window change only once placing has succeeded.
        const WindowLayout& shown = layout->windows.front();
        pictures_.UsePanel(shown.Scene());
        shown_window_ = number;
        out_ << "panel " << file.filename().string() << ": " << shown.Describe() << "\n";
        for (const std::string& warning : panel->warnings) out_ << "  warning: " << warning << "\n";
        for (const PlacedPanelGauge& gauge : shown.gauges) {
            // A null placement is a part that could not be placed; its problem is logged and there
            // is no size or position to read.
            if (gauge.placement == nullptr) {
                out_ << "placeholder " << gauge.line->Name() << ": " << gauge.problem << "\n";
                continue;
            }
            const gauge::PixelSize size = gauge.placement->DrawnSize();
            out_ << "place " << gauge.placement->name << " (" << gauge.placement->module->FileName() << ") at " << gauge.placement->at.x << ", "
                 << gauge.placement->at.y << ", " << size.width << " x " << size.height << "\n";
        }
        panels_.push_back(std::move(panel));
        layouts_.push_back(std::move(layout));
    }

    // Which elements of the panel list the key, and what each does while it is failed.
    void ReportFailures(std::uint32_t key) {
        // Just this key is marked failed, so the action reported is the one it causes alone,
        // whatever other keys have failed before.
        const PanelConditions failed{.night = false, .failed = {key}};
        int count = 0;
        for (const auto& placement : host_.Placements())
            for (const ElementRecord& record : placement->elements) {
                // Elements that do not list the key are passed over, so the count below covers the
                // ones that do.
                if (!std::ranges::any_of(record.failures, [&](const gauge::FailureRecord& failure) { return failure.key == key; })) continue;
                out_ << "  " << placement->name << " " << record.path << ": " << FailureActionName(ActiveFailure(record.failures, failed)) << "\n";
                ++count;
            }
        if (count == 0) out_ << "  no element lists key " << key << "\n";
    }

    void CheckFramesAtOnce(long long count) const {
        // Exactly the limit is allowed. Callers ask before running a frame, so a refused line
        // leaves the clock where it was.
        if (count > options_.limits.most_frames_at_once)
            throw HostError(std::to_string(count) + " frames at " + NumberText(clock_.Rate()) + " a second are more than the " +
                            std::to_string(options_.limits.most_frames_at_once) + " one line may run");
    }

    void RoomForGauges(std::size_t more) const {
        const std::size_t placed = host_.Placements().size();
        // With 10 gauges placed and a limit of 12, 2 more fit and 3 are refused.
        if (placed + more > options_.limits.most_gauges)
            throw HostError(std::to_string(placed) + " gauges are placed; " + std::to_string(more) + " more would pass the " +
                            std::to_string(options_.limits.most_gauges) + " a panel holds");
    }

    void RunFrameCount(int count) {
        // Two limits apply, one for a single line and one for the whole run, and both are tested
        // before the first frame. A wait until comes here one frame at a time, so the second limit
        // can still end it midway.
        CheckFramesAtOnce(count);
        if (clock_.Frames() + count > options_.limits.most_frames)
            throw HostError("the run would pass the " + std::to_string(options_.limits.most_frames) + " frames it may run");
        for (int i = 0; i < count; ++i) {
            // The model pointer is null when no model is on. The trace and the pictures follow the
            // frame, so they take the state it left.
            frames_.Run(model_.get());
            if (value_trace_) value_trace_->Frame(host_, static_cast<std::uint64_t>(clock_.Frames()));
            pictures_.FrameRan();
        }
    }

    // The click's line is written before its callback runs, so its events follow it.
    void Click(gauge::PixelPoint at) { Click(at, shown_window_); }
    void Click(gauge::PixelPoint at, std::optional<int> window) {
        // Target finds what lies at the point so the log line can be finished first; the click
        // itself is passed to the host even when nothing was found there.
        const ClickResult target = host_.Target(at.x, at.y, window);
        if (target.placement == nullptr)
            out_ << ": no gauge there\n";
        else if (target.area == nullptr)
            out_ << " on " << target.placement->name << ": no mouse area there\n";
        else
            out_ << " on " << target.placement->name << " area " << target.area->record << "\n";
        const SoundCounts before = sound_.Counts();
        host_.Click(at.x, at.y, window);
        sound_.ReportClick(before);
    }

    const Scenario& scenario_;
    // Both references belong to the caller of RunScenario.
    const RunOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    const ScenarioLine* line_ = nullptr;  // the line being carried out
    // Members are built in this order and destroyed in reverse, so the device outlives the frame
    // runner and the sound helper that use it.
    DirectSoundDevice sound_device_;
    VirtualClock clock_;  // the run's one clock: the model, the waits and the sound keep it
    PanelHost host_;
    FrameRunner frames_;
    std::unique_ptr<SimModel> model_;  // after host_: it stops listening before the host goes
    std::vector<std::unique_ptr<PanelFile>> panels_;
    std::vector<std::unique_ptr<PanelLayout>> layouts_;  // the windows' pictures the snapshots show
    std::optional<int> shown_window_;  // the panel window of the last panel line, which snapshots show and clicks reach
    // Declared after the host and the layouts, so it goes before the scenes it draws from.
    RunPictures pictures_;
    RunSound sound_;
    std::unique_ptr<ValueTrace> value_trace_;
    RunOutcome outcome_;
    std::deque<Event> unexpected_events_;  // every event sent that no `expect event` line took yet, in order
};

}  // namespace

// Each call builds a new runner, so no variable, gauge or event passes from one run to the next.
// Errors leave as exceptions; failed expectations are in the result.
RunOutcome RunScenario(const Scenario& scenario, const RunOptions& options, std::ostream& out, std::ostream& err) {
    Runner runner(scenario, options, out, err);
    return runner.Run();
}

}  // namespace host
