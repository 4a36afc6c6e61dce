// The switch sound through real clicks on the host: every way the sound can
// fail leaves the clicks sending their events, and what a click costs.
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "direct_sound_device.h"
#include "frame_runner.h"
#include "module_library.h"
#include "module_paths.h"
#include "panel_host.h"
#include "recording_sound.h"
#include "renderer.h"
#include "sound_choice.h"
#include "wave_images.h"

namespace {

using host::SoundStep;
using testing_support::BuildWaveImage;
using testing_support::DataChunk;
using testing_support::FormatChunk;
using winapi::dsound::Call;
using winapi::dsound::GetCounters;

// Event and left edge of each switch share an index, which Click takes; a change of order has to
// be made in both arrays.
constexpr gauge::u32 kEvents[4] = {0x100D6, 0x10018, 0x100D7, 0x10142};
constexpr int kAreaLeft[4] = {10, 58, 124, 163};

// The bytes a filled slot buffer must hold: the file from offset 44, where its samples begin.
std::vector<std::uint8_t> ClickSamples() {
    std::ifstream in(testing_support::SourcePath("lights/art/stop.wav"), std::ios::binary);
    std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return {file.begin() + 44, file.end()};
}

class SwitchSound : public ::testing::Test {
protected:
    // Faults and replaced resources belong to the process and not to the fixture; left in place
    // they would fail the tests that follow.
    void TearDown() override {
        winapi::SetResourceFault("WAV", winapi::ResourceFault::kNone);
        winapi::ReplaceResource("WAV", "STOP", {});
    }

    // `y` moves the gauge down, so that several can be placed without covering each other; Click
    // must be given the same `y` to hit the right one.
    host::GaugePlacement& Place(const std::filesystem::path& file, const std::string& name = {}, int y = 0) {
        host::LoadedModule& module = panel.Load(file);
        return panel.Place(module, "Qarv.Lumo.Lights", {0, y}, name);
    }
    host::GaugePlacement& Place() { return Place(testing_support::ModulePath("Qarv.Lumo.Lights.gau")); }

    // Clicks switch `index` of the gauge placed at `y`; true when a sound started.
    bool Click(int index, int y = 0) {
        // Both counts are taken before the click, so the checks see what this click added whatever
        // came earlier in the test.
        const std::size_t events = panel.Events().size();
        const std::size_t sounds = sound.sounds.size();
        // A point inside the switch's area: switch index 2 of a gauge at y 60 is clicked at 124 +
        // 15 = 139 across and 60 + 26 = 86 down.
        const auto result = panel.Click(kAreaLeft[index] + 15, y + 26);
        EXPECT_TRUE(result.called);
        EXPECT_EQ(result.result, 0);
        EXPECT_EQ(panel.Events().size(), events + 1) << "switch " << index + 1;
        // The expectation above does not stop the test, so this guard keeps back() from an empty
        // list when no event came.
        if (panel.Events().size() == events + 1) {
            EXPECT_EQ(panel.Events().back().id, kEvents[index]);
            EXPECT_EQ(panel.Events().back().value, 0u);
        }
        return sound.sounds.size() > sounds;
    }
    void Frames(int count) {
        // The clock and the sound device move on with the frames, 1/18 s each, so this is how a
        // test lets a sound play on or run out.
        for (int i = 0; i < count; ++i) frames.Run(nullptr);
    }
    // Finds the first slot buffer that was really created, skipping failed attempts and primary
    // buffers; 0 when there is none on record.
    std::uint32_t SlotBuffer() const {
        for (const auto& record : sound.CallsOf(Call::kCreateSoundBuffer))
            if (record.result == DS_OK && !(record.flags & DSBCAPS_PRIMARYBUFFER)) return record.buffer;
        return 0;
    }
    // Compares the buffer's memory with the file, lengths included. It shows what would be heard,
    // which a Play that succeeded does not: a restored buffer that was not refilled plays too.
    bool SlotHoldsTheClick() const {
        const auto memory = winapi::dsound::BufferMemory(SlotBuffer());
        const auto samples = ClickSamples();
        return std::equal(memory.begin(), memory.end(), samples.begin(), samples.end());
    }
    // Pass the size of sound.calls taken earlier as `first` to leave out the calls of the
    // placement. A result other than DS_OK adds " failed" to the name.
    std::vector<std::string> CallNamesSince(std::size_t first) const {
        std::vector<std::string> names;
        for (std::size_t i = first; i < sound.calls.size(); ++i) {
            const auto& record = sound.calls[i];
            names.push_back(std::string(winapi::dsound::CallName(record.call)) + (record.result == DS_OK ? "" : " failed"));
        }
        return names;
    }

    // The order of the members matters: `choice` is built from `sound`, and `frames` from the
    // panel, the clock and the device, so each must follow what it is given. Destruction runs the
    // other way, and the recorder goes last.
    host::RecordingSound sound;
    host::SoundChoice choice{sound};
    host::PanelHost panel{host::DrawGauge};
    // The sounds keep the clock's time, frame by frame.
    host::VirtualClock clock;
    host::DirectSoundDevice device;
    host::FrameRunner frames{panel, clock, &device};
};

// One row per situation of the failure table.
struct Setting {
    // References, so that a row arranges the fixture's own recorder and panel; the path is a copy
    // that a row may exchange for another module.
    host::RecordingSound& sound;
    host::PanelHost& panel;
    std::filesystem::path module;
};

struct FailureRow {
    const char* name;
    // Runs before the gauge is placed, because the placement opens the device and loads the slot.
    // A plain function pointer, so the lambdas in the table cannot capture and get what they need
    // through Setting.
    void (*arrange)(Setting&);
    bool device_open;  // after the gauge's initialize
    bool slot_loaded;
    bool first_click_sounds;
    // Kept apart from the first click, as a fault that strikes once silences the first click and
    // must leave the second one sounding.
    bool second_click_sounds;
};

// Puts an image built from `layout` in the place of the switch sound. It has to happen before the
// gauge is placed if the load is to meet it.
void Replace(const testing_support::WaveImageLayout& layout) { winapi::ReplaceResource("WAV", "STOP", BuildWaveImage(layout).bytes); }

const FailureRow kFailures[] = {
    {"EverythingWorks", [](Setting&) {}, true, true, true, true},
    {"NeitherHostWindowFound", [](Setting& s) { s.panel.SetHostWindow(host::HostWindowKind::kNone); }, false, false, false, false},
    {"Only2000WindowFound", [](Setting& s) { s.panel.SetHostWindow(host::HostWindowKind::kSimulator2000); }, true, true, true, true},
    {"DirectSoundCreateFails", [](Setting& s) { s.sound.Fail(SoundStep::kCreateDevice); }, false, false, false, false},
    {"CooperativeLevelRefused", [](Setting& s) { s.sound.Fail(SoundStep::kCooperativeLevel); }, false, false, false, false},
    {"ModuleNotFoundUnderItsFileName",
     [](Setting& s) {
         // The same module under another name: its resources are looked for in the host program instead.
         const auto folder = std::filesystem::path(GAUGE_FIXTURE_DIR) / "renamed-lights";
         std::filesystem::create_directories(folder);
         s.module = folder / "Lumo-Lights-Copy.gau";
         // Overwrites the copy of an earlier run; without the option an existing file would make
         // copy_file throw.
         std::filesystem::copy_file(std::filesystem::path(GAUGE_MODULE_DIR) / "Qarv.Lumo.Lights.gau", s.module,
                                    std::filesystem::copy_options::overwrite_existing);
     },
     true, false, false, false},
    {"ResourceMissing", [](Setting&) { winapi::SetResourceFault("WAV", winapi::ResourceFault::kMissing); }, true, false, false, false},
    {"ResourceNotLoadable", [](Setting&) { winapi::SetResourceFault("WAV", winapi::ResourceFault::kNotLoadable); }, true, false, false,
     false},
    {"ResourceNotLockable", [](Setting&) { winapi::SetResourceFault("WAV", winapi::ResourceFault::kNotLockable); }, true, false, false,
     false},
    {"NotARiffWaveImage", [](Setting&) { Replace({.form = "AVI ", .chunks = {FormatChunk(), DataChunk(64)}}); }, true, false, false, false},
    {"FormatChunkBelow14Bytes", [](Setting&) { Replace({.chunks = {FormatChunk(13), DataChunk(64)}}); }, true, false, false, false},
    {"NoDataChunk", [](Setting&) { Replace({.chunks = {FormatChunk()}}); }, true, false, false, false},
    {"NoFormatChunk", [](Setting&) { Replace({.chunks = {DataChunk(64)}}); }, true, false, false, false},
    {"DataChunkRunsPastTheResource", [](Setting&) { Replace({.chunks = {FormatChunk(), {"data", std::vector<std::uint8_t>(64), 6400}}}); },
     true, false, false, false},
    {"BufferCreationFails", [](Setting& s) { s.sound.Fail(SoundStep::kCreateBuffer); }, true, false, false, false},
    {"NewBufferCannotBeLocked", [](Setting& s) { s.sound.Fail(SoundStep::kLock); }, true, false, false, false},
    {"PrimaryBufferCannotBeCreated", [](Setting& s) { s.sound.Fail(SoundStep::kCreatePrimary); }, true, true, true, true},
    {"BufferLostAtPlay", [](Setting& s) { s.sound.Fail(SoundStep::kLoseOnPlay, 1); }, true, true, true, true},
    {"BufferLostAndRestoreFails",
     [](Setting& s) {
         s.sound.Fail(SoundStep::kLoseOnPlay, 1);
         // One loss and one failed restore: the first click stays silent, and the second finds
         // both failures used up and restores the buffer.
         s.sound.Fail(SoundStep::kRestore, 1);
     },
     true, true, false, true},
    {"BufferLostAndRefillFails",
     [](Setting& s) {
         s.sound.Fail(SoundStep::kLoseOnPlay, 1);
         // Without an error code of its own, this failure leaves the buffer lost again, so the
         // next click must restore it as well as refill it.
         s.sound.Fail(SoundStep::kRefill, 1);
     },
     true, true, false, true},
    // The refill fails but the buffer stays restored: played as it is, it would sound empty.
    {"RefillFailsOnceWhileRestored",
     [](Setting& s) {
         s.sound.Fail(SoundStep::kLoseOnPlay, 1);
         // With this code the buffer is not lost, so a Play would succeed on it. The first click
         // must still count as failed, and the second must refill before it plays.
         s.sound.Fail(SoundStep::kRefill, 1, DSERR_INVALIDCALL);
     },
     true, true, false, true},
    {"RefillKeepsFailingWhileRestored",
     [](Setting& s) {
         s.sound.Fail(SoundStep::kLoseOnPlay, 1);
         // The failure never ends, so the second click stays silent too, rather than playing a
         // buffer without its samples.
         s.sound.Fail(SoundStep::kRefill, host::RecordingSound::kEveryTime, DSERR_INVALIDCALL);
     },
     true, true, false, false},    // The header without its bits per sample, where nothing of the resource follows it.
    {"FormatChunkOf14BytesEndsTheResource", [](Setting&) { Replace({.chunks = {{"data", ClickSamples()}, FormatChunk(14)}}); }, true, true,
     true, true},
};

// GoogleTest finds this by argument lookup and prints the row's name in a failure message;
// otherwise it would dump the bytes of the struct.
void PrintTo(const FailureRow& row, std::ostream* out) { *out << row.name; }

// Runs the one test below for each row of the table, on the same fixture as the tests without a
// parameter.
class SoundFailure : public SwitchSound, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(SoundFailure, ClicksStillSendTheirEventsAndTheGaugeKeepsWorking) {
    const FailureRow& row = GetParam();
    Setting setting{sound, panel, testing_support::ModulePath("Qarv.Lumo.Lights.gau")};
    row.arrange(setting);
    // The counters cover the whole process, so the test compares differences and not absolute
    // numbers.
    const auto before = GetCounters();
    host::GaugePlacement& gauge = Place(setting.module);
    const auto placed = GetCounters();
    EXPECT_EQ(placed.live_devices - before.live_devices, row.device_open ? 1u : 0u);
    EXPECT_EQ(placed.live_buffers - before.live_buffers, row.slot_loaded ? 1u : 0u);  // the primary buffer goes at once

    // Whatever went wrong before, a click that sounds plays the switch click.
    const bool first = Click(0);
    EXPECT_EQ(first, row.first_click_sounds);
    if (first) {
        EXPECT_TRUE(SlotHoldsTheClick());
    }
    // Five frames are 5/18 = 0.28 s, longer than the click's 2876 / 22050 = 0.13 s, so the second
    // click meets a buffer that has played out.
    Frames(5);
    const bool second = Click(3);
    EXPECT_EQ(second, row.second_click_sounds);
    if (second) {
        EXPECT_TRUE(SlotHoldsTheClick());
    }
    Frames(5);

    // Still drawn from its variables.
    panel.Variables().SetFloat(13, 1.0);
    panel.RunFrame();
    EXPECT_EQ(gauge.elements[4].value, 1.0);
    panel.Kill(gauge);
    // Holds for the failed rows as well: a device or buffer left behind by a startup that broke
    // off halfway would show here.
    EXPECT_EQ(GetCounters().live_devices, before.live_devices);
    EXPECT_EQ(GetCounters().live_buffers, before.live_buffers);
}

// The row's name becomes part of the test's name, so it must be unique in the table and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, SoundFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureRow>& row) { return std::string(row.param.name); });

TEST_F(SwitchSound, TheCooperativeLevelIsAskedForTheWindowFound) {
    // Set before the placement, since the window is looked up while the gauge starts.
    panel.SetHostWindow(host::HostWindowKind::kSimulator2000);
    Place();
    const auto levels = sound.CallsOf(Call::kSetCooperativeLevel);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].window, panel.Window().Handle());
    EXPECT_NE(levels[0].window, nullptr);
}

TEST_F(SwitchSound, ABufferThatCannotBeLockedIsReleased) {
    sound.Fail(SoundStep::kLock);
    Place();
    const auto releases = sound.CallsOf(Call::kRelease);
    ASSERT_FALSE(releases.empty());
    // The first release must be that of the slot's buffer, because the primary one is created and
    // released after the slot has been dealt with. A count of 0 below means that no reference to
    // it is left.
    EXPECT_EQ(releases.front().buffer, sound.CallsOf(Call::kLock).front().buffer);
    EXPECT_EQ(releases.front().references, 0u);
}

TEST_F(SwitchSound, TheSlotBufferHoldsTheClickAlsoWhenTheLockComesInTwoParts) {
    // 0 keeps the lock whole. 1001 is odd and so cuts through a 16-bit sample; the second part is
    // then 5752 - 1001 = 4751 bytes.
    for (DWORD split : {0u, 1001u}) {
        sound.split_lock_at = split;
        host::GaugePlacement& gauge = Place();
        const auto memory = winapi::dsound::BufferMemory(SlotBuffer());
        const auto samples = ClickSamples();
        EXPECT_TRUE(std::equal(memory.begin(), memory.end(), samples.begin(), samples.end())) << split;
        EXPECT_EQ(sound.CallsOf(Call::kLock).back().part_bytes[1], split ? 5752u - split : 0u);
        // Kill shuts the sound down, so that the next round loads the slot anew under its own
        // split; the record is cleared because SlotBuffer would otherwise find the buffer of the
        // first round.
        panel.Kill(gauge);
        sound.Clear();
    }
}

TEST_F(SwitchSound, TheEventGoesToTheHostBeforeTheSoundStarts) {
    Place();
    std::vector<std::string> order;
    panel.on_event = [&](const host::Event&) { order.push_back("event"); };
    // Both hooks write into one list, which is what makes the order between event and sound
    // visible. They are set after the placement, so the startup calls stay out of it.
    sound.on_call = [&](const winapi::dsound::CallRecord& record) { order.push_back(winapi::dsound::CallName(record.call)); };
    Click(2);
    // The hook refers to a local vector, and a device call after the end of the test would write
    // into memory that is gone.
    sound.on_call = nullptr;
    EXPECT_EQ(order, (std::vector<std::string>{"event", "SetCurrentPosition", "Play"}));
}

TEST_F(SwitchSound, AClickWhileTheSoundPlaysRestartsItFromTheBeginning) {
    Place();
    Click(0);
    Frames(1);  // 1/18 s, well inside the 0.13 s click
    Click(0);
    ASSERT_EQ(sound.sounds.size(), 2u);
    const auto rewinds = sound.CallsOf(Call::kSetCurrentPosition);
    EXPECT_FALSE(rewinds[0].while_playing);
    EXPECT_TRUE(rewinds[1].while_playing);
    EXPECT_EQ(rewinds[1].offset, 0u);
    ASSERT_TRUE(sound.sounds[0].stopped.has_value());
    // The second click cuts the first sound off one frame in, at the very moment at which its own
    // starts.
    EXPECT_DOUBLE_EQ(*sound.sounds[0].stopped, 1.0 / 18);
    EXPECT_EQ(sound.sounds[1].from, 0u);
    EXPECT_DOUBLE_EQ(sound.sounds[1].started, 1.0 / 18);

    // Two switches in quick succession share the one buffer: the sounds never overlap.
    Click(1);
    // 4/18 = 0.22 s is more than the 0.13 s of a click, so the next click is a fresh start and not
    // a restart.
    Frames(4);
    Click(2);
    for (std::size_t i = 0; i + 1 < sound.sounds.size(); ++i) {
        const auto& s = sound.sounds[i];
        // A sound that was not cut off ends by itself after its 2876 samples. Equal times are
        // allowed below, since a restart stops one sound and starts the next at once.
        const double end = s.stopped.value_or(s.started + 2876.0 / 22050);
        EXPECT_LE(end, sound.sounds[i + 1].started) << i;
    }
    EXPECT_FALSE(sound.CallsOf(Call::kSetCurrentPosition).back().while_playing) << "the click had played out";
    EXPECT_EQ(sound.sounds.size(), 4u);
}

TEST_F(SwitchSound, TwoPlacementsShareOneDeviceAndTheFirstKillSilencesBoth) {
    const auto before = GetCounters();
    host::GaugePlacement& first = Place();
    // Placed 60 lower than the first, which is why the clicks meant for it pass 60.
    host::GaugePlacement& second = Place(testing_support::ModulePath("Qarv.Lumo.Lights.gau"), "second", 60);
    EXPECT_EQ(GetCounters().devices_created - before.devices_created, 1u);
    EXPECT_EQ(sound.CallsOf(Call::kDirectSoundCreate).size(), 1u);
    std::size_t slot_buffers = 0, primaries = 0;
    // The conditional picks one of the two counters, and the increment applies to the one picked.
    for (const auto& record : sound.CallsOf(Call::kCreateSoundBuffer)) (record.flags & DSBCAPS_PRIMARYBUFFER ? primaries : slot_buffers)++;
    EXPECT_EQ(slot_buffers, 1u);
    EXPECT_EQ(primaries, 2u);  // the primary step runs at every startup
    EXPECT_TRUE(Click(0, 60));

    // The device belongs to the module and not to a placement, so the first kill closes it
    // although the second gauge is still there.
    panel.Kill(first);
    EXPECT_EQ(GetCounters().live_devices, before.live_devices);
    EXPECT_EQ(GetCounters().live_buffers, before.live_buffers);
    const std::size_t calls = sound.calls.size();
    // Click also checks the event, so the second gauge is shown to go on working without its
    // sound.
    EXPECT_FALSE(Click(1, 60));
    EXPECT_FALSE(Click(2, 60));
    EXPECT_EQ(sound.calls.size(), calls) << "no device, no call";

    // A new placement opens the device again for all of them.
    Place(testing_support::ModulePath("Qarv.Lumo.Lights.gau"), "third", 120);
    // Clicks the second gauge, not the new one: the device opened by the third placement serves
    // the older gauge too.
    EXPECT_TRUE(Click(3, 60));
    panel.Kill(second);
    // The third gauge is still placed, yet the device is closed again; whichever gauge is killed
    // takes the sound from the others.
    EXPECT_EQ(GetCounters().live_devices, before.live_devices);
}

TEST_F(SwitchSound, AClickAllocatesNothingAndTouchesNoResource) {
    Place();
    // Taken after the placement, because loading the slot does allocate and does read the
    // resource.
    const auto allocations = GetCounters().allocations;
    const auto resources = winapi::GetResourceCounters().Total();
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(Click(i));
            Frames(round);  // restarts as well as fresh plays
        }
    EXPECT_EQ(GetCounters().allocations, allocations);
    EXPECT_EQ(winapi::GetResourceCounters().Total(), resources);

    // Except after a lost buffer: the refill reads the resource again, into the same memory.
    sound.Fail(SoundStep::kLoseOnPlay, 1);
    EXPECT_TRUE(Click(0));
    EXPECT_EQ(GetCounters().allocations, allocations);
    EXPECT_GT(winapi::GetResourceCounters().finds, 0u);
    EXPECT_GT(winapi::GetResourceCounters().Total(), resources);
}

TEST_F(SwitchSound, ALostBufferIsRestoredRefilledAndPlayedAgain) {
    Place();
    sound.Fail(SoundStep::kLoseOnPlay, 1);
    // Marks the end of the placement's calls, so the list below begins with the click.
    const std::size_t first = sound.calls.size();
    EXPECT_TRUE(Click(0));
    // The first Restore answers the failed Play. The second opens the refill, which restores the
    // buffer itself before it locks it; then the sound is rewound and played once more.
    EXPECT_EQ(CallNamesSince(first), (std::vector<std::string>{"SetCurrentPosition", "Play failed", "Restore", "Restore", "Lock",
                                                               "Unlock", "SetCurrentPosition", "Play"}));
    EXPECT_EQ(sound.calls[first + 1].result, DSERR_BUFFERLOST);
    const auto memory = winapi::dsound::BufferMemory(SlotBuffer());
    const auto samples = ClickSamples();
    EXPECT_TRUE(std::equal(memory.begin(), memory.end(), samples.begin(), samples.end()));
}

TEST_F(SwitchSound, AfterALostBufferWhoseRefillFailsTheNextClickRestoresAndRefills) {
    Place();
    sound.Fail(SoundStep::kLoseOnPlay, 1);
    sound.Fail(SoundStep::kRefill, 1);
    const std::size_t first = sound.calls.size();
    EXPECT_FALSE(Click(0));
    // The list ends at the failed Lock: there is no Unlock without a lock, and no second Play on a
    // buffer that was not refilled.
    EXPECT_EQ(CallNamesSince(first),
              (std::vector<std::string>{"SetCurrentPosition", "Play failed", "Restore", "Restore", "Lock failed"}));
    // The buffer stays in its slot, lost again; the next click restores and refills it before it plays.
    const std::size_t second = sound.calls.size();
    EXPECT_TRUE(Click(1));
    // This click begins with the refill instead of a Play, hence a single Restore here against two
    // in the click before.
    EXPECT_EQ(CallNamesSince(second), (std::vector<std::string>{"Restore", "Lock", "Unlock", "SetCurrentPosition", "Play"}));
    EXPECT_TRUE(SlotHoldsTheClick());
}

// The module needs the DirectSound library to load at all: DirectSoundCreate is
// reached through the module's own dependencies, not the host's.
TEST(LightsModule, ImportsDirectSoundWhereTheGearHandleDoesNot) {
    const auto lights = host::ModuleLibrary::Open(testing_support::ModulePath("Qarv.Lumo.Lights.gau"));
    const auto gear = host::ModuleLibrary::Open(testing_support::ModulePath("Gear.gau"));
    EXPECT_NE(lights->Symbol("DirectSoundCreate"), nullptr);
    EXPECT_NE(lights->Symbol("FindWindowA"), nullptr);
    // The counterpart: a module without sound must not find the name, otherwise finding it above
    // could come from the test program itself.
    EXPECT_EQ(gear->Symbol("DirectSoundCreate"), nullptr);
    // And exports nothing of its own but the two records.
    EXPECT_EQ(lights->Symbol("_ZN6lights13SoundPlaySlotEi"), nullptr);
}

// The symbols a module file takes from other libraries, read from its dynamic symbol table.
std::set<std::string> ImportedSymbols(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::set<std::string> names;
    ElfW(Ehdr) header;
    // A file that is missing or too short gives an empty set, which the test below notices by the
    // calls it requires.
    if (bytes.size() < sizeof header) return names;
    std::memcpy(&header, bytes.data(), sizeof header);
    for (int i = 0; i < header.e_shnum; ++i) {
        ElfW(Shdr) section, strings;
        // Header i lies at e_shoff + i * e_shentsize. It is copied out because the bytes need not
        // be aligned for the struct.
        std::memcpy(&section, bytes.data() + header.e_shoff + static_cast<std::size_t>(i) * header.e_shentsize, sizeof section);
        if (section.sh_type != SHT_DYNSYM) continue;
        // For a symbol table, sh_link is the index of the string table that holds its names;
        // st_name is an offset into that table.
        std::memcpy(&strings, bytes.data() + header.e_shoff + section.sh_link * header.e_shentsize, sizeof strings);
        // Stops when less than a whole entry is left in the section.
        for (std::size_t at = section.sh_offset; at + sizeof(ElfW(Sym)) <= section.sh_offset + section.sh_size; at += sizeof(ElfW(Sym))) {
            ElfW(Sym) symbol;
            std::memcpy(&symbol, bytes.data() + at, sizeof symbol);
            // Undefined means that another library has to supply it. Entry 0 of the table has no
            // name and is skipped, as are weak symbols, which may stay unresolved.
            if (symbol.st_shndx == SHN_UNDEF && symbol.st_name != 0 && ELF64_ST_BIND(symbol.st_info) != STB_WEAK)
                names.insert(bytes.data() + strings.sh_offset + symbol.st_name);
        }
    }
    return names;
}

// Nothing in the module can allocate: it takes no allocator from anywhere.
TEST(LightsModule, ImportsThePlatformCallsAndNoAllocator) {
    const auto imports = ImportedSymbols(testing_support::ModulePath("Qarv.Lumo.Lights.gau"));
    // These required names also guard the loop below, which would pass on an empty set without
    // checking anything.
    for (const char* call : {"DirectSoundCreate", "FindWindowA", "GetModuleHandleA", "FindResourceA", "LoadResource", "LockResource",
                             "SizeofResource"})
        EXPECT_TRUE(imports.contains(call)) << call;
    for (const auto& name : imports) {
        // A sanitizer build's instrumentation calls its own runtime (its stack frames among them).
        if (name.rfind("__asan_", 0) == 0 || name.rfind("__ubsan_", 0) == 0) continue;
        // Found anywhere in the name, so malloc, calloc and realloc are caught alike.
        EXPECT_EQ(name.find("alloc"), std::string::npos) << name;
        // rfind with position 0 can match at the start only, so this tests for a prefix.
        EXPECT_NE(name.rfind("free", 0), 0u) << name;
        EXPECT_NE(name.rfind("_Zn", 0), 0u) << name;  // operator new and new[]
    }
}

}  // namespace
