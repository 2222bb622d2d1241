#include "platform/gui/package.h"

#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/image.h"
#include "platform/gui/list.h"
#include "platform/gui/package_defs.h"
#include "platform/gui/svg_check.h"
#include "platform/gui/text_field.h"
#include "platform/gui/transition.h"

namespace tv::gui {

// In package_reader.cpp: listing a file's components (and, when whole, reading
// them all), reading one on its first use, and reading every one left.
void readPackageFile(Package& pkg, const std::filesystem::path& file, bool whole);
// Both take a const Package and can still record progress, since text_ and unread_ are mutable and
// the definitions are reached through pointers.
void readComponentOnUse(const Package& pkg, ComponentDef& def);
void readAllComponents(const Package& pkg);

namespace {
// packages is searched from front to back, so the order of adding decides which package wins a
// picture lookup. retired holds packages that lookups no longer see but that nodes may still point
// at.
struct Registry {
    std::vector<std::unique_ptr<Package>> packages;
    std::vector<std::unique_ptr<Package>> retired;
    std::optional<std::filesystem::path> uiRoot;
};
Registry& registry() {
    static auto* r = new Registry;  // never destroyed: nodes may outlive static destruction
    return *r;
}
}  // namespace

// Defined here because the header only forward-declares ComponentDef, and destroying the
// unique_ptrs in components_ needs the complete type.
Package::Package() = default;
Package::~Package() = default;

std::filesystem::path Package::uiRoot() {
    if (registry().uiRoot) return *registry().uiRoot;
    return engine::resourceRoot() / "ui";
}

// Affects later addPackage calls only: a package already loaded keeps the file path it was read
// from.
void Package::setUiRoot(std::filesystem::path folder) {
    registry().uiRoot = std::move(folder);
}

// Uses plain new because the constructor is private and out of reach of make_unique. The result
// belongs to the caller, and its id is not compared with those of registered packages.
std::unique_ptr<Package> Package::loadFile(const std::filesystem::path& file, Reading reading) {
    std::unique_ptr<Package> pkg(new Package);
    pkg->file_ = file;
    readPackageFile(*pkg, file, reading == Reading::Whole);
    return pkg;
}

// The returned reference stays good when more packages are added, because the vector holds
// pointers and only those move when it grows.
Package& Package::addPackage(std::string_view name) {
    if (Package* p = getByName(name)) return *p;
    std::filesystem::path file = uiRoot() / std::string(name) / "package.json";
    std::unique_ptr<Package> pkg(new Package);
    pkg->name_ = std::string(name);
    pkg->file_ = file;
    readPackageFile(*pkg, file, false);
    // The id comes from the file, so it can be compared only after reading. Throwing here, before
    // the push_back, leaves the registry as it was, and the next call for this name reads the file
    // again.
    if (getById(pkg->id_))
        throw PackageError(file, "", "",
                           fmt::format("package id '{}' is already used by another package", pkg->id_));
    registry().packages.push_back(std::move(pkg));
    return *registry().packages.back();
}

Package* Package::getByName(std::string_view name) {
    for (auto& p : registry().packages)
        if (p->name_ == name) return p.get();
    return nullptr;
}

Package* Package::getById(std::string_view id) {
    for (auto& p : registry().packages)
        if (p->id_ == id) return p.get();
    return nullptr;
}

void Package::removeAllPackages() {
    // Nodes made from a package point at it; keep the old ones alive (out of
    // reach of lookups) so a node that outlives this never reads freed memory.
    auto& r = registry();
    for (auto& p : r.packages)
        r.retired.push_back(std::move(p));
    // The moved-from entries are null by now, and every lookup dereferences each entry, so they
    // must go.
    r.packages.clear();
}

Component* Package::createObject(std::string_view packageName, std::string_view componentName) {
    Package* p = getByName(packageName);
    if (!p) {
        engine::logf("ui: package '{}' is not loaded (asked for component '{}')", packageName, componentName);
        return nullptr;
    }
    Component* c = p->create(componentName);
    if (!c) engine::logf("ui: package '{}' has no component '{}'", packageName, componentName);
    return c;
}

// Throws LookupError for an unknown package or component where createObject logs and returns null.
// A fault inside the component still surfaces as PackageError, from create().
Component* Package::createObjectChecked(std::string_view packageName, std::string_view componentName) {
    Package* p = getByName(packageName);
    if (!p)
        throw LookupError(fmt::format("ui package '{}' is not loaded (asked for component '{}')", packageName,
                                      componentName));
    Component* c = p->create(componentName);
    if (!c)
        throw LookupError(fmt::format("ui package '{}' ({}): no component '{}'", packageName,
                                      p->file_.string(), componentName));
    return c;
}

Component* Package::createObjectFromURL(std::string_view url) {
    if (!url.starts_with("ui://")) return nullptr;
    std::string_view rest = url.substr(5);
    for (auto& p : registry().packages)
        if (rest.starts_with(p->id_))
            if (Component* c = p->createByItemId(rest.substr(p->id_.size()))) return c;
    return nullptr;
}

// Answers from the listing alone, so the component's own text is not read; an unknown package or
// component gives an empty string.
std::string Package::getItemURL(std::string_view packageName, std::string_view componentName) {
    Package* p = getByName(packageName);
    if (!p) return {};
    auto it = p->byName_.find(componentName);
    return it == p->byName_.end() ? std::string() : it->second->url;
}

std::filesystem::path Package::findImage(std::string_view imageName) {
    for (auto& p : registry().packages)
        if (auto file = p->imagePath(imageName); !file.empty()) return file.path();
    return {};
}

Component* Package::create(std::string_view componentName) const {
    auto it = byName_.find(componentName);
    return it == byName_.end() ? nullptr : instantiate(*it->second);
}

Component* Package::createByItemId(std::string_view itemId) const {
    auto it = byId_.find(itemId);
    return it == byId_.end() ? nullptr : instantiate(*it->second);
}

bool Package::hasComponent(std::string_view componentName) const {
    // True means listed, not sound: making the component can still throw when its text is read.
    return byName_.contains(componentName);
}

std::vector<std::string> Package::componentNames() const {
    std::vector<std::string> out;
    // Follows the order of components_, whereas going through byName_ would give the names sorted.
    for (auto& c : components_)
        out.push_back(c->name);
    return out;
}

void Package::checkComponents() const {
    readAllComponents(*this);
}

void Package::checkImages() const {
    for (const auto& [name, shared] : images_) {
        const std::filesystem::path& file = shared.path();
        // Only SVG text can be searched for unsupported features; other pictures pass unopened.
        if (file.extension() != ".svg") continue;
        std::ifstream in(file, std::ios::binary);
        std::string svg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A file that could not be opened has its fail bit set without the end-of-file bit, which
        // is how it is told apart here.
        if (!in && !in.eof()) throw PackageError(file, "", "", "cannot be read");
        std::string bad = forbiddenSvgFeature(svg);
        if (!bad.empty())
            throw PackageError(file, "", "", fmt::format("uses {}, which our renderer silently drops; draw it with "
                                                         "paths, shapes and gradients only",
                                                         bad));
    }
}

SharedPath Package::imagePath(std::string_view imageName) const {
    auto it = images_.find(imageName);
    return it == images_.end() ? SharedPath() : it->second;
}

// ---- building nodes from definitions ---------------------------------------

class PackageBuilder {
public:
    explicit PackageBuilder(const Package& pkg) : pkg_(pkg) {}

    // Builds one complete component, for a top-level request and for each instance placed inside
    // another. The root's kind must be one whose node is a Component, since the result of
    // asComponent() is used unchecked.
    Component* component(const ComponentDef& def) {
        Node* n = node(def.root, &def);
        Component* com = n->asComponent();
        com->setSource(&pkg_, def.name, def.url);
        // Transitions come after the tree, so the children their tracks name already exist when
        // each Transition is constructed.
        for (auto& t : def.transitions)
            com->addTransition(std::make_unique<Transition>(*com, t.name, t.tracks, t.frameRate));
        return com;
    }

private:
    static Node* make(Kind kind) {
        switch (kind) {
            case Kind::Component:
                return new Component;
            case Kind::Button:
                return new Button;
            case Kind::List:
                return new List;
            case Kind::TextField:
                return new TextField;
            case Kind::TextInput:
                return new TextInput;
            case Kind::Image:
                return new Image;
            case Kind::MovieClip:
                return new MovieClip;
        }
        // Reached only by a value the switch has no case for; the caller still gets a node rather
        // than undefined behaviour.
        return new Component;
    }

    // Sets just what the definition gives. Where a setter takes several values at once, the
    // missing ones are read back from the node, so an instance given only a width of 300 keeps its
    // component's height.
    static void applyCommon(Node& n, const CommonProps& p) {
        if (p.width || p.height) n.setSize(p.width.value_or(n.width()), p.height.value_or(n.height()));
        if (p.pivot || p.anchor)
            n.setPivot(p.pivot ? p.pivot->x : n.pivot().x, p.pivot ? p.pivot->y : n.pivot().y,
                       p.anchor.value_or(n.pivotAsAnchor()));
        if (p.x || p.y) n.setPosition(p.x.value_or(n.x()), p.y.value_or(n.y()));
        if (p.scale) n.setScale(p.scale->x, p.scale->y);
        if (p.alpha) n.setAlpha(*p.alpha);
        if (p.visible) n.setVisible(*p.visible);
        if (p.touchable) n.setTouchable(*p.touchable);
        if (p.draggable) n.setDraggable(*p.draggable);
        if (p.sortingOrder) n.setSortingOrder(*p.sortingOrder);
        if (p.fill) n.setFill(*p.fill);
        // A colour without a width gets a width of 2, and a width without a colour keeps the
        // colour the node already has.
        if (p.border || p.borderWidth)
            n.setBorder(p.border ? p.border : n.look().border,
                        p.borderWidth.value_or(p.border ? 2.0f : 0.0f));
        if (p.radius) n.setCornerRadius(*p.radius);
        if (p.image) n.setLookImage(*p.image);
        // An explicit opaque value wins, even false on a filled component; the automatic choice
        // below applies only when the definition is silent.
        if (Component* c = n.asComponent(); c && p.opaque)
            c->setOpaque(*p.opaque);
        else if (c && !p.opaque && (p.fill || p.image))
            c->setOpaque(true);  // a painted component takes touches on its paint
    }

    // Works on a copy of the base style, so fields the definition leaves out keep the base's
    // value.
    static TextStyle mergeStyle(TextStyle s, const TextProps& t) {
        if (t.font) s.font = *t.font;
        if (t.fontSize) s.fontSize = *t.fontSize;
        if (t.color) s.color = *t.color;
        if (t.align) s.align = *t.align;
        if (t.valign) s.valign = *t.valign;
        if (t.bold) s.bold = *t.bold;
        if (t.singleLine) s.singleLine = *t.singleLine;
        if (t.lineSpacing) s.lineSpacing = *t.lineSpacing;
        return s;
    }

    // Changes one node inside a finished instance. Text goes to a text field's text or else to a
    // button's title, and an image becomes a button's icon or else the node's look; text for any
    // other node is ignored.
    void applyOverride(Node& instance, const OverrideDef& o) {
        Node* target = &instance;
        if (!o.path.empty())
            if (Component* c = instance.asComponent()) target = c->getChildByPath(o.path);
        if (!target) return;  // checked at load time
        if (o.text) {
            if (TextField* tf = target->asTextField())
                tf->setText(*o.text);
            else if (Button* b = target->asButton())
                b->setTitle(*o.text);
        }
        if (o.image) {
            if (Button* b = target->asButton())
                b->setIcon(*o.image);
            else
                target->setLookImage(*o.image);
        }
        if (o.visible) target->setVisible(*o.visible);
        if (o.x || o.y) target->setPosition(o.x.value_or(target->x()), o.y.value_or(target->y()));
    }

    // Makes a node and everything below it. top is the component's definition for its root and
    // null for nodes further down. Instances must be linked before this runs: with instanceOf
    // null, the node would be made as a plain one of its kind.
    Node* node(const NodeDef& d, const ComponentDef* top) {
        Node* n = nullptr;
        if (d.instanceOf) {
            // This brings the component's own properties, children and transitions. What follows
            // in this method then overrides them with the placing node's values.
            n = component(*d.instanceOf);
            // An instance keeps its component as resource name (pool key and
            // messages) and takes its own name.
        } else {
            n = make(d.kind);
            if (!top)
                n->setSource(&pkg_, {}, {});
            else
                n->setSource(&pkg_, top->name, top->url);
        }
        n->setName(d.name);
        applyCommon(*n, d.common);
        if (TextField* tf = n->asTextField()) applyText(*tf, d);
        if (MovieClip* mc = n->asMovieClip()) applyMovie(*mc, d);
        if (Component* c = n->asComponent())
            for (auto& child : d.children)
                c->addChild(node(child, nullptr));
        // After the children: a button's own title child may come from them.
        if (Button* b = n->asButton()) applyButton(*b, d);
        if (List* l = n->asList()) applyList(*l, d);
        // Last, so the children named by a path exist and the override beats values set above.
        // Overrides run in file order, so the later of two for the same value stays.
        for (auto& o : d.overrides)
            applyOverride(*n, o);
        return n;
    }

    static void applyText(TextField& tf, const NodeDef& d) {
        // Starts from the field's current style: the toolkit's defaults on a new field, the
        // component's style on an instance.
        tf.setStyle(mergeStyle(tf.style(), d.text));
        if (d.text.text) tf.setText(*d.text.text);
        // Prompt and maximum length exist only on inputs; on a plain text field they have no
        // effect here.
        if (TextInput* in = tf.asTextInput()) {
            if (d.text.prompt) in->setPrompt(*d.text.prompt);
            if (d.text.maxLength) in->setMaxLength(*d.text.maxLength);
        }
    }

    static void applyMovie(MovieClip& mc, const NodeDef& d) {
        mc.setFrames(d.frames);
        if (d.interval) mc.setFrameInterval(*d.interval);
        if (d.playing) mc.setPlaying(*d.playing);
        if (d.loop) mc.setLoop(*d.loop);
    }

    // A title the button makes itself is white, 28 px and fills the button
    // unless the definition says otherwise.
    static void applyButton(Button& b, const NodeDef& d) {
        // Must be asked before setTitle, which may create the child. A title that was already
        // there, from the definition's children or from the instanced component, keeps its own
        // style and size.
        bool hadTitle = b.getChild("title") != nullptr;
        if (d.title) b.setTitle(*d.title);
        if (!hadTitle && (d.title || d.text.any()))
            if (Node* t = b.getChild("title"); t && t->asTextField()) {
                TextStyle s = t->asTextField()->style();
                s.fontSize = 28;
                s.color = Color{255, 255, 255, 255};
                // The defaults go in first and the definition over them: a fontSize of 40 replaces
                // the 28, while the white stays if no colour is given. The size below uses the
                // button's final width and height, as applyCommon has already run.
                t->asTextField()->setStyle(mergeStyle(s, d.text));
                t->setSize(b.width(), b.height());
            }
        if (d.icon) b.setIcon(*d.icon);
    }

    // Items are full nodes built by node(), so they can be instances with overrides; they are
    // added after the list's own settings.
    void applyList(List& l, const NodeDef& d) {
        if (d.defaultItem) l.setDefaultItem(*d.defaultItem);
        if (d.lineGap) l.setLineGap(*d.lineGap);
        if (d.scroll) l.setScrollEnabled(*d.scroll);
        for (auto& item : d.items)
            l.addChild(node(item, nullptr));
    }

    const Package& pkg_;
};

// Reading comes first because it also links instances, and the builder follows those links. A
// broken component throws here, before any node is made. The package keeps no pointer to the
// returned node.
Component* Package::instantiate(ComponentDef& def) const {
    readComponentOnUse(*this, def);
    return PackageBuilder(*this).component(def);
}

}  // namespace tv::gui
