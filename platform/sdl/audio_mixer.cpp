/*
 * Mixes one block of mono sound at a time: the looping ambience and the active voices are summed
 * in 32 bits, then clamped to 16. Both setters refuse empty buffers, which the mixing relies on.
 */
#include "platform/sdl/audio_mixer.h"

#include <algorithm>

namespace tv::sdl {

void AudioMixer::play(const engine::sound::Pcm* pcm) {
    if (!pcm || pcm->samples.empty()) return;
    // New voices go to the back, so the front is the oldest: a ninth sound drops it.
    if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
    voices_.push_back({pcm, 0});
}

void AudioMixer::setAmbience(const engine::sound::Pcm* loop) {
    if (loop && loop->samples.empty()) loop = nullptr;
    if (loop != ambience_) ambienceAt_ = 0;
    ambience_ = loop;
}

void AudioMixer::stopAll() {
    voices_.clear();
    ambience_ = nullptr;
    ambienceAt_ = 0;
}

void AudioMixer::mix(int16_t* out, size_t frames) {
    sum_.assign(frames, 0);
    if (ambience_) {
        const auto& loop = ambience_->samples;
        for (size_t i = 0; i < frames; ++i) {
            sum_[i] += loop[ambienceAt_];
            if (++ambienceAt_ == loop.size()) ambienceAt_ = 0;
        }
    }
    for (Voice& v : voices_) {
        const auto& s = v.pcm->samples;
        // With 100 samples left and 256 frames asked, only 100 are added, and the voice is then
        // erased below.
        const size_t n = std::min(frames, s.size() - v.at);
        for (size_t i = 0; i < n; ++i)
            sum_[i] += s[v.at + i];
        v.at += n;
    }
    std::erase_if(voices_, [](const Voice& v) { return v.at >= v.pcm->samples.size(); });
    for (size_t i = 0; i < frames; ++i)
        out[i] = static_cast<int16_t>(std::clamp<int32_t>(sum_[i], INT16_MIN, INT16_MAX));
}

}  // namespace tv::sdl
