#pragma once
// Reading the members of a package's JSON objects with their types and ranges
// checked. Only the package's own sources include this.
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json_fwd.hpp>

#include "platform/gui/geometry.h"
#include "platform/gui/package_defs.h"

namespace tv::gui {

// Names of components, children, pictures and ids: letters, digits, '_',
// '-' (and any non-ASCII letter).
bool validPackageName(std::string_view s);

// Reading one component's text (or the file's own members, with no
// component): where it is for messages, and the pictures it names, which are
// checked against the package's pictures once the component is linked.
class ComponentReading {
public:
    ComponentReading(const std::filesystem::path& file, std::string component)
        : file_(file), component_(std::move(component)) {}

    const std::filesystem::path& file() const { return file_; }
    const std::string& component() const { return component_; }
    [[noreturn]] void fail(const std::string& path, const std::string& problem) const;
    // A picture named at that child path; an empty name names none.
    void useImage(const std::string& name, const std::string& path);
    std::vector<ImageUse> takeImageUses() { return std::move(imageUses_); }

private:
    const std::filesystem::path& file_;
    std::string component_;
    std::vector<ImageUse> imageUses_;
};

// One JSON object at one child path. Each read of an optional member gives
// nullopt when it is absent and fails, naming the member and what it must
// be, when it holds something else.
class Fields {
public:
    Fields(ComponentReading& reading, const nlohmann::json& object, std::string path)
        : reading_(reading), o_(object), path_(std::move(path)) {}

    ComponentReading& reading() const { return reading_; }
    const nlohmann::json& object() const { return o_; }
    const std::string& path() const { return path_; }
    [[noreturn]] void fail(const std::string& problem) const { reading_.fail(path_, problem); }

    // The member's value, or null when it is absent.
    const nlohmann::json* find(const char* key) const;
    bool has(const char* key) const { return find(key) != nullptr; }

    enum class Need { Optional, Required };
    std::string text(const char* key, Need need = Need::Optional) const;  // "" when absent
    std::optional<std::string> optText(const char* key) const;
    std::optional<float> number(const char* key) const;
    std::optional<int32_t> wholeNumber(const char* key) const;
    std::optional<bool> flag(const char* key) const;
    std::optional<Color> colour(const char* key) const;
    std::optional<Point> pair(const char* key) const;
    // A picture's name, recorded as used at this path.
    std::optional<std::string> image(const char* key) const;
    // A number already known to be one, refused beyond any sensible pixel,
    // second or scale before it is narrowed to float (where it would not fit).
    float checkedFloat(const nlohmann::json& v, const char* key) const;

    // A text that must be one of a few words, each standing for a value.
    template <typename E>
    std::optional<E> choice(const char* key, std::initializer_list<std::pair<std::string_view, E>> choices,
                            const char* expected) const {
        auto word = optText(key);
        if (!word) return std::nullopt;
        for (const auto& [name, value] : choices)
            if (*word == name) return value;
        fail(fmt::format("'{}' is \"{}\", expected {}", key, *word, expected));
    }

    // Fails on the first member not among the known ones, listing those.
    void onlyKnown(const std::vector<std::string_view>& known, std::string_view what) const;

private:
    ComponentReading& reading_;
    const nlohmann::json& o_;
    std::string path_;
};

}  // namespace tv::gui
