/*
 * Holds the shared clock, counters, ids and backend choice, and works out from them what each
 * Voice is doing. Nothing runs in the background: SetTime only stores the time, and a one-shot is
 * found to have ended when Settle next compares the clock with its start. Sounding, Move and Stop
 * therefore settle first. A sound that simply plays out is dropped without a Stopped call.
 */
#include "winapi/voice_timeline.h"

namespace winapi::dsound {
namespace {

Backend* chosen_backend = nullptr;
double clock_seconds = 0.0;
Counters counters;
std::uint32_t last_device_id = 0;
std::uint32_t last_buffer_id = 0;

}  // namespace

namespace timeline {

Backend& Sink() {
    static Backend built_in;
    return chosen_backend ? *chosen_backend : built_in;
}

HRESULT Report(CallRecord& record) {
    ++counters.calls;
    Sink().Called(record);
    return record.result;
}

double Now() { return clock_seconds; }

std::uint32_t TakeDeviceId() { return ++last_device_id; }

void DeviceMade() {
    ++counters.devices_created;
    ++counters.live_devices;
    ++counters.allocations;
}

void DeviceGone() { --counters.live_devices; }

std::uint32_t NextBufferId() { return last_buffer_id + 1; }
std::uint32_t TakeBufferId() { return ++last_buffer_id; }

void BufferMade(const BufferFacts& facts) {
    ++counters.buffers_created;
    ++counters.live_buffers;
    counters.allocations += facts.bytes > 0 ? 2 : 1;  // the object, and its memory when it has any
}

void BufferGone() { --counters.live_buffers; }

bool Voice::Sounding() {
    Settle();
    return sound_.has_value();
}

void Voice::Settle() {
    if (!sound_ || sound_->looping || facts_.format.nAvgBytesPerSec == 0) return;
    // With 44100 bytes at 22050 bytes per second, a start at byte 11025 leaves 33075 bytes, or 1.5
    // seconds. The zero rate was turned away above, as it would divide by zero.
    const double length = static_cast<double>(facts_.bytes - sound_->from) / facts_.format.nAvgBytesPerSec;
    if (clock_seconds < sound_->started + length) return;
    // A one-shot that played out rests at the start.
    sound_.reset();
    cursor_ = 0;
}

void Voice::Start(DWORD from, bool looping) {
    sound_ = Sound{clock_seconds, from, looping};
    ++counters.sounds_started;
    Sink().Started(facts_, memory_, from, looping, clock_seconds);
}

void Voice::Play(bool looping) {
    if (Sounding())
        sound_->looping = looping;
    else
        Start(cursor_, looping);
}

bool Voice::Move(DWORD cursor) {
    Settle();
    cursor_ = cursor;
    if (!sound_) return false;
    // The play cursor jumps: what sounded stops and sounds again from there.
    const bool looping = sound_->looping;
    // Stop destroys the sound, which is why looping was copied out before it.
    Stop();
    Start(cursor, looping);
    return true;
}

void Voice::Stop() {
    Settle();
    if (!sound_) return;
    sound_.reset();
    Sink().Stopped(facts_, clock_seconds);
}

}  // namespace timeline

void SetBackend(Backend* backend) { chosen_backend = backend; }
void SetTime(double seconds) { clock_seconds = seconds; }
double Time() { return clock_seconds; }
Counters GetCounters() { return counters; }

}  // namespace winapi::dsound
