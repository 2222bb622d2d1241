#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/behaviour.h"

namespace tv::engine {

// A named set of behaviours, in the order they were added: that order is the
// order in which they are enabled, started and updated. The scene owns them.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    template <typename T, typename... Args>
    T& addBehaviour(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        behaviours_.push_back(std::move(owned));
        return ref;
    }

    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }
    // The first behaviour of that name, or null.
    Behaviour* find(std::string_view behaviourName) const;

private:
    std::string name_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
};

}  // namespace tv::engine
