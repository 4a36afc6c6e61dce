// What a scenario run says of the sound: what a gauge routine did to the
// sound device, whether a click played a sound, how many sounds an
// `expect sounds` line finds, and the WAV file of everything played.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "condition.h"
#include "sound_choice.h"
#include "sound_device.h"
#include "wav_file_sound.h"

namespace host {

class RunSound {
public:
    // An empty `wav_file` writes no sound.
    RunSound(SoundDevice& device, const std::filesystem::path& wav_file, std::ostream& out);

    SoundCounts Counts() const { return device_.Counts(); }
    // After a gauge routine ran: what it did to the device, when it used it.
    void ReportDevice(const SoundCounts& before);
    // After a click: whether it played a sound, once a gauge of the run has used the device.
    void ReportClick(const SoundCounts& before);
    // Whether `count` sounds started since the last count; nothing when this
    // system cannot play any, which the log then says of `line`.
    std::optional<scenario::Verdict> CountSounds(int count, const std::string& line);
    // Writes the WAV file, from 0 to `end` seconds and any sound still ringing after.
    void Finish(double end);

private:
    SoundDevice& device_;
    std::ostream& out_;
    std::unique_ptr<WavFileSound> file_;
    std::optional<SoundChoice> choice_;
    std::uint64_t counted_ = 0;  // sounds started by the last count
    bool used_ = false;          // a gauge of the run has used the device
};

}  // namespace host
