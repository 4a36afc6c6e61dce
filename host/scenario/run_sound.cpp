/*
 * Reports sound by comparing the device's running counts with an earlier copy: a caller takes
 * Counts() before a routine or click and passes it to ReportDevice or ReportClick afterwards.
 * CountSounds keeps its own mark in counted_, and Finish writes the WAV file if one was asked for.
 */
#include "run_sound.h"

#include <cstdio>
#include <ostream>

#include "numbers.h"

namespace host {

RunSound::RunSound(SoundDevice& device, const std::filesystem::path& wav_file, std::ostream& out) : device_(device), out_(out) {
    if (!wav_file.empty()) {
        file_ = std::make_unique<WavFileSound>(wav_file);
        choice_.emplace(*file_);
    }
    // Sounds the device started before this run stay out of the first count.
    counted_ = device_.Counts().sounds_started;
}

void RunSound::ReportDevice(const SoundCounts& before) {
    const SoundCounts after = device_.Counts();
    if (after.calls == before.calls) return;
    used_ = true;
    if (after.live_devices == 0)
        out_ << "  sound device: none";
    else
        out_ << "  sound device: open, " << CountText(after.live_buffers, "buffer", "buffers");
    const std::string system = device_.SystemAnswer();
    out_ << (system.empty() ? "" : " (" + system + ")") << "\n";
}

void RunSound::ReportClick(const SoundCounts& before) {
    const SoundCounts after = device_.Counts();
    if (after.calls > before.calls) used_ = true;
    // Stays silent until a routine or click has used the device.
    if (used_) out_ << (after.sounds_started > before.sounds_started ? "  sound played\n" : "  no sound\n");
}

std::optional<scenario::Verdict> RunSound::CountSounds(int count, const std::string& line) {
    const std::uint64_t started = device_.Counts().sounds_started;
    const std::uint64_t since = started - counted_;
    // Moved before the early return, so an unchecked line still ends its span. With 3 counted and
    // 5 started, since is 2.
    counted_ = started;
    // A count of 0 can be checked even without a device.
    if (count > 0 && device_.SystemHasNoDevice()) {
        out_ << "  not checked: " << line << " (" << device_.SystemAnswer() << ")\n";
        return std::nullopt;
    }
    return scenario::Verdict{since == static_cast<std::uint64_t>(count), CountText(static_cast<std::int64_t>(since), "sound", "sounds") + " started since the last 'expect sounds'"};
}

void RunSound::Finish(double end) {
    if (!file_) return;
    file_->Write(end);
    char length[32];
    std::snprintf(length, sizeof length, "%.2f", file_->Length(end));
    out_ << "sound written to " << file_->File().string() << " (" << CountText(file_->SoundCount(), "sound", "sounds") << ", " << length << " s)\n";
}

}  // namespace host
