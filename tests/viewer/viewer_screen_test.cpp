// The viewer without a window: clicks on the zoomed panel reach the gauges,
// the pointer gets each area's cursor, the controls change the model and the
// variables, and a click can be recorded as a scenario line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "area_outlines.h"
#include "frame_pacer.h"
#include "live_feed.h"
#include "module_finder.h"
#include "module_paths.h"
#include "night_light.h"
#include "renderer.h"
#include "scratch_folder.h"
#include "sim_model.h"
#include "variable_catalogue.h"
#include "viewer_screen.h"
#include "viewer_session.h"
#include "udp_sender.h"
#include "virtual_clock.h"

namespace {

namespace fs = std::filesystem;

class Viewer : public ::testing::Test, protected testing_support::Session {
protected:
    Viewer() : Session(Unopened(0)) {}
    void SetUp() override {
        std::ofstream(folder_ / "panel.cfg") << PanelText();
        Open(folder_ / "clicks.txt", host::ReadPanelFile(folder_ / "panel.cfg"), Zoom());
    }
    // Before the folder goes: the session's members outlive the fixture's own.
    void TearDown() override {
        screen.reset();
        panel.reset();
    }
    virtual int Zoom() const { return 2; }
    virtual std::string PanelText() const {
        return "[Window00]\nsize_mm=150,160\nbackground_color=1,2,3\ngauge00=Gear!Zul_Gear_Handle, 10, 5, 65\n";
    }

    testing_support::ScratchFolder folder_{"viewer-screen"};
};

TEST_F(Viewer, AClickOnTheZoomedPanelReachesTheGaugeAndTheModelMovesTheGear) {
    // Gauge point (30, 70) is panel point (40, 75), window point (80, 150) at zoom 2.
    screen->MouseDown(80, 150);
    ASSERT_EQ(host.Events().size(), 1u);
    EXPECT_EQ(host.Events()[0].id, 0x10022u);
    EXPECT_EQ(host.Events()[0].value, 1u);
    for (int i = 0; i < 18 * 5; ++i) screen->Frame();
    EXPECT_EQ(host.Variables().Float(331), 1.0);
    // The window shows the panel twice its size, the handle down.
    const host::Canvas window = screen->Render();
    const host::Canvas picture = screen->PanelPicture();
    EXPECT_EQ(window.At(0, 0), 0x010203u);
    for (int y = 0; y < 160; y += 9)
        for (int x = 0; x < 150; x += 7) ASSERT_EQ(window.At(2 * x + 1, 2 * y), picture.At(x, y)) << x << "," << y;
    // The log tells what happened: the event with what the model made of it, then what the model did.
    bool sent = false, down = false;
    for (const std::string& line : screen->LogLines()) {
        sent = sent || line.find("0x10022 value 1: gear down commanded, down in 4 s") != std::string::npos;
        down = down || line.find("model: gear down") != std::string::npos;
    }
    EXPECT_TRUE(sent && down);
}

TEST_F(Viewer, ThePointerGetsTheCursorOfTheAreaUnderIt) {
    EXPECT_EQ(screen->CursorAt(80, 150), 5);   // the handle's area toggles
    EXPECT_EQ(screen->CursorAt(2 * 11, 2 * 6), host::kArrowCursor);  // gauge point (1, 1): outside the area
    EXPECT_EQ(screen->CursorAt(2 * 140, 150), host::kArrowCursor);   // the panel beside the gauge
    EXPECT_EQ(screen->CursorAt(2000, 10), host::kArrowCursor);       // the side bar
}

TEST_F(Viewer, AreaOutlinesShowEachAreaInItsDepthsColour) {
    const host::Canvas plain = screen->Render();
    screen->Key(host::ViewerKey::kChar, 'o');
    const host::Canvas outlined = screen->Render();
    // The child area (2, 12, 63, 135) of the gauge at (10, 5): its top-left corner at window (24, 34).
    EXPECT_EQ(outlined.At(24, 34 + 40), host::OutlineColour(1, true));
    EXPECT_EQ(outlined.At(24 + 2 * 63 - 1, 34 + 40), host::OutlineColour(1, true));
    EXPECT_NE(plain.At(24, 34 + 40), outlined.At(24, 34 + 40));
}

// The light switches' parent areas, stored as their records give them, reach
// past the gauge's right and lower edges: their outlines stop at the gauge.
class LightsViewer : public Viewer {
    std::string PanelText() const override {
        return "[Window00]\nsize_mm=300,80\nbackground_color=1,2,3\ngauge00=Qarv.Lumo.Lights!Qarv.Lumo.Lights, 10, 5, 199\n";
    }
};

TEST_F(LightsViewer, AreaOutlinesStayWithinTheirGauge) {
    const host::Canvas plain = screen->Render();
    screen->Key(host::ViewerKey::kChar, 'o');
    const host::Canvas outlined = screen->Render();
    const host::Rect gauge{2 * 10, 2 * 5, 2 * 199, 2 * 50};  // at zoom 2
    int inside = 0;
    for (int y = 0; y < 2 * 80; ++y)  // the panel, not the side bar beside it, which says the outlines are on
        for (int x = 0; x < 2 * 300; ++x) {
            if (plain.At(x, y) == outlined.At(x, y)) continue;
            ASSERT_TRUE(gauge.Contains(x, y)) << "outline drawn outside the gauge at " << x << "," << y << ": " << std::hex << plain.At(x, y) << " -> " << outlined.At(x, y);
            ++inside;
        }
    EXPECT_GT(inside, 0);
    // Switch 4's parent begins at gauge x 163: its top edge runs on to the gauge's right edge.
    EXPECT_EQ(outlined.At(2 * (10 + 198), 2 * (5 + 4)), host::OutlineColour(1, false));
}

TEST_F(Viewer, KeysChangeTheUnitsTheFlightAndAnyVariable) {
    screen->Key(host::ViewerKey::kChar, 'u');
    EXPECT_FALSE(model.UnitsMetres());
    screen->Key(host::ViewerKey::kChar, 'p');
    EXPECT_EQ(model.CurrentFlight(), host::SimModel::Flight::kHold);
    const double altitude = host.Variables().Float(73);
    screen->Key(host::ViewerKey::kPageUp, 0, true);
    EXPECT_EQ(model.CurrentFlight(), host::SimModel::Flight::kManual);
    EXPECT_DOUBLE_EQ(host.Variables().Float(73), altitude + 100.0);
    // The first variable is the altitude: a step up, ten steps down, then a typed value.
    screen->Render();
    screen->Key(host::ViewerKey::kRight);
    EXPECT_DOUBLE_EQ(host.Variables().Float(73), altitude + 110.0);
    screen->Key(host::ViewerKey::kLeft, 0, true);
    EXPECT_DOUBLE_EQ(host.Variables().Float(73), altitude + 10.0);
    screen->Key(host::ViewerKey::kEnter);
    for (char c : std::string("321.5")) screen->Key(host::ViewerKey::kChar, c);
    screen->Key(host::ViewerKey::kEnter);
    EXPECT_DOUBLE_EQ(host.Variables().Float(73), 321.5);
    // Down the list to VOR1 (the eleventh), stepped in its BCD digits.
    for (int i = 0; i < 10; ++i) screen->Key(host::ViewerKey::kDown);
    screen->Key(host::ViewerKey::kRight);
    EXPECT_EQ(host.Variables().Raw32(24), 0x1135u);
    screen->Key(host::ViewerKey::kChar, 'q');
    EXPECT_TRUE(screen->QuitRequested());
}

TEST_F(Viewer, TheSideBarsButtonsWorkLikeTheKeys) {
    screen->Render();
    // Find the units button by trying the first row of buttons: clicking every
    // point of the side bar's second and third lines must flip the units once.
    const host::Canvas window = screen->Render();
    const int left = 150 * 2 + 8;
    bool flipped = false;
    for (int x = left; x < window.width && !flipped; x += 6) {
        screen->MouseDown(x, 6 + 2 * host::SidebarLineHeight(2) + 4);
        screen->Render();
        flipped = !model.UnitsMetres();
    }
    EXPECT_TRUE(flipped);
}

TEST_F(Viewer, ARecordedClickIsAScenarioLine) {
    screen->Key(host::ViewerKey::kChar, 'c');
    screen->MouseDown(80, 150);
    screen->MouseDown(2 * 140, 2 * 100);
    ASSERT_GE(output.size(), 2u);
    EXPECT_EQ(output[output.size() - 2], "click Zul_Gear_Handle 30 70  # panel 40, 75: area 2");
    EXPECT_EQ(output.back(), "click 140 100  # no gauge there");
    // The file holds the scenario as printed, from the session's start.
    std::ifstream in(folder_ / "clicks.txt");
    std::vector<std::string> written;
    for (std::string line; std::getline(in, line);) written.push_back(line);
    EXPECT_EQ(written, output);
    EXPECT_EQ(written.at(1), "model on");
    EXPECT_EQ(written.at(2), "panel panel.cfg");
}

// A panel of two windows, the second hidden until called up and naming a
// module that is not here.
class ViewerWindows : public Viewer {
protected:
    std::string PanelText() const override { return kPanel; }
    int Zoom() const override { return 1; }

    // Stamped two seconds later each time, so that the viewer sees the edit.
    void Write(const std::string& text) {
        const fs::path file = folder_ / "panel.cfg";
        const auto before = fs::exists(file) ? fs::last_write_time(file) : fs::file_time_type::clock::now();
        std::ofstream(file) << text;
        fs::last_write_time(file, before + std::chrono::seconds(2));
    }
    // Clicks along a line of the side bar until `done` holds; false when no button there does it.
    bool ClickAlongLine(int y, const std::function<bool()>& done) {
        const host::Canvas window = screen->Render();
        for (int x = 200 + 8; x < window.width; x += 3) {
            screen->MouseDown(x, y);
            screen->Render();
            if (done()) return true;
        }
        return false;
    }

    static constexpr const char* kPanel =
        "[Window Titles]\nWindow01=Overhead\n"
        "[Window00]\nsize_mm=200,160\nbackground_color=1,2,3\ngauge00=Gear!Zul_Gear_Handle, 10, 5, 65\n"
        "[Window01]\nsize_mm=120,100\nvisible=0\nbackground_color=4,5,6\ngauge00=Gear!Zul_Gear_Handle, 50, 0, 65\n"
        "gauge01=Overhead!Dome_Light, 0, 0, 40\n";
};

TEST_F(ViewerWindows, TabShowsEachWindowInTurnHiddenOnesTooAndClicksReachOnlyTheGaugesShown) {
    EXPECT_EQ(screen->ShownWindow().window->number, 0);
    EXPECT_EQ(screen->PanelPicture().width, 200);
    EXPECT_TRUE(Logged("placeholder: ")) << "the missing module is listed";
    // Window 1's gear lies at (50, 0); window 0 has nothing at (100, 100) but its own background.
    screen->MouseDown(100, 140);
    EXPECT_TRUE(host.Events().empty()) << "a click reached a gauge of a window not shown";
    screen->Key(host::ViewerKey::kTab);
    EXPECT_EQ(screen->ShownWindow().window->number, 1);
    EXPECT_EQ(screen->ShownWindow().window->title, "Overhead");
    const host::Canvas overhead = screen->PanelPicture();
    EXPECT_EQ(overhead.width, 120);
    EXPECT_EQ(overhead.At(119, 99), 0x040506u);
    EXPECT_NE(overhead.At(1, 1), 0x040506u) << "the placeholder stands at (0, 0)";
    EXPECT_EQ(screen->Render().At(150, 150), screen->Render().At(199, 159)) << "the room the smaller window leaves";
    screen->MouseDown(50 + 30, 70);
    ASSERT_EQ(host.Events().size(), 1u);
    EXPECT_EQ(screen->CursorAt(50 + 30, 70), 5);
    EXPECT_EQ(screen->CursorAt(150, 150), host::kArrowCursor) << "outside the window shown";
    screen->Key(host::ViewerKey::kTab, 0, true);
    EXPECT_EQ(screen->ShownWindow().window->number, 0);
    screen->Key(host::ViewerKey::kChar, 'w');
    EXPECT_EQ(screen->ShownWindow().window->number, 1);
}

TEST_F(ViewerWindows, TheLightsKeyAndTheFailureButtonsChangeWhatThePanelShows) {
    const host::Canvas day = screen->PanelPicture();
    screen->Key(host::ViewerKey::kChar, 'l');
    EXPECT_TRUE(host.Conditions().night);
    screen->Frame();
    EXPECT_EQ(screen->PanelPicture().At(199, 159), host::NightColour(day.At(199, 159)));
    screen->Key(host::ViewerKey::kChar, 'l');
    EXPECT_FALSE(host.Conditions().night);
    // The gear handle's icons list key 1: the line below the window's has a button for it.
    const int lights_line = 6 + 5 * host::SidebarLineHeight(1) + host::SidebarLineHeight(1) / 2;
    ASSERT_TRUE(ClickAlongLine(lights_line, [&] { return host.Conditions().failed.contains(1); })) << "no button fails key 1";
    EXPECT_TRUE(Logged("fail 1"));
    ASSERT_TRUE(ClickAlongLine(lights_line, [&] { return host.Conditions().failed.empty(); })) << "no button repairs key 1";
    EXPECT_TRUE(Logged("repair 1"));
}

TEST_F(ViewerWindows, AnEditedPanelFileIsShownAnewAndOneThatDoesNotReadKeepsThePanelAndSaysWhy) {
    const host::Canvas before = screen->Render();
    Write("[Window00]\nsize_mm=200,160\ngauge00=Gear!Zul_Gear_Handle, 10\n");
    screen->CheckFiles();
    screen->CheckFiles();
    EXPECT_TRUE(Logged("panel file not reloaded, the panel stays as it was: "));
    EXPECT_EQ(panel->Layout().windows.size(), 2u);
    const host::Canvas refused = screen->Render();
    EXPECT_NE(refused.At(2, 2), before.At(2, 2)) << "the message over the panel";
    EXPECT_EQ(refused.At(100, 150), before.At(100, 150)) << "the panel below it as it was";
    screen->Key(host::ViewerKey::kTab);
    Write("[Window00]\nsize_mm=150,150\nbackground_color=7,8,9\ngauge00=Gear!Zul_Gear_Handle, 80, 5, 65\n");
    screen->CheckFiles();
    screen->CheckFiles();
    EXPECT_TRUE(Logged("reloaded panel.cfg"));
    ASSERT_EQ(panel->Layout().windows.size(), 1u);
    EXPECT_EQ(screen->ShownWindow().window->number, 0) << "the window shown is one the file still has";
    const host::Canvas after = screen->Render();
    EXPECT_EQ(after.At(2, 2), 0x070809u);
    ASSERT_EQ(host.Placements().size(), 1u);
    EXPECT_EQ(host.Placements()[0]->at.x, 80);
}

TEST_F(Viewer, AFloodOfBadFeedLinesIsToldInAHandfulOfLinesAndCountedInFull) {
    host::LiveFeed feed(host::ParseFeedAddress("udp:0"));
    screen.reset();
    screen = std::make_unique<host::ViewerScreen>(host, *panel, clock, nullptr, &model, &feed, host::ViewerOptions{});
    screen->on_output = [this](const std::string& line) { output.push_back(line); };
    {
        testing_support::UdpSender sender(feed.Port());
        for (int i = 0; i < 2000; ++i) sender.Send("73=bad" + std::to_string(i) + "\n");
    }
    for (int frame = 0; frame < 100 && feed.Counts().malformed < 2000; ++frame) {
        screen->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(feed.Counts().malformed, 2000u);
    std::vector<std::string> told;
    for (const std::string& line : output)
        if (line.starts_with("feed: ")) told.push_back(line);
    ASSERT_EQ(told.size(), 8u);  // the first five, the 10th, the 100th, the 1000th
    EXPECT_EQ(told[0], "feed: malformed line 1: 'bad0' is not a number: \"73=bad0\" (1 so far)");
    EXPECT_EQ(told[5], "feed: malformed line 10: 'bad9' is not a number: \"73=bad9\" (10 so far)");
    EXPECT_EQ(told[7], "feed: malformed line 1000: 'bad999' is not a number: \"73=bad999\" (1000 so far)");
    screen.reset();
}

TEST(FramePacer, StepsAtTheClocksRateAndDropsWhatItCannotCatchUp) {
    host::VirtualClock clock(18.0);
    host::FramePacer pacer(clock, 5);
    EXPECT_EQ(pacer.Take(0.03), 0);
    EXPECT_EQ(pacer.Take(0.03), 1);  // 0.06 s: one frame of 1/18 s
    int frames = 0;
    for (int i = 0; i < 100; ++i) frames += pacer.Take(0.01);  // one second in small steps
    EXPECT_EQ(frames, 18);
    EXPECT_EQ(pacer.Take(10.0), 5);  // a long stall runs at most five frames
    EXPECT_EQ(pacer.Take(0.0), 0);   // and owes nothing afterwards
    EXPECT_EQ(pacer.FramesDue(), 24);
    clock.SetRate(36.0);  // the pacer keeps the clock's rate as it changes
    EXPECT_EQ(pacer.Take(0.5), 5);
    EXPECT_EQ(pacer.Take(0.1), 3);
}

TEST(VariableCatalogue, FrequenciesShowDecodedAndStepInTheirOwnDigits) {
    host::VariableStore variables;
    variables.SetRaw32(24, 0x1795);
    variables.SetRaw32(16, 0x0344);
    variables.Register("VOR1_FREQ", 111.3);
    const auto entries = host::CatalogueFor(variables);
    const auto find = [&](std::uint32_t token, const char* name = "") {
        for (const auto& entry : entries)
            if (entry.token == token && entry.name == name) return entry;
        ADD_FAILURE() << token << name;
        return entries.front();
    };
    EXPECT_EQ(host::FormatEntry(find(24), variables), "0x1795 = 117.95 MHz");
    host::StepEntry(find(24), variables, +1);
    EXPECT_EQ(variables.Raw32(24), 0x1795u);  // the top of the band
    host::StepEntry(find(24), variables, -1, 3);
    EXPECT_EQ(variables.Raw32(24), 0x1780u);
    EXPECT_TRUE(host::SetEntry(find(24), variables, "108.05"));
    EXPECT_EQ(variables.Raw32(24), 0x0805u);
    EXPECT_FALSE(host::SetEntry(find(24), variables, "one"));
    host::StepEntry(find(16), variables, +1, 10);
    EXPECT_EQ(host::FormatEntry(find(16), variables), "0x0354 = 354 kHz");
    host::StepEntry(find(0, "VOR1_FREQ"), variables, +1);
    EXPECT_DOUBLE_EQ(*variables.Named("VOR1_FREQ"), 111.35);
    EXPECT_EQ(host::FromBcd(host::ToBcd(1234)), 1234u);
}

}  // namespace
