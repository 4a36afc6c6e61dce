/*
 * Answers the steps of DirectSound calls from a plan of failures and logs what happens. Fail fills
 * one plan entry per step; the steps that can fail ask Verdict, which uses up one planned failure
 * and gives its result, or DS_OK. Calls and sounds go into separate lists, in the order they
 * arrive.
 */
#include "recording_sound.h"

namespace host {
namespace {

using winapi::dsound::BufferFacts;
using winapi::dsound::Call;
using winapi::dsound::CallRecord;

HRESULT UsualFailure(SoundStep step) {
    switch (step) {
        case SoundStep::kCreateDevice: return DSERR_NODRIVER;
        case SoundStep::kCooperativeLevel: return DSERR_ALLOCATED;
        case SoundStep::kCreateBuffer:
        case SoundStep::kCreatePrimary: return DSERR_OUTOFMEMORY;
        case SoundStep::kLock: return DSERR_INVALIDCALL;
        case SoundStep::kLoseOnPlay:
        case SoundStep::kRestore:
        case SoundStep::kRefill: return DSERR_BUFFERLOST;
    }
    return E_FAIL;
}

}  // namespace

const char* SoundStepName(SoundStep step) {
    switch (step) {
        case SoundStep::kCreateDevice: return "create";
        case SoundStep::kCooperativeLevel: return "cooperative-level";
        case SoundStep::kCreateBuffer: return "buffer";
        case SoundStep::kCreatePrimary: return "primary";
        case SoundStep::kLock: return "lock";
        case SoundStep::kLoseOnPlay: return "lost";
        case SoundStep::kRestore: return "restore";
        case SoundStep::kRefill: return "refill";
    }
    return "?";
}

void RecordingSound::Fail(SoundStep step, int times, HRESULT result) {
    // A result of 0 is DS_OK, so it cannot be planned as a failure and stands for the usual one.
    // The step's value is the index, so kSoundStepCount must grow with the enum.
    plan_[static_cast<std::size_t>(step)] = {times, result != 0 ? result : UsualFailure(step)};
}

// Asking uses up a failure, so a step must ask just once per occurrence.
HRESULT RecordingSound::Verdict(SoundStep step) {
    Plan& plan = plan_[static_cast<std::size_t>(step)];
    if (plan.times == 0) return DS_OK;
    // A negative count such as kEveryTime is not counted down and fails for good; with 2, two
    // calls fail and the third gives DS_OK.
    if (plan.times > 0) --plan.times;
    return plan.result;
}

std::vector<std::string> RecordingSound::Log() const {
    std::vector<std::string> lines;
    for (const CallRecord& record : calls) lines.push_back(winapi::dsound::Describe(record));
    return lines;
}

std::vector<CallRecord> RecordingSound::CallsOf(Call call) const {
    std::vector<CallRecord> found;
    for (const CallRecord& record : calls)
        if (record.call == call) found.push_back(record);
    return found;
}

HRESULT RecordingSound::CreateDevice() { return Verdict(SoundStep::kCreateDevice); }
HRESULT RecordingSound::GrantCooperativeLevel(HWND, DWORD) { return Verdict(SoundStep::kCooperativeLevel); }
HRESULT RecordingSound::CreateBuffer(const BufferFacts& facts) {
    return Verdict(facts.primary ? SoundStep::kCreatePrimary : SoundStep::kCreateBuffer);
}
HRESULT RecordingSound::LockBuffer(const BufferFacts&, bool refill) { return Verdict(refill ? SoundStep::kRefill : SoundStep::kLock); }
DWORD RecordingSound::SplitLock(const BufferFacts&, DWORD, DWORD) { return split_lock_at; }
bool RecordingSound::LoseOnPlay(const BufferFacts&) { return Verdict(SoundStep::kLoseOnPlay) != DS_OK; }
HRESULT RecordingSound::RestoreBuffer(const BufferFacts&) { return Verdict(SoundStep::kRestore); }

void RecordingSound::Started(const BufferFacts& facts, std::span<const BYTE>, DWORD from, bool looping, double at) {
    sounds.push_back({facts.id, from, looping, at, std::nullopt});
}

void RecordingSound::Stopped(const BufferFacts& facts, double at) {
    // From the newest back: a buffer started several times has several entries, and the latest one
    // still open is closed. With none open nothing changes.
    for (auto it = sounds.rbegin(); it != sounds.rend(); ++it)
        if (it->buffer == facts.id && !it->stopped) {
            it->stopped = at;
            break;
        }
}

void RecordingSound::Called(const CallRecord& record) {
    calls.push_back(record);
    // After the push, so that the callback finds the record at the end of `calls`.
    if (on_call) on_call(record);
}

}  // namespace host
