// The host's side of DirectSound on Windows. Modules talk to the system's own
// DirectSound; the host patches their import of DirectSoundCreate and hands
// them thin wrappers that pass every call through, so that a run can count the
// devices, buffers and sounds, tell the backend what sounds when (on the
// host's clock), and keep a copy of what was written for a WAV file.
#include <cstring>
#include <vector>

#include "winapi/voice_timeline.h"

namespace winapi::dsound {
namespace {

using timeline::Report;
using timeline::Sink;

// Empty until a call first reaches the system's DirectSoundCreate; each later call that gets that
// far overwrites it. A refusal by the backend leaves it as it was.
std::optional<HRESULT> system_create_result;

class WatchedDevice;

// Stands in for one system buffer. The caller's references are counted here, while the wrapper
// keeps the single system reference it was built with and gives it back when its own count reaches
// zero.
class WatchedBuffer final : public IDirectSoundBuffer {
public:
    // Takes over the caller's reference on `system`. The copy starts as facts.bytes zeros, which
    // is no bytes at all for a primary buffer, since CreateSoundBuffer gives that a size of 0.
    WatchedBuffer(IDirectSoundBuffer* system, const BufferFacts& facts) : system_(system), facts_(facts), copy_(facts.bytes, 0) {
        timeline::BufferMade(facts);
    }

    STDMETHOD_(HRESULT, QueryInterface)(REFIID iid, void** object) override {
        CallRecord record = Record(Call::kQueryInterface);
        // Cleared first, so a refused interface leaves null behind and not a stale pointer. A null
        // `object` also ends in E_NOINTERFACE, with the count untouched.
        if (object) *object = nullptr;
        // Only this interface is wrapped; handing out the system's own would bypass the count.
        if (object && (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDirectSoundBuffer))) {
            AddReference();
            *object = static_cast<IDirectSoundBuffer*>(this);
        } else {
            record.result = E_NOINTERFACE;
        }
        return Report(record);
    }
    STDMETHOD_(ULONG, AddRef)() override {
        CallRecord record = Record(Call::kAddRef);
        record.references = AddReference();
        Report(record);
        return record.references;
    }
    STDMETHOD_(ULONG, Release)() override {
        CallRecord record = Record(Call::kRelease);
        // The count is kept in the record because the object may be deleted before the return,
        // when references_ can no longer be read.
        record.references = --references_;
        // The voice stops before the last release is reported, so that record goes out with the
        // sound already ended.
        if (references_ == 0) voice_.Stop();
        Report(record);
        if (record.references == 0) {
            system_->Release();
            timeline::BufferGone();
            delete this;
        }
        return record.references;
    }
    // These queries, like the format, volume, pan and frequency setters further down, go straight
    // to the system and make no CallRecord.
    STDMETHOD(GetCaps)(LPDSBCAPS caps) override { return system_->GetCaps(caps); }
    STDMETHOD(GetCurrentPosition)(LPDWORD play, LPDWORD write) override { return system_->GetCurrentPosition(play, write); }
    STDMETHOD(GetFormat)(LPWAVEFORMATEX format, DWORD size, LPDWORD written) override { return system_->GetFormat(format, size, written); }
    STDMETHOD(GetVolume)(LPLONG volume) override { return system_->GetVolume(volume); }
    STDMETHOD(GetPan)(LPLONG pan) override { return system_->GetPan(pan); }
    STDMETHOD(GetFrequency)(LPDWORD frequency) override { return system_->GetFrequency(frequency); }
    STDMETHOD(GetStatus)(LPDWORD status) override { return system_->GetStatus(status); }
    STDMETHOD(Initialize)(LPDIRECTSOUND, LPCDSBUFFERDESC) override { return DSERR_ALREADYINITIALIZED; }
    STDMETHOD(Lock)(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD part1_bytes, LPVOID* part2, LPDWORD part2_bytes, DWORD flags) override {
        CallRecord record = Record(Call::kLock);
        record.offset = offset;
        record.bytes = bytes;
        record.flags = flags;
        // The backend is asked first, and a refusal never reaches the system. It is also told
        // whether a Restore has succeeded since the last successful Lock.
        if (const HRESULT verdict = Sink().LockBuffer(facts_, restored_); verdict != DS_OK) {
            if (part1) *part1 = nullptr;
            if (part1_bytes) *part1_bytes = 0;
            record.result = verdict;
            return Report(record);
        }
        record.result = system_->Lock(offset, bytes, part1, part1_bytes, part2, part2_bytes, flags);
        if (SUCCEEDED(record.result)) {
            // Cleared only on success, so after a failed Lock the next attempt still counts as the
            // first since the restore.
            restored_ = false;
            // Unlock receives pointers but no offset, so the start is remembered for it. With
            // DSBLOCK_ENTIREBUFFER the caller's offset does not count and the lock begins at 0.
            lock_offset_ = (flags & DSBLOCK_ENTIREBUFFER) ? 0 : offset;
            record.part_bytes[0] = part1_bytes ? *part1_bytes : 0;
            record.part_bytes[1] = part2_bytes ? *part2_bytes : 0;
        }
        return Report(record);
    }
    STDMETHOD(Play)(DWORD reserved, DWORD priority, DWORD flags) override {
        CallRecord record = Record(Call::kPlay);
        record.flags = flags;
        // Read before the voice is started or stopped below, so the record tells whether Play came
        // in the middle of a sound.
        record.while_playing = voice_.Sounding();
        const bool looping = (flags & DSBPLAY_LOOPING) != 0;
        // The backend can act out a lost buffer: the voice ends, the system is not called, and the
        // caller gets the usual DSERR_BUFFERLOST. Primary buffers are exempt.
        if (!facts_.primary && Sink().LoseOnPlay(facts_)) {
            voice_.Stop();
            record.result = DSERR_BUFFERLOST;
            return Report(record);
        }
        record.result = system_->Play(reserved, priority, flags);
        // The voice starts only once the system has accepted the call, so a failed Play never
        // counts as sound. A primary buffer drives no voice.
        if (record.result == DS_OK && !facts_.primary) voice_.Play(looping);
        return Report(record);
    }
    STDMETHOD(SetCurrentPosition)(DWORD position) override {
        CallRecord record = Record(Call::kSetCurrentPosition);
        record.offset = position;
        record.result = system_->SetCurrentPosition(position);
        if (SUCCEEDED(record.result) && !facts_.primary) record.while_playing = voice_.Move(position);
        return Report(record);
    }
    STDMETHOD(SetFormat)(LPCWAVEFORMATEX format) override { return system_->SetFormat(format); }
    STDMETHOD(SetVolume)(LONG volume) override { return system_->SetVolume(volume); }
    STDMETHOD(SetPan)(LONG pan) override { return system_->SetPan(pan); }
    STDMETHOD(SetFrequency)(DWORD frequency) override { return system_->SetFrequency(frequency); }
    STDMETHOD(Stop)() override {
        const HRESULT result = system_->Stop();
        // When the system refuses to stop, the voice runs on as well, which keeps the two in step.
        if (SUCCEEDED(result)) voice_.Stop();
        return result;
    }
    STDMETHOD(Unlock)(LPVOID part1, DWORD part1_bytes, LPVOID part2, DWORD part2_bytes) override {
        CallRecord record = Record(Call::kUnlock);
        record.part_bytes[0] = part1_bytes;
        record.part_bytes[1] = part2_bytes;
        // What the caller wrote, kept for the backend before the system takes it back.
        Keep(lock_offset_, part1, part1_bytes);
        // The second part is what wrapped round to the start. Locking 200 bytes at 900 in a
        // 1000-byte buffer gives 100 bytes at 900 and 100 at 0. Without a wrap this part is empty
        // and Keep ignores it.
        Keep(0, part2, part2_bytes);
        record.result = system_->Unlock(part1, part1_bytes, part2, part2_bytes);
        return Report(record);
    }
    STDMETHOD(Restore)() override {
        CallRecord record = Record(Call::kRestore);
        // As with Lock, the backend may refuse first; then restored_ keeps its value and the
        // system's buffer is not touched.
        if (const HRESULT verdict = Sink().RestoreBuffer(facts_); verdict != DS_OK) {
            record.result = verdict;
            return Report(record);
        }
        record.result = system_->Restore();
        if (SUCCEEDED(record.result)) restored_ = true;
        return Report(record);
    }

private:
    // Private, so that the wrapper can end only through Release and must be made with `new`.
    ~WatchedBuffer() = default;
    CallRecord Record(Call call) const { return {.call = call, .device = facts_.device, .buffer = facts_.id}; }
    ULONG AddReference() { return ++references_; }

    // Copies what fits and drops the rest: 200 bytes at offset 900 of a 1000-byte copy store 100.
    // For a primary buffer the copy is empty, so even offset 0 is out of range and nothing is
    // stored.
    void Keep(DWORD offset, const void* part, DWORD bytes) {
        if (part == nullptr || bytes == 0 || offset >= copy_.size()) return;
        std::memcpy(copy_.data() + offset, part, std::min<std::size_t>(bytes, copy_.size() - offset));
    }

    IDirectSoundBuffer* system_;
    BufferFacts facts_;
    // Starts at 1 for the reference that CreateSoundBuffer hands to its caller.
    ULONG references_ = 1;
    // Must stay above voice_, which is built from this and facts_: members are initialised in the
    // order they are declared. The size is fixed at construction.
    std::vector<BYTE> copy_;
    // One-shot sounds end on the host's clock, as the stand-in has them end.
    timeline::Voice voice_{facts_, copy_};
    DWORD lock_offset_ = 0;
    bool restored_ = false;
};

// Wraps the system's device under the same reference rule as WatchedBuffer, and is the place where
// buffers get their wrappers.
class WatchedDevice final : public IDirectSound {
public:
    WatchedDevice(IDirectSound* system, std::uint32_t id) : system_(system), id_(id) { timeline::DeviceMade(); }

    STDMETHOD_(HRESULT, QueryInterface)(REFIID iid, void** object) override {
        CallRecord record{.call = Call::kQueryInterface, .device = id_};
        if (object) *object = nullptr;
        if (object && (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDirectSound))) {
            ++references_;
            *object = static_cast<IDirectSound*>(this);
        } else {
            record.result = E_NOINTERFACE;
        }
        return Report(record);
    }
    STDMETHOD_(ULONG, AddRef)() override {
        // The count is raised inside the initializer, so the record and the return value carry the
        // same number.
        CallRecord record{.call = Call::kAddRef, .device = id_, .references = ++references_};
        Report(record);
        return record.references;
    }
    STDMETHOD_(ULONG, Release)() override {
        // As in WatchedBuffer, the record outlives the object and supplies the return value after
        // `delete this`.
        CallRecord record{.call = Call::kRelease, .device = id_, .references = --references_};
        Report(record);
        if (record.references == 0) {
            system_->Release();
            timeline::DeviceGone();
            delete this;
        }
        return record.references;
    }
    STDMETHOD(CreateSoundBuffer)(LPCDSBUFFERDESC description, LPLPDIRECTSOUNDBUFFER buffer, IUnknown* outer) override {
        CallRecord record{.call = Call::kCreateSoundBuffer, .device = id_};
        if (buffer) *buffer = nullptr;
        // The id stays 0 while the backend decides. A real one is taken only after the system has
        // made the buffer, so failed attempts use up no ids.
        BufferFacts facts{.id = 0, .device = id_};
        if (description) {
            record.flags = description->dwFlags;
            record.bytes = description->dwBufferBytes;
            facts.primary = (description->dwFlags & DSBCAPS_PRIMARYBUFFER) != 0;
            facts.flags = description->dwFlags;
            // A size given for a primary buffer is left out of the facts, though the record above
            // still shows what the caller asked for.
            facts.bytes = facts.primary ? 0 : description->dwBufferBytes;
            if (!facts.primary && description->lpwfxFormat) facts.format = *description->lpwfxFormat;
        }
        if (const HRESULT verdict = Sink().CreateBuffer(facts); verdict != DS_OK) {
            record.result = verdict;
            return Report(record);
        }
        IDirectSoundBuffer* system_buffer = nullptr;
        // Without a place for the result the system is passed null as well, so it judges that
        // argument itself and no wrapper is made.
        record.result = system_->CreateSoundBuffer(description, buffer ? &system_buffer : nullptr, outer);
        if (SUCCEEDED(record.result) && buffer && system_buffer) {
            facts.id = timeline::TakeBufferId();
            record.buffer = facts.id;
            *buffer = new WatchedBuffer(system_buffer, facts);
        }
        return Report(record);
    }
    STDMETHOD(GetCaps)(LPDSCAPS caps) override { return system_->GetCaps(caps); }
    STDMETHOD(DuplicateSoundBuffer)(LPDIRECTSOUNDBUFFER, LPLPDIRECTSOUNDBUFFER duplicate) override {
        if (duplicate) *duplicate = nullptr;
        return DSERR_UNSUPPORTED;  // no module duplicates buffers; a duplicate would go uncounted
    }
    STDMETHOD(SetCooperativeLevel)(HWND window, DWORD level) override {
        // Window and level are recorded even when the call is refused. The checks run from window
        // to backend to system, so the backend is never asked about a handle that is not a window;
        // a null one ends in DSERR_INVALIDPARAM.
        CallRecord record{.call = Call::kSetCooperativeLevel, .device = id_, .window = window, .level = level};
        // Wine grants any window, even none; Windows' DirectSound wants a real one.
        if (!IsWindow(window)) {
            record.result = DSERR_INVALIDPARAM;
        } else if (const HRESULT verdict = Sink().GrantCooperativeLevel(window, level); verdict != DS_OK) {
            record.result = verdict;
        } else {
            record.result = system_->SetCooperativeLevel(window, level);
        }
        return Report(record);
    }
    STDMETHOD(Compact)() override { return system_->Compact(); }
    STDMETHOD(GetSpeakerConfig)(LPDWORD config) override { return system_->GetSpeakerConfig(config); }
    STDMETHOD(SetSpeakerConfig)(DWORD config) override { return system_->SetSpeakerConfig(config); }
    STDMETHOD(Initialize)(LPCGUID) override { return DSERR_ALREADYINITIALIZED; }

private:
    ~WatchedDevice() = default;

    IDirectSound* system_;
    std::uint32_t id_;
    ULONG references_ = 1;
};

// Takes the place of DirectSoundCreate in patched modules, so it must keep that function's
// signature and calling convention.
HRESULT WINAPI WatchedDirectSoundCreate(LPCGUID device_id, LPDIRECTSOUND* device, LPUNKNOWN outer) {
    CallRecord record{.call = Call::kDirectSoundCreate};
    if (device) *device = nullptr;
    if (const HRESULT verdict = Sink().CreateDevice(); verdict != DS_OK) {
        record.result = verdict;
        return Report(record);
    }
    IDirectSound* system_device = nullptr;
    record.result = DirectSoundCreate(device_id, device ? &system_device : nullptr, outer);
    // Stored before the result is looked at, so SystemCreateResult can also tell of a failure,
    // such as a machine without a sound device.
    system_create_result = record.result;
    if (record.result == DS_OK && device && system_device) {
        // The id is taken before the report, so the record of the creating call already names the
        // new device.
        record.device = timeline::TakeDeviceId();
        *device = new WatchedDevice(system_device, record.device);
    }
    return Report(record);
}

// An import by ordinal carries no name to compare, so ordinal 1 is accepted as DirectSoundCreate.
// The caller must already know that the entry belongs to dsound.dll, since other libraries have an
// ordinal 1 too.
bool NamesDirectSoundCreate(const BYTE* base, const IMAGE_THUNK_DATA& name) {
    if (IMAGE_SNAP_BY_ORDINAL(name.u1.Ordinal)) return IMAGE_ORDINAL(name.u1.Ordinal) == 1;
    const auto* by_name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name.u1.AddressOfData);
    return std::strcmp(reinterpret_cast<const char*>(by_name->Name), "DirectSoundCreate") == 0;
}

}  // namespace

// Rewrites the import table of a module that is already loaded. Only calls made through that table
// afterwards reach the wrapper; a pointer the module fetched earlier is unaffected. Patching twice
// does no more than store the same address again.
void WatchModule(HMODULE module) {
    if (module == nullptr) return;
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return;
    for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); library->Name != 0; ++library) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + library->Name), "dsound.dll") != 0) continue;
        // The loader overwrites FirstThunk with function addresses, while OriginalFirstThunk keeps
        // the names, so names are read from the latter when it is there.
        const DWORD names_at = library->OriginalFirstThunk ? library->OriginalFirstThunk : library->FirstThunk;
        const auto* name = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + names_at);
        auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        // Both arrays have one entry per import in the same order, so they must advance together:
        // the third name belongs to the third slot.
        for (; name->u1.AddressOfData != 0; ++name, ++slot) {
            if (!NamesDirectSoundCreate(base, *name)) continue;
            DWORD protection = 0;
            // The slot may lie in read-only memory, where a plain write would fault. If it cannot
            // be made writable, it keeps the system's address.
            if (!VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &protection)) continue;
            slot->u1.Function = reinterpret_cast<ULONG_PTR>(&WatchedDirectSoundCreate);
            // Puts the old protection back. The call needs somewhere to store the previous value,
            // and `protection` serves again because it is no longer needed.
            VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, protection, &protection);
        }
    }
}

std::optional<HRESULT> SystemCreateResult() { return system_create_result; }

}  // namespace winapi::dsound
