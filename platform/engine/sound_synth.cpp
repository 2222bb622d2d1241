#include "platform/engine/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tv::engine::sound {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// A small generator of our own, so a sound is the same on every machine and
// never moves the game's random sequence.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    // Uniform in [-1, 1).
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ / 2147483648.0 - 1.0;
    }
    double unit() { return (next() + 1) / 2; }

private:
    uint32_t state_;
};

double triangle(double phase) {
    double p = phase - std::floor(phase);
    return 4 * std::abs(p - 0.5) - 1;
}

// A note of `seconds` at `hz` starting at `start`, added into `out`: a quick
// attack, then an exponential fall with time constant `decay`.
void addNote(std::vector<double>& out, int rate, double start, double seconds, double hz, double gain,
             double decay, bool soft) {
    const size_t from = static_cast<size_t>(start * rate);
    const size_t count = static_cast<size_t>(seconds * rate);
    for (size_t i = 0; i < count && from + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double attack = std::min(1.0, t / 0.004);
        const double env = attack * std::exp(-t / decay);
        const double phase = hz * t;
        const double wave =
            soft ? std::sin(kTwoPi * phase) : 0.6 * triangle(phase) + 0.4 * std::sin(kTwoPi * phase);
        out[from + i] += gain * env * wave;
    }
}

// A burst of noise through a one-pole low-pass (`tone` 0..1: dull to bright).
void addBurst(std::vector<double>& out, int rate, double start, double seconds, double gain, double decay,
              double tone, Noise& noise) {
    const size_t from = static_cast<size_t>(start * rate);
    const size_t count = static_cast<size_t>(seconds * rate);
    double low = 0;
    for (size_t i = 0; i < count && from + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        low += tone * (noise.next() - low);
        const double attack = std::min(1.0, t / 0.002);
        out[from + i] += gain * attack * std::exp(-t / decay) * low;
    }
}

// Scaled so the loudest sample is `peak`.
Pcm scaled(const std::vector<double>& wave, int rate, int peak) {
    double top = 0;
    for (double v : wave)
        top = std::max(top, std::abs(v));
    Pcm pcm;
    pcm.rate = rate;
    pcm.samples.resize(wave.size());
    const double scale = top > 0 ? peak / top : 0;
    for (size_t i = 0; i < wave.size(); ++i)
        pcm.samples[i] = static_cast<int16_t>(std::lround(wave[i] * scale));
    return pcm;
}

// Short fades at both ends, then scaled.
Pcm finish(std::vector<double>& wave, int rate, int peak) {
    const size_t fade = std::min<size_t>(wave.size() / 2, static_cast<size_t>(rate * 0.005));
    for (size_t i = 0; i < fade; ++i) {
        const double g = static_cast<double>(i) / fade;
        wave[i] *= g;
        wave[wave.size() - 1 - i] *= g;
    }
    return scaled(wave, rate, peak);
}

std::vector<double> silence(int rate, double seconds) {
    return std::vector<double>(static_cast<size_t>(rate * seconds), 0.0);
}

}  // namespace

int Pcm::peak() const {
    int top = 0;
    for (int16_t s : samples)
        top = std::max(top, std::abs(static_cast<int>(s)));
    return top;
}

Pcm synthesizeEffect(Effect effect, int rate) {
    Noise noise(static_cast<uint32_t>(effect) * 7919u + 17u);
    switch (effect) {
        case Effect::Tap: {
            // A soft wooden tick: a high note gone in a few milliseconds.
            auto w = silence(rate, 0.06);
            addNote(w, rate, 0, 0.06, 1320, 1.0, 0.012, true);
            addBurst(w, rate, 0, 0.02, 0.4, 0.004, 0.5, noise);
            return finish(w, rate, kEffectPeak / 2);
        }
        case Effect::FightWon: {
            // A rising major arpeggio.
            auto w = silence(rate, 0.6);
            const double notes[] = {523.25, 659.25, 783.99, 1046.5};
            for (int i = 0; i < 4; ++i)
                addNote(w, rate, i * 0.09, 0.6 - i * 0.09, notes[i], 1.0, i == 3 ? 0.18 : 0.08, false);
            return finish(w, rate, kEffectPeak);
        }
        case Effect::FightLost: {
            // A falling minor line, low and dull.
            auto w = silence(rate, 0.75);
            const double notes[] = {392.0, 311.13, 261.63};
            for (int i = 0; i < 3; ++i)
                addNote(w, rate, i * 0.16, 0.75 - i * 0.16, notes[i], 1.0, i == 2 ? 0.25 : 0.12, true);
            addNote(w, rate, 0.32, 0.43, 130.81, 0.5, 0.25, true);
            return finish(w, rate, kEffectPeak);
        }
        case Effect::Firewood: {
            // Two logs knocking together, then a bright crackle.
            auto w = silence(rate, 0.4);
            addNote(w, rate, 0, 0.12, 180, 1.0, 0.03, true);
            addBurst(w, rate, 0, 0.05, 0.6, 0.01, 0.2, noise);
            addNote(w, rate, 0.11, 0.12, 220, 0.8, 0.03, true);
            addBurst(w, rate, 0.11, 0.05, 0.5, 0.01, 0.2, noise);
            for (double at : {0.2, 0.26, 0.31})
                addBurst(w, rate, at, 0.03, 0.35, 0.005, 0.9, noise);
            return finish(w, rate, kEffectPeak);
        }
        case Effect::Smelt: {
            // The hotpot: a low whoomp and a sizzle that swells and fades.
            auto w = silence(rate, 0.9);
            addNote(w, rate, 0, 0.5, 98, 1.0, 0.15, true);
            const size_t n = w.size();
            double low = 0;
            for (size_t i = 0; i < n; ++i) {
                const double t = static_cast<double>(i) / rate;
                const double env = std::sin(std::numbers::pi * t / 0.9);
                const double hiss = noise.next();
                low += 0.6 * (hiss - low);
                w[i] += 0.45 * env * env * (hiss - low);
            }
            return finish(w, rate, kEffectPeak);
        }
        case Effect::SignIn: {
            // A small bell: two notes, each with an inharmonic overtone.
            auto w = silence(rate, 1.0);
            for (auto [at, hz] : {std::pair{0.0, 880.0}, std::pair{0.14, 1318.5}}) {
                addNote(w, rate, at, 1.0 - at, hz, 1.0, 0.3, true);
                addNote(w, rate, at, 1.0 - at, hz * 2.76, 0.3, 0.1, true);
            }
            return finish(w, rate, kEffectPeak);
        }
        case Effect::Strike: {
            // A dull thud under a short scrape: a playback strikes several
            // times a second, so each is over in a tenth of a second and sits
            // below the fight's result.
            auto w = silence(rate, 0.11);
            addNote(w, rate, 0, 0.11, 150, 1.0, 0.025, true);
            addNote(w, rate, 0, 0.06, 95, 0.6, 0.02, true);
            addBurst(w, rate, 0, 0.05, 0.8, 0.008, 0.35, noise);
            return finish(w, rate, kEffectPeak * 2 / 3);
        }
        case Effect::RewardRise: {
            // A soft chime that rises with the "+N": three quiet sine notes a
            // fifth and an octave apart, softer than the sign-in's bell since
            // it may come with every won fight.
            auto w = silence(rate, 0.55);
            const double notes[] = {987.77, 1479.98, 1975.53};
            for (int i = 0; i < 3; ++i)
                addNote(w, rate, i * 0.06, 0.55 - i * 0.06, notes[i], 1.0 - 0.2 * i, 0.12, true);
            return finish(w, rate, kEffectPeak / 2);
        }
    }
    return Pcm{rate, {}};
}

Pcm synthesizeCampfire(int rate, double seconds, uint32_t seed) {
    Noise noise(seed);
    // Made a little longer than asked; the extra tail is faded into the start
    // so the end runs on into the beginning without a seam.
    const double overlap = 0.25;
    auto w = silence(rate, seconds + overlap);
    // The rumble: noise through two low-pass stages.
    double a = 0, b = 0;
    for (double& v : w) {
        a += 0.02 * (noise.next() - a);
        b += 0.02 * (a - b);
        v += 6.0 * b;
    }
    // Crackles, about seven a second, of random size and brightness.
    double at = 0;
    while (true) {
        at += -std::log(std::max(1e-6, noise.unit())) / 7.0;
        if (at >= seconds) break;
        addBurst(w, rate, at, 0.03, 0.2 + 0.8 * noise.unit(), 0.002 + 0.006 * noise.unit(),
                 0.4 + 0.5 * noise.unit(), noise);
    }
    const size_t n = static_cast<size_t>(rate * seconds);
    const size_t tail = w.size() - n;
    for (size_t i = 0; i < tail; ++i) {
        const double g = static_cast<double>(i) / tail;
        w[i] = w[i] * g + w[n + i] * (1 - g);
    }
    w.resize(n);
    return scaled(w, rate, kAmbiencePeak);
}

}  // namespace tv::engine::sound
