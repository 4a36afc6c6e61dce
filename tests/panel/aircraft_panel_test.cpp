// A panel as an aircraft ships it (tests/aircraft/panel): every window at its
// picture's size, the picture showing through the gauges' transparent black
// and not through the frequency setter's face, gauge positions mapped from
// size_mm onto the picture, and a gauge of a module the project does not have
// as a placeholder. Then the window's picture itself: found as Windows finds
// files, refused saying why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bitmap_files.h"
#include "host_error.h"
#include "module_finder.h"
#include "module_paths.h"
#include "panel_loader.h"
#include "picture_scaler.h"
#include "renderer.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Reads panel files, places their windows on a host and compares the resulting layout and composed
// picture with what the panel file asks for. The first fixture works on the panel under
// tests/aircraft, reading it before each test and placing one window at a time; the second writes
// small panel files and bitmaps to a scratch folder. In both, the host and the parsed panel are
// fixture members, so a later load in the same test runs against the host the earlier one left.
// Pictures are compared only after a frame has run, since that is when the gauges draw.
host::ModuleFinder Finder() {
    host::ModuleFinder finder;
    finder.AddFolder(GAUGE_MODULE_DIR);
    return finder;
}

// The panel is only read in SetUp; nothing is on the host until a test calls Place. The window
// reference that Place returns points into layout_, which the next Place assigns anew, so a test
// must not keep using an older one.
class AircraftPanel : public ::testing::Test {
protected:
    void SetUp() override { panel_ = host::ReadPanelFile(testing_support::SourcePath("tests/aircraft/panel/panel.cfg")); }

    // The window placed alone on a fresh host, one frame drawn.
    const host::WindowLayout& Place(int window, bool allow_missing = false) {
        // If PlacePanel throws, layout_ keeps its old value and no frame runs, which is how the
        // tests of refused windows find the host empty.
        layout_ = host::PlacePanel(host_, panel_, Finder(), {.window = window, .allow_missing = allow_missing, .load = {}});
        // Set before the frame, because only this one frame is drawn and the gauges' pictures are
        // compared right after it.
        host_.Variables().SetFloat(335, 2.0);
        host_.RunFrame();
        // Only the window asked for is laid out, so it is entry 0 whatever its number: Place(2)
        // also reads windows.at(0).
        return layout_.windows.at(0);
    }
    const host::GaugePlacement& Gauge(const host::WindowLayout& window, std::size_t index) {
        const host::GaugePlacement* placement = window.gauges.at(index).placement;
        // A gauge that could not be placed has a null placement and a text in problem. Throwing
        // ends the test with that reason instead of dereferencing null.
        if (placement == nullptr) throw std::logic_error("gauge not placed: " + window.gauges.at(index).problem);
        return *placement;
    }

    host::PanelFile panel_;
    host::PanelHost host_{host::DrawGauge};
    host::PanelLayout layout_;
};

// The third window is not visible, yet it can be placed by number, as the placeholder test does.
// The warning is matched as a substring because the text around it is not under test.
TEST_F(AircraftPanel, ReadsItsThreeWindowsAndWarnsOfTheKeyItDoesNotKnow) {
    ASSERT_EQ(panel_.windows.size(), 3u);
    EXPECT_EQ(panel_.windows[0].Label(), "Window00 \"Main Panel\"");
    EXPECT_EQ(panel_.windows[1].Label(), "Window01 \"Radio Stack\"");
    EXPECT_FALSE(panel_.windows[2].Visible());
    ASSERT_EQ(panel_.warnings.size(), 1u);
    EXPECT_NE(panel_.warnings[0].find("panel.cfg:21: unknown key 'window_size_ratio' in [Window00]"), std::string::npos) << panel_.warnings[0];
}

// Where a gauge's own picture is clear the window's picture shows, exactly;
// elsewhere the gauge's pixel. The setter's face is opaque: none of it is clear.
TEST_F(AircraftPanel, TheMainWindowIsItsPictureWithTheGaugesOverItWhereTheyDraw) {
    const host::WindowLayout& window = Place(0);
    ASSERT_TRUE(window.picture);
    EXPECT_EQ(window.size.width, 276);
    EXPECT_EQ(window.size.height, 206);
    const host::Canvas shown = host::ComposePanel(host_.Placements(), window.Scene(), host_.Conditions());
    // The loops below read both canvases at the same coordinates, so unequal sizes must end the
    // test here.
    ASSERT_EQ(shown.width, window.picture->width);
    ASSERT_EQ(shown.height, window.picture->height);
    for (const std::size_t index : {1u, 2u}) {  // the radio altimeter and the light switches, drawn at their own size
        const host::GaugePlacement& gauge = Gauge(window, index);
        // Drawn at its own width, one gauge pixel is one panel pixel, so adding gauge.at to x and
        // y finds its place. A scaled gauge needs the other comparison, in the radio stack test.
        ASSERT_EQ(gauge.DrawnSize().width, gauge.picture.width) << gauge.name;
        int clear = 0;
        for (int y = 0; y < gauge.picture.height; ++y)
            for (int x = 0; x < gauge.picture.width; ++x) {
                const host::Rgb own = gauge.picture.At(x, y);
                const int px = gauge.at.x + x, py = gauge.at.y + y;
                // Adds 1 for a clear pixel and 0 otherwise.
                clear += host::IsClear(own);
                ASSERT_EQ(shown.At(px, py), host::IsClear(own) ? window.picture->At(px, py) : own) << gauge.name << " at " << x << ", " << y;
            }
        // Without this count, a gauge picture with no clear pixel would pass the loop and prove
        // nothing about the panel showing through. More than a third must be clear.
        EXPECT_GT(clear, gauge.picture.width * gauge.picture.height / 3) << gauge.name << ": the panel shows through";
    }
}

TEST_F(AircraftPanel, TheRadioStackMapsItsSizeMmOntoItsPictureAndKeepsTheSettersFaceOpaque) {
    const host::WindowLayout& window = Place(1);
    EXPECT_EQ(window.size.width, 300);   // the picture's size, not size_mm's 600 x 240
    EXPECT_EQ(window.size.height, 120);
    // 300 pixels of picture over 600 units of size_mm give 0.5 pixels a unit.
    EXPECT_DOUBLE_EQ(window.scale.x, 0.5);
    const host::GaugePlacement& setter = Gauge(window, 0);
    EXPECT_EQ(setter.at.x, 10);
    EXPECT_EQ(setter.at.y, 25);
    EXPECT_EQ(setter.DrawnSize().width, 180);
    EXPECT_EQ(setter.DrawnSize().height, 70);
    const host::GaugePlacement& altimeter = Gauge(window, 1);
    EXPECT_EQ(altimeter.at.x, 198);
    EXPECT_EQ(altimeter.at.y, 12);
    EXPECT_EQ(altimeter.DrawnSize().width, 96);

    const host::Canvas shown = host::ComposePanel(host_.Placements(), window.Scene(), host_.Conditions());
    // The setter covers x 10 to 189 and the altimeter starts at 198, so no other gauge checked
    // here lies over these pixels. They must equal the setter's own picture one for one, and none
    // may be clear.
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 180; ++x) {
            ASSERT_FALSE(host::IsClear(setter.picture.At(x, y))) << x << ", " << y;
            ASSERT_EQ(shown.At(10 + x, 25 + y), setter.picture.At(x, y)) << x << ", " << y;
        }
    // The altimeter at three quarters: where it covers nothing the picture shows exactly, and nowhere is darker black than both.
    const host::ScaledPicture scaled = host::ScalePicture(altimeter.picture, 96, 96);
    int through = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            // A partly covered pixel takes some of the gauge's colour and has no exact value to
            // compare with, so only pixels with no cover at all are checked.
            if (scaled.Cover(x, y) > 0.0) continue;
            ++through;
            ASSERT_EQ(shown.At(198 + x, 12 + y), window.picture->At(198 + x, 12 + y)) << x << ", " << y;
        }
    // At least 4609 of the 9216 pixels must be uncovered, so the loop cannot pass by skipping
    // nearly everything.
    EXPECT_GT(through, 96 * 96 / 2);
}

// The same window is placed twice on one host: first strictly, which throws, then with
// allow_missing, which puts a placeholder in the gauge's place.
TEST_F(AircraftPanel, AGaugeOfAModuleWeDoNotHaveStopsTheWindowOrShowsAsAPlaceholder) {
    try {
        Place(2);
        FAIL() << "placed a window naming a module that is not there";
    } catch (const host::PanelPartMissing& missing) {
        EXPECT_NE(std::string(missing.what()).find("panel.cfg:48: gauge00: module NavAids.gau not found"), std::string::npos) << missing.what();
        // The command that loaded it tells how it would show the window without it.
        EXPECT_FALSE(missing.picture);
        EXPECT_EQ(host::WithoutMissingPart(missing, "--allow-missing"), std::string(missing.what()) + "; --allow-missing draws such a gauge as a placeholder");
    }
    // The window's other gauge could be loaded, yet the refused placement must leave nothing of it
    // behind; the second Place relies on starting from an empty host.
    EXPECT_TRUE(host_.Placements().empty());
    const host::WindowLayout& window = Place(2, true);
    ASSERT_TRUE(window.picture) << "the 8-bit picture";
    EXPECT_EQ(window.size.width, 172);
    ASSERT_EQ(layout_.Missing().size(), 1u);
    // A placeholder keeps the position and size of the gauge it stands for, and its label is the
    // Module!Gauge text, so the user sees which one is absent.
    const std::vector<host::Placeholder> placeholders = window.Placeholders();
    ASSERT_EQ(placeholders.size(), 1u);
    EXPECT_EQ(placeholders[0].label, "NavAids!Course_Card");
    EXPECT_EQ(placeholders[0].at.x, 8);
    EXPECT_EQ(placeholders[0].size.width, 100);
    EXPECT_EQ(placeholders[0].size.height, 74);
    // One missing module must not take its neighbour along: the second gauge is still a real
    // placement.
    ASSERT_NE(window.gauges[1].placement, nullptr);
    EXPECT_EQ(window.gauges[1].placement->DrawnSize().height, 69);
}

TEST_F(AircraftPanel, AWindowThatIsNotThereIsNamed) {
    try {
        Place(5);
        FAIL() << "placed window 5";
    } catch (const host::HostError& error) {
        // The message lists the windows there are, so a wrong number can be put right without
        // opening the file.
        EXPECT_NE(std::string(error.what()).find("has no window 5 (its windows: 0, 1, 2)"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(host_.Placements().empty());
}

// Each test makes its own panel.cfg and pictures. The pictures go in the same scratch folder,
// since file= is looked up from there.
class WindowPicture : public ::testing::Test {
protected:
    fs::path Write(const std::string& text) {
        const auto path = folder_ / "panel.cfg";
        // The unnamed stream is destroyed at the end of the statement, which closes the file, so
        // the whole text is on disk before it is read. Each call replaces the previous panel.cfg.
        std::ofstream(path) << text;
        return path;
    }
    host::PanelLayout Load(const std::string& text, bool allow_missing = false) {
        panel_ = host::ReadPanelFile(Write(text));
        return host::PlacePanel(host_, panel_, Finder(), {.window = {}, .allow_missing = allow_missing, .load = {}});
    }

    testing_support::ScratchFolder folder_{"window-picture"};
    host::PanelFile panel_;
    host::PanelHost host_{host::DrawGauge};
};

// A Windows path in any case finds the file; size_mm's width alone scales both ways.
TEST_F(WindowPicture, IsFoundAsWindowsFindsItAndGaugesMapOntoIt) {
    fs::create_directories(folder_ / "Pictures");
    testing_support::WriteBytes(folder_ / "Pictures" / "main.bmp", testing_support::BitmapFile24(200, 100, std::vector<host::Rgb>(200 * 100, 0x203040)));
    // The picture is 200 wide and size_mm 400, so the scale is 0.5 both ways: position 20, 40
    // becomes 10, 20 and width 130 becomes 65.
    const host::PanelLayout layout = Load("[Window00]\nfile=pictures\\MAIN.Bmp\nsize_mm=400\ngauge00=Gear!Zul_Gear_Handle, 20, 40, 130\n");
    const host::WindowLayout& window = layout.windows.at(0);
    ASSERT_TRUE(window.picture);
    // The path kept is the name on disk, not the spelling in the panel file.
    EXPECT_EQ(window.picture_file, folder_ / "Pictures" / "main.bmp");
    EXPECT_EQ(window.size.width, 200);
    EXPECT_EQ(window.size.height, 100);
    EXPECT_DOUBLE_EQ(window.scale.y, 0.5);
    const host::GaugePlacement& gear = *window.gauges.at(0).placement;
    EXPECT_EQ(gear.at.x, 10);
    EXPECT_EQ(gear.at.y, 20);
    EXPECT_EQ(gear.DrawnSize().width, 65);   // 130 units at half a pixel each: the picture's own size
    EXPECT_EQ(gear.DrawnSize().height, 149);
}

TEST_F(WindowPicture, ThatCannotBeShownStopsTheLoadSayingWhyOrLeavesTheWindowWithout) {
    std::vector<unsigned char> deep = testing_support::BitmapFile24(4, 4, std::vector<host::Rgb>(16, 0x808080));
    // Offset 28 is the low byte of the bits-per-pixel field: 14 bytes of file header plus 14 into
    // the info header. The rest stays a valid 24-bit file, so only the depth can be the reason for
    // refusal.
    deep[28] = 32;
    testing_support::WriteBytes(folder_ / "deep.bmp", deep);
    // Each message is a part of the full text. The second stops before the path, which changes
    // with the scratch folder.
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"deep.bmp", "panel.cfg:2: file=deep.bmp: deep.bmp bitmap has 32 bits per pixel, not 8 (palettised) or 24"},
        {"absent.bmp", "panel.cfg:2: file=absent.bmp: no such picture (looked for "},
    };
    for (const auto& c : cases) {
        // The file key is on the second line, hence panel.cfg:2 in both messages. There are no
        // gauges, so one case leaves no placements on host_ for the next.
        const std::string text = std::string("[Window00]\nfile=") + c.file + "\nsize_mm=90,60\nbackground_color=1,2,3\n";
        try {
            Load(text);
            // Records the failure without leaving the test, so the lenient load and the other case
            // still run.
            ADD_FAILURE() << c.file << ": loaded";
        } catch (const host::PanelPartMissing& missing) {
            EXPECT_NE(std::string(missing.what()).find(c.message), std::string::npos) << missing.what();
            EXPECT_TRUE(missing.picture) << c.file;
            EXPECT_EQ(host::WithoutMissingPart(missing, "--allow-missing"), std::string(missing.what()) + "; --allow-missing draws the window without it");
        }
        const host::PanelLayout layout = Load(text, true);
        const host::WindowLayout& window = layout.windows.at(0);
        EXPECT_FALSE(window.picture) << c.file;
        // The text that was thrown in the strict load is kept with the window in the lenient one.
        EXPECT_NE(window.picture_problem.find(c.message), std::string::npos) << window.picture_problem;
        EXPECT_EQ(window.size.width, 90) << "size_mm stands in for the picture";
        // With no picture the window is filled with background_color: 1,2,3 is 0x010203.
        EXPECT_EQ(host::ComposePanel(host_.Placements(), window.Scene()).At(5, 5), 0x010203u);
    }
}

}  // namespace
