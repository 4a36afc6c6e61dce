// Hot reload: a rebuilt module file is really loaded anew, its gauge goes back
// where it was, and the variables stay as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "bitmap_files.h"
#include "live_panel.h"
#include "module_finder.h"
#include "module_paths.h"
#include "renderer.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Drives a LivePanel over a scratch folder of modules, a panel file and pictures, and checks what
// a changed file does to the gauges on the host. Every test begins with Load; then a file is
// replaced and a reload method is called twice, because the first call only notices the change and
// the second acts on it. ReloadChanged handles modules, ReloadPanelIfChanged the panel file and
// its picture. Changes are told by file times, so the helpers stamp each new file later than the
// last. The host and its variables outlive the reloads.
class Reload : public ::testing::Test {
protected:
    void SetUp() override {
        Install("reload-1.gau");
        fs::copy_file(testing_support::ModulePath("Gear.gau"), folder_ / "Gear.gau");
        // The probe sits between two gauges of another module, so that a reload which appended it
        // at the end, or disturbed its neighbours, would show.
        std::ofstream(folder_ / "panel.cfg") << "[Window00]\n"
                                                "gauge00=Gear!Zul_Gear_Handle, 0, 0, 65\n"
                                                "gauge01=Reload!Reload_Probe, 70, 0, 65\n"
                                                "gauge02=Gear!Zul_Gear_Handle, 140, 0, 65\n";
    }

    // Puts a build where the panel finds "Reload.gau", newer than the one before.
    void Install(const char* build) {
        const auto target = folder_ / "Reload.gau";
        // Read before the copy, which would overwrite it.
        const auto before = fs::exists(target) ? fs::last_write_time(target) : fs::file_time_type::clock::now();
        fs::copy_file(testing_support::ModulePath(build), target, fs::copy_options::overwrite_existing);
        // Two builds installed within one tick of the file system's clock could carry equal times
        // and the change would go unseen. Counting from the old stamp makes each at least 2
        // seconds newer, however fast the test runs.
        fs::last_write_time(target, before + std::chrono::seconds(2));
    }

    // Each call makes a real click at a point inside the probe, which starts at x 70, before the
    // next gauge at 140. So a test that needs two facts about one click must keep the returned
    // event.
    host::Event ClickProbe(host::PanelHost& host) {
        const std::size_t before = host.Events().size();
        host.Click(100, 50);
        EXPECT_EQ(host.Events().size(), before + 1);
        // The EXPECT above does not end the function, and back() on an empty list is undefined, so
        // an empty list gives a default event.
        return host.Events().empty() ? host::Event{} : host.Events().back();
    }

    testing_support::ScratchFolder folder_{"live-panel"};
};

TEST_F(Reload, ARebuiltModuleIsLoadedAnewWhereItWasWithTheVariablesKept) {
    host::PanelHost host{host::DrawGauge};
    host::ModuleFinder finder;
    // host and finder are declared first and so are destroyed after the panel that was given them.
    // No folder is added to the finder: the modules lie beside panel.cfg.
    host::LivePanel panel(host, host::ReadPanelFile(folder_ / "panel.cfg"), finder);
    panel.Load();
    host.Variables().SetFloat(73, 1234.5);
    host.Variables().Register("VOR1_FREQ", 111.3);
    host.RunFrame();
    EXPECT_EQ(ClickProbe(host).id, 1u);
    // This is a second click, so the probe's count, sent as the event's value, is 2.
    EXPECT_EQ(ClickProbe(host).value, 2u);
    // The module is loaded from a private copy, not from the panel's folder.
    EXPECT_NE(host.Placements()[1]->module->Path().parent_path(), folder_.Path());
    EXPECT_TRUE(panel.ReloadChanged().empty());

    Install("reload-2.gau");
    EXPECT_TRUE(panel.ReloadChanged().empty()) << "reloaded a file that may still be being written";
    // The file is unchanged since the call before, so it is taken as complete and loaded.
    const auto reloaded = panel.ReloadChanged();
    ASSERT_EQ(reloaded.size(), 1u);
    EXPECT_EQ(reloaded[0].filename(), "Reload.gau");

    host.RunFrame();
    ASSERT_EQ(host.Placements().size(), 3u);
    EXPECT_EQ(host.Placements()[1]->name, "Reload_Probe");  // still second in the drawing order
    EXPECT_EQ(host.Placements()[1]->at.x, 70);
    // Kept in a variable because both checks must see the same click; calling ClickProbe again
    // would make the count 2.
    const host::Event fresh = ClickProbe(host);
    EXPECT_EQ(fresh.id, 2u);     // the new build's code
    EXPECT_EQ(fresh.value, 1u);  // and a fresh module: its click count starts again
    EXPECT_EQ(host.Variables().Float(73), 1234.5);
    EXPECT_EQ(*host.Variables().Named("VOR1_FREQ"), 111.3);
    // The gauges of the other module were left alone.
    EXPECT_EQ(host.Placements()[0]->state, host::PlacementState::kRunning);
    // A reload is reported once; the new file is now the known one.
    EXPECT_TRUE(panel.ReloadChanged().empty());
}

TEST_F(Reload, AFileThatDoesNotLoadLeavesTheOldGaugeRunning) {
    host::PanelHost host{host::DrawGauge};
    std::vector<std::string> warnings;
    // Set before Load, so the count of exactly one warning below also shows that the first load
    // gave none.
    host.on_warning = [&](const std::string& message) { warnings.push_back(message); };
    host::ModuleFinder finder;
    host::LivePanel panel(host, host::ReadPanelFile(folder_ / "panel.cfg"), finder);
    panel.Load();
    host.RunFrame();

    const auto target = folder_ / "Reload.gau";
    const auto before = fs::last_write_time(target);
    // Overwrites the file in place while the old gauge is running. That gauge survives because its
    // code was loaded from a private copy; cutting short a file that is mapped as a library can
    // crash the process using it.
    std::ofstream(target, std::ios::trunc) << "half a build";
    fs::last_write_time(target, before + std::chrono::seconds(2));
    // Only notices the change. The next call tries the file, fails, warns and returns an empty
    // list.
    panel.ReloadChanged();
    EXPECT_TRUE(panel.ReloadChanged().empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("reload: "), std::string::npos);
    // Named as the file the user rebuilt, not as the private copy it was read from.
    EXPECT_NE(warnings[0].find(target.string() + ": is not a module: no ELF library header (it begins \"half a build\")"), std::string::npos) << warnings[0];
    // Event id 1 comes from the first build, so the old gauge still answers clicks.
    EXPECT_EQ(ClickProbe(host).id, 1u);
    // The failure is reported once; the next good build loads.
    EXPECT_TRUE(panel.ReloadChanged().empty());
    EXPECT_EQ(warnings.size(), 1u);
    // Install counts from the broken file's stamp, so this build is newer again and gets a try of
    // its own.
    Install("reload-2.gau");
    panel.ReloadChanged();
    EXPECT_EQ(panel.ReloadChanged().size(), 1u);
    host.RunFrame();
    EXPECT_EQ(ClickProbe(host).id, 2u);
}

TEST_F(Reload, AModuleThatDoesNotLoadIsAPlaceholderNamingTheUsersFile) {
    // Broken before the panel is built, so this is a failed first load with no old gauge to fall
    // back on. Load does not throw but leaves a placeholder.
    std::ofstream(folder_ / "Reload.gau", std::ios::trunc) << "half a build";
    host::PanelHost host{host::DrawGauge};
    host::ModuleFinder finder;
    host::LivePanel panel(host, host::ReadPanelFile(folder_ / "panel.cfg"), finder);
    panel.Load();
    const std::vector<std::string> report = panel.LoadReport();
    const std::string expected = "panel.cfg:3: gauge01: " + (folder_ / "Reload.gau").string() + ": is not a module";
    // The report may hold other lines, so one match is enough. The prefix and the reason are
    // tested apart, leaving the text between them free.
    EXPECT_TRUE(std::any_of(report.begin(), report.end(),
                            [&](const std::string& line) { return line.starts_with("placeholder: ") && line.find(expected) != std::string::npos; }))
        << ::testing::PrintToString(report);
}

// Writes a file of the panel's folder anew, stamped later than before so that the change shows.
void Rewrite(const fs::path& file, const std::function<void(const fs::path&)>& write) {
    // Taken before the write changes it; a file that does not exist yet counts from now.
    const auto before = fs::exists(file) ? fs::last_write_time(file) : fs::file_time_type::clock::now();
    // write must have closed the file when it returns. Data flushed later would set the time again
    // and undo the stamp below.
    write(file);
    fs::last_write_time(file, before + std::chrono::seconds(2));
}

TEST_F(Reload, AnEditedPanelFileOrPictureIsPlacedAnewAndOneThatDoesNotReadKeepsThePanel) {
    const auto picture = [](host::Rgb colour) {
        // The colour is captured by value, since the outer lambda's parameter is gone by the time
        // Rewrite calls the inner one. The text helper copies its content for the same reason.
        return [colour](const fs::path& file) { testing_support::WriteBytes(file, testing_support::BitmapFile24(200, 80, std::vector<host::Rgb>(200 * 80, colour))); };
    };
    const auto text = [](const std::string& content) { return [content](const fs::path& file) { std::ofstream(file) << content; }; };
    Rewrite(folder_ / "face.bmp", picture(0x102030));
    // Replaces the panel from SetUp before it is read, with the probe now first, so it is
    // placement 0 throughout this test.
    Rewrite(folder_ / "panel.cfg", text("[Window00]\nfile=face.bmp\ngauge00=Reload!Reload_Probe, 70, 0, 65\ngauge01=Gear!Zul_Gear_Handle, 0, 0, 65\n"));
    host::PanelHost host{host::DrawGauge};
    host::ModuleFinder finder;
    host::LivePanel panel(host, host::ReadPanelFile(folder_ / "panel.cfg"), finder);
    std::vector<std::string> notes;
    panel.on_note = [&](const std::string& note) { notes.push_back(note); };
    panel.Load();
    host.Variables().SetFloat(73, 1234.5);
    EXPECT_FALSE(panel.ReloadPanelIfChanged()) << "nothing changed";

    // The probe moves and the gear handle goes.
    Rewrite(folder_ / "panel.cfg", text("[Window00]\nfile=face.bmp\ngauge00=Reload!Reload_Probe, 10, 0, 65\n"));
    EXPECT_FALSE(panel.ReloadPanelIfChanged()) << "reloaded a file that may still be being written";
    ASSERT_TRUE(panel.ReloadPanelIfChanged());
    ASSERT_EQ(host.Placements().size(), 1u);
    EXPECT_EQ(host.Placements()[0]->at.x, 10);
    EXPECT_EQ(host.Variables().Float(73), 1234.5);
    EXPECT_EQ(notes.back(), "reloaded panel.cfg");

    // An edit that cannot be read leaves the panel as it was, and says why until one reads well.
    Rewrite(folder_ / "panel.cfg", text("[Window00]\nfile=face.bmp\ngauge00=Reload!Reload_Probe, 30\n"));
    // The result is ignored: this call only notices the edit, and the next one reads it.
    panel.ReloadPanelIfChanged();
    EXPECT_FALSE(panel.ReloadPanelIfChanged());
    EXPECT_NE(panel.PanelError().find("panel.cfg:3: gauge00: expected Module!Gauge, x, y"), std::string::npos) << panel.PanelError();
    ASSERT_EQ(host.Placements().size(), 1u);
    EXPECT_EQ(host.Placements()[0]->at.x, 10);
    EXPECT_EQ(host.Placements()[0]->state, host::PlacementState::kRunning);
    EXPECT_FALSE(panel.ReloadPanelIfChanged()) << "tried once per change";
    Rewrite(folder_ / "panel.cfg", text("[Window00]\nfile=face.bmp\ngauge00=Reload!Reload_Probe, 30, 0, 65\n"));
    panel.ReloadPanelIfChanged();
    ASSERT_TRUE(panel.ReloadPanelIfChanged());
    // A good read clears the error, so a text in PanelError means that the latest edit was not
    // taken.
    EXPECT_TRUE(panel.PanelError().empty());
    EXPECT_EQ(host.Placements()[0]->at.x, 30);

    // The picture repainted.
    EXPECT_EQ(panel.Layout().windows[0].picture->At(0, 0), 0x102030u);
    // Only the bitmap changes here. The panel file keeps its stamp, so this reload is due to the
    // picture alone.
    Rewrite(folder_ / "face.bmp", picture(0x405060));
    panel.ReloadPanelIfChanged();
    ASSERT_TRUE(panel.ReloadPanelIfChanged());
    // The layout is asked for again, not kept from before, because the reload places the window
    // anew.
    EXPECT_EQ(panel.Layout().windows[0].picture->At(0, 0), 0x405060u);
}

}  // namespace
