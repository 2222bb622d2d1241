// Reading and checking a package file. Every fault names the file, the
// component and the child path, and says what was expected.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/gui/node_path.h"
#include "platform/gui/package.h"
#include "platform/gui/package_defs.h"

namespace tv::gui {

using nlohmann::json;

PackageError::PackageError(std::filesystem::path file, std::string component, std::string childPath,
                           const std::string& problem)
    : std::runtime_error([&] {
          std::string where = fmt::format("ui package {}", file.string());
          if (!component.empty()) where += fmt::format(": component '{}'", component);
          if (!childPath.empty()) where += fmt::format(", child '{}'", childPath);
          return where + ": " + problem;
      }()),
      file_(std::move(file)),
      component_(std::move(component)),
      childPath_(std::move(childPath)) {}

namespace {

const std::set<std::string, std::less<>> kCommonKeys = {
    "kind",        "name",         "x",     "y",     "width",  "height", "visible", "touchable",
    "draggable",   "sortingOrder", "alpha", "pivot", "anchor", "scale",  "fill",    "border",
    "borderWidth", "radius",       "image"};
const std::set<std::string, std::less<>> kTextKeys = {"text",   "font", "fontSize",   "color",      "align",
                                                      "valign", "bold", "singleLine", "lineSpacing"};

const std::set<std::string, std::less<>> kInputKeys = [] {
    auto keys = kTextKeys;
    keys.insert({"prompt", "maxLength"});
    return keys;
}();
// A button's title is a text field of its own; the button takes a few of its
// looks directly.
const std::set<std::string, std::less<>> kButtonKeys = {"children", "title", "icon", "font",
                                                        "fontSize", "color", "bold"};

std::string joinKeys(const std::set<std::string, std::less<>>& a,
                     const std::set<std::string, std::less<>>& b = {}) {
    std::set<std::string> all(a.begin(), a.end());
    all.insert(b.begin(), b.end());
    std::string out;
    for (auto& k : all)
        out += (out.empty() ? "" : ", ") + k;
    return out;
}

bool validName(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ||
               static_cast<unsigned char>(c) >= 0x80;
    });
}

}  // namespace

class PackageReader {
public:
    PackageReader(Package& pkg, std::filesystem::path file) : pkg_(pkg), file_(std::move(file)) {}

    void read() {
        std::ifstream in(file_, std::ios::binary);
        if (!in) fail("", "", "cannot open the file");
        std::stringstream buf;
        buf << in.rdbuf();
        json doc;
        try {
            doc = json::parse(buf.str());
        } catch (const json::exception& e) {
            // A parse error, or a number too large for a double ("1e400").
            fail("", "", fmt::format("not valid JSON: {}", e.what()));
        }
        if (!doc.is_object()) fail("", "", "the file must hold one JSON object");
        for (auto& [key, value] : doc.items())
            if (key != "id" && key != "name" && key != "components")
                fail("", "",
                     fmt::format("unknown top-level property '{}' (known: id, name, components)", key));
        pkg_.id_ = str(doc, "id", "", "", true);
        if (!validName(pkg_.id_)) fail("", "", "'id' must be letters and digits");
        std::string declared = doc.contains("name") ? str(doc, "name", "", "", true) : pkg_.name_;
        if (!pkg_.name_.empty() && declared != pkg_.name_)
            fail("", "",
                 fmt::format("'name' is '{}' but the package is loaded as '{}'", declared, pkg_.name_));
        pkg_.name_ = declared;
        if (!doc.contains("components") || !doc["components"].is_array())
            fail("", "", "'components' must be an array of components");
        for (auto& c : doc["components"])
            readComponent(c);
        for (auto& c : pkg_.components_)
            resolve(*c, c->root);
        for (auto& c : pkg_.components_)
            checkCycles(*c, {});
        for (auto& c : pkg_.components_)
            checkPaths(*c);
        readImages();
    }

private:
    [[noreturn]] void fail(const std::string& component, const std::string& path,
                           const std::string& problem) const {
        throw PackageError(file_, component, path, problem);
    }

    // --- typed readers: every value is checked against what the property holds
    std::string str(const json& o, const char* key, const std::string& comp, const std::string& path,
                    bool required = false) {
        if (!o.contains(key)) {
            if (required) fail(comp, path, fmt::format("missing '{}'", key));
            return {};
        }
        if (!o[key].is_string()) fail(comp, path, fmt::format("'{}' must be a text", key));
        return o[key].get<std::string>();
    }
    std::optional<std::string> optStr(const json& o, const char* key, const std::string& comp,
                                      const std::string& path) {
        if (!o.contains(key)) return std::nullopt;
        return str(o, key, comp, path);
    }
    // Numbers beyond any sensible pixel, second or scale are refused before they
    // are narrowed to float (where they would not fit).
    float checkedFloat(const json& v, const char* key, const std::string& comp, const std::string& path) {
        double d = v.get<double>();
        if (!std::isfinite(d) || std::abs(d) > 1e6)
            fail(comp, path, fmt::format("'{}' is out of range", key));
        return static_cast<float>(d);
    }
    std::optional<float> optNum(const json& o, const char* key, const std::string& comp,
                                const std::string& path) {
        if (!o.contains(key)) return std::nullopt;
        if (!o[key].is_number()) fail(comp, path, fmt::format("'{}' must be a number", key));
        double v = o[key].get<double>();
        if (!std::isfinite(v) || std::abs(v) > 1e6)
            fail(comp, path, fmt::format("'{}' is out of range", key));
        return static_cast<float>(v);
    }
    std::optional<int32_t> optInt(const json& o, const char* key, const std::string& comp,
                                  const std::string& path) {
        if (!o.contains(key)) return std::nullopt;
        const json& v = o[key];
        if (!v.is_number_integer()) fail(comp, path, fmt::format("'{}' must be a whole number", key));
        if (v.is_number_unsigned() ? v.get<uint64_t>() > INT32_MAX
                                   : (v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX))
            fail(comp, path, fmt::format("'{}' does not fit a 32-bit number", key));
        return static_cast<int32_t>(v.get<int64_t>());
    }
    std::optional<bool> optBool(const json& o, const char* key, const std::string& comp,
                                const std::string& path) {
        if (!o.contains(key)) return std::nullopt;
        if (!o[key].is_boolean()) fail(comp, path, fmt::format("'{}' must be true or false", key));
        return o[key].get<bool>();
    }
    std::optional<Color> optColor(const json& o, const char* key, const std::string& comp,
                                  const std::string& path) {
        auto s = optStr(o, key, comp, path);
        if (!s) return std::nullopt;
        auto c = parseColor(*s);
        if (!c)
            fail(comp, path,
                 fmt::format("'{}' is \"{}\", expected a colour \"#rrggbb\" or \"#rrggbbaa\"", key, *s));
        return c;
    }
    std::optional<Point> optPair(const json& o, const char* key, const std::string& comp,
                                 const std::string& path) {
        if (!o.contains(key)) return std::nullopt;
        const json& v = o[key];
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            fail(comp, path, fmt::format("'{}' must be a pair of numbers [a, b]", key));
        return Point{checkedFloat(v[0], key, comp, path), checkedFloat(v[1], key, comp, path)};
    }

    // A text that must be one of a few words, each standing for a value.
    template <typename E>
    std::optional<E> optChoice(const json& o, const char* key, const std::string& comp,
                               const std::string& path,
                               std::initializer_list<std::pair<std::string_view, E>> choices,
                               const char* expected) {
        auto word = optStr(o, key, comp, path);
        if (!word) return std::nullopt;
        for (const auto& [name, value] : choices)
            if (*word == name) return value;
        fail(comp, path, fmt::format("'{}' is \"{}\", expected {}", key, *word, expected));
    }

    void readCommon(const json& o, CommonProps& p, const std::string& comp, const std::string& path) {
        p.x = optNum(o, "x", comp, path);
        p.y = optNum(o, "y", comp, path);
        p.width = optNum(o, "width", comp, path);
        p.height = optNum(o, "height", comp, path);
        if ((p.width && *p.width < 0) || (p.height && *p.height < 0))
            fail(comp, path, "'width' and 'height' cannot be negative");
        p.alpha = optNum(o, "alpha", comp, path);
        if (p.alpha && (*p.alpha < 0 || *p.alpha > 1)) fail(comp, path, "'alpha' must lie between 0 and 1");
        p.visible = optBool(o, "visible", comp, path);
        p.touchable = optBool(o, "touchable", comp, path);
        p.draggable = optBool(o, "draggable", comp, path);
        p.anchor = optBool(o, "anchor", comp, path);
        p.sortingOrder = optInt(o, "sortingOrder", comp, path);
        p.pivot = optPair(o, "pivot", comp, path);
        p.scale = optPair(o, "scale", comp, path);
        p.fill = optColor(o, "fill", comp, path);
        p.border = optColor(o, "border", comp, path);
        p.borderWidth = optNum(o, "borderWidth", comp, path);
        p.radius = optNum(o, "radius", comp, path);
        p.image = optStr(o, "image", comp, path);
        if (p.image) useImage(*p.image, comp, path);
    }

    void readText(const json& o, TextProps& t, const std::string& comp, const std::string& path) {
        t.text = optStr(o, "text", comp, path);
        t.font = optStr(o, "font", comp, path);
        t.fontSize = optNum(o, "fontSize", comp, path);
        if (t.fontSize && *t.fontSize <= 0) fail(comp, path, "'fontSize' must be above 0");
        t.color = optColor(o, "color", comp, path);
        t.bold = optBool(o, "bold", comp, path);
        t.singleLine = optBool(o, "singleLine", comp, path);
        t.lineSpacing = optNum(o, "lineSpacing", comp, path);
        t.align =
            optChoice<HAlign>(o, "align", comp, path,
                              {{"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}},
                              "left, center or right");
        t.valign =
            optChoice<VAlign>(o, "valign", comp, path,
                              {{"top", VAlign::Top}, {"middle", VAlign::Middle}, {"bottom", VAlign::Bottom}},
                              "top, middle or bottom");
    }

    void checkKeys(const json& o, const std::set<std::string, std::less<>>& allowed, const std::string& comp,
                   const std::string& path, std::string_view what) {
        for (auto& [key, value] : o.items())
            if (!allowed.contains(key))
                fail(comp, path,
                     fmt::format("unknown property '{}' for {} (known: {})", key, what, joinKeys(allowed)));
    }

    void readOverrides(const json& o, NodeDef& d, const std::string& comp) {
        if (o.contains("text"))
            d.overrides.push_back(OverrideDef{"", str(o, "text", comp, d.path), {}, {}, {}, {}});
        if (!o.contains("overrides")) return;
        const json& ov = o["overrides"];
        if (!ov.is_object()) fail(comp, d.path, "'overrides' must be an object of child path -> properties");
        for (auto& [childPath, props] : ov.items()) {
            std::string where = d.path + "/" + childPath;
            if (!props.is_object()) fail(comp, where, "an override must be an object");
            checkKeys(props, {"text", "visible", "x", "y", "image"}, comp, where, "an override");
            OverrideDef od;
            od.path = childPath;
            od.text = optStr(props, "text", comp, where);
            od.image = optStr(props, "image", comp, where);
            if (od.image) useImage(*od.image, comp, where);
            od.visible = optBool(props, "visible", comp, where);
            od.x = optNum(props, "x", comp, where);
            od.y = optNum(props, "y", comp, where);
            d.overrides.push_back(std::move(od));
        }
    }

    // --- kinds: what each kind of node takes beyond the common properties,
    // and how it reads them. A component itself may only be a component or
    // a button; children may be any kind.
    using KeySet = std::set<std::string, std::less<>>;
    using KindReader = void (PackageReader::*)(const json& o, NodeDef& d, const std::string& comp);
    struct KindDef {
        std::string_view name;
        Kind kind;  // an instance takes its component's kind once all are read
        bool topLevel;
        KindReader read;  // null: nothing beyond the common properties
        KeySet keys;
    };

    static const std::vector<KindDef>& kinds() {
        using R = PackageReader;
        static const std::vector<KindDef> table = {
            {"component", Kind::Component, true, nullptr, {"children", "opaque"}},
            {"button", Kind::Button, true, &R::readButton, kButtonKeys},
            {"text", Kind::TextField, false, &R::readTextKind, kTextKeys},
            {"input", Kind::TextInput, false, &R::readInput, kInputKeys},
            {"image", Kind::Image, false, nullptr, {}},
            {"movie", Kind::MovieClip, false, &R::readMovie, {"frames", "interval", "playing", "loop"}},
            {"list", Kind::List, false, &R::readList, {"defaultItem", "lineGap", "scroll", "items"}},
            {"instance", Kind::Component, false, &R::readInstance, {"of", "url", "text", "overrides"}},
        };
        return table;
    }

    const KindDef& kindDef(const std::string& kind, bool top, const std::string& comp,
                           const std::string& path) {
        std::string known;
        for (const KindDef& k : kinds()) {
            if (top && !k.topLevel) continue;
            if (k.name == kind) return k;
            known += (known.empty() ? "" : ", ") + std::string(k.name);
        }
        fail(comp, path,
             top ? fmt::format("unknown component kind '{}' (known: {})", kind, known)
                 : fmt::format("unknown kind '{}' (known: {})", kind, known));
    }

    NodeDef readNode(const json& o, const std::string& comp, const std::string& parentPath, bool top) {
        if (!o.is_object()) fail(comp, parentPath, "each child must be a JSON object");
        NodeDef d;
        std::string kind =
            top ? (o.contains("kind") ? str(o, "kind", comp, parentPath) : "component")
                : str(o, "kind", comp, parentPath + (parentPath.empty() ? "" : "/") + "?", true);
        d.name = top ? std::string() : str(o, "name", comp, parentPath);
        if (!top && !d.name.empty() && !validName(d.name))
            fail(comp, parentPath,
                 fmt::format("child name '{}' may hold only letters, digits, '_' and '-'", d.name));
        d.path = top ? std::string()
                     : (parentPath.empty() ? "" : parentPath + "/") + (d.name.empty() ? "?" : d.name);
        const KindDef& def = kindDef(kind, top, comp, d.path);
        d.kind = def.kind;
        KeySet allowed = kCommonKeys;
        allowed.insert(def.keys.begin(), def.keys.end());
        if (top) allowed.insert({"id", "transitions"});
        checkKeys(o, allowed, comp, d.path, top ? "a component" : fmt::format("a {}", kind));
        readCommon(o, d.common, comp, d.path);
        d.common.opaque = optBool(o, "opaque", comp, d.path);
        if (def.read) (this->*def.read)(o, d, comp);
        readChildren(o, d, comp);
        return d;
    }

    void readTextKind(const json& o, NodeDef& d, const std::string& comp) {
        readText(o, d.text, comp, d.path);
    }

    void readInput(const json& o, NodeDef& d, const std::string& comp) {
        readText(o, d.text, comp, d.path);
        d.text.prompt = optStr(o, "prompt", comp, d.path);
        auto n = optInt(o, "maxLength", comp, d.path);
        if (n && *n < 0) fail(comp, d.path, "'maxLength' cannot be negative");
        d.text.maxLength = n;
    }

    void readButton(const json& o, NodeDef& d, const std::string& comp) {
        readText(o, d.text, comp, d.path);
        d.title = optStr(o, "title", comp, d.path);
        d.icon = optStr(o, "icon", comp, d.path);
        if (d.icon) useImage(*d.icon, comp, d.path);
    }

    void readMovie(const json& o, NodeDef& d, const std::string& comp) {
        const std::string& path = d.path;
        if (o.contains("frames")) {
            if (!o["frames"].is_array()) fail(comp, path, "'frames' must be an array of image names");
            for (auto& f : o["frames"]) {
                if (!f.is_string()) fail(comp, path, "'frames' must be an array of image names");
                d.frames.push_back(f.get<std::string>());
                useImage(d.frames.back(), comp, path);
            }
        }
        d.interval = optNum(o, "interval", comp, path);
        if (d.interval && *d.interval <= 0) fail(comp, path, "'interval' must be above 0 seconds");
        d.playing = optBool(o, "playing", comp, path);
        d.loop = optBool(o, "loop", comp, path);
    }

    void readList(const json& o, NodeDef& d, const std::string& comp) {
        const std::string& path = d.path;
        d.defaultItem = optStr(o, "defaultItem", comp, path);
        d.lineGap = optNum(o, "lineGap", comp, path);
        d.scroll = optBool(o, "scroll", comp, path);
        if (!o.contains("items")) return;
        if (!o["items"].is_array()) fail(comp, path, "'items' must be an array of instances");
        int i = 0;
        for (auto& item : o["items"]) {
            std::string ip = fmt::format("{}/#{}", path, i++);
            if (!item.is_object()) fail(comp, ip, "a list item must be an object");
            checkKeys(item, {"of", "url", "name", "text", "overrides", "visible"}, comp, ip, "a list item");
            NodeDef it;
            it.path = ip;
            it.name = str(item, "name", comp, ip);
            it.common.visible = optBool(item, "visible", comp, ip);
            readInstance(item, it, comp);
            d.items.push_back(std::move(it));
        }
    }

    void readInstance(const json& o, NodeDef& d, const std::string& comp) {
        readInstanceRef(o, d, comp);
        readOverrides(o, d, comp);
    }

    void readChildren(const json& o, NodeDef& d, const std::string& comp) {
        if (!o.contains("children")) return;
        if (!o["children"].is_array()) fail(comp, d.path, "'children' must be an array");
        std::set<std::string> seen;
        for (auto& c : o["children"]) {
            NodeDef child = readNode(c, comp, d.path, false);
            if (!child.name.empty() && !seen.insert(child.name).second)
                fail(comp, child.path, fmt::format("two children are named '{}'", child.name));
            d.children.push_back(std::move(child));
        }
    }

    void readInstanceRef(const json& o, NodeDef& d, const std::string& comp) {
        bool hasOf = o.contains("of");
        bool hasUrl = o.contains("url");
        if (hasOf == hasUrl)
            fail(comp, d.path,
                 "an instance needs exactly one of 'of' (a component name) or 'url' (\"ui://...\")");
        d.instanceRef = hasOf ? str(o, "of", comp, d.path) : str(o, "url", comp, d.path);
    }

    void readComponent(const json& o) {
        if (!o.is_object()) fail("", "", "each component must be a JSON object");
        std::string name = str(o, "name", "", "", true);
        if (!validName(name)) fail(name, "", "a component name may hold only letters, digits, '_' and '-'");
        if (pkg_.byName_.contains(name)) fail(name, "", "two components have this name");
        auto def = std::make_unique<ComponentDef>();
        def->name = name;
        def->id = str(o, "id", name, "", true);
        if (!validName(def->id)) fail(name, "", "'id' must be letters and digits");
        if (pkg_.byId_.contains(def->id))
            fail(name, "",
                 fmt::format("item id '{}' is used by component '{}' too", def->id,
                             pkg_.byId_[def->id]->name));
        def->url = "ui://" + pkg_.id_ + def->id;
        def->root = readNode(o, name, "", true);
        if (!def->root.common.width || !def->root.common.height)
            fail(name, "", "a component needs 'width' and 'height'");
        if (o.contains("transitions")) {
            if (!o["transitions"].is_array()) fail(name, "", "'transitions' must be an array");
            std::set<std::string> seen;
            for (auto& t : o["transitions"])
                def->transitions.push_back(readTransition(t, name, seen));
        }
        pkg_.byName_[def->name] = def.get();
        pkg_.byId_[def->id] = def.get();
        pkg_.components_.push_back(std::move(def));
    }

    TransitionDef readTransition(const json& o, const std::string& comp, std::set<std::string>& seen) {
        if (!o.is_object()) fail(comp, "", "a transition must be an object");
        TransitionDef t;
        t.name = str(o, "name", comp, "", true);
        std::string where = "transition " + t.name;
        if (!seen.insert(t.name).second) fail(comp, where, "two transitions have this name");
        checkKeys(o, {"name", "tracks", "fps"}, comp, where, "a transition");
        if (o.contains("fps")) {
            if (!o["fps"].is_number()) fail(comp, where, "'fps' must be a number of steps a second");
            t.frameRate = checkedFloat(o["fps"], "fps", comp, where);
            if (t.frameRate <= 0 || t.frameRate > 240) fail(comp, where, "'fps' must be above 0 and at most 240");
        }
        if (!o.contains("tracks") || !o["tracks"].is_array()) fail(comp, where, "'tracks' must be an array");
        for (auto& tr : o["tracks"]) {
            if (!tr.is_object()) fail(comp, where, "a track must be an object");
            checkKeys(tr, {"target", "property", "relative", "keys"}, comp, where, "a track");
            TransitionTrack track;
            track.target = str(tr, "target", comp, where);
            std::string prop = str(tr, "property", comp, where, true);
            if (!parseTrackProperty(prop, track.property))
                fail(comp, where,
                     fmt::format("unknown property '{}' (known: x, y, alpha, scale, scaleX, scaleY)", prop));
            track.relative = optBool(tr, "relative", comp, where).value_or(false);
            if (track.relative && track.property != TrackProperty::X && track.property != TrackProperty::Y)
                fail(comp, where, "only x and y tracks can be relative");
            if (!tr.contains("keys") || !tr["keys"].is_array() || tr["keys"].empty())
                fail(comp, where,
                     "'keys' must be a non-empty array of [time, value] or [time, value, \"ease\"]");
            float last = -1;
            for (auto& k : tr["keys"]) {
                if (!k.is_array() || k.size() < 2 || k.size() > 3 || !k[0].is_number() || !k[1].is_number() ||
                    (k.size() == 3 && !k[2].is_string()))
                    fail(comp, where, "each key must be [time, value] or [time, value, \"ease\"]");
                TransitionTrack::Key key;
                key.time = checkedFloat(k[0], "keys", comp, where);
                key.value = checkedFloat(k[1], "keys", comp, where);
                if (key.time < 0 || key.time < last)
                    fail(comp, where, "key times must start at 0 or later and never go back");
                last = key.time;
                if (k.size() == 3 && !parseEase(k[2].get<std::string>(), key.ease))
                    fail(comp, where,
                         fmt::format("unknown ease '{}' (known: linear, quadIn, quadOut, quadInOut, cubicIn, "
                                     "cubicOut, cubicInOut, sineIn, sineOut, sineInOut, backOut)",
                                     k[2].get<std::string>()));
                track.keys.push_back(key);
            }
            t.tracks.push_back(std::move(track));
        }
        return t;
    }

    const ComponentDef* lookupRef(const std::string& ref) const {
        if (ref.starts_with("ui://")) {
            std::string_view rest = std::string_view(ref).substr(5);
            if (!rest.starts_with(pkg_.id_)) return nullptr;
            auto it = pkg_.byId_.find(rest.substr(pkg_.id_.size()));
            return it == pkg_.byId_.end() ? nullptr : it->second;
        }
        auto it = pkg_.byName_.find(ref);
        return it == pkg_.byName_.end() ? nullptr : it->second;
    }

    void resolve(const ComponentDef& comp, NodeDef& d) {
        if (!d.instanceRef.empty()) {
            d.instanceOf = lookupRef(d.instanceRef);
            if (!d.instanceOf)
                fail(comp.name, d.path,
                     fmt::format("'{}' names no component of this package", d.instanceRef));
            d.kind = d.instanceOf->root.kind;
        }
        if (d.defaultItem && !lookupRef(*d.defaultItem))
            fail(comp.name, d.path,
                 fmt::format("'defaultItem' '{}' names no component of this package", *d.defaultItem));
        for (auto& c : d.children)
            resolve(comp, c);
        for (auto& i : d.items)
            resolve(comp, i);
    }

    void checkCycles(const ComponentDef& comp, std::vector<const ComponentDef*> stack) {
        if (std::find(stack.begin(), stack.end(), &comp) != stack.end()) {
            std::string chain;
            for (auto* c : stack)
                chain += c->name + " -> ";
            fail(stack.front()->name, "", fmt::format("instances form a loop: {}{}", chain, comp.name));
        }
        stack.push_back(&comp);
        std::function<void(const NodeDef&)> visit = [&](const NodeDef& d) {
            if (d.instanceOf) checkCycles(*d.instanceOf, stack);
            for (auto& c : d.children)
                visit(c);
            for (auto& i : d.items)
                visit(i);
        };
        visit(comp.root);
    }

    // Finds a child path in a definition, looking through instances. Steps
    // are split as the toolkit splits them at run time; only names are
    // followed here.
    static const NodeDef* findPath(const NodeDef& from, std::string_view path) {
        const NodeDef* at = &from;
        PathSteps steps(path);
        while (std::optional<std::string_view> step = steps.next()) {
            const NodeDef* base = at->instanceOf ? &at->instanceOf->root : at;
            const NodeDef* next = nullptr;
            for (auto& c : base->children)
                if (c.name == *step) next = &c;
            if (!next) return nullptr;
            at = next;
        }
        return at;
    }

    void checkPaths(const ComponentDef& comp) {
        for (auto& t : comp.transitions)
            for (auto& track : t.tracks)
                if (!track.target.empty() && !findPath(comp.root, track.target))
                    fail(comp.name, "transition " + t.name,
                         fmt::format("track target '{}' is not a child of the component", track.target));
        std::function<void(const NodeDef&)> visit = [&](const NodeDef& d) {
            for (auto& o : d.overrides) {
                const NodeDef* target = o.path.empty() ? &d : findPath(d, o.path);
                if (!target)
                    fail(comp.name, d.path,
                         fmt::format("override '{}' names no child of '{}'", o.path, d.instanceRef));
            }
            for (auto& c : d.children)
                visit(c);
            for (auto& i : d.items)
                visit(i);
        };
        visit(comp.root);
    }

    void useImage(const std::string& name, const std::string& comp, const std::string& path) {
        if (name.empty()) return;
        if (!validName(name))
            fail(comp, path, fmt::format("image name '{}' may hold only letters, digits, '_' and '-'", name));
        uses_.push_back({name, comp, path});
    }

    void readImages() {
        namespace fs = std::filesystem;
        pkg_.imageDir_ = file_.parent_path() / "images";
        std::error_code ec;
        if (fs::is_directory(pkg_.imageDir_, ec)) {
            for (auto& entry : fs::directory_iterator(pkg_.imageDir_, ec)) {
                if (!entry.is_regular_file()) continue;
                fs::path p = entry.path();
                std::string ext = p.extension().string();
                if (ext != ".svg" && ext != ".png") continue;
                std::string stem = p.stem().string();
                if (pkg_.images_.contains(stem))
                    throw PackageError(p, "", "",
                                       fmt::format("both {}.svg and {}.png exist; keep one", stem, stem));
                pkg_.images_[stem] = p;
            }
        }
        for (auto& use : uses_)
            if (!pkg_.images_.contains(use.name))
                fail(use.comp, use.path,
                     fmt::format("image '{}' not found: expected {} or .png", use.name,
                                 (pkg_.imageDir_ / (use.name + ".svg")).string()));
    }

    struct ImageUse {
        std::string name, comp, path;
    };
    Package& pkg_;
    std::filesystem::path file_;
    std::vector<ImageUse> uses_;
};

// Entry point used by Package::loadFile.
void readPackageFile(Package& pkg, const std::filesystem::path& file) {
    PackageReader reader(pkg, file);
    reader.read();
}

}  // namespace tv::gui
