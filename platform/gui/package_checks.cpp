/*
 * Checks the names inside a component definition that can be settled only once its instances are
 * linked or its package's pictures are listed. Transition targets and override paths are followed
 * through the definition tree by findDefinedChild, and recorded picture uses are looked up among
 * the package's files. The first fault throws PackageError, so building can rely on these paths.
 */
#include "platform/gui/package_checks.h"

#include <optional>

#include <fmt/format.h>

#include "platform/gui/node_path.h"
#include "platform/gui/package.h"

namespace tv::gui {

const NodeDef* findDefinedChild(const NodeDef& from, std::string_view path) {
    const NodeDef* at = &from;
    PathSteps steps(path);
    while (std::optional<std::string_view> step = steps.next()) {
        // Below an instance the names are those of its component's root, so the instance's own
        // children are not searched. For "frame/n4" with frame an instance, "n4" is sought in the
        // component that frame places.
        const NodeDef* base = at->instanceOf ? &at->instanceOf->root : at;
        const NodeDef* next = nullptr;
        for (auto& c : base->children)
            if (c.name == *step) next = &c;
        if (!next) return nullptr;
        at = next;
    }
    return at;
}

namespace {

// An empty path means the instance itself and needs no lookup. Recursion covers children and list
// items but stops at instances, whose components belong to their own check.
void checkOverrides(const ComponentDef& comp, const NodeDef& d, const std::filesystem::path& file) {
    for (auto& o : d.overrides)
        if (!o.path.empty() && !findDefinedChild(d, o.path))
            throw PackageError(file, comp.name, d.path,
                               fmt::format("override '{}' names no child of '{}'", o.path, d.instanceRef));
    for (auto& c : d.children)
        checkOverrides(comp, c, file);
    for (auto& i : d.items)
        checkOverrides(comp, i, file);
}

}  // namespace

void checkChildPaths(const ComponentDef& def, const std::filesystem::path& file) {
    for (auto& t : def.transitions)
        for (auto& track : t.tracks)
            if (!track.target.empty() && !findDefinedChild(def.root, track.target))
                throw PackageError(file, def.name, "transition " + t.name,
                                   fmt::format("track target '{}' is not a child of the component", track.target));
    checkOverrides(def, def.root, file);
}

void checkPictures(const ComponentDef& def, const PictureFiles& pictures, const std::filesystem::path& imageDir,
                   const std::filesystem::path& file) {
    // Each use carries the component and node path it was read at, so the error points at the node
    // that named the picture.
    for (auto& use : def.imageUses)
        if (!pictures.contains(use.name))
            throw PackageError(file, use.comp, use.path,
                               fmt::format("image '{}' not found: expected {} or .png", use.name,
                                           (imageDir / (use.name + ".svg")).string()));
}

}  // namespace tv::gui
