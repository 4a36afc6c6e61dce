// The sound layer's routines called one by one, as the module's own copy
// would run them, over the DirectSound stand-in with a recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numeric>

#include "host_window.h"
#include "module_library.h"
#include "module_paths.h"
#include "recording_sound.h"
#include "sound_choice.h"
#include "switch_sound.h"
#include "wave_images.h"

namespace {

using host::SoundStep;
using winapi::dsound::Call;

// `primary` matters for kCreateSoundBuffer alone: by default the slot buffers are counted, with
// true the primary ones. For other calls the filter lets each record through.
int CountCalls(const host::RecordingSound& sound, Call call, bool primary = false) {
    const auto calls = sound.CallsOf(call);
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const auto& record) {
        return call != Call::kCreateSoundBuffer || ((record.flags & DSBCAPS_PRIMARYBUFFER) != 0) == primary;
    }));
}

class SoundLayer : public ::testing::Test {
protected:
    void SetUp() override {
        // The layer finds its resources in the module loaded under its file name.
        module = host::ModuleLibrary::Open(testing_support::ModulePath("Qarv.Lumo.Lights.gau"));
    }
    // The device, the slot table and the resources are global to the process, so what a test
    // changed in them would reach the next one. The name is written back because one test empties
    // it, and the resource because another replaces it.
    void TearDown() override {
        lights::SoundShutdown();
        std::strcpy(lights::SoundSlotTable.names[0], "STOP");
        winapi::ReplaceResource("WAV", "STOP", {});
    }

    // `choice` is built from `sound` and so must follow it; members are destroyed in reverse,
    // which leaves the recorder alive until the others are gone.
    host::RecordingSound sound;
    host::SoundChoice choice{sound};
    host::HostWindow window{host::HostWindowKind::kSimulator98};
    std::unique_ptr<host::ModuleLibrary> module;
};

TEST_F(SoundLayer, PlaysOnlyBetweenStartupAndShutdown) {
    EXPECT_FALSE(lights::SoundPlaySlot(0));
    EXPECT_TRUE(sound.calls.empty());

    lights::SoundStartup(window.Handle());
    ASSERT_NE(lights::SoundDevice, nullptr);
    ASSERT_NE(lights::SoundSlotTable.buffers[0], nullptr);
    EXPECT_TRUE(lights::SoundPlaySlot(0));

    lights::SoundShutdown();
    EXPECT_EQ(lights::SoundDevice, nullptr);
    EXPECT_EQ(lights::SoundSlotTable.buffers[0], nullptr);
    // Counted after the shutdown, whose own releases are recorded too, so that the refused play
    // alone is measured.
    const std::size_t calls = sound.calls.size();
    EXPECT_FALSE(lights::SoundPlaySlot(0));
    EXPECT_EQ(sound.calls.size(), calls);
    EXPECT_EQ(winapi::dsound::GetCounters().live_devices, 0u);
    EXPECT_EQ(winapi::dsound::GetCounters().live_buffers, 0u);
}

TEST_F(SoundLayer, StartupOpensTheDeviceLoadsTheSlotAndStartsThePrimaryBuffer) {
    lights::SoundStartup(window.Handle());
    std::vector<std::string> names;
    for (const auto& record : sound.calls) names.push_back(winapi::dsound::CallName(record.call));
    // The slot's buffer is created and filled before the primary one, so the first
    // CreateSoundBuffer record below is the slot's and the second the primary's. The closing
    // Release belongs to the primary buffer; the slot's buffer and the device stay open.
    EXPECT_EQ(names, (std::vector<std::string>{"DirectSoundCreate", "SetCooperativeLevel", "CreateSoundBuffer", "Lock", "Unlock",
                                               "CreateSoundBuffer", "Play", "Release"}));
    const auto level = sound.CallsOf(Call::kSetCooperativeLevel).front();
    EXPECT_EQ(level.window, window.Handle());
    EXPECT_EQ(level.level, 1u);
    const auto created = sound.CallsOf(Call::kCreateSoundBuffer);
    EXPECT_EQ(created[0].flags, 0xE2u);
    // 2876 samples of two bytes each, the sound data without its 44 header bytes.
    EXPECT_EQ(created[0].bytes, 5752u);
    EXPECT_EQ(created[1].flags, 0x01u);
    // DirectSound wants a size of zero for a primary buffer.
    EXPECT_EQ(created[1].bytes, 0u);
    const auto plays = sound.CallsOf(Call::kPlay);
    EXPECT_EQ(plays[0].flags, DSBPLAY_LOOPING);
    EXPECT_EQ(plays[0].buffer, created[1].buffer);  // the primary buffer, released at once
    EXPECT_EQ(sound.calls.back().references, 0u);
}

TEST_F(SoundLayer, SecondStartupMakesNoSecondDeviceAndReloadsNoSlot) {
    lights::SoundStartup(window.Handle());
    IDirectSound* device = lights::SoundDevice;
    IDirectSoundBuffer* buffer = lights::SoundSlotTable.buffers[0];
    // A different window for the second startup: had the device been opened again or its level set
    // again, the counts below would be 2.
    host::HostWindow other(host::HostWindowKind::kSimulator2000);
    lights::SoundStartup(other.Handle());
    EXPECT_EQ(lights::SoundDevice, device);
    EXPECT_EQ(lights::SoundSlotTable.buffers[0], buffer);
    EXPECT_EQ(CountCalls(sound, Call::kDirectSoundCreate), 1);
    EXPECT_EQ(CountCalls(sound, Call::kSetCooperativeLevel), 1);  // the first window stays
    EXPECT_EQ(CountCalls(sound, Call::kCreateSoundBuffer), 1);
    EXPECT_EQ(CountCalls(sound, Call::kLock), 1);
    EXPECT_EQ(CountCalls(sound, Call::kCreateSoundBuffer, true), 2);  // only the primary step repeats
}

TEST_F(SoundLayer, WithoutADeviceStartupStopsAtOnce) {
    sound.Fail(SoundStep::kCreateDevice);
    lights::SoundStartup(window.Handle());
    EXPECT_EQ(lights::SoundDevice, nullptr);
    // The failed creation is the one call on record, so neither a cooperative level nor a buffer
    // was asked for after it.
    ASSERT_EQ(sound.calls.size(), 1u);
    EXPECT_EQ(sound.calls[0].result, DSERR_NODRIVER);
    EXPECT_FALSE(lights::SoundPlaySlot(0));
}

TEST_F(SoundLayer, ASlotWithAnEmptyNameIsNeverLoaded) {
    // Ending the string at its first character is enough to make the name empty; TearDown copies
    // the whole name back.
    lights::SoundSlotTable.names[0][0] = '\0';
    lights::SoundStartup(window.Handle());
    ASSERT_NE(lights::SoundDevice, nullptr);
    EXPECT_FALSE(lights::SoundLoadSlot(0));
    // Counts slot buffers alone, so a primary buffer made at startup does not disturb the zero.
    EXPECT_EQ(CountCalls(sound, Call::kCreateSoundBuffer), 0);
    EXPECT_FALSE(lights::SoundPlaySlot(0));
}

TEST_F(SoundLayer, SlotNumbersOutsideTheTableAreRefused) {
    lights::SoundStartup(window.Handle());
    const std::size_t calls = sound.calls.size();
    // Just below and just above the one valid slot 0, then far outside on both sides. Freeing such
    // a slot reports success, since there is nothing to free, while loading and playing report
    // failure.
    for (std::int32_t slot : {-1, 1, 260, INT32_MIN}) {
        EXPECT_FALSE(lights::SoundPlaySlot(slot)) << slot;
        EXPECT_FALSE(lights::SoundLoadSlot(slot)) << slot;
        EXPECT_TRUE(lights::SoundFreeSlot(slot)) << slot;
    }
    EXPECT_EQ(sound.calls.size(), calls);
    EXPECT_NE(lights::SoundSlotTable.buffers[0], nullptr);
}

TEST_F(SoundLayer, APlayFailsForAsLongAsTheRefillOfARestoredBufferFails) {
    lights::SoundStartup(window.Handle());
    sound.Fail(SoundStep::kLoseOnPlay, 1);
    // Three failures against one loss: the first play uses up one, plays 2 and 3 the others, and
    // the fourth gets through. As the buffer is restored, a plain Play would succeed on it without
    // the samples; needs_refill is what holds it back.
    sound.Fail(SoundStep::kRefill, 3, DSERR_INVALIDCALL);  // the buffer stays restored
    EXPECT_FALSE(lights::SoundPlaySlot(0));
    EXPECT_TRUE(lights::SoundSlotTable.needs_refill[0]);
    for (int play = 2; play <= 3; ++play) {
        // Starts the record afresh so that the counts below are those of a single play.
        sound.Clear();
        EXPECT_FALSE(lights::SoundPlaySlot(0)) << "play " << play;
        // Refilled before it plays, and not played while that fails.
        EXPECT_EQ(CountCalls(sound, Call::kRestore), 1) << "play " << play;
        EXPECT_EQ(CountCalls(sound, Call::kLock), 1) << "play " << play;
        EXPECT_EQ(CountCalls(sound, Call::kPlay), 0) << "play " << play;
    }
    EXPECT_TRUE(lights::SoundPlaySlot(0));
    EXPECT_FALSE(lights::SoundSlotTable.needs_refill[0]);
    // The refused plays started nothing, so the one sound is that of the last play.
    ASSERT_EQ(sound.sounds.size(), 1u);
    std::ifstream in(testing_support::SourcePath("lights/art/stop.wav"), std::ios::binary);
    const std::vector<BYTE> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto memory = winapi::dsound::BufferMemory(sound.sounds[0].buffer);
    // With both ends given, std::equal also compares the lengths, so a buffer that is too short or
    // too long fails as well.
    EXPECT_TRUE(std::equal(memory.begin(), memory.end(), file.begin() + 44, file.end()));
}

TEST(FindHostWindow, TriesThe98SimulatorFirstThenThe2000One) {
    {
        host::HostWindow none(host::HostWindowKind::kNone);
        EXPECT_EQ(lights::FindHostWindow(), nullptr);
        // The search also stores its result in HostWindow, and a search without success has to
        // leave null there.
        EXPECT_EQ(lights::HostWindow, nullptr);
    }
    {
        // The 2000 window is opened first, so finding the 98 one afterwards shows that the kind
        // decides and not the order of opening. Both close at the end of the block, which leaves
        // the search below with the stranger alone.
        host::HostWindow later(host::HostWindowKind::kSimulator2000);
        EXPECT_EQ(lights::FindHostWindow(), later.Handle());
        host::HostWindow first(host::HostWindowKind::kSimulator98);
        EXPECT_EQ(lights::FindHostWindow(), first.Handle());
        EXPECT_EQ(lights::HostWindow, first.Handle());
    }
    // Another program's window of the same title is not the simulator's.
    HWND stranger = winapi::OpenHostWindow("Notepad", "Microsoft Flight Simulator 98");
    EXPECT_EQ(lights::FindHostWindow(), nullptr);
    winapi::CloseHostWindow(stranger);
}

// A device and a buffer made straight through the stand-in, to fill.
class FillWaveBuffer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
        ASSERT_EQ(device->SetCooperativeLevel(window.Handle(), DSSCL_NORMAL), DS_OK);
        source.resize(1000);
        // The bytes count up from 3 and wrap from 255 to 0, so neighbours differ and a part copied
        // to an offset a few bytes wrong shows up.
        std::iota(source.begin(), source.end(), BYTE{3});
        // The size has to be in the description before CreateSoundBuffer reads it.
        description.dwBufferBytes = static_cast<DWORD>(source.size());
        ASSERT_EQ(device->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
        // Drops the records of the setup, so that a test finds the calls of its own fills.
        sound.Clear();
    }
    // Runs even when an assertion in SetUp failed, hence the null checks. The buffer goes before
    // the device that made it.
    void TearDown() override {
        if (buffer) buffer->Release();
        if (device) device->Release();
    }
    host::RecordingSound sound;
    host::SoundChoice choice{sound};
    host::HostWindow window{host::HostWindowKind::kSimulator98};
    // The derived fields must agree: one channel of 16 bits is a block of 2 bytes, and 22050
    // blocks a second are 44100 bytes.
    WAVEFORMATEX format{.wFormatTag = 1, .nChannels = 1, .nSamplesPerSec = 22050, .nAvgBytesPerSec = 44100, .nBlockAlign = 2,
                        .wBitsPerSample = 16, .cbSize = 0};
    DSBUFFERDESC description{.dwSize = sizeof(DSBUFFERDESC), .dwFlags = 0xE2, .dwBufferBytes = 0, .dwReserved = 0, .lpwfxFormat = &format};
    IDirectSound* device = nullptr;
    IDirectSoundBuffer* buffer = nullptr;
    std::vector<BYTE> source;
};

TEST_F(FillWaveBuffer, RefusesNothingToFillWithoutCallingTheBuffer) {
    EXPECT_FALSE(lights::FillWaveBuffer(nullptr, source.data(), 10));
    EXPECT_FALSE(lights::FillWaveBuffer(buffer, nullptr, 10));
    EXPECT_FALSE(lights::FillWaveBuffer(buffer, source.data(), 0));
    EXPECT_TRUE(sound.calls.empty());
}

TEST_F(FillWaveBuffer, CopiesBothPartsOfALockThatComesApart) {
    // 0 leaves the lock in one part; 1 and 999 give a first or a second part of a single byte out
    // of 1000.
    for (DWORD split : {0u, 1u, 7u, 999u}) {
        sound.split_lock_at = split;
        // The reversed bytes go in first, so that the contents left by the previous round cannot
        // pass for a successful copy.
        std::vector<BYTE> reversed(source.rbegin(), source.rend());
        ASSERT_TRUE(lights::FillWaveBuffer(buffer, reversed.data(), static_cast<DWORD>(reversed.size()))) << split;
        ASSERT_TRUE(lights::FillWaveBuffer(buffer, source.data(), static_cast<DWORD>(source.size()))) << split;
        const auto lock = sound.CallsOf(Call::kLock).back();
        EXPECT_EQ(lock.offset, 0u);
        EXPECT_EQ(lock.bytes, 1000u);
        EXPECT_EQ(lock.flags, 0u);
        EXPECT_EQ(lock.part_bytes[0], split == 0 ? 1000u : split);
        const auto unlock = sound.CallsOf(Call::kUnlock).back();
        EXPECT_EQ(unlock.result, DS_OK) << "handed back what it was handed";
        EXPECT_EQ(unlock.part_bytes[0] + unlock.part_bytes[1], 1000u);
        // The last call on record is the Unlock of the second fill, which names the buffer to look
        // into.
        const auto id = sound.calls.back().buffer;
        const auto memory = winapi::dsound::BufferMemory(id);
        EXPECT_TRUE(std::equal(memory.begin(), memory.end(), source.begin(), source.end())) << "split at " << split;
    }
}

TEST_F(FillWaveBuffer, FailsWhenTheBufferCannotBeLocked) {
    sound.Fail(SoundStep::kLock, 1);
    EXPECT_FALSE(lights::FillWaveBuffer(buffer, source.data(), static_cast<DWORD>(source.size())));
    // A lock that failed handed out no memory, so there is nothing to unlock. The failure is set
    // for one call, and the same buffer takes the next fill.
    EXPECT_EQ(CountCalls(sound, Call::kUnlock), 0);
    EXPECT_TRUE(lights::FillWaveBuffer(buffer, source.data(), static_cast<DWORD>(source.size())));
}

TEST_F(SoundLayer, RefillTakesOnlyTheSamplesAndSkipsTheFormatWhateverItsLength) {
    lights::SoundStartup(window.Handle());
    IDirectSoundBuffer* buffer = lights::SoundSlotTable.buffers[0];
    ASSERT_NE(buffer, nullptr);
    // Taken now because the record is cleared before the memory is looked at.
    const auto id = sound.CallsOf(Call::kCreateSoundBuffer).front().buffer;

    // Same length of samples, behind a format header too short to make a buffer with.
    auto damaged = testing_support::BuildWaveImage({.chunks = {testing_support::FormatChunk(13), testing_support::DataChunk(5752, 9)}});
    // Replaced after the startup, so the buffer was made from the intact resource and the reload
    // alone meets the damaged one.
    winapi::ReplaceResource("WAV", "STOP", damaged.bytes);
    EXPECT_EQ(lights::CreateWaveBuffer(lights::SoundDevice, "STOP"), nullptr);
    sound.Clear();
    EXPECT_TRUE(lights::ReloadWaveBuffer(buffer, "STOP"));
    EXPECT_EQ(CountCalls(sound, Call::kRestore), 1);
    const auto memory = winapi::dsound::BufferMemory(id);
    // The samples' place comes from the builder, body 1 being the data chunk; the usual 44 would
    // be wrong behind a format chunk of 13 bytes.
    const auto* samples = damaged.bytes.data() + damaged.bodies[1];
    EXPECT_TRUE(std::equal(memory.begin(), memory.end(), samples, samples + 5752));
}

}  // namespace
