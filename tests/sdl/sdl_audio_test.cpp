#include "platform/sdl/sdl_audio.h"

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/lifecycle.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/settings.h"
#include "platform/engine/sound.h"
#include "platform/sdl/audio_mixer.h"

namespace {

namespace sound = tv::engine::sound;
namespace settings = tv::engine::settings;
using tv::sdl::AudioMixer;
using tv::sdl::SdlAudio;

sound::Pcm constant(int16_t value, size_t count) {
    return sound::Pcm{sound::kSampleRate, std::vector<int16_t>(count, value)};
}

TEST(AudioMixer, AddsVoicesOverTheLoopingAmbienceAndClampsInsteadOfWrapping) {
    AudioMixer mixer;
    const auto loop = constant(100, 3);
    const auto effect = constant(30000, 4);
    mixer.setAmbience(&loop);
    mixer.play(&effect);
    mixer.play(&effect);
    std::vector<int16_t> out(6);
    mixer.mix(out.data(), out.size());
    // Two loud voices and the fire clamp at the top; after the effect ends
    // the fire goes on, looping.
    EXPECT_EQ(out, (std::vector<int16_t>{32767, 32767, 32767, 32767, 100, 100}));
    EXPECT_EQ(mixer.voices(), 0u);
    const auto low = constant(-30000, 2);
    mixer.setAmbience(nullptr);
    mixer.play(&low);
    mixer.play(&low);
    mixer.mix(out.data(), 3);
    EXPECT_EQ(out[0], -32768);
    EXPECT_EQ(out[2], 0);  // silence once everything ended
}

TEST(AudioMixer, AVoiceCarriesOverBuffersAndTheOldestGivesWayWhenFull) {
    AudioMixer mixer;
    auto ramp = constant(0, 5);
    for (int i = 0; i < 5; ++i)
        ramp.samples[i] = static_cast<int16_t>(i + 1);
    mixer.play(&ramp);
    std::vector<int16_t> out(3);
    mixer.mix(out.data(), 3);
    EXPECT_EQ(out, (std::vector<int16_t>{1, 2, 3}));
    mixer.mix(out.data(), 3);
    EXPECT_EQ(out, (std::vector<int16_t>{4, 5, 0}));
    const auto one = constant(1, 100);
    for (size_t i = 0; i < AudioMixer::kMaxVoices + 3; ++i)
        mixer.play(&one);
    EXPECT_EQ(mixer.voices(), AudioMixer::kMaxVoices);
}

// With SDL's dummy audio driver, so no sound card is needed: the device is
// open exactly while a sound may be heard.
class SdlAudioDevice : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
        settings::clearListeners();
        tv::engine::clearLifecycleListeners();
        sound::setAmbience(false);
    }
    void TearDown() override {
        sound::setAmbience(false);
        settings::clearListeners();
        tv::engine::clearLifecycleListeners();
    }
};

TEST_F(SdlAudioDevice, OpensOnlyWhileASoundSettingIsOnAndFollowsTheirChanges) {
    SdlAudio audio(SdlAudio::Mode::Audible);
    EXPECT_TRUE(audio.deviceOpen());  // both settings default to on
    EXPECT_EQ(sound::output(), &audio);
    sound::play(sound::Effect::Tap);
    EXPECT_EQ(audio.effectsPlayed(), 1);

    // Music on, but no camp is shown: nothing to hear.
    settings::setFlag(settings::kSoundEffects, false);
    EXPECT_FALSE(audio.deviceOpen());
    settings::setFlag(settings::kMusic, false);
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    sound::play(sound::Effect::FightWon);  // muted: nothing, and nothing opens
    EXPECT_FALSE(audio.deviceOpen());

    // Music alone opens the device only while the fire is wanted.
    settings::setFlag(settings::kMusic, true);
    EXPECT_FALSE(audio.deviceOpen());
    sound::setAmbience(true);
    EXPECT_TRUE(audio.deviceOpen());
    EXPECT_TRUE(audio.ambiencePlaying());
    sound::play(sound::Effect::Tap);
    EXPECT_EQ(audio.effectsPlayed(), 0) << "effects are off";
    sound::setAmbience(false);
    EXPECT_FALSE(audio.deviceOpen());
}

// A machine without a sound device keeps no sounds it could never play (the
// campfire's loop alone is half a megabyte); they are made once one opens.
TEST_F(SdlAudioDevice, SoundsAreMadeOnlyOnceADeviceOpens) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        SdlAudio audio(SdlAudio::Mode::Audible);
        EXPECT_FALSE(audio.deviceOpen());
        EXPECT_FALSE(audio.soundsMade());
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudio audio(SdlAudio::Mode::Audible);
    EXPECT_TRUE(audio.deviceOpen());
    EXPECT_TRUE(audio.soundsMade());
}

TEST_F(SdlAudioDevice, ClosesInTheBackgroundAndOnQuitAndReopensInFront) {
    sound::setAmbience(true);
    SdlAudio audio(SdlAudio::Mode::Audible);
    ASSERT_TRUE(audio.deviceOpen());
    tv::engine::notifyLifecycle(tv::engine::LifecycleEvent::Background);
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    sound::play(sound::Effect::Tap);
    EXPECT_FALSE(audio.deviceOpen());
    tv::engine::notifyLifecycle(tv::engine::LifecycleEvent::Foreground);
    EXPECT_TRUE(audio.deviceOpen());
    EXPECT_TRUE(audio.ambiencePlaying());
    tv::engine::notifyLifecycle(tv::engine::LifecycleEvent::Quit);
    EXPECT_FALSE(audio.deviceOpen());
}

TEST_F(SdlAudioDevice, AHeadlessRunNeverOpensADevice) {
    sound::setAmbience(true);
    SdlAudio audio(SdlAudio::Mode::Silent);
    sound::play(sound::Effect::SignIn);
    tv::engine::notifyLifecycle(tv::engine::LifecycleEvent::Foreground);
    settings::setFlag(settings::kMusic, true);
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(SdlAudioDevice, UnregistersItselfWhenItEnds) {
    { SdlAudio audio(SdlAudio::Mode::Audible); }
    EXPECT_EQ(sound::output(), nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    sound::play(sound::Effect::Tap);  // no output: harmless
}

}  // namespace
