/*
 * Turns a component's parsed JSON into its definition tree and transitions. Each node's kind is
 * looked up first, and that kind's property table then decides which keys are allowed and how they
 * are read into the NodeDef. Faults are thrown through the ComponentReading with the node's path,
 * and linking of instances is left for later.
 */
#include "platform/gui/package_components.h"

#include <nlohmann/json.hpp>

#include "platform/gui/package_kinds.h"
#include "platform/gui/package_transitions.h"

namespace tv::gui {

using nlohmann::json;

namespace {

// A component itself takes its item id (read by the listing) and its
// transitions besides its kind's properties.
const std::vector<std::string_view>& componentKeys(const NodeKind& kind) {
    // Both lists are built once and kept, so the returned references stay valid. Each adds the two
    // extra keys to a copy, leaving the kind's own table unchanged for nodes placed as children.
    static const auto withTopKeys = [](const NodeKind& k) {
        std::vector<std::string_view> keys = k.known;
        keys.insert(keys.end(), {"id", "transitions"});
        return keys;
    };
    static const std::vector<std::string_view> component = withTopKeys(*findNodeKind("component", true));
    static const std::vector<std::string_view> button = withTopKeys(*findNodeKind("button", true));
    return kind.kind == Kind::Button ? button : component;
}

}  // namespace

NodeDef readNode(ComponentReading& reading, const json& o, const std::string& parentPath, bool top) {
    if (!o.is_object()) reading.fail(parentPath, "each child must be a JSON object");
    NodeDef d;
    // The kind and name come first: the kind decides which properties the
    // node takes, the name where its faults are said to be.
    const Fields unnamed(reading, o, parentPath);
    std::string kindName;
    if (top)
        kindName = unnamed.has("kind") ? unnamed.text("kind") : "component";
    else
        kindName = Fields(reading, o, parentPath + (parentPath.empty() ? "" : "/") + "?")
                       .text("kind", Fields::Need::Required);
    if (!top) {
        d.name = unnamed.text("name");
        if (!d.name.empty() && !validPackageName(d.name))
            unnamed.fail(fmt::format("child name '{}' may hold only letters, digits, '_' and '-'", d.name));
        // An unnamed child keeps an empty name and gets "?" only in its path, which serves
        // messages.
        d.path = (parentPath.empty() ? "" : parentPath + "/") + (d.name.empty() ? "?" : d.name);
    }
    const Fields f(reading, o, d.path);
    const NodeKind* kind = findNodeKind(kindName, top);
    if (!kind)
        f.fail(top ? fmt::format("unknown component kind '{}' (known: {})", kindName, nodeKindNames(true))
                   : fmt::format("unknown kind '{}' (known: {})", kindName, nodeKindNames(false)));
    d.kind = kind->kind;
    // Runs before any property is read, so a misspelt key is reported instead of being silently
    // left out.
    f.onlyKnown(top ? componentKeys(*kind) : kind->known, top ? "a component" : fmt::format("a {}", kindName));
    for (const NodeProperty& p : commonNodeProperties())
        if (p.read) p.read(f, p.key, d);
    for (const NodeProperty& p : kind->properties)
        if (p.read) p.read(f, p.key, d);
    return d;
}

void readComponentText(ComponentReading& reading, const json& o, ComponentDef& def) {
    // Also establishes that the text is a JSON object, which reading the transitions below depends
    // on.
    def.root = readNode(reading, o, "", true);
    // Only presence is tested here, so a width of 0 counts as given.
    if (!def.root.common.width || !def.root.common.height)
        reading.fail("", "a component needs 'width' and 'height'");
    def.transitions = readTransitions(Fields(reading, o, ""));
}

}  // namespace tv::gui
