// The live sound device: what a gauge plays through the DirectSound stand-in
// reaches SDL's mix as the samples of its buffer, restarted by a second click.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "module_paths.h"
#include "panel_host.h"
#include "renderer.h"
#include "sdl_audio.h"
#include "sound_choice.h"

namespace {

WAVEFORMATEX Format(WORD channels, DWORD rate, WORD bits) {
    return {WAVE_FORMAT_PCM, channels, rate, rate * channels * bits / 8, static_cast<WORD>(channels * bits / 8), bits, 0};
}

std::vector<BYTE> Pcm16(std::initializer_list<int> samples) {
    std::vector<BYTE> bytes;
    for (int sample : samples) bytes.push_back(static_cast<BYTE>(sample & 0xFF)), bytes.push_back(static_cast<BYTE>((sample >> 8) & 0xFF));
    return bytes;
}

TEST(PcmToMono, ReadsEachFormatTheSwitchesCouldBring) {
    const auto mono = host::PcmToMono(Pcm16({16384, -16384, 0}), Format(1, 22050, 16), 22050);
    EXPECT_EQ(mono, (std::vector<float>{0.5f, -0.5f, 0.0f}));
    // Two channels are averaged; eight bits are unsigned around 128.
    EXPECT_EQ(host::PcmToMono(Pcm16({16384, 0}), Format(2, 22050, 16), 22050), (std::vector<float>{0.25f}));
    const std::vector<BYTE> eight{192, 64, 128};
    EXPECT_EQ(host::PcmToMono(eight, Format(1, 22050, 8), 22050), (std::vector<float>{0.5f, -0.5f, 0.0f}));
    // Half the rate: each sample and the one between its neighbours.
    EXPECT_EQ(host::PcmToMono(Pcm16({0, 16384, 0}), Format(1, 11025, 16), 22050), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.25f, 0.0f}));
    WAVEFORMATEX other = Format(1, 22050, 16);
    other.wFormatTag = 3;
    EXPECT_TRUE(host::PcmToMono(Pcm16({1, 2}), other, 22050).empty());
    EXPECT_TRUE(host::PcmToMono(Pcm16({1, 2}), Format(1, 22050, 24), 22050).empty());
}

TEST(SdlAudio, VoicesRestartStopLoopAndAddUp) {
    host::SdlAudio audio(false);
    const winapi::dsound::BufferFacts one{.id = 1, .device = 1, .format = Format(1, 22050, 16)};
    const winapi::dsound::BufferFacts two{.id = 2, .device = 1, .format = Format(1, 22050, 16)};
    const auto click = Pcm16({8192, 16384, 24576});
    audio.Started(one, click, 0, false, 0.0);
    std::vector<float> out(2);
    audio.Mix(out);
    EXPECT_EQ(out, (std::vector<float>{0.25f, 0.5f}));
    audio.Started(one, click, 0, false, 0.1);  // played again: from the start, not on top
    audio.Mix(out);
    EXPECT_EQ(out, (std::vector<float>{0.25f, 0.5f}));
    audio.Mix(out);
    EXPECT_EQ(out, (std::vector<float>{0.75f, 0.0f}));  // and then it has ended
    EXPECT_EQ(audio.Voices(), 0u);

    audio.Started(one, click, 2, true, 0.2);  // looping from byte 2
    audio.Started(two, click, 4, false, 0.2);
    out.resize(4);
    audio.Mix(out);
    EXPECT_EQ(out, (std::vector<float>{1.0f, 0.75f, 0.5f, 0.75f}));  // 0.5 + 0.75 is held to 1
    audio.Stopped(one, 0.3);
    audio.Mix(out);
    EXPECT_EQ(out, (std::vector<float>(4, 0.0f)));
}

// The click sound's samples, read from the art the module packs.
std::vector<float> StopSound() {
    std::ifstream in(testing_support::SourcePath("lights/art/stop.wav"), std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples;
    for (std::size_t at = 12; at + 8 <= file.size();) {
        std::uint32_t length;
        std::memcpy(&length, &file[at + 4], 4);
        if (std::memcmp(&file[at], "data", 4) == 0) {
            for (std::size_t i = 0; i + 1 < length && at + 8 + i + 1 < file.size(); i += 2) {
                std::int16_t sample;
                std::memcpy(&sample, &file[at + 8 + i], 2);
                samples.push_back(static_cast<float>(sample) / 32768.0f);
            }
            break;
        }
        at += 8 + ((length + 1) & ~1u);
    }
    return samples;
}

TEST(SdlAudio, ASwitchClickPlaysTheStopSoundIntoTheMix) {
    const auto module = testing_support::ModulePath("Qarv.Lumo.Lights.gau");
    if (!std::filesystem::exists(module)) GTEST_SKIP() << "the light switch module is not built here";
    const std::vector<float> stop = StopSound();
    ASSERT_GT(stop.size(), 1000u);

    host::SdlAudio audio(false);
    const host::SoundChoice choice(audio);
    host::PanelHost panel{host::DrawGauge};
    panel.Place(panel.Load(module), "", {0, 0});
    panel.RunFrame();
    panel.Click(25, 26);  // switch 1
    ASSERT_EQ(audio.Voices(), 1u);
    std::vector<float> heard(stop.size() + 100);
    audio.Mix(heard);
    for (std::size_t i = 0; i < stop.size(); ++i) ASSERT_EQ(heard[i], std::clamp(stop[i], -1.0f, 1.0f)) << i;
    for (std::size_t i = stop.size(); i < heard.size(); ++i) ASSERT_EQ(heard[i], 0.0f) << i;
    // A second click, half-way through the sound, starts it again from its beginning.
    panel.Click(73, 26);
    audio.Mix({heard.data(), 500});
    panel.Click(73, 26);
    std::vector<float> again(10);
    audio.Mix(again);
    EXPECT_EQ(again, std::vector<float>(stop.begin(), stop.begin() + 10));
    EXPECT_EQ(audio.Voices(), 1u);
}

}  // namespace
