// The viewer as a gauge author's workbench, without a window: clicks land
// where they are seen at any size of the window, time stops, steps and flies
// the profile from where it is pointed, a variable read only at install says
// so until the gauges install again, the log tells the panel's story, and a
// session recorded through the viewer's input replays green.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "module_finder.h"
#include "module_paths.h"
#include "numbers.h"
#include "renderer.h"
#include "scenario.h"
#include "scenario_recording.h"
#include "scratch_folder.h"
#include "viewer_session.h"
#include "virtual_clock.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Session;

class Workbench : public ::testing::Test {
protected:
    testing_support::ScratchFolder folder_{"viewer-workbench"};
};

TEST_F(Workbench, AClickLandsOnTheGaugePointItIsSeenOnWhateverTheWindowsSize) {
    Session session(folder_ / "clicks.txt");
    host::GaugePlacement& gear = session.Gauge("Zul_Gear_Handle");
    // The room beside the side bar, for the default panel of 420 x 152.
    const struct {
        gauge::PixelSize room;
        double zoom;
    } sizes[] = {{{840, 960}, 2.0}, {{1284, 1000}, 3.0}, {{434, 700}, 1.0}, {{184, 400}, 184.0 / 420.0}, {{1884, 900}, 4.0}, {{1884, 400}, 2.0}};
    const int sidebar = host::SidebarWidth(2);
    std::size_t events = session.host.Events().size();
    for (const auto& size : sizes) {
        const gauge::PixelSize window_size{size.room.width + sidebar, size.room.height};
        session.screen->Resize(window_size);
        const host::ViewerLayout layout = session.screen->Layout();
        EXPECT_NEAR(layout.panel.Zoom(), size.zoom, 1e-9) << window_size.width;
        EXPECT_EQ(session.screen->Render().width, window_size.width);
        // Every window pixel over the handle's area maps onto the gauge point the panel pixel under it shows.
        const gauge::PixelPoint window = session.WindowPoint(gear, 30, 70);
        const auto panel = layout.panel.PanelPoint(window.x, window.y);
        ASSERT_TRUE(panel);
        gauge::PixelPoint expected{};
        ASSERT_TRUE(gear.PanelToGauge(panel->x, panel->y, expected));
        session.screen->MouseDown(window.x, window.y);
        EXPECT_EQ(session.host.Events().size(), ++events) << window_size.width << ": the click missed the handle";
        const std::string line = session.screen->Recording().Lines().back();
        EXPECT_EQ(line.substr(0, line.find("  #")), "click Zul_Gear_Handle " + std::to_string(expected.x) + " " + std::to_string(expected.y));
        if (size.zoom >= 1) {
            EXPECT_EQ(expected.x, 30) << "at a whole zoom the point is the one aimed at";
        }
        EXPECT_EQ(session.screen->CursorAt(window.x, window.y), 5);
    }
}

TEST_F(Workbench, PauseStopsTimeAStepRunsOneFrameAndTheSpeedRunsItFaster) {
    Session session({});
    const long long frames = session.clock.Frames();
    const double altitude = session.model.Altitude();
    session.screen->Key(host::ViewerKey::kChar, ' ');
    EXPECT_TRUE(session.screen->Paused());
    EXPECT_FALSE(session.screen->Frame());
    EXPECT_EQ(session.clock.Frames(), frames);
    EXPECT_EQ(session.model.Altitude(), altitude) << "the model stops with the clock";
    session.screen->Key(host::ViewerKey::kChar, '.');
    EXPECT_TRUE(session.screen->Paused());
    EXPECT_EQ(session.clock.Frames(), frames + 1);
    EXPECT_NE(session.model.Altitude(), altitude);
    session.screen->Key(host::ViewerKey::kChar, ' ');
    EXPECT_TRUE(session.screen->Frame());
    // Speed is virtual time against the wall's: the model flies by the one clock at any speed.
    EXPECT_EQ(session.screen->Speed(), 1.0);
    session.screen->Key(host::ViewerKey::kChar, ']');
    session.screen->Key(host::ViewerKey::kChar, ']');
    EXPECT_EQ(session.screen->Speed(), 4.0);
    for (int i = 0; i < 10; ++i) session.screen->Key(host::ViewerKey::kChar, '[');
    EXPECT_EQ(session.screen->Speed(), 0.25);
    EXPECT_EQ(session.model.TimeScale(), 1.0);
}

TEST_F(Workbench, TheTimelineAndTheJumpKeysFlyTheProfileFromWhereTheyPoint) {
    Session session({});
    session.Frames(18 * 30);
    const double flown = session.model.ProfileTime();
    session.screen->Key(host::ViewerKey::kChar, 'b');
    EXPECT_DOUBLE_EQ(session.model.ProfileTime(), flown - 10);
    EXPECT_DOUBLE_EQ(session.model.Altitude(), session.model.Profile().At(flown - 10).altitude);
    session.screen->Key(host::ViewerKey::kChar, 'f');
    session.screen->Key(host::ViewerKey::kChar, 'f');
    EXPECT_DOUBLE_EQ(session.model.ProfileTime(), flown + 10);
    // The timeline: its left end is the profile's start, its right end its end.
    session.screen->Key(host::ViewerKey::kChar, ' ');
    session.screen->Render();
    const host::Rect bar = session.screen->Timeline();
    ASSERT_GT(bar.width, 10);
    const long long frames = session.clock.Frames();
    session.screen->MouseDown(bar.x, bar.y + bar.height / 2);
    EXPECT_EQ(session.clock.Frames(), frames + 1) << "paused, a jump runs one frame so that the gauges show it";
    EXPECT_NEAR(session.model.ProfileTime(), 1.0 / 18, 1e-9);
    session.screen->MouseMove(bar.x + bar.width / 2, bar.y, true);
    EXPECT_NEAR(session.model.ProfileTime(), session.model.Profile().Duration() / 2, session.model.Profile().Duration() / bar.width + 0.1);
    session.screen->MouseMove(bar.x + bar.width - 1, bar.y, true);
    EXPECT_DOUBLE_EQ(session.model.ProfileTime(), session.model.Profile().Duration());
    session.screen->MouseUp(bar.x + bar.width - 1, bar.y);
    session.screen->MouseMove(bar.x, bar.y, false);
    EXPECT_DOUBLE_EQ(session.model.ProfileTime(), session.model.Profile().Duration()) << "the drag ended with the button";
    // Each jump that a frame followed is in the recording, the last one before each frame: the keys' three
    // jumps came before the timeline's first, with no frame between, and a replay needs only that one.
    const auto& lines = session.screen->Recording().Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with("model time "); }), 3);
    EXPECT_EQ(lines.back(), "model time 200");
}

TEST_F(Workbench, AVariableReadOnlyAtInstallSaysSoUntilTheGaugesInstallAgain) {
    Session session({});
    const auto before = session.screen->InstallOnlyVariables();
    for (const std::uint32_t token : {16u, 18u, 24u, 27u}) {
        ASSERT_TRUE(before.contains(token)) << token;
        EXPECT_EQ(before.at(token).gauges, std::vector<std::string>{"KIVO_SET"});
        EXPECT_FALSE(before.at(token).changed);
    }
    EXPECT_FALSE(before.contains(73)) << "the altitude is read at every update";
    session.SelectVariable("vor1");
    session.Type("113.90");
    EXPECT_EQ(session.host.Variables().Raw32(24), 0x1390u);
    session.Frames(3);
    EXPECT_TRUE(session.screen->InstallOnlyVariables().at(24).changed);
    EXPECT_DOUBLE_EQ(*session.host.Variables().Named("VOR1_FREQ"), 111.3) << "the setter still shows what it read at install";
    session.screen->Key(host::ViewerKey::kChar, 'k');
    EXPECT_FALSE(session.screen->InstallOnlyVariables().at(24).changed);
    session.Frames(1);
    EXPECT_DOUBLE_EQ(*session.host.Variables().Named("VOR1_FREQ"), 113.9);
    EXPECT_TRUE(session.Logged("reinstalled 4 gauges"));
}

TEST_F(Workbench, AnEventIsToldWithWhatTheModelMadeOfItAndAWarningStaysUntilDismissed) {
    Session session({});
    const gauge::PixelPoint handle = session.WindowPoint(session.Gauge("Zul_Gear_Handle"), 30, 70);
    session.screen->MouseDown(handle.x, handle.y);
    EXPECT_TRUE(session.Logged("0x10022 value 1: gear down commanded, down in 4 s"));
    session.Frames(18 * 5);
    EXPECT_FALSE(session.Logged("0x10022 value 0"));
    session.screen->MouseDown(handle.x, handle.y);
    EXPECT_TRUE(session.Logged("0x10022 value 0: gear up commanded, up in 4 s"));
    const gauge::PixelPoint lever = session.WindowPoint(session.Gauge("Qarv.Lumo.Lights"), 25, 26);
    session.screen->MouseDown(lever.x, lever.y);
    EXPECT_TRUE(session.Logged("0x100D6 value 0: light 1 on (token 10)"));
    session.host.on_warning("something is off");
    session.host.on_warning("something is off");
    ASSERT_EQ(session.screen->EventLog().Warnings().size(), 1u);
    EXPECT_EQ(session.screen->EventLog().Warnings()[0].times, 2);
    EXPECT_EQ(session.screen->EventLog().Warnings()[0].entry.text, "warning: something is off");
    // A hundred lines later the warning is still in view, till its button dismisses it.
    for (int i = 0; i < 300; ++i) session.screen->Log("line " + std::to_string(i));
    EXPECT_FALSE(session.Logged("something is off")) << "the log kept it";
    ASSERT_EQ(session.screen->EventLog().Warnings().size(), 1u);
    ASSERT_TRUE(session.ClickButton("x")) << "no button beside the warning";
    EXPECT_TRUE(session.screen->EventLog().Warnings().empty());
}

// A recorded wait reads as a person writes it and still runs the frames that passed.
TEST(RecordedWait, IsInMillisecondsWhereThatRunsTheSameFrames) {
    const struct {
        long long frames;
        double rate;
        const char* text;
    } cases[] = {{4, 18, "0.222"}, {18, 18, "1"}, {1, 18, "0.056"}, {5, 7, "0.714"}, {1, 1000, "0.001"}, {3, 1000, "0.003"}, {100000, 18, "5555.556"}};
    for (const auto& c : cases) EXPECT_EQ(host::WaitSeconds(c.frames, c.rate), c.text) << c.frames << " at " << c.rate;
    for (const double rate : {7.0, 18.0, 36.0, 50.0, 999.0, 1000.0})
        for (long long frames = 1; frames <= 5000; ++frames) {
            const std::string text = host::WaitSeconds(frames, rate);
            const auto seconds = host::ReadValue(text);
            ASSERT_TRUE(seconds) << text;
            ASSERT_EQ(host::VirtualClock(rate).FramesIn(*seconds), frames) << text << " at " << rate;
        }
}

// The workbench's promise: what a user does in the viewer, with the checks
// picked in the inspector, is a scenario that `gauge-host run` carries out green.
TEST_F(Workbench, ASessionRecordedThroughTheViewerReplaysGreen) {
    const fs::path file = folder_ / "session.txt";
    std::vector<std::string> recorded;
    {
        Session session(file);
        session.screen->SetRecording(true);
        session.Frames(20);
        // The gear goes down, and the handle is checked once it is.
        const gauge::PixelPoint handle = session.WindowPoint(session.Gauge("Zul_Gear_Handle"), 30, 70);
        session.screen->MouseDown(handle.x, handle.y);
        session.Frames(18 * 5);
        session.screen->Key(host::ViewerKey::kChar, 'i');
        session.screen->MouseMove(handle.x, handle.y);
        session.screen->Key(host::ViewerKey::kChar, 'x');
        // VOR1 tuned in the side bar, the setter installed again, a drum checked.
        session.SelectVariable("vor1");
        session.Type("113.90");
        session.Frames(3);
        session.screen->Key(host::ViewerKey::kChar, 'k');
        session.Frames(2);
        const gauge::PixelPoint drum = session.WindowPoint(session.Gauge("KIVO_SET"), 33, 58);
        session.screen->MouseMove(drum.x, drum.y);
        session.screen->Key(host::ViewerKey::kChar, 'x');
        // Night, a failure, feet, and a hand on the altitude.
        session.screen->Key(host::ViewerKey::kChar, 'l');
        session.screen->Key(host::ViewerKey::kChar, 'u');
        session.screen->Key(host::ViewerKey::kChar, 'p');
        session.screen->Key(host::ViewerKey::kPageDown, 0, true);
        session.Frames(9);
        session.screen->Key(host::ViewerKey::kChar, 'p');
        session.screen->Key(host::ViewerKey::kChar, 'p');
        session.screen->Key(host::ViewerKey::kChar, 'b');
        session.Frames(7);
        session.screen->Key(host::ViewerKey::kChar, ' ');
        session.screen->Key(host::ViewerKey::kChar, '.');
        session.screen->Key(host::ViewerKey::kChar, '.');
        session.screen->Key(host::ViewerKey::kChar, ' ');
        session.Frames(5);
        // The radio altimeter's needle held by a click, its variable picked from the inspector's lines, its value by the key.
        const host::GaugePlacement& ralt = session.Gauge("Qarv.Lumo.Ralt");
        // The pointer goes over the gauge until the inspector shows the needle, where it is at this height.
        const auto on_needle = [&] {
            const auto& inspected = session.screen->Inspected();
            return inspected && inspected->gauge == ralt.name && inspected->by_pixels && ralt.elements[inspected->index].path == "background > height needle";
        };
        for (int y = 0; y < ralt.picture.height && !on_needle(); y += 2)
            for (int x = 0; x < ralt.picture.width && !on_needle(); x += 2) {
                const gauge::PixelPoint at = session.WindowPoint(ralt, x, y);
                session.screen->MouseMove(at.x, at.y);
                if (on_needle()) session.screen->MouseDown(at.x, at.y);
            }
        ASSERT_TRUE(on_needle());
        EXPECT_TRUE(session.ClickButton("reads var 73 ")) << "the inspector shows no line of the needle's variable";
        session.screen->Key(host::ViewerKey::kChar, 'x');
        session.Frames(18);
        recorded = session.screen->Recording().Lines();
    }
    const auto count = [&](const std::string& start) {
        return std::count_if(recorded.begin(), recorded.end(), [&](const std::string& line) { return line.starts_with(start); });
    };
    // Each thing done, as often as it was done.
    const struct {
        const char* start;
        long times;
    } lines[] = {
        {"panel ", 1},          {"model on", 1},          {"click Zul_Gear_Handle ", 1},       {"set 24 bcd 0x1390", 1},
        {"reinstall", 1},       {"lights night", 1},      {"model units feet", 1},             {"model flight ", 3},
        {"model altitude ", 1}, {"model time ", 1},       {"expect value Zul_Gear_Handle ", 1}, {"expect value KIVO_SET ", 1},
        {"expect var 73 ", 1},  {"expect value Qarv.Lumo.Ralt 0x2000 ", 1},
    };
    for (const auto& line : lines) EXPECT_EQ(count(line.start), line.times) << line.start;
    std::ifstream in(file);
    std::vector<std::string> written;
    for (std::string line; std::getline(in, line);) written.push_back(line);
    EXPECT_EQ(written, recorded) << "the file holds the whole session";

    host::ModuleFinder finder;
    finder.AddFolder(GAUGE_MODULE_DIR);
    std::ostringstream out, err;
    const host::RunOutcome outcome = host::RunScenario(host::ReadScenario(file), {.finder = finder, .output_folder = folder_.Path()}, out, err);
    EXPECT_EQ(outcome.failures, 0) << err.str() << out.str();
    EXPECT_EQ(outcome.expectations, count("expect "));
}

TEST_F(Workbench, AModuleIsShownAloneAtItsOwnSizeZoomedToFillTheWindow) {
    Session session(folder_ / "gear.txt", host::GaugeAlonePanel(testing_support::ModulePath("Gear.gau")), 0);
    const host::GaugePlacement& gear = session.Gauge("Zul_Gear_Handle");
    EXPECT_EQ(gear.DrawnSize().width, gear.picture.width) << "its own size, not its nominal width";
    EXPECT_EQ(session.screen->ShownWindow().size.width, gear.picture.width);
    const gauge::PixelSize window = session.screen->WindowSize();
    const host::ViewerLayout layout = session.screen->Layout();
    EXPECT_EQ(layout.panel.Zoom(), 6.0) << "as large as fits the side bar's height";
    EXPECT_EQ(window.width, gear.picture.width * 6 + host::SidebarWidth(2));
    // What the window shows is the gauge on black, six window pixels a gauge pixel.
    const host::Canvas shown = session.screen->Render();
    const host::Canvas alone = host::GaugeAlone(gear);
    for (int y = 0; y < alone.height; y += 5)
        for (int x = 0; x < alone.width; x += 3) ASSERT_EQ(shown.At(6 * x + 3, 6 * y + 3), alone.At(x, y)) << x << "," << y;
    session.screen->Key(host::ViewerKey::kChar, 'c');
    EXPECT_EQ(session.screen->Recording().Lines().at(2), "place " + host::ScenarioPath(testing_support::ModulePath("Gear.gau"), folder_.Path()) +
                                                             "!Zul_Gear_Handle at 0 0");
}

}  // namespace
