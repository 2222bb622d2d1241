#pragma once

namespace tv::engine::sound {

// The short sounds the game makes, each for one thing the player did or won.
// Strike sounds once per exchange of a fight's playback, so it is short and
// quieter than the fight's result; RewardRise goes with a "+N" rising from
// what paid it.
enum class Effect { Tap, FightWon, FightLost, Firewood, Smelt, SignIn, Strike, RewardRise };
inline constexpr int kEffectCount = 8;
static_assert(static_cast<int>(Effect::RewardRise) + 1 == kEffectCount, "kEffectCount counts every Effect");

// Where the game's sounds go. The game only says what happened; an output
// (the SDL audio device, a test's recorder) decides whether and how it is
// heard, from the player's settings and whether the game is in front.
class Output {
public:
    virtual ~Output() = default;
    virtual void play(Effect effect) = 0;
    // The campfire ambience is wanted (a screen with the fire is showing) or not.
    virtual void ambienceChanged(bool wanted) = 0;
};

// Plays through the registered output; without one (headless runs, the rule
// tests) nothing happens.
void play(Effect effect);
// Remembered, so an output registered or unmuted later starts it.
void setAmbience(bool wanted);
bool ambienceWanted();
// The output stays owned by its caller; null unregisters.
void setOutput(Output* output);
Output* output();

}  // namespace tv::engine::sound
