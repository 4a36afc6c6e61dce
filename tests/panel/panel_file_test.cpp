// Panel files: what a window section gives, and how a bad line is named.
#include <gtest/gtest.h>

#include "host_error.h"
#include "panel_file.h"

namespace {

TEST(PanelFile, ReadsTheWindowTitleSizeColourAndGaugesInNumberOrder) {
    const auto panel = host::ParsePanelFile(
        "// aircraft panel\n"
        "[Window Titles]\n"
        "Window00=Main panel\n"
        "[Views]\n"
        "VIEW_FORWARD_WINDOWS=MAIN_PANEL\n"
        "[WINDOW00]\n"
        "SIZE_MM=420,152 ; pixels here\n"
        "background_color=38, 42, 46\n"
        "position=7\n"
        "gauge10=Qarv.Lumo.Lights!Qarv.Lumo.Lights, 213, 92, 199\n"
        "gauge00= Gear!Zul_Gear_Handle , 10 , -4\n"
        "gauge02=kivo-set, 222, 12, 90, 35\n",
        "panel.cfg", "folder");
    EXPECT_EQ(panel.window, "WINDOW00");
    EXPECT_EQ(panel.title, "Main panel");
    EXPECT_EQ(panel.width, 420);
    EXPECT_EQ(panel.height, 152);
    EXPECT_EQ(panel.background, 0x262A2Eu);
    ASSERT_EQ(panel.gauges.size(), 3u);
    EXPECT_EQ(panel.gauges[0].module, "Gear");
    EXPECT_EQ(panel.gauges[0].gauge, "Zul_Gear_Handle");
    EXPECT_EQ(panel.gauges[0].at.y, -4);
    EXPECT_EQ(panel.gauges[0].width, 0);
    EXPECT_EQ(panel.gauges[0].line, 11);
    EXPECT_EQ(panel.gauges[1].module, "kivo-set");
    EXPECT_EQ(panel.gauges[1].gauge, "");
    EXPECT_EQ(panel.gauges[1].width, 90);
    EXPECT_EQ(panel.gauges[1].height, 35);
    EXPECT_EQ(panel.gauges[2].number, 10);
    EXPECT_EQ(panel.gauges[2].module, "Qarv.Lumo.Lights");
    EXPECT_EQ(panel.gauges[2].width, 199);
}

TEST(PanelFile, AWidthAloneLeavesTheHeightToTheGauges) {
    const auto panel = host::ParsePanelFile("[Window00]\nsize_mm=640\ngauge00=Gear!Zul_Gear_Handle,0,0\n", "p.cfg", ".");
    EXPECT_EQ(panel.width, 640);
    EXPECT_EQ(panel.height, 0);
}

TEST(PanelFile, EachFaultNamesTheFileAndLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"[Window00]\ngauge00=Gear!Zul_Gear_Handle, 10\n", "p.cfg:2: gauge00: expected Module!Gauge, x, y[, width[, height]]"},
        {"[Window00]\ngauge00=Gear!Zul_Gear_Handle, 10, ten\n", "p.cfg:2: gauge00: y 'ten' is not a whole number"},
        {"[Window00]\ngauge00=Gear!Zul_Gear_Handle, 1, 2, 0\n", "p.cfg:2: gauge00: width '0' is not a whole number from 1"},
        {"[Window00]\ngauge00=!Zul_Gear_Handle, 1, 2\n", "p.cfg:2: gauge00: no module named before '!'"},
        {"[Window00]\ngauge00=Gear!, 1, 2\n", "p.cfg:2: gauge00: no gauge named after '!'"},
        {"[Window00]\ngauge00=Gear,1,2\ngauge00=Gear,3,4\n", "p.cfg:3: 'gauge00' is given twice"},
        {"[Window00]\ngaugeX=Gear,1,2\n", "p.cfg:2: 'gaugex': a gauge line is gaugeNN= with a number"},
        {"[Window00]\nguage00=Gear,1,2\n", "p.cfg:2: unknown key 'guage00' in [Window00]"},
        {"[Window00]\nfile=panel.bmp\n", "p.cfg:2: file= (a background bitmap) is not supported"},
        {"[Window00]\nsize_mm=1,2,3\n", "p.cfg:2: expected size_mm=WIDTH[,HEIGHT]"},
        {"[Window00]\nbackground_color=1,2\n", "p.cfg:2: expected background_color=RED,GREEN,BLUE"},
        {"[Window00]\nbackground_color=1,2,300\n", "p.cfg:2: blue '300' is not a whole number from 0 to 255"},
        {"[Window00]\njust words\n", "p.cfg:2: expected KEY=VALUE or [SECTION]"},
        {"[Window00\n", "p.cfg:1: a section name is written [NAME]"},
        {"[Window00]\ngauge00=Gear,1,2\n[Window01]\n", "p.cfg:3: a second window section [Window01]: this host shows one window, [Window00] from line 1"},
        {"[Window Titles]\nWindow00=Main\n", "p.cfg: no window section ([Window00]) with gauges"},
        {"[Window00]\nsize_mm=100\n", "p.cfg: [Window00] places no gauge"},
    };
    for (const auto& c : cases) {
        std::string message = "parsed without complaint";
        try {
            host::ParsePanelFile(c.text, "p.cfg", ".");
        } catch (const host::HostError& error) {
            message = error.what();
        }
        EXPECT_NE(message.find(c.message), std::string::npos) << c.text << "\n -> " << message;
    }
}

TEST(PanelFile, AMissingFileIsNamed) {
    try {
        host::ReadPanelFile("/nonexistent/panel.cfg");
        FAIL() << "read a file that is not there";
    } catch (const host::HostError& error) {
        EXPECT_STREQ(error.what(), "/nonexistent/panel.cfg: cannot open the panel file (No such file or directory)");
    }
}

}  // namespace
