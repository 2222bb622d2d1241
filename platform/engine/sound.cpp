/*
 * Forwards sound events to the registered output, if there is one, and remembers whether ambience
 * is wanted.
 */
#include "platform/engine/sound.h"

namespace tv::engine::sound {
namespace {
Output* current = nullptr;
bool ambience = false;
}  // namespace

void play(Effect effect) {
    if (current) current->play(effect);
}

void setAmbience(bool wanted) {
    if (wanted == ambience) return;
    ambience = wanted;
    if (current) current->ambienceChanged(wanted);
}

bool ambienceWanted() {
    return ambience;
}

void setOutput(Output* output) {
    // The new output is not told the ambience state; ambienceWanted() supplies it.
    current = output;
}

Output* output() {
    return current;
}

}  // namespace tv::engine::sound
