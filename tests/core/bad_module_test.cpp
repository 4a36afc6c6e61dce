// Modules that are wrong in one way each: the host says which file, which
// record and what is wrong, and goes on working.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "host_error.h"
#include "module_paths.h"
#include "panel_host.h"
#include "renderer.h"
#include "scratch_folder.h"

namespace {

// Loads and places one module in a host of its own, so no case sees what another left behind. Load
// and Place stand in one try block, so a fault may be found at either step. A module that is
// accepted gives a sentence that matches none of the expected messages, and the test calling this
// fails with it. Only HostError is caught; another exception fails the test by itself.
std::string PlaceAndReport(const std::filesystem::path& path) {
    host::PanelHost panel{host::DrawGauge};
    try {
        panel.Place(panel.Load(path), "", {0, 0});
    } catch (const host::HostError& error) {
        return error.what();
    }
    return "placed without complaint";
}

TEST(BadModules, EachFaultIsNamed) {
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"no-linkage.gau", "no-linkage.gau: does not export 'Linkage'"},
        {"broken-kind.gau", "broken-kind.gau: install: Broken: background > element 0x1000 [1]: is of kind 7, which is none of 0, 1, 4 and 5"},
        {"broken-children.gau", "broken-children.gau: install: Broken: background.children: no NULL ends the array within 256 entries"},
        {"broken-missing-bitmap.gau", "broken-missing-bitmap.gau: bitmap 0x2222: no such bitmap resource"},
        {"broken-bitmap.gau", "broken-bitmap.gau: bitmap 0x1000: bitmap pixel rows run past the end of the resource"},
        {"broken-mouse.gau", "broken-mouse.gau: install: Broken: mouse list[4]: ends the list with 1 parent area still open"},
    };
    // The module's path may come before its file name in the report, so the message is searched
    // for and not compared whole.
    for (const auto& c : cases) {
        const std::string report = PlaceAndReport(testing_support::ModulePath(c.file));
        EXPECT_NE(report.find(c.message), std::string::npos) << c.file << " -> " << report;
    }
}

// The same path is tried twice, first as a text file and then after the file is removed, so that a
// wrong file and a missing one are told apart by their messages.
TEST(BadModules, AFileThatIsNoLibraryIsNamed) {
    const testing_support::ScratchFolder folder("gauge-host-bad-module");
    const auto path = folder / "gauge-host-not-a-library.gau";
    std::ofstream(path) << "just text\n";
    const std::string report = PlaceAndReport(path);
    EXPECT_NE(report.find("gauge-host-not-a-library.gau: is not a module: no ELF library header (it begins \"just text\")"), std::string::npos) << report;
    std::filesystem::remove(path);
    EXPECT_NE(PlaceAndReport(path).find("no such module file"), std::string::npos);
}

TEST(BadModules, TheHostWorksOnAfterARefusedModule) {
    host::PanelHost panel{host::DrawGauge};
    // The module is refused while it is being placed, so the host has to take back the placement
    // it had begun; the next line checks that none is left.
    EXPECT_THROW(panel.Place(panel.Load(testing_support::ModulePath("broken-kind.gau")), "", {0, 0}), host::HostError);
    EXPECT_TRUE(panel.Placements().empty()) << "a gauge whose install was refused stays on the panel";
    auto& gear = panel.Place(panel.Load(testing_support::ModulePath("Gear.gau")), "", {100, 0});
    panel.RunFrame();
    panel.Variables().SetFloat(331, 0);
    // The gauge stands at (100, 0), so the panel point (130, 70) is (30, 70) on the gauge, which
    // lies on its handle.
    EXPECT_TRUE(panel.Click(130, 70).called);
    EXPECT_EQ(gear.state, host::PlacementState::kRunning);
}

// The host reads a gauge's records once, at install; the module may write
// them afterwards. A callback moved outside the module's code since is
// refused where the host would call it, naming the record, and not called.
TEST(BadModules, ACallbackMovedOutOfTheModulesCodeSinceInstallIsRefusedUncalled) {
    // The address of this variable lies in the test program's data, so it serves as a callback
    // that is certainly not in the module's code.
    static const int outside_any_module = 0;
    host::PanelHost panel{host::DrawGauge};
    panel.Place(panel.Load(testing_support::ModulePath("Gear.gau")), "", {100, 0});
    panel.RunFrame();

    // This is the module's own record, found at the same point the clicks below use, so writing to
    // it does what the module itself could do after install.
    gauge::MouseRect& rect = *panel.Target(130, 70).area->rect;
    const gauge::MouseCallback click = rect.callback;
    rect.callback = reinterpret_cast<gauge::MouseCallback>(const_cast<int*>(&outside_any_module));
    try {
        panel.Click(130, 70);
        ADD_FAILURE() << "a callback outside the module's code was called";
    } catch (const host::HostError& error) {
        const std::string message = error.what();
        // Only the fixed parts of the message are checked: its start, the field's name and its
        // end. The index in the mouse list and the address are left open.
        EXPECT_EQ(message.rfind("Gear.gau: Zul_Gear_Handle: mouse list[", 0), 0u) << message;
        EXPECT_NE(message.find("].callback: is 0x"), std::string::npos) << message;
        EXPECT_TRUE(message.ends_with(", outside the module's code")) << message;
    }
    // With the module's own callback back in place the same click works, so the refusal has not
    // put the gauge out of use.
    rect.callback = click;
    EXPECT_TRUE(panel.Click(130, 70).called);

    host::GaugePlacement& ralt = panel.Place(panel.Load(testing_support::ModulePath("Qarv.Lumo.Ralt.gau")), "", {300, 0});
    // Takes the first needle among the gauge's elements. The kind has to be checked, because the
    // cast to NeedleElement below is only right for a record of that kind.
    const auto needle = std::ranges::find_if(ralt.elements, [](const host::ElementRecord& record) { return record.element->kind == gauge::kNeedle; });
    ASSERT_NE(needle, ralt.elements.end());
    auto& record = reinterpret_cast<gauge::NeedleElement&>(*needle->element);
    const gauge::ValueCallback value = record.value_callback;  // a copy: the records are packed to 4 bytes
    // The needle must have had a callback to begin with, or the test would not be replacing one
    // that the update calls.
    ASSERT_NE(value, nullptr);
    record.value_callback = reinterpret_cast<gauge::ValueCallback>(const_cast<int*>(&outside_any_module));
    try {
        // No click is needed here: drawing a frame updates the gauge, and the update is where the
        // host would call the value callback.
        panel.RunFrame();
        ADD_FAILURE() << "a value callback outside the module's code was called";
    } catch (const host::HostError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("Qarv.Lumo.Ralt.gau: update: Qarv.Lumo.Ralt: " + needle->path + ".value_callback: is 0x"), std::string::npos) << message;
        EXPECT_TRUE(message.ends_with(", outside the module's code")) << message;
    }
    // The record is the module's, so it gets its own callback back before the panel is taken down
    // at the end of the test.
    record.value_callback = value;
}

}  // namespace
