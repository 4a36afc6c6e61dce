// The resource calls' counters, faults and replacements, on a real module's resources.
#include <gtest/gtest.h>

#include <string>

#include "module_library.h"
#include "module_paths.h"
#include "winapi/kernel.h"

namespace {

// Opens the module anew for each test. Faults and replacements are set through free functions,
// apart from the library object, so TearDown has to lift them or they would reach the next test.
class ResourceStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        library = host::ModuleLibrary::Open(testing_support::ModulePath("Qarv.Lumo.Lights.gau"));
        module = static_cast<HMODULE>(library->Resources());
    }
    void TearDown() override {
        winapi::SetResourceFault("WAV", winapi::ResourceFault::kNone);
        winapi::ReplaceResource("WAV", "STOP", {});
    }
    // The bytes the calls give, or empty at the first failing one.
    std::string Read(LPCSTR name, LPCSTR type) {
        HRSRC found = FindResourceA(module, name, type);
        HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
        const void* bytes = loaded ? LockResource(loaded) : nullptr;
        // The size is asked for only after a successful lock, so a read that fails earlier adds
        // nothing to the size counter.
        return bytes ? std::string(static_cast<const char*>(bytes), SizeofResource(module, found)) : std::string();
    }

    std::unique_ptr<host::ModuleLibrary> library;
    HMODULE module = nullptr;
};

TEST_F(ResourceStandIn, FindsTheWaveByTextTypeAndName) {
    EXPECT_EQ(GetModuleHandleA("Qarv.Lumo.Lights.gau"), module);
    EXPECT_EQ(GetModuleHandleA("qarv.lumo.lights.GAU"), module);
    // Case is ignored but the whole file name must match; its tail alone finds nothing.
    EXPECT_EQ(GetModuleHandleA("Lights.gau"), nullptr);
    const std::string wave = Read("STOP", "WAV");
    ASSERT_EQ(wave.size(), 5796u);
    EXPECT_EQ(wave.substr(0, 4), "RIFF");
    EXPECT_EQ(Read("stop", "wav"), wave);
    EXPECT_EQ(Read("STOP", "WAVE"), "");
}

TEST_F(ResourceStandIn, CountsEveryCall) {
    const auto before = winapi::GetResourceCounters();
    // A read that succeeds makes one call of each of the four kinds; with the module lookup below,
    // the total rises by 5.
    Read("STOP", "WAV");
    GetModuleHandleA(nullptr);
    const auto after = winapi::GetResourceCounters();
    EXPECT_EQ(after.finds - before.finds, 1u);
    EXPECT_EQ(after.loads - before.loads, 1u);
    EXPECT_EQ(after.locks - before.locks, 1u);
    EXPECT_EQ(after.sizes - before.sizes, 1u);
    EXPECT_EQ(after.module_lookups - before.module_lookups, 1u);
    EXPECT_EQ(after.Total() - before.Total(), 5u);
}

TEST_F(ResourceStandIn, FaultsStopTheirStepForTheirTypeOnly) {
    // Each fault breaks one step and leaves those before it working: kNotLoadable still finds the
    // resource, kNotLockable finds and loads it. The guards keep a null result from being passed
    // on to the next call.
    for (auto fault : {winapi::ResourceFault::kMissing, winapi::ResourceFault::kNotLoadable, winapi::ResourceFault::kNotLockable}) {
        winapi::SetResourceFault("WAV", fault);
        HRSRC found = FindResourceA(module, "STOP", "WAV");
        EXPECT_EQ(found == nullptr, fault == winapi::ResourceFault::kMissing);
        HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
        if (found) {
            EXPECT_EQ(loaded == nullptr, fault == winapi::ResourceFault::kNotLoadable);
        }
        if (loaded) {
            EXPECT_EQ(LockResource(loaded), nullptr);
        }
        EXPECT_EQ(Read("STOP", "WAV"), "");
        EXPECT_FALSE(Read(MAKEINTRESOURCEA(0x1000), RT_BITMAP).empty()) << "bitmaps are not touched";
    }
    winapi::SetResourceFault("WAV", winapi::ResourceFault::kNone);
    EXPECT_EQ(Read("STOP", "WAV").size(), 5796u);
}

TEST_F(ResourceStandIn, AReplacementIsServedUntilLifted) {
    // The length is given because the text contains zero bytes: 4 for the tag, 4 for the size, 4
    // for WAVE. The size field says 4, which covers WAVE and no chunks after it.
    const std::string damaged("RIFF\x04\0\0\0WAVE", 12);
    winapi::ReplaceResource("WAV", "STOP", {reinterpret_cast<const BYTE*>(damaged.data()), damaged.size()});
    EXPECT_EQ(Read("STOP", "WAV"), damaged);
    // An empty span lifts the replacement, and the module's own 5796 bytes are served again.
    winapi::ReplaceResource("WAV", "STOP", {});
    EXPECT_EQ(Read("STOP", "WAV").size(), 5796u);
}

}  // namespace
