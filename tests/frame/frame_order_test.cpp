// The frame's routines against a host that only records: what each routine
// calls, in which order, with which arguments.
#include <gtest/gtest.h>

#include "module_exports.h"
#include "module_library.h"
#include "module_paths.h"
#include "recording_services.h"

namespace {

using testing_support::RecordingServices;
using Names = std::vector<std::string>;

// Each test runs once per module file name. SetUp loads the module, plugs the recording services
// into its first import entry and takes its first gauge and that gauge's first element, so the
// host calls a routine makes end up in services.calls in order.
class FrameOrder : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        library = host::ModuleLibrary::Open(testing_support::ModulePath(GetParam()));
        linkage = static_cast<gauge::ModuleLinkage*>(library->Symbol("Linkage"));
        imports = static_cast<gauge::ImportEntry*>(library->Symbol("ImportTable"));
        ASSERT_NE(linkage, nullptr);
        ASSERT_NE(imports, nullptr);
        imports[0].pointer = services.Table();
        header = linkage->gauges[0];
        root = header->elements[0];
    }

    void TearDown() override {
        // Runs even when SetUp stopped early, hence the null check. Clearing the entry keeps the
        // module from holding a pointer to services, which dies with the fixture.
        if (imports) imports[0].pointer = nullptr;
    }

    // The frame's own calls: what the modules' own steps call is taken out.
    Names FrameCalls() const {
        // Gear.gau, for one, binds a variable with InitializeVar during install; dropping such
        // calls lets one expected list serve all five modules.
        Names names;
        for (const auto& call : services.calls)
            if (call.service != "TriggerKeyEvent" && call.service != "InitializeVar" && call.service != "InitializeVarByName" &&
                call.service != "LookupVar")
                names.push_back(call.service);
        return names;
    }

    // Declared before library, so it is destroyed after it: the recorder outlives the fixture's
    // hold on the module.
    RecordingServices services;
    std::unique_ptr<host::ModuleLibrary> library;
    gauge::ModuleLinkage* linkage = nullptr;
    gauge::ImportEntry* imports = nullptr;
    gauge::GaugeHeader* header = nullptr;
    gauge::ElementHeader* root = nullptr;
};

TEST_P(FrameOrder, InstallLoadsElementsBeforeItHandsOverTheBackgroundSize) {
    header->install(reinterpret_cast<gauge::ResourceHandle>(0x1234));
    EXPECT_EQ(FrameCalls(), (Names{"ElementListInstall", "MouseListInstall", "MouseListRegister"}));
    const auto& first = services.calls.front();
    EXPECT_EQ(first.args[0], reinterpret_cast<std::uintptr_t>(root));
    EXPECT_EQ(first.args[1], 0x1234u);
    for (const auto& call : services.calls) {
        if (call.service != "MouseListInstall") continue;
        // The address inside the host's image record, not a copy of the numbers.
        EXPECT_EQ(call.args[2], reinterpret_cast<std::uintptr_t>(&services.image) + 4);
        EXPECT_EQ(call.args[1], reinterpret_cast<std::uintptr_t>(header));
    }
}

TEST_P(FrameOrder, RoutinesForwardTheRootAndThePhase) {
    header->query();
    header->initialize();
    header->update();
    // An arbitrary phase with its top bit set, so a truncated value would show in the second
    // argument.
    header->generate(0xDEADBEEF);
    header->draw();
    EXPECT_EQ(FrameCalls(), (Names{"ElementListQuery", "ElementListInitialize", "ElementListUpdate", "ElementListGenerate", "ElementListPlot"}));
    for (const auto& call : services.calls) {
        if (call.service.rfind("ElementList", 0) == 0) {
            EXPECT_EQ(call.args[0], reinterpret_cast<std::uintptr_t>(root)) << call.service;
        }
        if (call.service == "ElementListGenerate") {
            EXPECT_EQ(call.args[1], 0xDEADBEEFu);
        }
    }
}

TEST_P(FrameOrder, KillUnregistersTheMouseListBeforeItKillsTheTree) {
    header->install(nullptr);
    // Drops the calls made by install, so the list below holds what kill does alone.
    services.Clear();
    header->kill();
    EXPECT_EQ(FrameCalls(), (Names{"MouseListUnregister", "ElementListKill"}));
}

TEST_P(FrameOrder, ModuleRoutinesExistAndDoNothing) {
    // Packed fields are copied out before they are compared: gtest takes references.
    const gauge::ModuleRoutine init = linkage->module_init, deinit = linkage->module_deinit;
    ASSERT_NE(init, nullptr);
    ASSERT_NE(deinit, nullptr);
    init();
    deinit();
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(gauge::u32{linkage->module_id}, 0x13u);
    // The gauge list ends with a null entry, so each of these modules holds exactly one gauge.
    const gauge::GaugeHeader* second = linkage->gauges[1];
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(gauge::u32{imports[0].id}, 0x0Fu);
    // An entry with id 0 and a null pointer closes the import table after the one real entry.
    EXPECT_EQ(gauge::u32{imports[1].id}, 0u);
    const void* end_pointer = imports[1].pointer;
    EXPECT_EQ(end_pointer, nullptr);
    EXPECT_EQ(gauge::u32{header->version}, 0x262u);
}

INSTANTIATE_TEST_SUITE_P(EveryModule, FrameOrder,
                         ::testing::Values("Gear.gau", "kivo-set.gau", "Qarv.Lumo.Lights.gau", "Qarv.Lumo.Ralt.gau", "probe.gau"));

// The probe's own steps run where the frame puts them.
class ProbeSteps : public FrameOrder {};

TEST_P(ProbeSteps, OwnStepsRunInTheirSlots) {
    header->install(nullptr);
    header->initialize();
    header->update();
    header->kill();
    Names names;
    // Reads the raw calls, since FrameCalls would drop the probe's steps. The probe reports each
    // step through TriggerKeyEvent with its number as the first argument, so 3 becomes "step 3".
    for (const auto& call : services.calls)
        names.push_back(call.service == "TriggerKeyEvent" ? "step " + std::to_string(call.args[0]) : call.service);
    // The slot differs by routine: between elements and mouse list in install, ahead of the
    // element call in initialize and update, and after the mouse list is unregistered in kill.
    EXPECT_EQ(names, (Names{"ElementListInstall", "step 1", "MouseListInstall", "MouseListRegister",  // install
                            "step 2", "ElementListInitialize",                                       // initialize
                            "step 3", "ElementListUpdate",                                           // update
                            "MouseListUnregister", "step 4", "ElementListKill"}));                   // kill
}

INSTANTIATE_TEST_SUITE_P(Probe, ProbeSteps, ::testing::Values("probe.gau"));

TEST(ModuleEntry, ReturnsOneForEveryReason) {
    // Windows passes 0 to 3 for process detach, process attach, thread attach and thread detach. A
    // zero return on process attach would make the load fail.
    for (gauge::u32 reason : {0u, 1u, 2u, 3u}) EXPECT_EQ(gauge::DllMain(nullptr, reason, nullptr), 1) << "reason " << reason;
}

}  // namespace
