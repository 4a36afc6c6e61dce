// The folder picker: what a folder holds to view, panel files first, two
// folders deep, hidden folders and other files passed over, each panel told
// by what it holds or why it does not read; picked with the keys or a click.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "folder_picker.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

class Picker : public ::testing::Test {
protected:
    void SetUp() override {
        const struct {
            const char* path;
            const char* text;
        } files[] = {
            {"b-panel.cfg", "[Window00]\nsize_mm=100,50\ngauge00=Gear!Zul_Gear_Handle, 0, 0, 65\ngauge01=Gear!Zul_Gear_Handle, 70, 0, 65\n"},
            {"a-broken.cfg", "[Window00]\ngauge00=Gear!Zul_Gear_Handle, ten, 0\n"},
            {"Gear.gau", "a module's bytes"},
            {"notes.txt", "not to view"},
            {"sub/inner.cfg", "[Window00]\nsize_mm=10,10\n[Window01]\nsize_mm=10,10\n"},
            {"sub/two/deep.gau", "a module two folders down"},
            {"sub/two/three/too-deep.cfg", "[Window00]\n"},
            {".hidden/secret.cfg", "[Window00]\n"},
        };
        for (const auto& file : files) {
            fs::create_directories((folder_ / file.path).parent_path());
            std::ofstream(folder_ / file.path) << file.text;
        }
    }
    testing_support::ScratchFolder folder_{"folder-picker"};
};

TEST_F(Picker, ListsPanelFilesThenModulesTwoFoldersDeepEachPanelWithWhatItHolds) {
    const std::vector<host::PickerEntry> entries = host::ListFolder(folder_.Path());
    const struct {
        const char* path;
        bool panel;
        const char* about;  // how the entry's words begin
    } wanted[] = {
        {"a-broken.cfg", true, "does not read: "},
        {"b-panel.cfg", true, "1 window, 2 gauges"},
        {"sub/inner.cfg", true, "2 windows, 0 gauges"},
        {"Gear.gau", false, ""},
        {"sub/two/deep.gau", false, ""},
    };
    ASSERT_EQ(entries.size(), std::size(wanted));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(fs::relative(entries[i].path, folder_.Path()), fs::path(wanted[i].path)) << i;
        EXPECT_EQ(entries[i].panel, wanted[i].panel) << wanted[i].path;
        EXPECT_TRUE(entries[i].about.starts_with(wanted[i].about)) << wanted[i].path << ": " << entries[i].about;
    }
    EXPECT_NE(entries[0].about.find("a-broken.cfg:2: gauge00: x 'ten' is not a whole number"), std::string::npos) << "the refusal names the file, the line and what is wrong: " << entries[0].about;
}

TEST_F(Picker, AnEntryIsPickedWithTheKeysOrAClickAndQQuits) {
    host::FolderPicker keys(folder_.Path(), host::ListFolder(folder_.Path()), {800, 600});
    keys.Key(host::ViewerKey::kDown);
    keys.Key(host::ViewerKey::kDown);
    keys.Key(host::ViewerKey::kUp);
    EXPECT_FALSE(keys.Picked());
    keys.Key(host::ViewerKey::kEnter);
    ASSERT_TRUE(keys.Picked());
    EXPECT_EQ(keys.Picked()->filename(), "b-panel.cfg");
    keys.Key(host::ViewerKey::kEnd);
    EXPECT_EQ(keys.Selected(), keys.Entries().size() - 1);

    // The pointer goes down the window until the module is under it, and a click picks it.
    host::FolderPicker pointer(folder_.Path(), host::ListFolder(folder_.Path()), {800, 600});
    int y = 0;
    for (; y < 600 && pointer.Selected() != 3; ++y) pointer.MouseMove(10, y);
    ASSERT_EQ(pointer.Selected(), 3u);
    pointer.MouseDown(10, y);
    ASSERT_TRUE(pointer.Picked());
    EXPECT_EQ(pointer.Picked()->filename(), "Gear.gau");
    pointer.MouseDown(10, 599);  // below the list: nothing
    EXPECT_EQ(pointer.Picked()->filename(), "Gear.gau");
    EXPECT_FALSE(pointer.QuitRequested());
    pointer.Key(host::ViewerKey::kChar, 'q');
    EXPECT_TRUE(pointer.QuitRequested());
}

}  // namespace
