#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/sound_synth.h"

namespace tv::sdl {

// Adds the effects that are playing and the looping ambience into one mono
// 16-bit stream. It holds pointers to buffers its owner keeps alive, knows no
// device and takes no lock: the audio device calls mix() with its lock held,
// and so must whoever calls the rest while the device runs. A sum louder than
// 16 bits is clamped, never wrapped.
class AudioMixer {
public:
    // Voices beyond this drop the oldest, so a burst of taps cannot pile up.
    static constexpr size_t kMaxVoices = 8;

    void play(const engine::sound::Pcm* pcm);
    // Null stops the ambience; a new buffer starts from its beginning.
    void setAmbience(const engine::sound::Pcm* loop);
    void stopAll();
    void mix(int16_t* out, size_t frames);

    size_t voices() const { return voices_.size(); }
    bool ambiencePlaying() const { return ambience_ != nullptr; }

private:
    struct Voice {
        const engine::sound::Pcm* pcm;
        size_t at;
    };
    std::vector<Voice> voices_;
    const engine::sound::Pcm* ambience_ = nullptr;
    size_t ambienceAt_ = 0;
    std::vector<int32_t> sum_;
};

}  // namespace tv::sdl
