// Each kind's table of properties. A table lists what the kind reads and in
// which order; what a key may hold is said by its reader, and a key in no
// table of the node's kind is refused as unknown with the list of these.
#include "platform/gui/package_kinds.h"

#include <set>

#include <nlohmann/json.hpp>

#include "platform/gui/package_components.h"

namespace tv::gui {

using nlohmann::json;

namespace {

using Read = void (*)(const Fields& f, const char* key, NodeDef& d);

// ---- every node ------------------------------------------------------------

const std::vector<NodeProperty> kCommon = {
    {"kind", nullptr},
    {"name", nullptr},
    {"x", [](const Fields& f, const char* key, NodeDef& d) { d.common.x = f.number(key); }},
    {"y", [](const Fields& f, const char* key, NodeDef& d) { d.common.y = f.number(key); }},
    {"width", [](const Fields& f, const char* key, NodeDef& d) { d.common.width = f.number(key); }},
    {"height",
     [](const Fields& f, const char* key, NodeDef& d) {
         // Width is already stored, since its entry comes earlier in the table, so both can be
         // checked here even when the node has no height: a lone width of -5 fails at this point.
         // Moving this entry above "width" would let a negative width through.
         d.common.height = f.number(key);
         const auto& p = d.common;
         if ((p.width && *p.width < 0) || (p.height && *p.height < 0))
             f.fail("'width' and 'height' cannot be negative");
     }},
    {"alpha",
     [](const Fields& f, const char* key, NodeDef& d) {
         d.common.alpha = f.number(key);
         // Both ends are allowed: 0 and 1 pass, 1.5 fails. An absent alpha stays unset and skips
         // the test.
         if (d.common.alpha && (*d.common.alpha < 0 || *d.common.alpha > 1))
             f.fail("'alpha' must lie between 0 and 1");
     }},
    {"visible", [](const Fields& f, const char* key, NodeDef& d) { d.common.visible = f.flag(key); }},
    {"touchable", [](const Fields& f, const char* key, NodeDef& d) { d.common.touchable = f.flag(key); }},
    {"draggable", [](const Fields& f, const char* key, NodeDef& d) { d.common.draggable = f.flag(key); }},
    {"anchor", [](const Fields& f, const char* key, NodeDef& d) { d.common.anchor = f.flag(key); }},
    {"sortingOrder", [](const Fields& f, const char* key, NodeDef& d) { d.common.sortingOrder = f.wholeNumber(key); }},
    {"pivot", [](const Fields& f, const char* key, NodeDef& d) { d.common.pivot = f.pair(key); }},
    {"scale", [](const Fields& f, const char* key, NodeDef& d) { d.common.scale = f.pair(key); }},
    {"fill", [](const Fields& f, const char* key, NodeDef& d) { d.common.fill = f.colour(key); }},
    {"border", [](const Fields& f, const char* key, NodeDef& d) { d.common.border = f.colour(key); }},
    {"borderWidth", [](const Fields& f, const char* key, NodeDef& d) { d.common.borderWidth = f.number(key); }},
    {"radius", [](const Fields& f, const char* key, NodeDef& d) { d.common.radius = f.number(key); }},
    {"image", [](const Fields& f, const char* key, NodeDef& d) { d.common.image = f.image(key); }},
};

// ---- text looks: a text and an input take them all, a button its title's --

void readFont(const Fields& f, const char* key, NodeDef& d) {
    d.text.font = f.optText(key);
}
// Shared by the text, input and button tables, so the limit is the same for all three. Zero is
// refused along with negative sizes, while an absent key leaves the size unset.
void readFontSize(const Fields& f, const char* key, NodeDef& d) {
    d.text.fontSize = f.number(key);
    if (d.text.fontSize && *d.text.fontSize <= 0) f.fail("'fontSize' must be above 0");
}
void readColor(const Fields& f, const char* key, NodeDef& d) {
    d.text.color = f.colour(key);
}
void readBold(const Fields& f, const char* key, NodeDef& d) {
    d.text.bold = f.flag(key);
}

// The text kind takes this table as it stands and the input kind extends a copy of it, so an entry
// added here reaches both. A button picks four of the readers by hand and gains nothing from a new
// entry.
const std::vector<NodeProperty> kTextLooks = {
    {"text", [](const Fields& f, const char* key, NodeDef& d) { d.text.text = f.optText(key); }},
    {"font", readFont},
    {"fontSize", readFontSize},
    {"color", readColor},
    {"bold", readBold},
    {"singleLine", [](const Fields& f, const char* key, NodeDef& d) { d.text.singleLine = f.flag(key); }},
    {"lineSpacing", [](const Fields& f, const char* key, NodeDef& d) { d.text.lineSpacing = f.number(key); }},
    {"align",
     [](const Fields& f, const char* key, NodeDef& d) {
         // Words match exactly, case included: "Left" fails with the expected list in the message.
         // That list is written separately from the pairs, so a new word has to go into both.
         d.text.align = f.choice<HAlign>(
             key, {{"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}},
             "left, center or right");
     }},
    {"valign",
     [](const Fields& f, const char* key, NodeDef& d) {
         d.text.valign = f.choice<VAlign>(
             key, {{"top", VAlign::Top}, {"middle", VAlign::Middle}, {"bottom", VAlign::Bottom}},
             "top, middle or bottom");
     }},
};

// ---- children, instances and list items -----------------------------------

void readChildren(const Fields& f, const char* key, NodeDef& d) {
    // Each child goes through readNode with this node's path as its parent, so d.path must be set
    // before this reader runs. Sharing f.reading() gathers the pictures of the whole tree under
    // one component.
    const json* children = f.find(key);
    if (!children) return;
    if (!children->is_array()) f.fail("'children' must be an array");
    // Names need to be unique only among the children of one parent; nodes under different parents
    // may share one, because each call has its own set.
    std::set<std::string, std::less<>> seen;
    for (const json& c : *children) {
        NodeDef child = readNode(f.reading(), c, d.path, false);
        // Children with an empty name are never entered in the set, so there may be several. Names
        // a, empty, empty, a fail at the fourth child, and the message carries that child's path.
        if (!child.name.empty() && !seen.insert(child.name).second)
            f.reading().fail(child.path, fmt::format("two children are named '{}'", child.name));
        d.children.push_back(std::move(child));
    }
}

// "of" (a component's name) or "url" ("ui://..."), exactly one.
void readInstanceOf(const Fields& f, const char*, NodeDef& d) {
    // Equal answers mean both keys are present or both are missing, and either is an error. This
    // reader runs under the "of" key even when "of" is absent, which is how an instance giving
    // only "url" gets read.
    if (f.has("of") == f.has("url"))
        f.fail("an instance needs exactly one of 'of' (a component name) or 'url' (\"ui://...\")");
    d.instanceRef = f.has("of") ? f.text("of") : f.text("url");
}

// An instance's own "text": its title (a button) or text.
void readInstanceText(const Fields& f, const char* key, NodeDef& d) {
    // The empty path stands for the instance itself. Presence is tested first because text() gives
    // "" for an absent key, which would otherwise add an override that blanks the text. Both
    // tables list "text" before "overrides", so this entry comes first in d.overrides.
    if (f.has(key)) d.overrides.push_back(OverrideDef{"", f.text(key), {}, {}, {}, {}});
}

// Keep in step with the reads in readOverrides: a key missing here is refused before it can be
// read, and one listed here without a read would be accepted and ignored.
const std::vector<std::string_view> kOverrideKeys = {"text", "visible", "x", "y", "image"};

void readOverrides(const Fields& f, const char* key, NodeDef& d) {
    const json* overrides = f.find(key);
    if (!overrides) return;
    if (!overrides->is_object()) f.fail("'overrides' must be an object of child path -> properties");
    // The JSON object hands out its members sorted by key, so overrides are stored in that order
    // and not in the order of the file.
    for (auto& [childPath, props] : overrides->items()) {
        // Built before the type check so that a failure can name the full path: child path
        // "ok/label" under a node at "dialog" is reported as "dialog/ok/label".
        const Fields o(f.reading(), props, d.path + "/" + childPath);
        if (!props.is_object()) o.fail("an override must be an object");
        o.onlyKnown(kOverrideKeys, "an override");
        OverrideDef od;
        od.path = childPath;
        // Optional reads keep "not mentioned" apart from a given value: an absent text stays
        // unset, while "" is stored as an empty text.
        od.text = o.optText("text");
        od.image = o.image("image");
        od.visible = o.flag("visible");
        od.x = o.number("x");
        od.y = o.number("y");
        d.overrides.push_back(std::move(od));
    }
}

// A list's design items, each an instance that may be named and hidden.
const std::vector<NodeProperty> kListItem = {
    {"name", [](const Fields& f, const char* key, NodeDef& d) { d.name = f.text(key); }},
    {"visible", [](const Fields& f, const char* key, NodeDef& d) { d.common.visible = f.flag(key); }},
    {"of", readInstanceOf},
    {"url", nullptr},
    {"text", readInstanceText},
    {"overrides", readOverrides},
};

// The views point at the key literals and not into the vector, so they stay valid after the table
// passed in is moved or destroyed.
std::vector<std::string_view> keysOf(const std::vector<NodeProperty>& properties) {
    std::vector<std::string_view> keys;
    for (const NodeProperty& p : properties)
        keys.push_back(p.key);
    return keys;
}

// List items do not go through readNode: they take only the keys of kListItem, so a common
// property such as "x" is refused. Their kind is not set here; linking copies it from the
// component each one names.
void readListItems(const Fields& f, const char* key, NodeDef& d) {
    const json* items = f.find(key);
    if (!items) return;
    if (!items->is_array()) f.fail("'items' must be an array of instances");
    static const std::vector<std::string_view> known = keysOf(kListItem);
    int i = 0;
    for (const json& item : *items) {
        NodeDef it;
        // Items are addressed by position from zero, so the second item of a list at "menu" is
        // "menu/#1". The path has to be set before the readers run, as readOverrides builds its
        // own paths from it.
        it.path = fmt::format("{}/#{}", d.path, i++);
        const Fields itemFields(f.reading(), item, it.path);
        if (!item.is_object()) itemFields.fail("a list item must be an object");
        itemFields.onlyKnown(known, "a list item");
        // Table order matters here too, putting an item's own text ahead of its overrides. "url"
        // has no reader and is skipped, having been handled with "of".
        for (const NodeProperty& p : kListItem)
            if (p.read) p.read(itemFields, p.key, it);
        d.items.push_back(std::move(it));
    }
}

// ---- movie clips ------------------------------------------------------------

void readFrames(const Fields& f, const char* key, NodeDef& d) {
    const json* frames = f.find(key);
    if (!frames) return;
    if (!frames->is_array()) f.fail("'frames' must be an array of image names");
    for (const json& frame : *frames) {
        // One element that is not a string rejects the whole array, with the same message as a
        // value that is no array.
        if (!frame.is_string()) f.fail("'frames' must be an array of image names");
        d.frames.push_back(frame.get<std::string>());
        // Every frame is recorded under the movie's own path, so a picture reported missing at
        // linking names the movie node and not the frame's position.
        f.reading().useImage(d.frames.back(), d.path);
    }
}

// ---- the kinds -------------------------------------------------------------

std::vector<NodeProperty> join(std::vector<NodeProperty> a, const std::vector<NodeProperty>& b) {
    // The first table is taken by value, so appending leaves the shared kTextLooks unchanged.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Builds the list of accepted keys from the same tables that do the reading, common keys first, so
// a property added to a table is accepted without a second edit.
NodeKind kind(std::string_view name, Kind kind, bool topLevel, std::vector<NodeProperty> properties) {
    std::vector<std::string_view> known = keysOf(kCommon);
    for (const NodeProperty& p : properties)
        known.push_back(p.key);
    return NodeKind{name, kind, topLevel, std::move(properties), std::move(known)};
}

const std::vector<NodeKind>& kinds() {
    // Built once, on the first call, and not changed afterwards, so pointers to its entries handed
    // out by findNodeKind stay valid.
    static const std::vector<NodeKind> table = {
        kind("component", Kind::Component, true,
             {{"opaque", [](const Fields& f, const char* key, NodeDef& d) { d.common.opaque = f.flag(key); }},
              {"children", readChildren}}),
        // A button's title is a text field of its own; the button takes a
        // few of its looks directly.
        kind("button", Kind::Button, true,
             {{"font", readFont},
              {"fontSize", readFontSize},
              {"color", readColor},
              {"bold", readBold},
              {"title", [](const Fields& f, const char* key, NodeDef& d) { d.title = f.optText(key); }},
              {"icon", [](const Fields& f, const char* key, NodeDef& d) { d.icon = f.image(key); }},
              {"children", readChildren}}),
        kind("text", Kind::TextField, false, kTextLooks),
        kind("input", Kind::TextInput, false,
             join(kTextLooks,
                  {{"prompt", [](const Fields& f, const char* key, NodeDef& d) { d.text.prompt = f.optText(key); }},
                   {"maxLength",
                    [](const Fields& f, const char* key, NodeDef& d) {
                        d.text.maxLength = f.wholeNumber(key);
                        // Zero is accepted; only negative lengths fail, and an absent key leaves
                        // the limit unset.
                        if (d.text.maxLength && *d.text.maxLength < 0) f.fail("'maxLength' cannot be negative");
                    }}})),
        kind("image", Kind::Image, false, {}),
        kind("movie", Kind::MovieClip, false,
             {{"frames", readFrames},
              {"interval",
               [](const Fields& f, const char* key, NodeDef& d) {
                   d.interval = f.number(key);
                   // Zero is refused as well as negative values, while an absent interval stays
                   // unset and passes.
                   if (d.interval && *d.interval <= 0) f.fail("'interval' must be above 0 seconds");
               }},
              {"playing", [](const Fields& f, const char* key, NodeDef& d) { d.playing = f.flag(key); }},
              {"loop", [](const Fields& f, const char* key, NodeDef& d) { d.loop = f.flag(key); }}}),
        kind("list", Kind::List, false,
             {{"defaultItem", [](const Fields& f, const char* key, NodeDef& d) { d.defaultItem = f.optText(key); }},
              {"lineGap", [](const Fields& f, const char* key, NodeDef& d) { d.lineGap = f.number(key); }},
              {"scroll", [](const Fields& f, const char* key, NodeDef& d) { d.scroll = f.flag(key); }},
              {"items", readListItems}}),
        kind("instance", Kind::Component, false,
             {{"of", readInstanceOf}, {"url", nullptr}, {"text", readInstanceText}, {"overrides", readOverrides}}),
    };
    return table;
}

}  // namespace

// "kind" and "name" are in this table with a null reader, so a caller running the readers must
// test for null first.
const std::vector<NodeProperty>& commonNodeProperties() {
    return kCommon;
}

const NodeKind* findNodeKind(std::string_view name, bool topLevel) {
    for (const NodeKind& k : kinds())
        if ((k.topLevel || !topLevel) && k.name == name) return &k;
    return nullptr;
}

std::string nodeKindNames(bool topLevel) {
    std::string names;
    for (const NodeKind& k : kinds())
        if (k.topLevel || !topLevel) names += (names.empty() ? "" : ", ") + std::string(k.name);
    return names;
}

}  // namespace tv::gui
