// The DirectSound stand-in's own rules: results of each operation, buffer
// memory and locks, playing on the host's clock, lost buffers, references.
#include <gtest/gtest.h>

#include <numeric>

#include "host_window.h"
#include "recording_sound.h"
#include "sound_choice.h"
#include "winapi/dsound_backend.h"

namespace {

using host::SoundStep;
using winapi::dsound::Call;
using winapi::dsound::GetCounters;

// The times the tests pick follow from this size: 1000 bytes at 44100 bytes per second last about
// 0.0227 s.
constexpr DWORD kBytes = 1000;  // 500 samples: 1/44.1 s at 22050 16-bit mono

// Every test starts with the clock at 0, a device that already has a cooperative level, and no
// buffer. The fixture owns one reference to whatever device and buffer point at, so a test that
// gives up that reference itself must null the pointer.
class DirectSoundStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        winapi::dsound::SetTime(0.0);
        ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
        ASSERT_EQ(device->SetCooperativeLevel(window.Handle(), DSSCL_NORMAL), DS_OK);
    }
    // The clock is set through a free function and outlives the fixture, so it is put back to 0
    // for the next test.
    void TearDown() override {
        if (buffer) buffer->Release();
        if (device) device->Release();
        winapi::dsound::SetTime(0.0);
    }
    // The size is written into the shared description and stays there for later calls. The new
    // buffer overwrites the pointer without releasing an old one, so a test should call this once.
    HRESULT MakeBuffer(DWORD bytes = kBytes) {
        description.dwBufferBytes = bytes;
        return device->CreateSoundBuffer(&description, &buffer, nullptr);
    }
    // Takes the id from the newest recorded creation, so it needs at least one on record and is
    // read after MakeBuffer.
    std::uint32_t BufferId() const { return sound.CallsOf(Call::kCreateSoundBuffer).back().buffer; }

    // choice is built from sound, so sound has to be declared first; destruction runs in reverse
    // and ends choice before the sound it was given.
    host::RecordingSound sound;
    host::SoundChoice choice{sound};
    host::HostWindow window{host::HostWindowKind::kSimulator98};
    // The fields must agree with each other: 1 channel of 16 bits makes a block of 2 bytes, and
    // 22050 blocks per second make 44100 bytes per second.
    WAVEFORMATEX format{.wFormatTag = 1, .nChannels = 1, .nSamplesPerSec = 22050, .nAvgBytesPerSec = 44100, .nBlockAlign = 2,
                        .wBitsPerSample = 16, .cbSize = 0};
    // Holds a pointer to format, so a test that changes format changes the next creation without
    // touching the description.
    DSBUFFERDESC description{.dwSize = sizeof(DSBUFFERDESC), .dwFlags = 0xE2, .dwBufferBytes = kBytes, .dwReserved = 0, .lpwfxFormat = &format};
    IDirectSound* device = nullptr;
    IDirectSoundBuffer* buffer = nullptr;
};

TEST(DirectSoundCreate, HandsOutTheDefaultDeviceOnly) {
    // A junk value rather than null, so that the null expected below proves the refused call
    // cleared it.
    IDirectSound* device = reinterpret_cast<IDirectSound*>(0x1);
    const GUID other{1, 2, 3, {4}};
    IUnknown* outer = reinterpret_cast<IUnknown*>(0x10);
    EXPECT_EQ(DirectSoundCreate(&other, &device, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(DirectSoundCreate(nullptr, &device, outer), DSERR_NOAGGREGATION);
    EXPECT_EQ(DirectSoundCreate(nullptr, nullptr, nullptr), DSERR_INVALIDPARAM);
    const auto before = GetCounters();
    ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
    EXPECT_EQ(GetCounters().live_devices, before.live_devices + 1);
    // Creation leaves one reference, and both calls return the count after the change: 2, then 1,
    // then 0, at which the device leaves the live count.
    EXPECT_EQ(device->AddRef(), 2u);
    EXPECT_EQ(device->Release(), 1u);
    EXPECT_EQ(device->Release(), 0u);
    EXPECT_EQ(GetCounters().live_devices, before.live_devices);
}

TEST_F(DirectSoundStandIn, TheCooperativeLevelNeedsALiveWindow) {
    // A handle that was valid once: not null, yet refused, which shows that the window is checked
    // for being open.
    HWND closed = winapi::OpenHostWindow("FS98MAIN", "gone");
    winapi::CloseHostWindow(closed);
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DSERR_INVALIDPARAM);
    EXPECT_EQ(device->SetCooperativeLevel(closed, DSSCL_NORMAL), DSERR_INVALIDPARAM);
    // Levels run from DSSCL_NORMAL, 1, to DSSCL_WRITEPRIMARY, 4, so 0 and 5 lie just outside
    // either end.
    EXPECT_EQ(device->SetCooperativeLevel(window.Handle(), 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(device->SetCooperativeLevel(window.Handle(), 5), DSERR_INVALIDPARAM);
    EXPECT_EQ(device->SetCooperativeLevel(window.Handle(), DSSCL_NORMAL), DS_OK);

    // The fixture's device already has its level, so the refusal needs a device of its own.
    IDirectSound* fresh = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &fresh, nullptr), DS_OK);
    IDirectSoundBuffer* made = nullptr;
    EXPECT_EQ(fresh->CreateSoundBuffer(&description, &made, nullptr), DSERR_PRIOLEVELNEEDED) << "no buffers before a level";
    EXPECT_EQ(made, nullptr);
    fresh->Release();
}

TEST_F(DirectSoundStandIn, SecondaryBuffersNeedAPlayablePcmFormatAndASize) {
    // Tries the description as the caller has just spoiled it, then restores both structures, so
    // that each case below has one wrong field. The junk pointer must come back null, or TearDown
    // would call Release through it.
    const auto refused = [&](HRESULT wanted) {
        buffer = reinterpret_cast<IDirectSoundBuffer*>(0x1);
        EXPECT_EQ(device->CreateSoundBuffer(&description, &buffer, nullptr), wanted);
        EXPECT_EQ(buffer, nullptr);
        description = {.dwSize = sizeof(DSBUFFERDESC), .dwFlags = 0xE2, .dwBufferBytes = kBytes, .dwReserved = 0, .lpwfxFormat = &format};
        format = {1, 1, 22050, 44100, 2, 16, 0};
    };
    description.dwSize = 36;
    refused(DSERR_INVALIDPARAM);
    description.lpwfxFormat = nullptr;
    refused(DSERR_INVALIDPARAM);
    // 3 bytes is below the DSBSIZE_MIN of 4 and is no whole number of 2-byte blocks.
    description.dwBufferBytes = 3;
    refused(DSERR_INVALIDPARAM);
    // Tag 1 is PCM, so 2 is another encoding. The cases after it break the sample width, then the
    // block size (4 where 1 x 16 / 8 gives 2), then the byte rate (22050 where 22050 x 2 gives
    // 44100).
    format.wFormatTag = 2;
    refused(DSERR_BADFORMAT);
    format.wBitsPerSample = 12;
    refused(DSERR_BADFORMAT);
    format.nBlockAlign = 4;
    refused(DSERR_BADFORMAT);
    format.nAvgBytesPerSec = 22050;
    refused(DSERR_BADFORMAT);
    EXPECT_EQ(device->CreateSoundBuffer(&description, &buffer, reinterpret_cast<IUnknown*>(0x10)), DSERR_NOAGGREGATION);
    // The out pointer of the aggregation call is not checked, so it is cleared by hand before the
    // fixture uses it again.
    buffer = nullptr;

    const auto before = GetCounters();
    ASSERT_EQ(MakeBuffer(), DS_OK);
    EXPECT_EQ(GetCounters().allocations - before.allocations, 2u);  // the object and its memory
    const auto memory = winapi::dsound::BufferMemory(BufferId());
    EXPECT_EQ(memory.size(), kBytes);
}

TEST_F(DirectSoundStandIn, ThePrimaryBufferIsOnePerDeviceAndOnlyLoops) {
    // A primary buffer is asked for with no size and no format; the last case of this test shows
    // that a size is refused.
    DSBUFFERDESC primary{.dwSize = sizeof(DSBUFFERDESC), .dwFlags = DSBCAPS_PRIMARYBUFFER, .dwBufferBytes = 0, .dwReserved = 0, .lpwfxFormat = nullptr};
    IDirectSoundBuffer* first = nullptr;
    IDirectSoundBuffer* second = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&primary, &first, nullptr), DS_OK);
    ASSERT_EQ(device->CreateSoundBuffer(&primary, &second, nullptr), DS_OK);
    // The second creation hands out the same object with one more reference, which is why the
    // releases below return 1 and then 0.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->Play(0, 0, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(first->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    LPVOID part = nullptr;
    DWORD bytes = 0;
    // Writing to the primary buffer takes the DSSCL_WRITEPRIMARY level, and SetUp asked for
    // DSSCL_NORMAL.
    EXPECT_EQ(first->Lock(0, 4, &part, &bytes, nullptr, nullptr, 0), DSERR_PRIOLEVELNEEDED);
    EXPECT_EQ(first->Release(), 1u);
    EXPECT_EQ(second->Release(), 0u);
    primary.dwBufferBytes = 16;
    EXPECT_EQ(device->CreateSoundBuffer(&primary, &first, nullptr), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundStandIn, ALockThatRunsPastTheEndWrapsRoundInTwoParts) {
    ASSERT_EQ(MakeBuffer(), DS_OK);
    LPVOID part1 = nullptr, part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    // 900 + 300 runs 200 bytes past the end of 1000: the first part is the 100 bytes up to the
    // end, the second 200 bytes from offset 0.
    ASSERT_EQ(buffer->Lock(900, 300, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
    EXPECT_EQ(bytes1, 100u);
    EXPECT_EQ(bytes2, 200u);
    std::iota(static_cast<BYTE*>(part1), static_cast<BYTE*>(part1) + bytes1, BYTE{1});
    std::iota(static_cast<BYTE*>(part2), static_cast<BYTE*>(part2) + bytes2, BYTE{101});
    // The refused lock nulls all four outs, so the Unlock below passes null and 0, which do not
    // match the region held. That Unlock fails too and the first lock stays in force, as the third
    // Lock shows.
    EXPECT_EQ(buffer->Lock(0, 10, &part1, &bytes1, &part2, &bytes2, 0), DSERR_INVALIDCALL) << "already locked";
    ASSERT_EQ(buffer->Unlock(part1, bytes1, part2, bytes2), DSERR_INVALIDPARAM) << "the failed lock cleared its outs";
    ASSERT_EQ(buffer->Lock(900, 300, &part1, &bytes1, &part2, &bytes2, 0), DSERR_INVALIDCALL);
    // Read while the region is still locked: what is written through the lock's pointers shows in
    // the buffer at once. Byte 200 is the first one past the second part and keeps its zero.
    const auto memory = winapi::dsound::BufferMemory(BufferId());
    EXPECT_EQ(memory[900], 1);
    EXPECT_EQ(memory[999], 100);
    EXPECT_EQ(memory[0], 101);
    EXPECT_EQ(memory[199], 44);  // 101 + 199, wrapped at 256
    EXPECT_EQ(memory[200], 0);
}

TEST_F(DirectSoundStandIn, LockAndUnlockCheckTheirArguments) {
    ASSERT_EQ(MakeBuffer(), DS_OK);
    LPVOID part1 = nullptr, part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    // An empty region, one longer than the buffer, and one that starts at 1000 when the last
    // offset is 999.
    EXPECT_EQ(buffer->Lock(0, 0, &part1, &bytes1, &part2, &bytes2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(0, kBytes + 1, &part1, &bytes1, &part2, &bytes2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(kBytes, 1, &part1, &bytes1, &part2, &bytes2, 0), DSERR_INVALIDPARAM);
    // 900 + 200 wraps by 100 bytes, so a caller who passes no second pair cannot be given the
    // whole region.
    EXPECT_EQ(buffer->Lock(900, 200, &part1, &bytes1, nullptr, nullptr, 0), DSERR_INVALIDPARAM) << "nowhere for the second part";
    EXPECT_EQ(buffer->Unlock(nullptr, 0, nullptr, 0), DSERR_INVALIDCALL) << "nothing locked";
    // With this flag the length of 0 refused above is accepted: the lock covers all 1000 bytes in
    // one part and the second pointer is null.
    ASSERT_EQ(buffer->Lock(0, 0, &part1, &bytes1, &part2, &bytes2, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(bytes1, kBytes);
    EXPECT_EQ(part2, nullptr);
    // A refused Unlock leaves the lock held, so the exact pointer and length still succeed at the
    // end.
    EXPECT_EQ(buffer->Unlock(static_cast<BYTE*>(part1) + 1, bytes1, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Unlock(part1, bytes1 + 1, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Unlock(part1, bytes1, nullptr, 0), DS_OK);
}

TEST_F(DirectSoundStandIn, AOneShotSoundsUntilItsEndOnTheHostsClock) {
    ASSERT_EQ(MakeBuffer(), DS_OK);
    const auto id = BufferId();
    EXPECT_EQ(buffer->SetCurrentPosition(kBytes), DSERR_INVALIDPARAM);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    EXPECT_TRUE(winapi::dsound::IsSounding(id));
    // The first two arguments of Play are reserved and must be 0.
    EXPECT_EQ(buffer->Play(1, 0, 0), DSERR_INVALIDPARAM);
    winapi::dsound::SetTime(0.02);  // 1000 bytes last 1/44.1 s
    EXPECT_TRUE(winapi::dsound::IsSounding(id));
    ASSERT_EQ(buffer->SetCurrentPosition(0), DS_OK);  // rewinds while sounding: heard again from the start
    // Already past the first end at 0.0227 s. The rewind at 0.02 moved the end to about 0.0427 s,
    // so the buffer sounds here and is silent at 0.05.
    winapi::dsound::SetTime(0.03);
    EXPECT_TRUE(winapi::dsound::IsSounding(id));
    winapi::dsound::SetTime(0.05);
    EXPECT_FALSE(winapi::dsound::IsSounding(id));
    // The rewind is recorded as one sound stopped and another started, both at 0.02. The second
    // ran out by itself, so it has no stop time.
    ASSERT_EQ(sound.sounds.size(), 2u);
    EXPECT_DOUBLE_EQ(*sound.sounds[0].stopped, 0.02);
    EXPECT_DOUBLE_EQ(sound.sounds[1].started, 0.02);
    EXPECT_FALSE(sound.sounds[1].stopped.has_value());
    EXPECT_TRUE(sound.CallsOf(Call::kSetCurrentPosition).back().while_playing);

    // A looping one sounds until it is stopped by its release.
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Thousands of times the buffer's length, so only looping can keep it sounding; the release
    // then records this time as the stop.
    winapi::dsound::SetTime(100.0);
    EXPECT_TRUE(winapi::dsound::IsSounding(id));
    buffer->Release();
    buffer = nullptr;
    EXPECT_FALSE(winapi::dsound::IsSounding(id));
    EXPECT_DOUBLE_EQ(*sound.sounds.back().stopped, 100.0);
}

TEST_F(DirectSoundStandIn, ALostBufferRefusesPlayAndLockUntilRestoredAndComesBackEmpty) {
    ASSERT_EQ(MakeBuffer(), DS_OK);
    const auto id = BufferId();
    LPVOID part1 = nullptr, part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    ASSERT_EQ(buffer->Lock(0, kBytes, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
    // Anything but zero will do, so that the zeros found after Restore prove the content was
    // dropped.
    std::fill_n(static_cast<BYTE*>(part1), bytes1, BYTE{7});
    ASSERT_EQ(buffer->Unlock(part1, bytes1, part2, bytes2), DS_OK);

    // One failure is armed. The second Play has none left to meet and is refused because the
    // buffer itself is now lost.
    sound.Fail(SoundStep::kLoseOnPlay, 1);
    EXPECT_EQ(buffer->Play(0, 0, 0), DSERR_BUFFERLOST);
    EXPECT_FALSE(winapi::dsound::IsSounding(id));
    EXPECT_EQ(buffer->Play(0, 0, 0), DSERR_BUFFERLOST) << "stays lost";
    EXPECT_EQ(buffer->Lock(0, kBytes, &part1, &bytes1, &part2, &bytes2, 0), DSERR_BUFFERLOST);
    // The first Restore meets the armed failure and leaves the buffer lost, the second brings it
    // back, and the third finds it whole and still succeeds.
    sound.Fail(SoundStep::kRestore, 1);
    EXPECT_EQ(buffer->Restore(), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Restore(), DS_OK);
    EXPECT_EQ(buffer->Restore(), DS_OK) << "nothing to restore";
    const auto memory = winapi::dsound::BufferMemory(id);
    EXPECT_EQ(std::count(memory.begin(), memory.end(), BYTE{0}), static_cast<std::ptrdiff_t>(kBytes)) << "the content went with the memory";

    // A refill refused as lost loses the buffer again.
    sound.Fail(SoundStep::kRefill, 1);
    // The armed step strikes in Lock this time. Play is then refused with no failure armed, so the
    // loss outlasts the call that reported it.
    EXPECT_EQ(buffer->Lock(0, kBytes, &part1, &bytes1, &part2, &bytes2, 0), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Play(0, 0, 0), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Restore(), DS_OK);
    EXPECT_EQ(buffer->Lock(0, kBytes, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
    EXPECT_EQ(buffer->Unlock(part1, bytes1, part2, bytes2), DS_OK);
    EXPECT_EQ(buffer->Play(0, 0, 0), DS_OK);
}

TEST_F(DirectSoundStandIn, BuffersGoWithTheirLastReleaseAndOutliveTheirDeviceOnlyAsDeadHandles) {
    // The fixture's device is already in this count, so releasing it below must leave one fewer.
    const auto before = GetCounters();
    ASSERT_EQ(MakeBuffer(), DS_OK);
    const auto id = BufferId();
    EXPECT_EQ(buffer->AddRef(), 2u);
    EXPECT_EQ(buffer->Release(), 1u);
    EXPECT_EQ(winapi::dsound::BufferMemory(id).size(), kBytes);
    // The device goes while the buffer still has a reference. From then on Play and Restore are
    // refused, but Release still counts down and frees the memory.
    EXPECT_EQ(device->Release(), 0u);
    device = nullptr;
    EXPECT_EQ(buffer->Play(0, 0, 0), DSERR_UNINITIALIZED);
    EXPECT_EQ(buffer->Restore(), DSERR_UNINITIALIZED);
    EXPECT_EQ(buffer->Release(), 0u);
    buffer = nullptr;
    EXPECT_TRUE(winapi::dsound::BufferMemory(id).empty());
    EXPECT_EQ(GetCounters().live_buffers, before.live_buffers);
    EXPECT_EQ(GetCounters().live_devices, before.live_devices - 1);
}

TEST_F(DirectSoundStandIn, EveryCallIsReportedWithItsResult) {
    // The whole log is compared below, so whatever SetUp left in it has to go first.
    sound.Clear();
    ASSERT_EQ(MakeBuffer(), DS_OK);
    buffer->SetCurrentPosition(0);
    buffer->Play(0, 0, 0);
    LPVOID part1 = nullptr, part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    buffer->Lock(0, 4, &part1, &bytes1, &part2, &bytes2, 0);
    const auto id = std::to_string(BufferId());
    // The two numbers after the arrow are the lengths of the lock's parts: 4 bytes at offset 0 do
    // not wrap, so the second is 0. Unlock runs after the comparison and is therefore not listed.
    EXPECT_EQ(sound.Log(), (std::vector<std::string>{"CreateSoundBuffer #" + id + " flags 0xE2 bytes 1000: 0x0",
                                                     "SetCurrentPosition #" + id + " 0: 0x0", "Play #" + id + " flags 0: 0x0",
                                                     "Lock #" + id + " offset 0 bytes 4 flags 0 -> 4 + 0: 0x0"}));
    EXPECT_EQ(buffer->Unlock(part1, bytes1, part2, bytes2), DS_OK);
}

}  // namespace
