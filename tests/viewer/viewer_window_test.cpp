// The viewer for real: gauge-host view in a private X server, clicked and
// typed at through X events; what its window shows is read back from the
// server and compared, region by region, with the panel as the host draws it
// without a window: the default panel, a module opened alone, the inspector
// over a needle and a drum, and a session recorded in the window and replayed
// by gauge-host run. Screenshots land in the build folder (tests/viewer/screens).
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>

#include "area_outlines.h"
#include "element_inspector.h"

#include "module_finder.h"
#include "module_paths.h"
#include "panel_loader.h"
#include "png_writer.h"
#include "renderer.h"
#include "sidebar_writer.h"
#include "sim_model.h"
#include "viewer_layout.h"
#include "x_session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Program;
using testing_support::XServer;

struct Region {
    int x = 0, y = 0, width = 0, height = 0;
};

// Pixels of `region` where the window and the expected panel differ.
int Differences(const host::Canvas& window, const host::Canvas& expected, const Region& region) {
    int different = 0;
    for (int y = region.y; y < region.y + region.height; ++y)
        for (int x = region.x; x < region.x + region.width; ++x)
            if (!window.Inside(x, y) || window.At(x, y) != expected.At(x, y)) ++different;
    return different;
}

// A private X server, and the viewer opened on it with the arguments a test gives.
class XViewer : public ::testing::Test {
protected:
    void SetUp() override {
        const auto xvfb = testing_support::FindXvfb();
        if (!xvfb) GTEST_SKIP() << "Xvfb is not installed, so the viewer cannot be tried in a window (tools/test installs it: apt-get install xvfb)";
        name_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        server_ = std::make_unique<XServer>(*xvfb);
        finder_.AddFolder(GAUGE_MODULE_DIR);
    }

    void TearDown() override {
        if (viewer_) {
            EXPECT_EQ(viewer_->Stop(), 0) << "the viewer did not close cleanly; its output:\n" << viewer_->Output();
        }
    }

    // Opens `gauge-host view ARGS...` and waits for its window.
    void Open(const std::vector<std::string>& args) {
        std::vector<std::string> command{GAUGE_HOST_PROGRAM, "view"};
        command.insert(command.end(), args.begin(), args.end());
        viewer_ = std::make_unique<Program>(command, std::vector<std::pair<std::string, std::string>>{{"DISPLAY", server_->Name()}, {"SDL_AUDIODRIVER", "dummy"}},
                                            fs::path(VIEWER_SCREEN_DIR) / (name_ + ".log"));
        window_ = server_->WaitForWindow("gauge-host view", 20.0);
        ASSERT_NE(window_, 0u) << "no viewer window appeared; its output:\n" << viewer_->Output();
    }

    // Places the default panel on the test's own host, as the viewer does.
    void PlaceDefaultPanel() {
        panel_ = host::ReadPanelFile(DefaultPanel());
        layout_ = host::PlacePanel(host_, panel_, finder_, {.window = {}, .allow_missing = true, .load = {}});
        host_.RunFrame();
    }
    static std::string DefaultPanel() { return testing_support::SourcePath("panels/default/panel.cfg").string(); }

    // Waits up to `seconds` until the viewer's output holds `text`.
    bool WaitForOutput(const std::string& text, double seconds = 8) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (viewer_->Output().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    host::GaugePlacement* Gauge(const char* name) { return host_.FindPlacement(name); }

    Region RegionOf(const host::GaugePlacement& placement) const {
        const gauge::PixelSize size = placement.DrawnSize();
        return {placement.at.x, placement.at.y, size.width, size.height};
    }

    host::Canvas Expected() const { return host::ComposePanel(host_.Placements(), layout_.windows.front().Scene(), host_.Conditions()); }

    // Screenshots the window until `count` finds no pixel of it wrong, or eight seconds
    // have passed; `differences` is the last count. Returns the last screenshot, kept as `shot`.
    host::Canvas WaitUntilRight(const std::function<int(const host::Canvas&)>& count, const std::string& shot, int& differences) {
        host::Canvas screen;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        do {
            screen = server_->Screenshot(window_);
            differences = count(screen);
            if (differences == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < until);
        Shot(screen, shot);
        return screen;
    }
    // Waits until the window's `region` shows what `expected` shows there.
    host::Canvas WaitFor(const host::Canvas& expected, const Region& region, const std::string& shot, int& differences) {
        return WaitUntilRight([&](const host::Canvas& screen) { return Differences(screen, expected, region); }, shot, differences);
    }

    void Shot(const host::Canvas& screen, const std::string& shot) const {
        host::WritePng(screen, fs::path(VIEWER_SCREEN_DIR) / (name_ + "-" + shot + ".png"));
    }

    std::string name_;
    std::unique_ptr<XServer> server_;
    std::unique_ptr<Program> viewer_;
    Window window_ = 0;
    host::PanelHost host_{host::DrawGauge};
    host::SimModel model_{host_};
    host::ModuleFinder finder_;
    host::PanelFile panel_;
    host::PanelLayout layout_;
};

// The default panel at one window pixel a panel pixel, with the model flying.
class ViewerWindow : public XViewer {
protected:
    void SetUp() override {
        XViewer::SetUp();
        if (IsSkipped()) return;
        model_.Start();
        PlaceDefaultPanel();
        Open({DefaultPanel(), "--zoom", "1"});
    }
};

TEST_F(ViewerWindow, TheWindowShowsThePanelAndAClickOnTheHandleSwapsItsPicture) {
    host::GaugePlacement* gear = Gauge("Zul_Gear_Handle");
    ASSERT_NE(gear, nullptr);
    const Region handle = RegionOf(*gear);
    int differences = 0;
    const host::Canvas before = WaitFor(Expected(), handle, "before", differences);
    ASSERT_EQ(differences, 0) << "the window does not show the gear handle as the host draws it";
    // The panel's own picture shows between the gauges.
    EXPECT_EQ(before.At(2, 2), Expected().At(2, 2));

    const gauge::PixelPoint click = gear->GaugeToPanel(32, 70);
    server_->Click(window_, click.x, click.y);
    host_.Click(click.x, click.y);
    host_.RunFrame();
    const host::Canvas after = WaitFor(Expected(), handle, "after-gear", differences);
    EXPECT_EQ(differences, 0) << "the handle did not change to the down picture";
    // And the change is real: the handle's region now differs from before.
    EXPECT_GT(Differences(after, before, handle), 100);
    EXPECT_NE(viewer_->Output().find("view "), std::string::npos);
}

TEST_F(ViewerWindow, AClickOnASwitchTurnsItsLeverOverThroughTheModel) {
    host::GaugePlacement* lights = Gauge("Qarv.Lumo.Lights");
    if (lights == nullptr) GTEST_SKIP() << "the light switch module is not built here";
    const Region strip = RegionOf(*lights);
    int differences = 0;
    const host::Canvas before = WaitFor(Expected(), strip, "before-switch", differences);
    ASSERT_EQ(differences, 0) << "the window does not show the light switches as the host draws them";

    // Switch 1's area: (10, 4), 30 x 44 in the gauge.
    const gauge::PixelPoint click = lights->GaugeToPanel(25, 26);
    server_->Click(window_, click.x, click.y);
    host_.Click(click.x, click.y);
    EXPECT_EQ(host_.Variables().Float(10), 1.0);  // the model turned light 1 on
    host_.RunFrame();
    const host::Canvas after = WaitFor(Expected(), strip, "after-switch", differences);
    EXPECT_EQ(differences, 0) << "switch 1 did not turn over";
    EXPECT_GT(Differences(after, before, strip), 50);
}

TEST_F(ViewerWindow, ThePointerTakesTheCursorEachAreaAsksFor) {
    host::GaugePlacement* gear = Gauge("Zul_Gear_Handle");
    ASSERT_NE(gear, nullptr);
    int width = 0, height = 0;
    using Picture = std::vector<unsigned long>;
    // Moves the pointer and waits (up to five seconds) until the cursor is `wanted`,
    // or until it is other than every picture of `not_any`; returns the cursor then.
    const auto over = [&](gauge::PixelPoint at, const Picture* wanted, std::vector<const Picture*> not_any) {
        server_->MovePointer(window_, at.x, at.y);
        Picture now;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        do {
            now = server_->CursorImage(width, height);
            const bool other = std::all_of(not_any.begin(), not_any.end(), [&](const Picture* p) { return now != *p; });
            if (wanted ? now == *wanted : other) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < until);
        return now;
    };
    server_->MovePointer(window_, 2, 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Picture arrow = server_->CursorImage(width, height);
    ASSERT_FALSE(arrow.empty());
    const Picture toggle = over(gear->GaugeToPanel(32, 70), nullptr, {&arrow});  // cursor 5
    EXPECT_NE(toggle, arrow) << "over the gear handle's area the pointer is still the plain arrow";
    EXPECT_EQ(over({3, 3}, &arrow, {}), arrow) << "back over the panel, the pointer is the plain arrow again";
    if (host::GaugePlacement* ralt = Gauge("Qarv.Lumo.Ralt")) {
        const Picture lower = over(ralt->GaugeToPanel(12, 110), nullptr, {&arrow, &toggle});  // cursor 2
        const Picture raise = over(ralt->GaugeToPanel(24, 110), nullptr, {&arrow, &toggle, &lower});  // cursor 1
        EXPECT_NE(lower, arrow);
        EXPECT_NE(lower, toggle);
        EXPECT_NE(raise, arrow);
        EXPECT_NE(raise, lower);
        EXPECT_NE(raise, toggle);
    }
}

// A module given to view is its first gauge alone, zoomed as large as the
// side bar's height lets it, every gauge pixel a square of window pixels.
TEST_F(XViewer, AModuleOpensAsItsGaugeAloneZoomedToFillTheWindow) {
    const fs::path module = testing_support::ModulePath("Gear.gau");
    host::PlacePanel(host_, host::GaugeAlonePanel(module), finder_, {.window = {}, .allow_missing = false, .load = {}});
    host_.RunFrame();
    const host::Canvas alone = host::GaugeAlone(*Gauge("Zul_Gear_Handle"));
    Open({module.string()});
    ASSERT_TRUE(WaitForOutput("1 of 1 gauges placed")) << viewer_->Output();
    const auto layout_of = [&](const host::Canvas& screen) {
        return host::LayOutViewer({screen.width, screen.height}, {alone.width, alone.height}, host::SidebarWidth(2));
    };
    // The window pixel at the middle of each gauge pixel's square shows that gauge pixel.
    const auto differences = [&](const host::Canvas& screen) {
        const host::ViewerLayout layout = layout_of(screen);
        int different = 0;
        for (int y = 0; y < alone.height; ++y)
            for (int x = 0; x < alone.width; ++x) {
                const host::Rect pixel = layout.panel.WindowRect({x, y, 1, 1});
                if (!screen.Inside(pixel.x + pixel.width / 2, pixel.y + pixel.height / 2) ||
                    screen.At(pixel.x + pixel.width / 2, pixel.y + pixel.height / 2) != alone.At(x, y))
                    ++different;
            }
        return different;
    };
    int different = 0;
    const host::Canvas screen = WaitUntilRight(differences, "module", different);
    EXPECT_EQ(different, 0) << "the window does not show the gear handle alone as the host draws it";
    EXPECT_GE(layout_of(screen).panel.Zoom(), 4.0) << "the gauge is not zoomed to fill the window";
}

// With i, a click on the panel holds the element under the pointer: the
// viewer names it as check does and boxes it on the panel.
TEST_F(XViewer, TheInspectorNamesTheNeedleAndTheDrumUnderThePointerAndBoxesThem) {
    // Without the model nothing moves, so the needle stands where the test's own host draws it.
    PlaceDefaultPanel();
    for (int i = 0; i < 18; ++i) host_.RunFrame();
    Open({DefaultPanel(), "--zoom", "1", "--no-model"});
    const host::GaugePlacement& ralt = *Gauge("Qarv.Lumo.Ralt");
    const host::GaugePlacement& radios = *Gauge("KIVO_SET");
    int differences = 0;
    WaitFor(Expected(), RegionOf(ralt), "before-inspect", differences);
    ASSERT_EQ(differences, 0) << "the window does not show the radio altimeter as the host draws it";
    // A panel point where the element is drawn and no element over it.
    const auto point_of = [&](const host::GaugePlacement& gauge, const std::string& path) -> std::optional<host::InspectedElement> {
        for (int y = 0; y < gauge.picture.height; ++y)
            for (int x = 0; x < gauge.picture.width; ++x) {
                const gauge::PixelPoint at = gauge.GaugeToPanel(x, y);
                const auto inspected = host::InspectAt(host_, at.x, at.y);
                if (inspected && inspected->gauge == gauge.name && inspected->by_pixels && gauge.elements[inspected->index].path == path) return inspected;
            }
        return std::nullopt;
    };
    server_->PressKey(window_, XK_i);
    const struct {
        const host::GaugePlacement& gauge;
        std::string path;
    } elements[] = {{ralt, "background > height needle"}, {radios, "background > VOR1 units drum"}};
    for (const auto& element : elements) {
        const auto inspected = point_of(element.gauge, element.path);
        ASSERT_TRUE(inspected) << element.path;
        const gauge::PixelPoint at = element.gauge.GaugeToPanel(inspected->point.x, inspected->point.y);
        server_->Click(window_, at.x, at.y);
        EXPECT_TRUE(WaitForOutput("inspect " + element.gauge.name + ": " + element.path)) << viewer_->Output();
        // The element's box is outlined on the panel.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const host::Canvas screen = server_->Screenshot(window_);
        Shot(screen, element.gauge.name);
        const host::Rect box = host::ElementBox(element.gauge, inspected->index, {});
        const host::Rect region = host::AreaOnPanel(element.gauge, {box.x, box.y, box.width, box.height});
        int boxed = 0;
        for (int y = region.y - 1; y <= region.y + region.height; ++y)
            for (int x = region.x - 1; x <= region.x + region.width; ++x)
                if (screen.Inside(x, y) && screen.At(x, y) == 0xFF40C0) ++boxed;
        EXPECT_GT(boxed, 8) << element.path << ": no box around it";
    }
}

// What a user does in the window, recorded with --record, replays green with gauge-host run.
TEST_F(XViewer, ASessionRecordedInTheWindowReplaysGreen) {
    const fs::path file = fs::path(VIEWER_SCREEN_DIR) / (name_ + ".txt");
    fs::remove(file);
    model_.Start();
    PlaceDefaultPanel();
    Open({DefaultPanel(), "--zoom", "1", "--record", file.string()});
    ASSERT_TRUE(WaitForOutput("recording the session into")) << viewer_->Output();
    const gauge::PixelPoint handle = Gauge("Zul_Gear_Handle")->GaugeToPanel(32, 70);
    server_->Click(window_, handle.x, handle.y);
    ASSERT_TRUE(WaitForOutput("click Zul_Gear_Handle")) << viewer_->Output();
    server_->PressKey(window_, XK_l);
    server_->PressKey(window_, XK_i);
    server_->MovePointer(window_, 2, 2);  // away and back, so that the window hears the pointer come over the handle
    server_->MovePointer(window_, handle.x, handle.y);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    server_->PressKey(window_, XK_x);
    ASSERT_TRUE(WaitForOutput("expect value Zul_Gear_Handle ")) << viewer_->Output();
    server_->PressKey(window_, XK_q);
    EXPECT_EQ(viewer_->Wait(10), 0) << "q did not close the viewer; its output:\n" << viewer_->Output();
    viewer_.reset();

    const fs::path replay_log = fs::path(VIEWER_SCREEN_DIR) / (name_ + "-replay.log");
    const std::string command = std::string(GAUGE_HOST_PROGRAM) + " run '" + file.string() + "' --module-dir '" + GAUGE_MODULE_DIR + "' > '" +
                                replay_log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream log(replay_log);
    const std::string replayed{std::istreambuf_iterator<char>(log), {}};
    EXPECT_EQ(status, 0) << replayed;
    EXPECT_NE(replayed.find("lights night"), std::string::npos) << replayed;
}

}  // namespace
