/*
 * Plays the part of a DirectSound device entirely in memory. DirectSoundCreate hands out a
 * reference-counted device, the device makes buffers once a cooperative level is granted, and a
 * buffer keeps its samples, lock and loss state itself while a timeline voice does the sounding.
 * Interface calls fill a CallRecord, check their own state and arguments first, ask Sink() where
 * the host may refuse, and end in Report. A lost buffer must go through Restore, Lock and Unlock
 * before it has samples again. Buffers and device point at each other without holding references,
 * so whichever goes first has to detach itself from the other.
 */
#include "winapi/dsound.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "winapi/voice_timeline.h"

namespace winapi::dsound {
namespace {

using timeline::Report;
using timeline::Sink;

// The PCM forms a device of the time plays.
bool PlayableFormat(const WAVEFORMATEX& format) {
    if (format.wFormatTag != WAVE_FORMAT_PCM) return false;
    if (format.nChannels != 1 && format.nChannels != 2) return false;
    if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16) return false;
    // Bytes per frame across the channels: 16-bit stereo needs 2 * 16 / 8 = 4, 8-bit mono needs 1.
    if (format.nBlockAlign != format.nChannels * format.wBitsPerSample / 8) return false;
    if (format.nSamplesPerSec < 100 || format.nSamplesPerSec > 100000) return false;
    // The checks above bound the product to 100000 * 4, so it cannot overflow. For 22050 Hz in
    // 16-bit stereo the header must say 88200.
    return format.nAvgBytesPerSec == format.nSamplesPerSec * format.nBlockAlign;
}

// Buffer and device refer to each other, so the buffer class needs this name before the device is
// defined.
class StandInDevice;

// One buffer, primary or secondary. It starts with the creator's single reference and deletes
// itself on the last Release. It takes no reference on its device, which may therefore go first
// and leave it orphaned.
class StandInBuffer final : public IDirectSoundBuffer {
public:
    StandInBuffer(StandInDevice* device, const BufferFacts& facts);

    HRESULT QueryInterface(REFIID, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD part1_bytes, LPVOID* part2, LPDWORD part2_bytes,
                 DWORD flags) override;
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
    HRESULT SetCurrentPosition(DWORD position) override;
    HRESULT Unlock(LPVOID part1, DWORD part1_bytes, LPVOID part2, DWORD part2_bytes) override;
    HRESULT Restore() override;

    const BufferFacts& Facts() const { return facts_; }
    std::span<const BYTE> Memory() const { return memory_; }
    bool Sounding();
    // Its device went first: the buffer answers nothing but its reference count from now on.
    void Orphan();

private:
    // What the open lock handed out, as pointers into memory_. An undivided lock has a null part2
    // of 0 bytes. Unlock compares its arguments with these values.
    struct LockedParts {
        BYTE* part1;
        DWORD part1_bytes;
        BYTE* part2;
        DWORD part2_bytes;
    };

    // Private, so that outside code cannot delete a buffer and bypass the reference count.
    ~StandInBuffer();
    CallRecord Record(Call call) const { return {.call = call, .device = facts_.device, .buffer = facts_.id}; }
    void Lose();

    // Borrowed, and null once the device has gone. Methods that need a device test it first and
    // answer DSERR_UNINITIALIZED.
    StandInDevice* device_;
    BufferFacts facts_;
    ULONG references_ = 1;
    // Sized once in the constructor and never resized, so pointers handed out by Lock stay valid
    // as long as the buffer lives.
    std::vector<BYTE> memory_;
    // Built from facts_ and memory_, so it must stay declared after both: members are constructed
    // in declaration order.
    timeline::Voice voice_{facts_, memory_};
    // Set by Lose and cleared only by a granted Restore; until then Lock and Play answer
    // DSERR_BUFFERLOST.
    bool lost_ = false;
    bool restored_ = false;  // restored and not yet locked for the refill
    bool mixing_ = false;    // the primary buffer was started
    // Engaged from a granted Lock to the matching Unlock, or until the memory is lost.
    std::optional<LockedParts> lock_;
};

// Finds buffers by id for BufferMemory and IsSounding. The constructor enters a buffer and the
// destructor removes it, so the map holds no deleted pointer. Being a local static, it exists from
// its first use, whatever the order of static initialization.
std::map<std::uint32_t, StandInBuffer*>& LiveBuffers() {
    static std::map<std::uint32_t, StandInBuffer*> buffers;
    return buffers;
}

// Makes buffers and keeps track of them without owning them: its pointers are borrowed, and a
// buffer's last Release takes it off the list through Forget.
class StandInDevice final : public IDirectSound {
public:
    explicit StandInDevice(std::uint32_t id) : id_(id) {}

    HRESULT QueryInterface(REFIID, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC description, IDirectSoundBuffer** buffer, IUnknown* outer) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override;

    void Forget(StandInBuffer* buffer);

private:
    ~StandInDevice() = default;
    HRESULT MakeBuffer(BufferFacts facts, CallRecord& record, IDirectSoundBuffer** buffer);

    std::uint32_t id_;
    ULONG references_ = 1;
    // Set by the first granted cooperative level and never cleared; CreateSoundBuffer refuses to
    // make anything before that.
    bool cooperative_ = false;
    // The one primary buffer while it lives, also listed in buffers_. No reference is held for it
    // here.
    StandInBuffer* primary_ = nullptr;
    std::vector<StandInBuffer*> buffers_;
};

// Buffer

StandInBuffer::StandInBuffer(StandInDevice* device, const BufferFacts& facts)
    : device_(device), facts_(facts), memory_(facts.bytes, 0) {
    timeline::BufferMade(facts);
    LiveBuffers()[facts.id] = this;
}

StandInBuffer::~StandInBuffer() {
    LiveBuffers().erase(facts_.id);
    timeline::BufferGone();
}

HRESULT StandInBuffer::QueryInterface(REFIID, void** object) {
    CallRecord record = Record(Call::kQueryInterface);
    if (object) *object = nullptr;
    record.result = E_NOINTERFACE;
    return Report(record);
}

ULONG StandInBuffer::AddRef() {
    CallRecord record = Record(Call::kAddRef);
    record.references = ++references_;
    Report(record);
    return references_;
}

// The voice stops and the device forgets the buffer before the last release is reported. Skipping
// Forget would leave the device a dangling pointer, which its own Release would later orphan. An
// orphaned buffer has no device left to tell.
ULONG StandInBuffer::Release() {
    CallRecord record = Record(Call::kRelease);
    record.references = --references_;
    if (references_ == 0) {
        voice_.Stop();
        if (device_) device_->Forget(this);
    }
    Report(record);
    // Deletion comes after Report, so the buffer can still be found by id while its last release
    // is reported. From here on only the local record may be read, since references_ goes with the
    // object.
    if (record.references == 0) delete this;
    return record.references;
}

bool StandInBuffer::Sounding() { return voice_.Sounding(); }

// Reached from Lock or Play when the backend takes the memory away. An open lock is dropped too,
// so a later Unlock gets DSERR_INVALIDCALL.
void StandInBuffer::Lose() {
    voice_.Stop();
    lost_ = true;
    restored_ = false;
    lock_.reset();
    std::fill(memory_.begin(), memory_.end(), BYTE{0});  // the memory is gone with its content
}

// Called by the device's last Release. The memory and the LiveBuffers entry stay until the
// buffer's own last Release.
void StandInBuffer::Orphan() {
    voice_.Stop();
    device_ = nullptr;
}

HRESULT StandInBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD part1_bytes, LPVOID* part2, LPDWORD part2_bytes,
                            DWORD flags) {
    CallRecord record = Record(Call::kLock);
    // Recorded as the caller asked, before the flags below replace offset or bytes.
    record.offset = offset;
    record.bytes = bytes;
    record.flags = flags;
    if (part1) *part1 = nullptr;
    if (part1_bytes) *part1_bytes = 0;
    if (part2) *part2 = nullptr;
    if (part2_bytes) *part2_bytes = 0;
    const auto size = static_cast<DWORD>(memory_.size());
    // The flags override the arguments, so the range check further down sees the values really
    // used. With both flags set, the lock covers the whole buffer starting at the cursor.
    if (flags & DSBLOCK_ENTIREBUFFER) bytes = size;
    if (flags & DSBLOCK_FROMWRITECURSOR) offset = voice_.Cursor();

    if (device_ == nullptr) {
        record.result = DSERR_UNINITIALIZED;
    } else if (part1 == nullptr || part1_bytes == nullptr) {
        record.result = DSERR_INVALIDPARAM;
    } else if (facts_.primary) {
        // With offset below size and bytes no larger than size, offset + bytes stays under twice
        // DSBSIZE_MAX and cannot overflow a DWORD below.
        record.result = DSERR_PRIOLEVELNEEDED;  // the primary buffer is written only at the write-primary level
    } else if (bytes == 0 || bytes > size || offset >= size) {
        record.result = DSERR_INVALIDPARAM;
    } else if (lock_) {
        record.result = DSERR_INVALIDCALL;  // one lock at a time here
    } else if (lost_) {
        // The backend is asked only once the call has passed the buffer's own checks. restored_
        // tells it whether this is the first lock since a restore.
        record.result = DSERR_BUFFERLOST;
    } else if (const HRESULT verdict = Sink().LockBuffer(facts_, restored_); verdict != DS_OK) {
        // DSERR_BUFFERLOST does more than refuse: the buffer becomes lost and needs another
        // Restore. Other refusals leave it as it was.
        if (verdict == DSERR_BUFFERLOST) Lose();
        record.result = verdict;
    } else {
        LockedParts parts{memory_.data() + offset, bytes, nullptr, 0};
        // In a buffer of 1000 bytes, a lock of 300 at offset 900 gives 100 bytes at the end and
        // 200 from the start. The backend is asked for a split only when the range does not wrap.
        if (offset + bytes > size) {
            parts.part1_bytes = size - offset;  // wraps round to the start
            // A split of 600 in a 1000-byte lock gives 600 + 400 adjoining bytes. A split of 0, or
            // one not below bytes, leaves the lock whole.
            parts.part2 = memory_.data();
        } else if (const DWORD split = Sink().SplitLock(facts_, offset, bytes); split > 0 && split < bytes) {
            parts.part1_bytes = split;
            parts.part2 = memory_.data() + offset + split;
        }
        parts.part2_bytes = bytes - parts.part1_bytes;
        // A caller that left no room for a second part cannot be told of one, so the lock fails.
        // No lock is opened, the outs stay null or 0, and restored_ keeps its value, so the next
        // attempt still counts as the refill.
        if (parts.part2_bytes > 0 && (part2 == nullptr || part2_bytes == nullptr)) {
            record.result = DSERR_INVALIDPARAM;
        } else {
            lock_ = parts;
            restored_ = false;
            *part1 = parts.part1;
            *part1_bytes = parts.part1_bytes;
            if (part2) *part2 = parts.part2;
            if (part2_bytes) *part2_bytes = parts.part2_bytes;
            record.part_bytes[0] = parts.part1_bytes;
            record.part_bytes[1] = parts.part2_bytes;
        }
    }
    return Report(record);
}

// Ends the lock without copying anything, because the caller wrote straight into memory_. A
// rejected call leaves the lock open.
HRESULT StandInBuffer::Unlock(LPVOID part1, DWORD part1_bytes, LPVOID part2, DWORD part2_bytes) {
    CallRecord record = Record(Call::kUnlock);
    record.part_bytes[0] = part1_bytes;
    record.part_bytes[1] = part2_bytes;
    if (device_ == nullptr) {
        record.result = DSERR_UNINITIALIZED;
    } else if (!lock_) {
        // The pointers must be the ones Lock gave, while the byte counts may be smaller. A second
        // part left untouched may come back as NULL with 0 bytes.
        record.result = DSERR_INVALIDCALL;
    } else if (part1 != lock_->part1 || part1_bytes > lock_->part1_bytes || part2_bytes > lock_->part2_bytes ||
               (part2 != lock_->part2 && !(part2 == nullptr && part2_bytes == 0))) {
        record.result = DSERR_INVALIDPARAM;
    } else {
        lock_.reset();
    }
    return Report(record);
}

HRESULT StandInBuffer::SetCurrentPosition(DWORD position) {
    CallRecord record = Record(Call::kSetCurrentPosition);
    record.offset = position;
    if (device_ == nullptr) {
        record.result = DSERR_UNINITIALIZED;
    } else if (facts_.primary) {
        // The primary buffer has no memory here and so no position to move.
        record.result = DSERR_INVALIDCALL;
    } else if (position >= memory_.size()) {
        record.result = DSERR_INVALIDPARAM;
    } else {
        record.while_playing = voice_.Move(position);
    }
    return Report(record);
}

HRESULT StandInBuffer::Play(DWORD reserved, DWORD priority, DWORD flags) {
    CallRecord record = Record(Call::kPlay);
    record.flags = flags;
    // Read before the voice is started below, so the record tells whether the call came while the
    // buffer was already sounding.
    record.while_playing = voice_.Sounding() || mixing_;
    const bool looping = (flags & DSBPLAY_LOOPING) != 0;
    if (device_ == nullptr) {
        record.result = DSERR_UNINITIALIZED;
    } else if (reserved != 0 || priority != 0) {
        record.result = DSERR_INVALIDPARAM;
    } else if (lost_) {
        record.result = DSERR_BUFFERLOST;
    } else if (facts_.primary) {
        if (looping)
            mixing_ = true;
        else
            record.result = DSERR_INVALIDPARAM;  // the primary buffer only ever loops
    } else if (Sink().LoseOnPlay(facts_)) {
        // The loss happens within this very call, so the caller learns of it only from the result
        // and has to restore, refill and play again.
        Lose();
        record.result = DSERR_BUFFERLOST;
    } else {
        voice_.Play(looping);
    }
    return Report(record);
}

// A buffer that is not lost is left alone and the call succeeds. Otherwise only the right to lock
// and play returns: the memory still holds the zeros from Lose until the caller writes the samples
// again, as ReloadWaveBuffer does.
HRESULT StandInBuffer::Restore() {
    CallRecord record = Record(Call::kRestore);
    if (device_ == nullptr) {
        record.result = DSERR_UNINITIALIZED;
    } else if (lost_) {
        if (const HRESULT verdict = Sink().RestoreBuffer(facts_); verdict != DS_OK) {
            record.result = verdict;
        } else {
            lost_ = false;
            restored_ = true;
        }
    }
    return Report(record);
}

// Device

HRESULT StandInDevice::QueryInterface(REFIID, void** object) {
    CallRecord record{.call = Call::kQueryInterface, .device = id_};
    if (object) *object = nullptr;
    record.result = E_NOINTERFACE;
    return Report(record);
}

ULONG StandInDevice::AddRef() {
    CallRecord record{.call = Call::kAddRef, .device = id_, .references = ++references_};
    Report(record);
    return references_;
}

// Buffers do not keep their device alive, so this can run while the caller still holds some.
// Orphan cuts their pointers back here; without it their later Release would call Forget on a
// deleted device.
ULONG StandInDevice::Release() {
    CallRecord record{.call = Call::kRelease, .device = id_, .references = --references_};
    if (references_ == 0) {
        // Buffers the caller still holds outlive their device only as dead handles.
        for (StandInBuffer* buffer : buffers_) buffer->Orphan();
        buffers_.clear();
        primary_ = nullptr;
        timeline::DeviceGone();
    }
    Report(record);
    if (record.references == 0) delete this;
    return record.references;
}

HRESULT StandInDevice::SetCooperativeLevel(HWND window, DWORD level) {
    CallRecord record{.call = Call::kSetCooperativeLevel, .device = id_, .window = window, .level = level};
    // IsWindow comes first, so a null or dead window is refused before the backend is asked.
    // Levels 1 to 4 are accepted.
    if (!IsWindow(window) || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) {
        record.result = DSERR_INVALIDPARAM;
    } else if (const HRESULT verdict = Sink().GrantCooperativeLevel(window, level); verdict != DS_OK) {
        record.result = verdict;
    } else {
        cooperative_ = true;
    }
    return Report(record);
}

HRESULT StandInDevice::CreateSoundBuffer(LPCDSBUFFERDESC description, IDirectSoundBuffer** buffer, IUnknown* outer) {
    CallRecord record{.call = Call::kCreateSoundBuffer, .device = id_};
    if (buffer) *buffer = nullptr;
    // dwSize must match exactly before the other fields are read. These failures return early, so
    // their record carries no flags or size.
    if (description == nullptr || buffer == nullptr || description->dwSize != sizeof(DSBUFFERDESC)) {
        record.result = DSERR_INVALIDPARAM;
        return Report(record);
    }
    record.flags = description->dwFlags;
    record.bytes = description->dwBufferBytes;
    // The id is only a candidate here. MakeBuffer takes it after the backend has agreed, so a
    // refused request uses up no number.
    BufferFacts facts{.id = timeline::NextBufferId(), .device = id_, .flags = description->dwFlags, .bytes = description->dwBufferBytes};
    if (outer != nullptr) {
        record.result = DSERR_NOAGGREGATION;
    } else if (!cooperative_) {
        record.result = DSERR_PRIOLEVELNEEDED;
    } else if (description->dwFlags & DSBCAPS_PRIMARYBUFFER) {
        if (description->dwBufferBytes != 0 || description->lpwfxFormat != nullptr) {
            record.result = DSERR_INVALIDPARAM;
        } else if (primary_) {
            // One primary buffer per device: asking again hands out the same one.
            primary_->AddRef();
            *buffer = primary_;
            // AddRef has already reported itself, so asking again for the primary buffer leaves
            // two records: an AddRef, then this creation with the existing id.
            record.buffer = primary_->Facts().id;
        } else {
            // The format stays zero and the size is 0, so the primary buffer is built with empty
            // memory.
            facts.primary = true;
            record.result = MakeBuffer(facts, record, buffer);
        }
    } else if (description->lpwfxFormat == nullptr || description->dwBufferBytes < DSBSIZE_MIN ||
               description->dwBufferBytes > DSBSIZE_MAX) {
        record.result = DSERR_INVALIDPARAM;
    } else {
        // For PCM only the first 16 bytes of the header are read.
        std::memcpy(&facts.format, description->lpwfxFormat, offsetof(WAVEFORMATEX, cbSize));
        // The copy stops at cbSize, which lies 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes into the packed
        // header, so cbSize stays 0 in the facts.
        record.result = PlayableFormat(facts.format) ? MakeBuffer(facts, record, buffer) : DSERR_BADFORMAT;
    }
    return Report(record);
}

// A refusal comes before anything is changed, and the caller's pointer keeps the null that
// CreateSoundBuffer put there. On success the new buffer's single reference belongs to the caller;
// the list and primary_ add none.
HRESULT StandInDevice::MakeBuffer(BufferFacts facts, CallRecord& record, IDirectSoundBuffer** buffer) {
    if (const HRESULT verdict = Sink().CreateBuffer(facts); verdict != DS_OK) return verdict;
    timeline::TakeBufferId();
    auto* made = new StandInBuffer(this, facts);
    buffers_.push_back(made);
    if (facts.primary) primary_ = made;
    record.buffer = facts.id;
    *buffer = made;
    return DS_OK;
}

// Called from a buffer's last Release, just before it deletes itself. If primary_ were kept, the
// next request for a primary buffer would call AddRef on a deleted object.
void StandInDevice::Forget(StandInBuffer* buffer) {
    std::erase(buffers_, buffer);
    if (primary_ == buffer) primary_ = nullptr;
}

}  // namespace

const char* CallName(Call call) {
    switch (call) {
        case Call::kDirectSoundCreate: return "DirectSoundCreate";
        case Call::kSetCooperativeLevel: return "SetCooperativeLevel";
        case Call::kCreateSoundBuffer: return "CreateSoundBuffer";
        case Call::kLock: return "Lock";
        case Call::kUnlock: return "Unlock";
        case Call::kSetCurrentPosition: return "SetCurrentPosition";
        case Call::kPlay: return "Play";
        case Call::kRestore: return "Restore";
        case Call::kAddRef: return "AddRef";
        case Call::kRelease: return "Release";
        case Call::kQueryInterface: return "QueryInterface";
    }
    // Reached only by a value outside the enumeration. Having no default case lets a compiler warn
    // when a new call lacks a name.
    return "?";
}

// Builds the line from name, subject, details and result: the last release of buffer 2 reads
// "Release #2 -> 0: 0x0".
std::string Describe(const CallRecord& r) {
    char text[160];
    const auto u = [](DWORD value) { return static_cast<unsigned>(value); };
    // A buffer id takes precedence over the device id, which buffer calls carry as well. With
    // neither, as when no device was made, the subject is left out.
    std::string who = r.buffer ? " #" + std::to_string(r.buffer) : r.device ? " device " + std::to_string(r.device) : "";
    switch (r.call) {
        case Call::kSetCooperativeLevel:
            std::snprintf(text, sizeof text, " window %p level %u", static_cast<void*>(r.window), u(r.level));
            break;
        case Call::kCreateSoundBuffer: std::snprintf(text, sizeof text, " flags 0x%X bytes %u", u(r.flags), u(r.bytes)); break;
        case Call::kLock:
            std::snprintf(text, sizeof text, " offset %u bytes %u flags %u -> %u + %u", u(r.offset), u(r.bytes), u(r.flags),
                          u(r.part_bytes[0]), u(r.part_bytes[1]));
            break;
        case Call::kUnlock: std::snprintf(text, sizeof text, " %u + %u", u(r.part_bytes[0]), u(r.part_bytes[1])); break;
        case Call::kSetCurrentPosition:
            std::snprintf(text, sizeof text, " %u%s", u(r.offset), r.while_playing ? " while sounding" : "");
            break;
        case Call::kPlay: std::snprintf(text, sizeof text, " flags %u%s", u(r.flags), r.while_playing ? " while sounding" : ""); break;
        case Call::kAddRef:
        case Call::kRelease: std::snprintf(text, sizeof text, " -> %u", u(r.references)); break;
        // Calls without details need the empty string, since text is uninitialized and is appended
        // below in any case.
        default: text[0] = '\0';
    }
    char result[24];
    // The cast shows failures in their usual hexadecimal form, so DSERR_BUFFERLOST prints as
    // 0x88780096 and not as a negative number.
    std::snprintf(result, sizeof result, ": 0x%X", static_cast<unsigned>(r.result));
    return CallName(r.call) + who + text + result;
}

// There is no system DirectSound behind the stand-in.
std::optional<HRESULT> SystemCreateResult() { return std::nullopt; }

// The span is a view of the live memory, not a copy: it follows later writes and must not be used
// after the buffer's last Release.
std::span<const BYTE> BufferMemory(std::uint32_t buffer_id) {
    const auto found = LiveBuffers().find(buffer_id);
    return found == LiveBuffers().end() ? std::span<const BYTE>() : found->second->Memory();
}

// Asks the voice alone. A started primary buffer only sets mixing_, so it does not count as
// sounding here.
bool IsSounding(std::uint32_t buffer_id) {
    const auto found = LiveBuffers().find(buffer_id);
    return found != LiveBuffers().end() && found->second->Sounding();
}

}  // namespace winapi::dsound

// The first call a client makes; the device it returns has one reference and still needs a
// cooperative level before it makes buffers. The out pointer is cleared first, so a failure leaves
// it null.
extern "C" HRESULT DirectSoundCreate(LPCGUID device, LPDIRECTSOUND* created, IUnknown* outer) {
    using namespace winapi::dsound;
    CallRecord record{.call = Call::kDirectSoundCreate};
    if (created) *created = nullptr;
    if (created == nullptr) {
        record.result = DSERR_INVALIDPARAM;
    } else if (outer != nullptr) {
        record.result = DSERR_NOAGGREGATION;
    } else if (device != nullptr) {
        record.result = DSERR_NODRIVER;  // only the default device is here
    } else if (const HRESULT verdict = Sink().CreateDevice(); verdict != DS_OK) {
        record.result = verdict;
    } else {
        record.device = timeline::TakeDeviceId();
        *created = new StandInDevice(record.device);
        // Matched by DeviceGone in the device's last Release; the two must stay paired.
        timeline::DeviceMade();
    }
    return Report(record);
}
