// Built only by the floor test, against the rules library alone: the toolkit's
// headers are not on its include path, so this include must fail.
#include "game/player/Player.h"
#include "platform/gui/node.h"

int probeUsesBoth(Player& player, tv::gui::Node& node) {
    return player.taskId + (node.isVisible() ? 1 : 0);
}
