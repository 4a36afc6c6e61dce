/*
 * Synthesises a short click as 16-bit mono samples and wraps it as a WAV. Seeded noise and
 * single-sample kicks drive three resonators, whose outputs are mixed into a floating-point wave.
 * That wave is then high-passed, faded and scaled to a fixed peak, in that order.
 */
#include "pictures/click_sound.h"

#include <algorithm>
#include <cmath>

#include "core/geometry.h"
#include "core/random.h"
#include "core/wav_writer.h"

namespace art {
namespace {

// Two-pole resonator, used to give the noise a band and the tock a pitch.
class Resonator {
public:
    // Band-pass coefficients, divided through by a0 so that the gain at `frequency` is 1. A higher
    // q narrows the band and rings longer.
    Resonator(double frequency, double q) {
        const double w = 2 * pi * frequency / click_sample_rate;
        const double alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        b0_ = alpha / a0;
        a1_ = -2 * std::cos(w) / a0;
        a2_ = (1 - alpha) / a0;
    }

    // Keeps the last two inputs and outputs, so samples must be fed in order, one call each.
    double step(double x) {
        const double y = b0_ * (x - x2_) - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

double decay(double t, double time_constant) { return std::exp(-t / time_constant); }

}  // namespace

std::vector<std::int16_t> click_sound() {
    constexpr double rate = click_sample_rate;
    constexpr double onset = 2;     // samples of silence before the snap
    constexpr double rebound = 95;  // the lever settling against its stop, ~4 ms later
    Random noise(0x5EED1234u);
    Resonator rattle(3400, 1.6);
    Resonator rebound_rattle(2600, 1.4);
    Resonator body(1250, 28.0);

    std::vector<double> wave(click_sample_count);
    for (std::size_t n = 0; n < wave.size(); ++n) {
        const double t = (double(n) - onset) / rate;
        if (t < 0) {
            continue;
        }
        const double tr = (double(n) - onset - rebound) / rate;
        const double white = noise.symmetric();

        // Sample 2 is a full unit kick; later ones are noise that dies away within a few
        // milliseconds.
        const double snap = (n == std::size_t(onset) ? 1.0 : 0.6 * white) * decay(t, 0.0005);
        const double burst = rattle.step(white * decay(t, 0.006));
        const double second = tr >= 0 ? rebound_rattle.step(white * decay(tr, 0.004)) * 0.5 : 0.0;
        // The second kick lands on one sample only, n = 2 + 95 = 97, where tr is 0; at 98 tr has
        // already reached 1 / rate.
        const double tock = body.step(snap + (tr >= 0 && tr < 1.0 / rate ? 0.5 : 0.0));
        wave[n] = 0.8 * snap + 2.6 * burst + 2.2 * second + 2.5 * tock;
    }

    // Remove any DC the resonators leave, then fade the tail out to zero.
    double previous_in = 0, previous_out = 0;
    for (double& v : wave) {
        const double out = v - previous_in + 0.995 * previous_out;
        previous_in = v;
        previous_out = out;
        v = out;
    }
    // The fade runs from sample 2876 * 3 / 5 = 1725, weight 1, to the last, weight 0. It follows
    // the filter, whose memory would otherwise leave a tail.
    const std::size_t fade_start = wave.size() * 3 / 5;
    for (std::size_t n = fade_start; n < wave.size(); ++n) {
        const double t = double(n - fade_start) / double(wave.size() - 1 - fade_start);
        wave[n] *= 0.5 * (1 + std::cos(pi * t));
    }

    double peak = 0;
    for (double v : wave) {
        peak = std::max(peak, std::abs(v));
    }
    // The loudest sample lands at about 27852, inside the 16-bit range. A silent wave gets gain 0
    // instead of a division by zero.
    const double gain = peak > 0 ? 0.85 * 32767 / peak : 0.0;
    std::vector<std::int16_t> samples;
    samples.reserve(wave.size());
    for (double v : wave) {
        samples.push_back(std::int16_t(std::lround(v * gain)));
    }
    return samples;
}

Bytes click_sound_wav() { return encode_wav_mono16(click_sound(), click_sample_rate); }

}  // namespace art
