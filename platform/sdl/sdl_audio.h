#pragma once
#include <array>
#include <cstdint>

#include <SDL2/SDL.h>

#include "platform/engine/sound.h"
#include "platform/engine/sound_synth.h"
#include "platform/sdl/audio_mixer.h"

namespace tv::sdl {

// The game's sounds through SDL's own audio. The device (and SDL's audio
// subsystem with it) is open only while something may be heard: never in a
// headless run, never with both sound settings off, never while the game is
// in the background, so a muted or paused game spends nothing on sound. It
// follows the settings and the lifecycle by listening to them, and registers
// itself as the engine's sound output for as long as it lives. The sounds are
// synthesised the first time the device opens.
//
// Destroy it before the host: the host's SDL_Quit ends every subsystem.
class SdlAudio : public engine::sound::Output {
public:
    enum class Mode { Silent, Audible };  // Silent: a headless run
    explicit SdlAudio(Mode mode);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void play(engine::sound::Effect effect) override;
    void ambienceChanged(bool wanted) override;

    bool deviceOpen() const { return device_ != 0; }
    bool ambiencePlaying() const;
    // Effects started since the device opened, for tests.
    int effectsPlayed() const { return played_; }
    // Whether the sounds have been synthesised (only once a device opened).
    bool soundsMade() const { return synthesised_; }

private:
    bool wanted() const;
    void readSettings();
    // Opens or closes the device to match the settings and the lifecycle.
    void refresh();
    void open();
    void close();
    void updateAmbience();
    static void fill(void* self, Uint8* stream, int bytes);

    Mode mode_;
    bool effectsOn_ = true;
    bool musicOn_ = true;
    bool foreground_ = true;
    // An open that failed is not retried until something changes.
    bool openFailed_ = false;
    SDL_AudioDeviceID device_ = 0;
    AudioMixer mixer_;
    bool synthesised_ = false;
    std::array<engine::sound::Pcm, engine::sound::kEffectCount> effects_;
    engine::sound::Pcm campfire_;
    int played_ = 0;
    int settingsListener_ = 0;
    int lifecycleListener_ = 0;
};

}  // namespace tv::sdl
