/*
 * Passes started and stopped buffers to a mixer under their buffer id and, on Write, renders the
 * mix into one wave file.
 */
#include "wav_file_sound.h"

#include <cmath>

#include "host_error.h"
#include "numbers.h"
#include "wave_file.h"

namespace host {

void WavFileSound::Started(const winapi::dsound::BufferFacts& facts, std::span<const BYTE> memory, DWORD from, bool looping, double at) {
    const PcmFormat format{facts.format.nChannels, static_cast<int>(facts.format.nSamplesPerSec), facts.format.wBitsPerSample};
    // An offset past the end is held at the size, as subspan beyond it is undefined; the mixer
    // then adds no voice.
    mixer_.Start(facts.id, format, memory.subspan(std::min<std::size_t>(from, memory.size())), looping, at);
}

void WavFileSound::Stopped(const winapi::dsound::BufferFacts& facts, double at) { mixer_.Stop(facts.id, at); }

void WavFileSound::Write(double end) const {
    const double length = mixer_.Length(end);
    // Negated so that a NaN length is refused too.
    if (!(length <= kLongestSoundFile))
        throw HostError(file_.string() + ": " + NumberText(std::round(length)) + " s of sound are more than the " + NumberText(kLongestSoundFile) +
                        " s a sound file may hold");
    WriteWaveFile(file_, mixer_.Render(end), WaveMixer::kOutputRate);
}

}  // namespace host
