// Broken modules as a gauge author meets them, each made from the built radio
// altimeter: cut short at several lengths (a linker still writing), a wild
// children pointer, a failure list pointer out of the module, a misaligned
// gauge pointer, a mouse box at INT_MAX, an init routine pointer into data.
// Each goes through `check`, `render`, `run` and the viewer's reload: every
// one ends with a message that names the fault and a non-zero exit, never a
// signal, and the viewer keeps the good build running.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <fstream>
#include <iterator>

#include "child_process.h"
#include "live_panel.h"
#include "module_check.h"
#include "module_finder.h"
#include "module_mutation.h"
#include "module_paths.h"
#include "panel_host.h"
#include "renderer.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildRun;
using testing_support::ModuleMutation;

// Runs gauge-host in `folder` with `args`, as a user would from there.
ChildRun RunHost(const fs::path& folder, const std::vector<std::string>& args) {
    return testing_support::RunChild(GAUGE_HOST_PROGRAM, args, {.folder = folder.string()});
}

struct BrokenModule {
    const char* name;
    void (*mutate)(ModuleMutation& module);
    std::string check_says;  // in check's finding
    std::string host_says;   // in what render, run and the viewer's reload say
};

void PrintTo(const BrokenModule& c, std::ostream* out) { *out << c.name; }

std::uint64_t Field(ModuleMutation& module, const char* symbol, std::size_t offset) { return module.Symbol(symbol) + offset; }

constexpr const char* kLinkage = "Linkage";
constexpr const char* kHeader = "gauge::ModuleGaugeHeader";
constexpr const char* kBackground = "gauge::(anonymous namespace)::Background";
constexpr const char* kLamp = "gauge::(anonymous namespace)::Lamp";
constexpr const char* kMouseList = "gauge::(anonymous namespace)::RaltMouseRects";

std::size_t AltimeterSize() { return static_cast<std::size_t>(fs::file_size(testing_support::ModulePath("Qarv.Lumo.Ralt.gau"))); }

std::string CutShort(std::size_t at) { return "Qarv.Lumo.Ralt.gau: cut short at " + std::to_string(at) + " of " + std::to_string(AltimeterSize()) + " bytes"; }

const BrokenModule kBroken[] = {
    {"cut at 64 bytes", [](ModuleMutation& m) { m.Cut(64); }, CutShort(64), CutShort(64)},
    {"cut at 4096 bytes", [](ModuleMutation& m) { m.Cut(4096); }, CutShort(4096), CutShort(4096)},
    {"cut in half", [](ModuleMutation& m) { m.Cut(AltimeterSize() / 2); }, CutShort(AltimeterSize() / 2), CutShort(AltimeterSize() / 2)},
    {"cut one byte short", [](ModuleMutation& m) { m.Cut(AltimeterSize() - 1); }, CutShort(AltimeterSize() - 1), CutShort(AltimeterSize() - 1)},
    {"wild children pointer",
     [](ModuleMutation& m) { m.Point(Field(m, kBackground, offsetof(gauge::ElementHeader, children)), 0x40000000); },
     "Qarv.Lumo.Ralt: background.children[1]: runs out of the module's data before a NULL ends the array [children-end]",
     "Qarv.Lumo.Ralt.gau: install: Qarv.Lumo.Ralt: background.children[1]: runs out of the module's data before a NULL ends the array"},
    {"misaligned gauge pointer",
     [](ModuleMutation& m) { m.Point(Field(m, kLinkage, offsetof(gauge::ModuleLinkage, gauges)), m.Symbol(kHeader) + 2); },
     ", not aligned to 4 bytes [header-record]", "Qarv.Lumo.Ralt.gau: Linkage.gauges[1]: is 0x"},
    {"mouse box at INT_MAX",
     [](ModuleMutation& m) {
         const std::uint64_t child = m.Symbol(kMouseList) + 2 * sizeof(gauge::MouseRect) + offsetof(gauge::MouseRect, box);
         m.Put32(child + offsetof(gauge::MouseBox, x), INT_MAX - 10).Put32(child + offsetof(gauge::MouseBox, width), INT_MAX);
     },
     "Qarv.Lumo.Ralt: mouse list[3].box: reaches (", "Qarv.Lumo.Ralt.gau: install: Qarv.Lumo.Ralt: mouse list[3].box: reaches ("},
    {"failure list into the wilds",
     [](ModuleMutation& m) { m.Point(Field(m, kLamp, offsetof(gauge::ElementHeader, failures)), 0x40000000); },
     "Qarv.Lumo.Ralt: background > height needle > danger-height marker > lamp.failures[1]: runs out of the module's data before a record of key 0 ends the list "
     "[failures-end]",
     "Qarv.Lumo.Ralt.gau: install: Qarv.Lumo.Ralt: background > height needle > danger-height marker > lamp.failures[1]: runs out of the module's data"},
    {"init pointer into data",
     [](ModuleMutation& m) { m.Point(Field(m, kLinkage, offsetof(gauge::ModuleLinkage, module_init)), m.Symbol(kLinkage)); },
     ", outside the module's code [linkage-routines]", "Qarv.Lumo.Ralt.gau: Linkage.module_init: is 0x"},
};

class BrokenAltimeter : public testing::TestWithParam<BrokenModule> {
protected:
    void SetUp() override {
        ModuleMutation module(testing_support::ModulePath("Qarv.Lumo.Ralt.gau"));
        GetParam().mutate(module);
        // Under the module's own name, beside the scenario: a bare name must find this file or nothing.
        module.Save(folder_ / "Qarv.Lumo.Ralt.gau");
        std::ofstream(folder_ / "scenario.txt") << "place Qarv.Lumo.Ralt at 0 0\nframe\nexpect value Qarv.Lumo.Ralt 0x2100 60\n";
    }

    void ExpectNamedRefusal(const ChildRun& outcome, const std::string& says, int status = 1) const {
        EXPECT_TRUE(outcome.exited) << "signal " << outcome.signal << ":\n" << outcome.output;
        EXPECT_EQ(outcome.exit_code, status) << outcome.output;
        EXPECT_NE(outcome.output.find(says), std::string::npos) << "wanted: " << says << "\ngot:\n" << outcome.output;
    }

    testing_support::ScratchFolder folder_{"broken-altimeter"};
};

TEST_P(BrokenAltimeter, CheckNamesTheFault) {
    ExpectNamedRefusal(RunHost(folder_.Path(), {"check", "Qarv.Lumo.Ralt.gau"}), GetParam().check_says);
}

TEST_P(BrokenAltimeter, RenderRefusesItAndWritesNoPicture) {
    ExpectNamedRefusal(RunHost(folder_.Path(), {"render", "Qarv.Lumo.Ralt.gau", "-o", "ralt.png"}), GetParam().host_says);
    EXPECT_FALSE(fs::exists(folder_ / "ralt.png"));
}

TEST_P(BrokenAltimeter, RunRefusesTheLocalFileAndFindsNoOther) {
    const ChildRun outcome = RunHost(folder_.Path(), {"run", "scenario.txt"});
    ExpectNamedRefusal(outcome, GetParam().host_says);
    EXPECT_EQ(outcome.output.find("expectations hold"), std::string::npos) << outcome.output;
}

// The viewer's reload, as the viewer sets it up: the rebuilt file is checked in
// a child process, refused with the check's findings, and the good build goes on.
TEST_P(BrokenAltimeter, TheViewersReloadKeepsTheGoodBuildWithTheFindings) {
    const testing_support::ScratchFolder panel_folder("broken-altimeter-panel");
    const fs::path module = panel_folder / "Qarv.Lumo.Ralt.gau";
    fs::copy_file(testing_support::ModulePath("Qarv.Lumo.Ralt.gau"), module);
    std::ofstream(panel_folder / "panel.cfg") << "[Window00]\nsize_mm=200,200\ngauge00=Qarv.Lumo.Ralt!Qarv.Lumo.Ralt, 0, 0\n";
    host::PanelHost host{host::DrawGauge};
    std::vector<std::string> warnings;
    host.on_warning = [&](const std::string& warning) { warnings.push_back(warning); };
    host::ModuleFinder finder;
    host::LivePanel panel(host, host::ReadPanelFile(panel_folder / "panel.cfg"), finder);
    panel.vet = [](const fs::path& copy) { return host::check::FaultLines(host::check::CheckModule(copy, std::chrono::seconds(10))); };
    panel.Load();
    ASSERT_EQ(host.Placements().size(), 1u);
    const host::LoadedModule* good = host.Placements()[0]->module;

    const auto before = fs::last_write_time(module);
    fs::copy_file(folder_ / "Qarv.Lumo.Ralt.gau", module, fs::copy_options::overwrite_existing);
    fs::last_write_time(module, before + std::chrono::seconds(2));
    EXPECT_TRUE(panel.ReloadChanged().empty());  // seen changed; not yet settled
    EXPECT_TRUE(panel.ReloadChanged().empty());  // settled, checked and refused

    std::string all;
    for (const auto& warning : warnings) all += warning + "\n";
    EXPECT_NE(all.find(GetParam().check_says), std::string::npos) << all;
    EXPECT_NE(all.find("the gauges of the last good build go on"), std::string::npos) << all;
    ASSERT_EQ(host.Placements().size(), 1u);
    EXPECT_EQ(host.Placements()[0]->module, good);
    EXPECT_EQ(host.Placements()[0]->state, host::PlacementState::kRunning);
    host.RunFrame();
    EXPECT_TRUE(host.Click(12, 110).called);  // the knob turns the danger height down
}

std::string CaseName(const testing::TestParamInfo<BrokenModule>& test) {
    std::string name = test.param.name;
    for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenAltimeter, testing::ValuesIn(kBroken), CaseName);

// A callback that lies in code but starts no function is found through the
// symbol table by `check` (the host, which reads no symbol table, cannot tell).
TEST(CheckRoutines, ACallbackIntoTheMiddleOfAFunctionIsAFinding) {
    const testing_support::ScratchFolder folder("routine-start");
    ModuleMutation module(testing_support::ModulePath("Qarv.Lumo.Ralt.gau"));
    const std::uint64_t slot = module.Symbol("gauge::(anonymous namespace)::HeightNeedle") + offsetof(gauge::NeedleElement, value_callback);
    module.Point(slot, module.Target(slot) + 1).Save(folder / "Qarv.Lumo.Ralt.gau");
    const ChildRun outcome = RunHost(folder.Path(), {"check", "Qarv.Lumo.Ralt.gau"});
    EXPECT_TRUE(outcome.exited) << "signal " << outcome.signal;
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_NE(outcome.output.find("Qarv.Lumo.Ralt: background > height needle.value_callback: is 0x"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find(", which starts no function of the module's symbol table [routine-start]"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("1 finding"), std::string::npos) << outcome.output;
}

// Module code that crashes: `run` and `render` say which module, gauge and
// routine, and the signal, and stop with their own status.
TEST(ModuleCrash, RunAndRenderNameTheRoutineAndStopWithStatus3) {
    const testing_support::ScratchFolder folder("module-crash");
    fs::copy_file(testing_support::ModulePath("broken-crash-value.gau"), folder / "broken-crash-value.gau");
    fs::copy_file(testing_support::ModulePath("broken-crash-click.gau"), folder / "broken-crash-click.gau");
    std::ofstream(folder / "value.txt") << "place broken-crash-value at 0 0\nframe\n";
    std::ofstream(folder / "click.txt") << "place broken-crash-click at 0 0\nframe\nclick 5 5\n";
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"run", "value.txt"}, "module code crashed: broken-crash-value.gau, gauge Broken, value callback (background > icon 0x1000 [1]): signal 11 (SIGSEGV"},
        {{"render", "broken-crash-value.gau", "-o", "crash.png"},
         "module code crashed: broken-crash-value.gau, gauge Broken, value callback (background > icon 0x1000 [1]): signal 11"},
        {{"run", "click.txt"},
         "module code crashed: broken-crash-click.gau, gauge Broken, mouse callback (area 2, a left-button press at gauge point (5, 5)): signal 11"},
        {{"render", "broken-crash-click.gau", "--click", "5,5", "-o", "crash.png"}, "gauge Broken, mouse callback (area 2, a left-button press at gauge point (5, 5))"},
    };
    for (const auto& c : cases) {
        const ChildRun outcome = RunHost(folder.Path(), c.args);
        EXPECT_TRUE(outcome.exited) << c.args[0] << ": signal " << outcome.signal;
        EXPECT_EQ(outcome.exit_code, 3) << outcome.output;
        EXPECT_NE(outcome.output.find(c.says), std::string::npos) << outcome.output;
        EXPECT_NE(outcome.output.find("(exit status 3)"), std::string::npos) << outcome.output;
    }
    EXPECT_FALSE(fs::exists(folder / "crash.png"));
}

}  // namespace
