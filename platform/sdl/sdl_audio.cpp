/*
 * Plays sound effects and a looping ambience through one SDL device that is open only while there
 * is something to play. Changes in settings, lifecycle and ambience all lead to refresh(), which
 * compares what is wanted with the device's state and opens, closes or updates it. The mixer is
 * shared with SDL's audio thread, so while the device runs it is touched only under the device
 * lock.
 */
#include "platform/sdl/sdl_audio.h"

#include "platform/engine/lifecycle.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"

namespace tv::sdl {
namespace {

namespace sound = engine::sound;
namespace settings = engine::settings;

// 2048 frames: 46 ms a callback, a latency a tap does not notice, and few
// wake-ups of the audio thread.
constexpr Uint16 kBufferFrames = 2048;

}  // namespace

SdlAudio::SdlAudio(Mode mode) : mode_(mode) {
    readSettings();
    // Both listeners capture this, so the destructor has to remove them before the object goes.
    settingsListener_ = settings::addListener([this](std::string_view name) {
        if (name != settings::kSoundEffects && name != settings::kMusic) return;
        readSettings();
        openFailed_ = false;
        refresh();
    });
    lifecycleListener_ = engine::addLifecycleListener([this](engine::LifecycleEvent event) {
        foreground_ = event == engine::LifecycleEvent::Foreground;
        if (foreground_) openFailed_ = false;
        refresh();
    });
    sound::setOutput(this);
    refresh();
}

SdlAudio::~SdlAudio() {
    if (sound::output() == this) sound::setOutput(nullptr);
    settings::removeListener(settingsListener_);
    engine::removeLifecycleListener(lifecycleListener_);
    close();
}

void SdlAudio::readSettings() {
    effectsOn_ = settings::flag(settings::kSoundEffects, true);
    musicOn_ = settings::flag(settings::kMusic, true);
}

// Effects alone keep the device open, since one may be played at any moment; music needs it only
// while ambience is wanted. With effects off and music on, the end of the ambience closes the
// device.
bool SdlAudio::wanted() const {
    if (mode_ == Mode::Silent || !foreground_) return false;
    return effectsOn_ || (musicOn_ && sound::ambienceWanted());
}

// After a failed open, openFailed_ stops further attempts, so ambience changes do not retry and
// log each time. A change to either sound setting or a return to the foreground clears it.
void SdlAudio::refresh() {
    if (wanted() && !device_ && !openFailed_) open();
    if (!wanted() && device_) close();
    if (device_) updateAmbience();
}

void SdlAudio::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::logf("audio: no sound ({})", SDL_GetError());
        openFailed_ = true;
        return;
    }
    SDL_AudioSpec want{};
    want.freq = sound::kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kBufferFrames;
    want.callback = &SdlAudio::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our mono 16-bit stream to whatever the
    // device takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        engine::logf("audio: no sound ({})", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        openFailed_ = true;
        return;
    }
    // Made only once a device plays them (a machine without one keeps no
    // sound it cannot play); the device stays paused, so its callback does
    // not run meanwhile.
    if (!synthesised_) {
        for (int i = 0; i < sound::kEffectCount; ++i)
            effects_[i] = sound::synthesizeEffect(static_cast<sound::Effect>(i));
        campfire_ = sound::synthesizeCampfire();
        synthesised_ = true;
    }
    // Needs no lock: the device is still paused, so the callback is not yet using the mixer.
    mixer_.stopAll();
    played_ = 0;
    updateAmbience();
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudio::close() {
    if (!device_) return;
    // Returns only once the callback has finished, which is why the mixer can then be cleared
    // without the lock.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    mixer_.stopAll();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Requires an open device. The mixer gets a pointer to campfire_, which stays in this object when
// the device closes.
void SdlAudio::updateAmbience() {
    SDL_LockAudioDevice(device_);
    mixer_.setAmbience(musicOn_ && sound::ambienceWanted() ? &campfire_ : nullptr);
    SDL_UnlockAudioDevice(device_);
}

bool SdlAudio::ambiencePlaying() const {
    if (!device_) return false;
    SDL_LockAudioDevice(device_);
    const bool playing = mixer_.ambiencePlaying();
    SDL_UnlockAudioDevice(device_);
    return playing;
}

void SdlAudio::play(sound::Effect effect) {
    if (!device_ || !effectsOn_) return;
    SDL_LockAudioDevice(device_);
    mixer_.play(&effects_[static_cast<size_t>(effect)]);
    SDL_UnlockAudioDevice(device_);
    ++played_;
}

void SdlAudio::ambienceChanged(bool) {
    refresh();
}

// Runs on the audio thread with the device lock already held by SDL, so it takes none itself. The
// length comes in bytes: a full buffer of 2048 mono frames is 4096 bytes, or 2048 samples.
void SdlAudio::fill(void* self, Uint8* stream, int bytes) {
    auto* audio = static_cast<SdlAudio*>(self);
    audio->mixer_.mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / sizeof(int16_t));
}

}  // namespace tv::sdl
