// A viewer's screen on the default panel (or a panel given), with everything
// it runs on and no window: the tests drive it through its input as the
// window would.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "live_panel.h"
#include "module_finder.h"
#include "module_paths.h"
#include "panel_file.h"
#include "renderer.h"
#include "sim_model.h"
#include "viewer_screen.h"
#include "virtual_clock.h"

namespace testing_support {

namespace fs = std::filesystem;

// Whether two pictures are the same, or how many pixels differ and the first that does.
inline ::testing::AssertionResult SamePicture(const host::Canvas& shown, const host::Canvas& wanted) {
    if (shown.width != wanted.width || shown.height != wanted.height)
        return ::testing::AssertionFailure() << shown.width << " x " << shown.height << " for " << wanted.width << " x " << wanted.height;
    int different = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < wanted.height; ++y)
        for (int x = 0; x < wanted.width; ++x)
            if (shown.At(x, y) != wanted.At(x, y) && different++ == 0) first_x = x, first_y = y;
    if (different == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << different << " pixels differ, the first at " << first_x << ", " << first_y << ": " << std::hex
                                         << shown.At(first_x, first_y) << " for " << wanted.At(first_x, first_y);
}

// A viewer on the default panel, with everything it runs on.
struct Session {
    explicit Session(const fs::path& record_file, host::PanelFile panel_file = host::ReadPanelFile(SourcePath("panels/default/panel.cfg")),
                     int zoom = 2) {
        Open(record_file, std::move(panel_file), zoom);
    }
    // Nothing opened yet: a fixture opens it once it knows its panel.
    struct Unopened {
        explicit constexpr Unopened(int) {}  // never made from a bare {}, which names the record file
    };
    explicit Session(Unopened) {}
    void Open(const fs::path& record_file, host::PanelFile panel_file, int zoom) {
        finder.AddFolder(GAUGE_MODULE_DIR);
        model.Start();
        panel = std::make_unique<host::LivePanel>(host, std::move(panel_file), finder);
        panel->Load();
        screen = std::make_unique<host::ViewerScreen>(host, *panel, clock, nullptr, &model, nullptr,
                                                      host::ViewerOptions{.zoom = zoom, .record_file = record_file});
        screen->on_output = [this](const std::string& line) { output.push_back(line); };
        screen->Frame();
    }
    ~Session() { screen.reset(); }

    host::GaugePlacement& Gauge(const char* name) { return *host.FindPlacement(name); }
    // The window point at the middle of the window pixels that show a gauge point.
    gauge::PixelPoint WindowPoint(const host::GaugePlacement& placement, int gauge_x, int gauge_y) const {
        const gauge::PixelPoint at = placement.GaugeToPanel(gauge_x, gauge_y);
        const host::Rect pixels = screen->Layout().panel.WindowRect({at.x, at.y, 1, 1});
        return {pixels.x + pixels.width / 2, pixels.y + pixels.height / 2};
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) screen->Frame();
    }
    void Type(const std::string& text) {
        screen->Key(host::ViewerKey::kEnter);
        for (const char c : text) screen->Key(host::ViewerKey::kChar, c);
        screen->Key(host::ViewerKey::kEnter);
    }
    // Picks the variable of that label in the side bar by the keys.
    void SelectVariable(const std::string& label) {
        const auto catalogue = host::CatalogueFor(host.Variables());
        const auto at = std::find_if(catalogue.begin(), catalogue.end(), [&](const host::CatalogueEntry& entry) { return entry.label == label; });
        ASSERT_NE(at, catalogue.end()) << label;
        screen->Key(host::ViewerKey::kChar, 'v');  // off and on: the list is shown anew from its top
        screen->Key(host::ViewerKey::kChar, 'v');
        screen->Render();
        for (int i = 0; i < static_cast<int>(catalogue.size()); ++i) screen->Key(host::ViewerKey::kUp);  // back round to the same row
        const int index = static_cast<int>(at - catalogue.begin());
        for (int i = 0; i < index; ++i) screen->Key(host::ViewerKey::kDown);
    }
    // Clicks the middle of the last side bar button drawn whose text begins so, as the pointer would.
    bool ClickButton(const std::string& start) {
        screen->Render();
        const auto& buttons = screen->Buttons();
        const auto button = std::find_if(buttons.rbegin(), buttons.rend(), [&](const host::SidebarButton& b) { return b.label.starts_with(start); });
        if (button == buttons.rend()) return false;
        screen->MouseDown(button->rect.x + button->rect.width / 2, button->rect.y + button->rect.height / 2);
        return true;
    }
    bool Logged(const std::string& text) const {
        const auto lines = screen->LogLines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    host::ModuleFinder finder;
    host::VirtualClock clock;
    host::PanelHost host{host::DrawGauge};
    host::SimModel model{host};
    std::unique_ptr<host::LivePanel> panel;
    std::unique_ptr<host::ViewerScreen> screen;
    std::vector<std::string> output;
};

}  // namespace testing_support
