/*
 * Keeps text-taking callbacks in a map with a transparent comparator, so a string_view finds its
 * entry without a std::string being built.
 */
#include "platform/engine/behaviour.h"

#include <stdexcept>

#include <fmt/format.h>

namespace tv::engine {

bool Behaviour::hasMethod(std::string_view method) const {
    return methods_.contains(method);
}

void Behaviour::callMethod(std::string_view method, const std::string& text) {
    auto it = methods_.find(method);
    if (it == methods_.end()) {
        throw std::out_of_range(fmt::format("behaviour {} has no method {}", name_, method));
    }
    it->second(text);
}

void Behaviour::exposeMethod(std::string method, TextMethod body) {
    // Exposing the same name again replaces the earlier body.
    methods_.insert_or_assign(std::move(method), std::move(body));
}

}  // namespace tv::engine
