// The viewer for real: gauge-host view on the default panel in a private X
// server, clicked through X events; what its window shows is read back from
// the server and compared, region by region, with the panel as the host draws
// it without a window. Screenshots land in the build folder (tests/viewer/screens).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "module_finder.h"
#include "module_paths.h"
#include "panel_loader.h"
#include "png_writer.h"
#include "renderer.h"
#include "sim_model.h"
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

class ViewerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        const auto xvfb = testing_support::FindXvfb();
        if (!xvfb) GTEST_SKIP() << "Xvfb is not installed, so the viewer cannot be tried in a window (tools/test installs it: apt-get install xvfb)";
        name_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        server_ = std::make_unique<XServer>(*xvfb);

        // The panel as the host draws it without a window, for comparison.
        model_.Start();
        finder_.AddFolder(GAUGE_MODULE_DIR);
        panel_ = host::ReadPanelFile(testing_support::SourcePath("panels/default/panel.cfg"));
        layout_ = host::PlacePanel(host_, panel_, finder_, {.window = {}, .allow_missing = true, .load_from = {}});
        host_.RunFrame();

        viewer_ = std::make_unique<Program>(
            std::vector<std::string>{GAUGE_HOST_PROGRAM, "view", testing_support::SourcePath("panels/default/panel.cfg").string(), "--zoom", "1"},
            std::vector<std::pair<std::string, std::string>>{{"DISPLAY", server_->Name()}, {"SDL_AUDIODRIVER", "dummy"}},
            fs::path(VIEWER_SCREEN_DIR) / (name_ + ".log"));
        window_ = server_->WaitForWindow("gauge-host view", 20.0);
        ASSERT_NE(window_, 0u) << "no viewer window appeared; its output:\n" << viewer_->Output();
    }

    void TearDown() override {
        if (viewer_) {
            EXPECT_EQ(viewer_->Stop(), 0) << "the viewer did not close cleanly; its output:\n" << viewer_->Output();
        }
    }

    host::GaugePlacement* Gauge(const char* name) { return host_.FindPlacement(name); }

    Region RegionOf(const host::GaugePlacement& placement) const {
        const gauge::PixelSize size = placement.DrawnSize();
        return {placement.at.x, placement.at.y, size.width, size.height};
    }

    host::Canvas Expected() const { return host::ComposePanel(host_.Placements(), layout_.windows.front().Scene(), host_.Conditions()); }

    // Waits until the window's `region` shows what `expected` shows there; returns the last screenshot.
    host::Canvas WaitFor(const host::Canvas& expected, const Region& region, const std::string& shot, int& differences) {
        host::Canvas screen;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        do {
            screen = server_->Screenshot(window_);
            differences = Differences(screen, expected, region);
            if (differences == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < until);
        host::WritePng(screen, fs::path(VIEWER_SCREEN_DIR) / (name_ + "-" + shot + ".png"));
        return screen;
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

}  // namespace
