// Panel files as aircraft ship them: every window with what it says, what the
// simulator passes over (a warning naming the line), and what cannot mean
// anything (an error naming the line).
#include <gtest/gtest.h>

#include "host_error.h"
#include "panel_file.h"

namespace {

// Written the way a Windows editor leaves it: a byte-order mark, CRLF, tabs,
// odd spacing and case, comments of both kinds, sections this host does not read.
const char* const kShipped =
    "\xEF\xBB\xBF// aircraft panel\r\n"
    "[Window Titles]\r\n"
    "Window00=Main panel\r\n"
    "window01 = Radio stack\r\n"
    "\r\n"
    "[VIEWS]\r\n"
    "VIEW_FORWARD_WINDOWS=MAIN_PANEL,RADIO\r\n"
    "\r\n"
    "[WINDOW00]\r\n"
    "FILE=Panel.bmp\r\n"
    "SIZE_MM=420,152 ; pixels here\r\n"
    "position=7\r\n"
    "Visible=1\r\n"
    "ident=MAIN_PANEL\r\n"
    "gauge10=Qarv.Lumo.Lights!Qarv.Lumo.Lights,\t213, 92, 199,\r\n"
    "gauge00= Gear!Zul_Gear_Handle , 10 , -4\r\n"
    "\tgauge02\t=kivo-set, 222, 12, 90, 35, 1 // a parameter of a later simulator\r\n"
    "gauge03=Qarv.Lumo.Ralt!Qarv.Lumo.Ralt, 78, 12, , 100\r\n"
    "\r\n"
    "[Window01]\r\n"
    "background_color=38, 42, 46\r\n"
    "size_mm=200\r\n"
    "visible=0\r\n"
    "zorder=3\r\n"
    "\r\n"
    "[Default View]\r\n"
    "X=0\r\n"
    "[Color]\r\n"
    "Day=255,255,255\r\n";

// Section names and keys match in any case here, and the expected line numbers count from 1 with
// comments and blank lines included, so adding or removing a line of kShipped shifts picture_line
// and gear.line.
TEST(PanelFile, ReadsEveryWindowWithItsTitlePictureSizeSettingsAndGaugesInNumberOrder) {
    const auto panel = host::ParsePanelFile(kShipped, "panel.cfg", "folder");
    // front() is evaluated only when the check fails, which is when there is a warning to print;
    // with an empty list the streamed part never runs.
    EXPECT_TRUE(panel.warnings.empty()) << panel.warnings.front();
    // An ASSERT rather than an EXPECT, because the lines below index both windows and a short list
    // would be read past its end.
    ASSERT_EQ(panel.windows.size(), 2u);
    const host::PanelWindow& main = panel.windows[0];
    EXPECT_EQ(main.number, 0);
    // The section name stays as the file writes it, capitals included, while the title is found
    // under "Window00" in another case.
    EXPECT_EQ(main.section, "WINDOW00");
    EXPECT_EQ(main.title, "Main panel");
    EXPECT_EQ(main.picture, "Panel.bmp");
    EXPECT_EQ(main.picture_line, 10);
    EXPECT_EQ(main.width, 420);
    EXPECT_EQ(main.height, 152);
    EXPECT_TRUE(main.Visible());
    // Setting gives a pointer that may be null for an absent key, so it is checked before the next
    // line follows it.
    ASSERT_NE(main.Setting("ident"), nullptr);
    EXPECT_EQ(main.Setting("ident")->value, "MAIN_PANEL");
    // Keys come out in lower case and values as written, in file order. The remark after ';' on
    // the size line is gone, and the gauge lines are left to the gauges list.
    EXPECT_EQ(main.SettingsText(), "file=Panel.bmp size_mm=420,152 position=7 visible=1 ident=MAIN_PANEL");
    EXPECT_EQ(main.Label(), "WINDOW00 \"Main panel\"");

    // The file gives the gauges as 10, 00, 02, 03. They are sorted by number, not by text or
    // position, and the gap at 01 leaves no empty entry, so indexes 0 to 3 hold numbers 0, 2, 3
    // and 10.
    ASSERT_EQ(main.gauges.size(), 4u);
    const host::PanelGauge& gear = main.gauges[0];
    EXPECT_EQ(gear.Name(), "Gear!Zul_Gear_Handle");
    EXPECT_EQ(gear.Key(), "gauge00");
    // A negative position is legal: a gauge may start above the window's top edge.
    EXPECT_EQ(gear.at.y, -4);
    // Zero stands for a width the line does not give. It cannot be confused with a written 0,
    // which the parser refuses as an error.
    EXPECT_EQ(gear.width, 0);
    EXPECT_EQ(gear.line, 16);
    const host::PanelGauge& setter = main.gauges[1];
    // Without a '!' the whole name is the module and the gauge name stays empty.
    EXPECT_EQ(setter.module, "kivo-set");
    EXPECT_EQ(setter.gauge, "");
    EXPECT_EQ(setter.width, 90);   // the sixth field is not ours to read
    EXPECT_EQ(setter.height, 35);
    EXPECT_EQ(main.gauges[2].width, 0);  // an empty width is none given
    EXPECT_EQ(main.gauges[2].height, 100);
    EXPECT_EQ(main.gauges[3].number, 10);
    EXPECT_EQ(main.gauges[3].width, 199);  // the trailing comma adds nothing

    const host::PanelWindow& radio = panel.windows[1];
    EXPECT_EQ(radio.title, "Radio stack");
    // Red goes into the high byte: 38, 42, 46 are 0x26, 0x2A, 0x2E.
    EXPECT_EQ(radio.background, 0x262A2Eu);
    // A size_mm with a single number sets the width and leaves the height 0, meaning none given.
    EXPECT_EQ(radio.width, 200);
    EXPECT_EQ(radio.height, 0);
    EXPECT_FALSE(radio.Visible());
    EXPECT_TRUE(radio.gauges.empty());
    // The lookup goes by window number and returns the element held in panel.windows, not a copy,
    // so the reference is good only as long as the panel is.
    EXPECT_EQ(&panel.Window(1), &radio);
}

// A warning must not cost more than the line it names: parsing goes on, and the gauge count in
// each row shows what was still read after it.
TEST(PanelFile, WhatTheSimulatorPassesOverIsAWarningNamingTheLine) {
    const struct {
        const char* text;
        const char* warning;
        int gauges;  // in [Window00] once read
    } cases[] = {
        {"[Window00]\nguage00=Gear,1,2\n", "p.cfg:2: unknown key 'guage00' in [Window00]; passed over", 0},
        {"[Window00]\ngauge00=Gear,1,2\ngauge00=Gear,3,4\n", "p.cfg:3: 'gauge00' is given again in [Window00] (first at line 2)", 1},
        {"[Window00]\ngauge00=Gear,1,2\n[window00]\ngauge01=Gear,3,4\n", "p.cfg:3: [window00] again (first at line 1)", 1},
        {"[Window00]\njust words\ngauge00=Gear,1,2\n", "p.cfg:2: 'just words' is neither KEY=VALUE nor [SECTION]", 1},
        {"panel=1\n[Window00]\n", "p.cfg:1: 'panel' stands before any section", 0},
        {"[Window00] main\ngauge00=Gear,1,2\n", "p.cfg:1: ' main' after [Window00]", 1},
        {"[Window00]\nsize_mm=100,80,3\n", "p.cfg:2: size_mm: only WIDTH,HEIGHT are read", 0},
        {"[Window00]\ngauge00=\ngauge01=Gear,1,2\n", "p.cfg:2: gauge00 names no gauge", 1},
        {"[Window00]\ngaugeX=Gear,1,2\n", "p.cfg:2: 'gaugex': a gauge line is gaugeNN= with a number", 0},
    };
    for (const auto& c : cases) {
        const auto panel = host::ParsePanelFile(c.text, "p.cfg", ".");
        // Exactly one warning, so a line that is complained about twice fails as well as one
        // passed over in silence.
        ASSERT_EQ(panel.warnings.size(), 1u) << c.text;
        EXPECT_NE(panel.warnings[0].find(c.warning), std::string::npos) << c.text << "\n -> " << panel.warnings[0];
        ASSERT_EQ(panel.windows.size(), 1u) << c.text;
        // The counts tell the cases apart. A repeated gauge00 still leaves one gauge, and a second
        // [window00] is passed over with its contents, so its gauge01 does not join the first
        // section's gauge.
        EXPECT_EQ(static_cast<int>(panel.windows[0].gauges.size()), c.gauges) << c.text;
    }
    // Of a repeated key the first counts, as the simulator reads it.
    const auto twice = host::ParsePanelFile("[Window00]\nsize_mm=300\nsize_mm=400\n", "p.cfg", ".");
    EXPECT_EQ(twice.windows[0].width, 300);
}

// These inputs throw a HostError instead of adding a warning. The line is drawn finely: an empty
// width counts as none given, but a width of 0 is refused, and a third number after size_mm is a
// warning while a missing blue is an error.
TEST(PanelFile, WhatCannotMeanAnythingNamesTheFileAndLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"[Window00]\ngauge00=Gear!Zul_Gear_Handle, 10\n", "p.cfg:2: gauge00: expected Module!Gauge, x, y[, width[, height]]"},
        {"[Window00]\ngauge00=Gear!Zul_Gear_Handle, , 10\n", "p.cfg:2: gauge00: expected Module!Gauge, x, y"},
        {"[Window00]\ngauge00=Gear!Zul_Gear_Handle, 10, ten\n", "p.cfg:2: gauge00: y 'ten' is not a whole number"},
        {"[Window00]\ngauge00=Gear!Zul_Gear_Handle, 1, 2, 0\n", "p.cfg:2: gauge00: width '0' is not a whole number from 1"},
        {"[Window00]\ngauge00=!Zul_Gear_Handle, 1, 2\n", "p.cfg:2: gauge00: no module named before '!'"},
        {"[Window00]\ngauge00=Gear!, 1, 2\n", "p.cfg:2: gauge00: no gauge named after '!'"},
        {"[Window00]\nsize_mm=wide\n", "p.cfg:2: size_mm width 'wide' is not a whole number"},
        {"[Window00]\nsize_mm=,\n", "p.cfg:2: expected size_mm=WIDTH[,HEIGHT]"},
        {"[Window00]\nbackground_color=1,2\n", "p.cfg:2: expected background_color=RED,GREEN,BLUE"},
        {"[Window00]\nbackground_color=1,2,300\n", "p.cfg:2: blue '300' is not a whole number from 0 to 255"},
        {"[Window00\n", "p.cfg:1: a section name is written [NAME]"},
        {"[Window Titles]\nWindow00=Main\n", "p.cfg: no window section ([Window00])"},
        {"\xFF\xFE[\0W\0", "p.cfg: is UTF-16 text"},
    };
    for (const auto& c : cases) {
        // This text stays in place if nothing is thrown, so the comparison below fails and its
        // output says why.
        std::string message = "parsed without complaint";
        try {
            // The text is passed as a plain char pointer and so ends at its first zero byte. Of
            // the UTF-16 row the parser sees just FF FE and '[', which means the byte-order mark
            // alone has to be enough.
            host::ParsePanelFile(c.text, "p.cfg", ".");
        } catch (const host::HostError& error) {
            message = error.what();
        }
        // A search rather than an equality, so a row may give just the start of a longer message.
        EXPECT_NE(message.find(c.message), std::string::npos) << c.text << "\n -> " << message;
    }
}

// Window numbers need not be consecutive. With 0 and 2 present, 1 must not be answered by the
// window at index 1, which is number 2.
TEST(PanelFile, AWindowThatIsNotThereIsNamedWithThoseThatAre) {
    const auto panel = host::ParsePanelFile("[Window00]\n[Window02]\n", "p.cfg", ".");
    // FindWindow answers an absent number with null, where Window throws; callers choose by
    // whether absence is an error.
    EXPECT_EQ(panel.FindWindow(1), nullptr);
    try {
        panel.Window(1);
        FAIL() << "found window 1";
    } catch (const host::HostError& error) {
        // The whole message is compared, so the list of windows that do exist is part of what is
        // promised.
        EXPECT_STREQ(error.what(), "p.cfg: has no window 1 (its windows: 0, 2)");
    }
}

TEST(PanelFile, AMissingFileIsNamed) {
    try {
        host::ReadPanelFile("/nonexistent/panel.cfg");
        FAIL() << "read a file that is not there";
    } catch (const host::HostError& error) {
        // The words in brackets are the system's own text for the failed open, so this comparison
        // depends on the platform's wording.
        EXPECT_STREQ(error.what(), "/nonexistent/panel.cfg: cannot open the panel file (No such file or directory)");
    }
}

}  // namespace
