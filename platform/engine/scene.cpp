/*
 * Finds a behaviour by name with a linear scan in insertion order.
 */
#include "platform/engine/scene.h"

namespace tv::engine {

Behaviour* Scene::find(std::string_view behaviourName) const {
    for (const auto& b : behaviours_) {
        if (b->name() == behaviourName) return b.get();
    }
    return nullptr;
}

}  // namespace tv::engine
