#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/sound.h"

namespace tv::engine::sound {

// The game's sounds are made by these functions when the audio starts, not
// read from recordings: a few sine, triangle and noise voices with envelopes,
// so they cost a few milliseconds once and no files. Every buffer is mono
// 16-bit, starts and ends at silence (no click) and peaks below full scale,
// so that mixing a few of them stays clear of clipping.
struct Pcm {
    int rate = 0;
    std::vector<int16_t> samples;
    double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0; }
    // The largest absolute sample.
    int peak() const;
};

inline constexpr int kSampleRate = 44100;
// The loudest sample an effect may reach, and the ambience's (kept quiet: it
// plays under everything).
inline constexpr int kEffectPeak = 22000;
inline constexpr int kAmbiencePeak = 6000;

Pcm synthesizeEffect(Effect effect, int rate = kSampleRate);
// A campfire: a low rumble with crackles at random moments, `seconds` long,
// made to loop without a seam. The same seed gives the same buffer.
Pcm synthesizeCampfire(int rate = kSampleRate, double seconds = 6.0, uint32_t seed = 1);

}  // namespace tv::engine::sound
