// Reading a package file: listing it (its JSON checked, its own properties,
// each component's name, id and bytes, its pictures), then reading each
// component on its first use and linking it to the components it places.
// Every fault names the file, the component and the child path, and says what
// was expected.
#include <exception>
#include <fstream>
#include <memory>
#include <mutex>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/gui/package.h"
#include "platform/gui/package_checks.h"
#include "platform/gui/package_components.h"
#include "platform/gui/package_defs.h"
#include "platform/gui/package_fields.h"
#include "platform/gui/package_scan.h"
#include "platform/engine/background_work.h"

namespace tv::gui {

using nlohmann::json;

// Turns a package's JSON file into checked component definitions, in stages. A scanner walks the
// text once, checking that it is JSON and noting each component's byte range, name and id; the
// reader registers these in the Package. A component's body is then parsed from its range, and
// linking makes ready the components it places and checks its paths and pictures. Each
// ComponentDef's state steps from Listed through Read and Linking to Ready, or to Broken, where
// its fault is kept and thrown again. The package text must stay unchanged until the last body is
// parsed, since the ranges point into it.
PackageError::PackageError(std::filesystem::path file, std::string component, std::string childPath,
                           const std::string& problem)
    : std::runtime_error([&] {
          // The base class is built before the members, so the parameters are still whole here;
          // they are moved into file_, component_ and childPath_ only afterwards. With all parts
          // present the message reads: ui package p.json: component 'shop', child 'frame/n4':
          // problem.
          std::string where = fmt::format("ui package {}", file.string());
          if (!component.empty()) where += fmt::format(": component '{}'", component);
          if (!childPath.empty()) where += fmt::format(", child '{}'", childPath);
          return where + ": " + problem;
      }()),
      file_(std::move(file)),
      component_(std::move(component)),
      childPath_(std::move(childPath)) {}

namespace {

// A package file read and scanned ahead (Package::prefetch): its bytes and
// the scan, and the file's size and time when it was read, so a file written
// since is read again.
struct ReadAhead {
    std::filesystem::path file;
    std::string text;
    ScannedFile scanned;
    bool read = false;
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    std::unique_ptr<tv::engine::BackgroundWork> worker;
};
std::mutex readAheadMutex;
std::unique_ptr<ReadAhead> readAhead;

bool readWhole(const std::filesystem::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    text.clear();
    std::error_code sizeUnknown;
    text.reserve(static_cast<size_t>(std::filesystem::file_size(file, sizeUnknown)) + 1);
    char block[16384];
    while (in.read(block, sizeof block) || in.gcount() > 0)
        text.append(block, static_cast<size_t>(in.gcount()));
    return true;
}

// The file's size and time, or nothing when it cannot be told.
bool stampOf(const std::filesystem::path& file, std::filesystem::file_time_type& time, std::uintmax_t& size) {
    std::error_code ec;
    time = std::filesystem::last_write_time(file, ec);
    if (ec) return false;
    size = std::filesystem::file_size(file, ec);
    return !ec;
}

// What was read ahead of `file`, once the worker is done, when the file is
// unchanged since.
std::unique_ptr<ReadAhead> takeReadAhead(const std::filesystem::path& file) {
    std::unique_ptr<ReadAhead> ahead;
    {
        std::lock_guard lock(readAheadMutex);
        if (!readAhead || readAhead->file != file) return nullptr;
        ahead = std::move(readAhead);
    }
    if (ahead->worker) ahead->worker->finish();
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    if (!ahead->read || !stampOf(file, time, size) || time != ahead->time || size != ahead->size) return nullptr;
    return ahead;
}

}  // namespace

void Package::prefetch(std::string_view name) {
    auto ahead = std::make_unique<ReadAhead>();
    ahead->file = uiRoot() / std::string(name) / "package.json";
    ReadAhead& slot = *ahead;
    auto work = [&slot] {
        // The stamp first: a file written while it is read then looks changed.
        if (!stampOf(slot.file, slot.time, slot.size) || !readWhole(slot.file, slot.text)) return;
        slot.scanned = scanPackageText(slot.text);
        slot.read = true;
    };
    ahead->worker = std::make_unique<tv::engine::BackgroundWork>(work);
    // No thread to be had: addPackage reads it in place.
    if (!ahead->worker->started()) return;
    std::lock_guard lock(readAheadMutex);
    readAhead = std::move(ahead);
}

void Package::abandonPrefetch() {
    std::unique_ptr<ReadAhead> ahead;
    {
        std::lock_guard lock(readAheadMutex);
        ahead = std::move(readAhead);
    }
    if (ahead && ahead->worker) ahead->worker->abandon();
}

class PackageReader {
public:
    PackageReader(Package& pkg, std::filesystem::path file) : pkg_(pkg), file_(std::move(file)) {}

    // Reads the file and lists its components; pictures are listed too. A
    // fault in the file or its own properties throws. A component whose name
    // or id is wrong ends the list: thrown at once unless the caller reads
    // the components before it first (as a whole load did), see listFault().
    void list() {
        std::string& text = pkg_.text_;
        ScannedFile scanned;
        if (std::unique_ptr<ReadAhead> ahead = takeReadAhead(file_)) {
            text = std::move(ahead->text);
            scanned = std::move(ahead->scanned);
        } else {
            if (!readWhole(file_, text)) fail("cannot open the file");
            scanned = scanPackageText(text);
        }
        if (!scanned.json)
            failJson(fmt::format("the package's listing stopped at byte {} ({})", scanned.stoppedAt, scanned.why));
        const ListedFile& listed = scanned.listed;
        json doc;
        try {
            doc = json::parse(listed.object ? std::string_view(listed.skeleton) : std::string_view(text));
        } catch (const json::exception& e) {
            failJson(e.what());
        }
        if (!doc.is_object()) fail("the file must hold one JSON object");
        for (auto& [key, value] : doc.items())
            if (key != "id" && key != "name" && key != "components")
                fail(fmt::format("unknown top-level property '{}' (known: id, name, components)", key));
        ComponentReading own(file_, "");
        const Fields top(own, doc, "");
        pkg_.id_ = top.text("id", Fields::Need::Required);
        if (!validPackageName(pkg_.id_)) fail("'id' must be letters and digits");
        std::string declared = top.has("name") ? top.text("name", Fields::Need::Required) : pkg_.name_;
        if (!pkg_.name_.empty() && declared != pkg_.name_)
            fail(fmt::format("'name' is '{}' but the package is loaded as '{}'", declared, pkg_.name_));
        pkg_.name_ = declared;
        if (!top.has("components") || !doc["components"].is_array())
            fail("'components' must be an array of components");
        for (const ListedComponent& c : listed.components) {
            try {
                listComponent(c);
            } catch (const PackageError&) {
                listFault_ = std::current_exception();
                break;
            }
        }
        pkg_.unread_ = pkg_.components_.size();
        if (!listFault_) listImages();
        if (pkg_.unread_ == 0) std::string().swap(text);
    }

    std::exception_ptr listFault() const { return listFault_; }

    // Makes a component ready to build: read, linked to the components it
    // places (each made ready first) and to its pictures. A fault marks it
    // broken and throws; a broken component throws its fault again.
    void ready(ComponentDef& def) {
        using State = ComponentDef::State;
        if (def.state == State::Ready) return;
        if (def.state == State::Broken) std::rethrow_exception(def.error);
        try {
            // After readAll's first pass the body is already read and only linking is left.
            if (def.state == State::Listed) readBody(def);
            // Set before link(), because this state is what lets resolve notice a component that
            // is reached again through its own instances.
            def.state = State::Linking;
            linking_.push_back(&def);
            link(def);
            linking_.pop_back();
            def.state = State::Ready;
        } catch (...) {
            // A fault in readBody comes before the push, so the entry is removed only if it is
            // this component's own. When A places B and B is broken, B removes itself, and the
            // same fault then passes through here for A, which becomes broken too.
            if (!linking_.empty() && linking_.back() == &def) linking_.pop_back();
            def.state = State::Broken;
            def.error = std::current_exception();
            throw;
        }
    }

    // Every component, in the order a load of the whole file checked them:
    // all read first (a listing fault comes after the components before it),
    // then each linked.
    void readAll(std::exception_ptr listFault) {
        for (auto& c : pkg_.components_) {
            // Components used earlier were parsed then and are skipped, so none is parsed or
            // counted twice. A broken one is skipped here as well, and ready() throws its fault in
            // the second pass.
            if (c->state != ComponentDef::State::Listed) continue;
            try {
                readBody(*c);
            } catch (...) {
                c->state = ComponentDef::State::Broken;
                c->error = std::current_exception();
                throw;
            }
        }
        if (listFault) std::rethrow_exception(listFault);
        for (auto& c : pkg_.components_)
            ready(*c);
    }

private:
    [[noreturn]] void fail(const std::string& problem) const { throw PackageError(file_, "", "", problem); }
    [[noreturn]] void fail(const std::string& component, const std::string& problem) const {
        throw PackageError(file_, component, "", problem);
    }

    // The text is not JSON somewhere: the parser's own message for the whole
    // file, the one a load that parsed it whole gave.
    [[noreturn]] void failJson(const std::string& otherwise) const {
        try {
            json whole = json::parse(pkg_.text_);
        } catch (const json::exception& e) {
            // A parse error, or a number too large for a double ("1e400").
            fail(fmt::format("not valid JSON: {}", e.what()));
        }
        fail(fmt::format("not valid JSON: {}", otherwise));
    }

    // A component's name and id, as listed: checked as when its whole text is
    // read, from just those two values.
    void listComponent(const ListedComponent& c) {
        if (!c.object) fail("each component must be a JSON object");
        std::string name = listedText(c.name, "name", "");
        if (!validPackageName(name)) fail(name, "a component name may hold only letters, digits, '_' and '-'");
        if (pkg_.byName_.contains(name)) fail(name, "two components have this name");
        auto def = std::make_unique<ComponentDef>();
        def->name = name;
        def->id = listedText(c.id, "id", name);
        if (!validPackageName(def->id)) fail(name, "'id' must be letters and digits");
        if (auto other = pkg_.byId_.find(def->id); other != pkg_.byId_.end())
            fail(name, fmt::format("item id '{}' is used by component '{}' too", def->id, other->second->name));
        def->url = "ui://" + pkg_.id_ + def->id;
        def->begin = c.begin;
        def->end = c.end;
        pkg_.byName_[def->name] = def.get();
        pkg_.byId_[def->id] = def.get();
        pkg_.components_.push_back(std::move(def));
    }

    // A required text member of a listed component, said wrong as Fields says it.
    std::string listedText(const std::optional<ListedText>& member, const char* key,
                           const std::string& component) const {
        if (!member) fail(component, fmt::format("missing '{}'", key));
        if (!member->isText) fail(component, fmt::format("'{}' must be a text", key));
        return member->text;
    }

    // The component's own text, parsed and checked.
    void readBody(ComponentDef& def) {
        json o;
        try {
            o = json::parse(pkg_.text_.data() + def.begin, pkg_.text_.data() + def.end);
        } catch (const json::exception& e) {
            --pkg_.unread_;
            failJson(e.what());
        }
        // The text is needed no more once every component is parsed.
        if (--pkg_.unread_ == 0) std::string().swap(pkg_.text_);
        ComponentReading reading(file_, def.name);
        readComponentText(reading, o, def);
        def.imageUses = reading.takeImageUses();
        def.state = ComponentDef::State::Read;
    }

    void link(ComponentDef& def) {
        resolve(def, def.root);
        checkChildPaths(def, file_);
        checkPictures(def, pkg_.images_, pkg_.imageDir_, file_);
        std::vector<ImageUse>().swap(def.imageUses);
    }

    ComponentDef* lookupRef(const std::string& ref) const {
        if (ref.starts_with("ui://")) {
            std::string_view rest = std::string_view(ref).substr(5);
            if (!rest.starts_with(pkg_.id_)) return nullptr;
            auto it = pkg_.byId_.find(rest.substr(pkg_.id_.size()));
            return it == pkg_.byId_.end() ? nullptr : it->second;
        }
        auto it = pkg_.byName_.find(ref);
        return it == pkg_.byName_.end() ? nullptr : it->second;
    }

    // Instances take their component, made ready first; reaching one that is
    // still being linked is a loop, named from the component first asked for.
    void resolve(const ComponentDef& comp, NodeDef& d) {
        if (!d.instanceRef.empty()) {
            ComponentDef* target = lookupRef(d.instanceRef);
            if (!target)
                throw PackageError(file_, comp.name, d.path,
                                   fmt::format("'{}' names no component of this package", d.instanceRef));
            if (target->state == ComponentDef::State::Linking) {
                std::string chain;
                for (auto* c : linking_)
                    chain += c->name + " -> ";
                fail(linking_.front()->name, fmt::format("instances form a loop: {}{}", chain, target->name));
            }
            ready(*target);
            d.instanceOf = target;
            d.kind = target->root.kind;
        }
        if (d.defaultItem && !lookupRef(*d.defaultItem))
            throw PackageError(file_, comp.name, d.path,
                               fmt::format("'defaultItem' '{}' names no component of this package", *d.defaultItem));
        for (auto& c : d.children)
            resolve(comp, c);
        for (auto& i : d.items)
            resolve(comp, i);
    }

    void listImages() {
        namespace fs = std::filesystem;
        pkg_.imageDir_ = file_.parent_path() / "images";
        std::error_code ec;
        for (fs::directory_iterator it(pkg_.imageDir_, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            // Names only: a start lists some hundred pictures.
            const std::string& file = it->path().native();
            const std::string_view name = std::string_view(file).substr(file.rfind('/') + 1);
            if (name.size() <= 4 || !(name.ends_with(".svg") || name.ends_with(".png"))) continue;
            const std::string_view stem = name.substr(0, name.size() - 4);
            auto [at, added] = pkg_.images_.try_emplace(std::string(stem), it->path());
            if (!added) {
                const std::string s(stem);
                throw PackageError(it->path(), "", "", fmt::format("both {}.svg and {}.png exist; keep one", s, s));
            }
        }
    }

    Package& pkg_;
    std::filesystem::path file_;
    // Components being linked, the one first asked for in front and the innermost last; it is the
    // source of the loop message.
    std::vector<const ComponentDef*> linking_;
    std::exception_ptr listFault_;
};

// Adding a package lists it; loading a file reads it whole.
void readPackageFile(Package& pkg, const std::filesystem::path& file, bool whole) {
    PackageReader reader(pkg, file);
    reader.list();
    // A whole load passes the listing fault on, so that faults in the bodies before it come first.
    // Otherwise no body is read and it is thrown at once.
    if (whole)
        reader.readAll(reader.listFault());
    else if (reader.listFault())
        std::rethrow_exception(reader.listFault());
}

void readComponentOnUse(const Package& pkg, ComponentDef& def) {
    if (def.state == ComponentDef::State::Ready) return;
    // Reading on first use fills in the package behind a const reference, so the const is cast
    // away. The new reader starts with an empty linking_, and components placed by this one are
    // made ready by the same call.
    PackageReader(const_cast<Package&>(pkg), pkg.file()).ready(def);
}

void readAllComponents(const Package& pkg) {
    // No listing fault is passed, as one would have been thrown by readPackageFile already.
    PackageReader(const_cast<Package&>(pkg), pkg.file()).readAll(nullptr);
}

}  // namespace tv::gui
