#include "platform/engine/sound_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using tv::engine::sound::Effect;
using tv::engine::sound::Pcm;
namespace sound = tv::engine::sound;

// Every effect: short, not silent, below full scale, and starting and ending
// at rest, so it neither clicks nor clips when it is mixed over the fire.
TEST(SoundSynthesis, EveryEffectIsShortAudibleUnclippedAndStartsAndEndsAtRest) {
    for (int i = 0; i < sound::kEffectCount; ++i) {
        SCOPED_TRACE(i);
        const Pcm pcm = sound::synthesizeEffect(static_cast<Effect>(i));
        EXPECT_EQ(pcm.rate, sound::kSampleRate);
        EXPECT_GT(pcm.seconds(), 0.03);
        EXPECT_LE(pcm.seconds(), 1.0);
        EXPECT_GT(pcm.peak(), 4000);
        EXPECT_LE(pcm.peak(), sound::kEffectPeak);
        EXPECT_LT(std::abs(pcm.samples.front()), 200);
        EXPECT_LT(std::abs(pcm.samples.back()), 200);
    }
    // The tap is the shortest and quietest: it is heard on every press.
    const Pcm tap = sound::synthesizeEffect(Effect::Tap);
    EXPECT_LE(tap.seconds(), 0.1);
    EXPECT_LT(tap.peak(), sound::synthesizeEffect(Effect::FightWon).peak());
    // A playback strikes a few times a second: each strike must be over
    // before the next and quieter than the result it leads to.
    const Pcm strike = sound::synthesizeEffect(Effect::Strike);
    EXPECT_LE(strike.seconds(), 0.15);
    EXPECT_LT(strike.peak(), sound::synthesizeEffect(Effect::FightWon).peak());
    // The reward's chime may sound with every won fight: softer than the
    // sign-in's bell.
    EXPECT_LT(sound::synthesizeEffect(Effect::RewardRise).peak(),
              sound::synthesizeEffect(Effect::SignIn).peak());
}

TEST(SoundSynthesis, EffectsDifferFromEachOther) {
    for (int a = 0; a < sound::kEffectCount; ++a)
        for (int b = a + 1; b < sound::kEffectCount; ++b)
            EXPECT_NE(sound::synthesizeEffect(static_cast<Effect>(a)).samples,
                      sound::synthesizeEffect(static_cast<Effect>(b)).samples)
                << a << " " << b;
}

// The fire loops for as long as the camp is shown: the step from its last
// sample back to its first must be no larger than its ordinary steps.
TEST(SoundSynthesis, TheCampfireIsQuietLoopsWithoutASeamAndRepeatsForASeed) {
    const Pcm fire = sound::synthesizeCampfire(sound::kSampleRate, 6.0, 1);
    EXPECT_EQ(fire.samples.size(), static_cast<size_t>(6 * sound::kSampleRate));
    EXPECT_EQ(fire.peak(), sound::kAmbiencePeak);
    int largestStep = 0;
    for (size_t i = 1; i < fire.samples.size(); ++i)
        largestStep = std::max(largestStep, std::abs(fire.samples[i] - fire.samples[i - 1]));
    EXPECT_LE(std::abs(fire.samples.front() - fire.samples.back()), largestStep);
    EXPECT_EQ(fire.samples, sound::synthesizeCampfire(sound::kSampleRate, 6.0, 1).samples);
    EXPECT_NE(fire.samples, sound::synthesizeCampfire(sound::kSampleRate, 6.0, 2).samples);
    // Other rates give the same length in seconds.
    EXPECT_NEAR(sound::synthesizeCampfire(22050, 2.0, 1).seconds(), 2.0, 1e-9);
    EXPECT_NEAR(sound::synthesizeEffect(Effect::SignIn, 22050).seconds(),
                sound::synthesizeEffect(Effect::SignIn).seconds(), 1e-3);
}

}  // namespace
