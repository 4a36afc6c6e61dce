// A sound device for tests: it keeps every DirectSound call with its result
// and every sound it was asked to play, and fails the steps it is told to.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "winapi/dsound_backend.h"

namespace host {

enum class SoundStep {
    kCreateDevice,      // DirectSoundCreate
    kCooperativeLevel,  // SetCooperativeLevel
    kCreateBuffer,      // CreateSoundBuffer for a secondary buffer
    kCreatePrimary,     // CreateSoundBuffer for the primary buffer
    kLock,              // Lock, except the first after a restore
    kLoseOnPlay,        // Play finds the buffer's memory lost
    kRestore,           // Restore of a lost buffer
    kRefill,            // the first Lock after a restore: its usual failure loses the buffer again, another result leaves it restored
};
inline constexpr int kSoundStepCount = 8;
const char* SoundStepName(SoundStep step);

class RecordingSound final : public winapi::dsound::Backend {
public:
    static constexpr int kEveryTime = -1;

    // `step` fails from its next occurrence on, `times` times, with `result`
    // (0: the step's usual failure). A later call for the step replaces this one.
    void Fail(SoundStep step, int times = kEveryTime, HRESULT result = 0);

    // Non-zero: a lock that does not wrap comes in two parts, the first this long.
    DWORD split_lock_at = 0;

    struct Sound {
        std::uint32_t buffer;
        DWORD from;
        bool looping;
        double started;
        std::optional<double> stopped;  // cut short at
    };
    std::vector<winapi::dsound::CallRecord> calls;
    std::vector<Sound> sounds;
    // Called with each call as it is recorded, to interleave it with other logs.
    std::function<void(const winapi::dsound::CallRecord&)> on_call;

    std::vector<std::string> Log() const;
    std::vector<winapi::dsound::CallRecord> CallsOf(winapi::dsound::Call call) const;
    void Clear() {
        calls.clear();
        sounds.clear();
    }

    HRESULT CreateDevice() override;
    HRESULT GrantCooperativeLevel(HWND window, DWORD level) override;
    HRESULT CreateBuffer(const winapi::dsound::BufferFacts& facts) override;
    HRESULT LockBuffer(const winapi::dsound::BufferFacts& facts, bool refill) override;
    DWORD SplitLock(const winapi::dsound::BufferFacts& facts, DWORD offset, DWORD bytes) override;
    bool LoseOnPlay(const winapi::dsound::BufferFacts& facts) override;
    HRESULT RestoreBuffer(const winapi::dsound::BufferFacts& facts) override;
    void Started(const winapi::dsound::BufferFacts& facts, std::span<const BYTE> memory, DWORD from, bool looping, double at) override;
    void Stopped(const winapi::dsound::BufferFacts& facts, double at) override;
    void Called(const winapi::dsound::CallRecord& record) override;

private:
    struct Plan {
        int times = 0;  // 0: the step goes through
        HRESULT result = 0;
    };
    // The step's failure if it is due, else DS_OK.
    HRESULT Verdict(SoundStep step);

    std::array<Plan, kSoundStepCount> plan_{};
};

}  // namespace host
