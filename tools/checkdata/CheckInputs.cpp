/*
 * Turns two JSON files under a resource root into the options the data checker compares the tables
 * with. readCheckInputs drives it: each file passes through readJson and, if it parsed, through
 * its own reader, and every step writes into the same CheckInputs. The markers are copied out as
 * they stand, while the package is first wrapped in an index that can look through instances, then
 * searched for icon slots. Slots that must all offer the same icons are reduced to the names they
 * share.
 */
#include "tools/checkdata/CheckInputs.h"

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace tv::checkdata {

namespace {

using nlohmann::json;

// Both failures return nullopt, so the caller's `if` skips the reader; they differ in what they
// leave behind. An absent file is only a note, ending in `ifAbsent` to say which check is lost,
// while a file that does not parse is a problem.
std::optional<json> readJson(const std::filesystem::path& file, CheckInputs& in, const char* ifAbsent) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        in.notes.push_back(fmt::format("{} not found: {}", file.string(), ifAbsent));
        return std::nullopt;
    }
    try {
        return json::parse(stream);
    } catch (const json::exception& e) {  // a parse error, or a number too large ("1e400")
        in.problems.push_back({file.filename().string(), "-", "load", e.what(), false});
        return std::nullopt;
    }
}

void readMarkers(const json& doc, const std::filesystem::path& file, CheckInputs& in) {
    try {
        for (const json& city : doc.at("cities")) {
            // Indexing creates the city's entry on first use, so a city listed twice is merged,
            // and a repeated `num` keeps its last position. A missing member makes at() throw into
            // the handler below.
            auto& markers = in.options.markers[city.at("cityId").get<int32_t>()];
            for (const json& m : city.at("markers"))
                markers[m.at("num").get<int32_t>()] = {m.at("x").get<double>(), m.at("y").get<double>()};
        }
    } catch (const json::exception& e) {
        // The loop may have stored some cities before it threw. Dropping them all keeps the
        // checker from working with part of the maps.
        in.options.markers.clear();
        in.problems.push_back(
            {"level_markers", "-", "cities", fmt::format("{}: {}", file.string(), e.what()), false});
    }
}

// The package "Main": components by name and by item id; children are node
// trees in which an "instance" node stands for another component.
class Package {
public:
    // The maps hold pointers into `doc`, not copies, so the document must outlive this object. A
    // component must have a name, but its id is optional; of two with the same key the later one
    // wins.
    explicit Package(const json& doc) {
        for (const json& c : doc.at("components")) {
            byName_[c.at("name").get<std::string>()] = &c;
            if (c.contains("id")) byId_[c.at("id").get<std::string>()] = &c;
        }
    }
    // An id match is preferred, so a component whose name equals another's id is not reached by
    // that text. Gives null when neither map knows it.
    const json* component(const std::string& idOrName) const {
        if (auto it = byId_.find(idOrName); it != byId_.end()) return it->second;
        if (auto it = byName_.find(idOrName); it != byName_.end()) return it->second;
        return nullptr;
    }
    // The children a node shows: its own, or those of the component it instantiates.
    const json* children(const json& node) const {
        if (node.value("kind", "") == "instance") {
            // The instantiated component is named by "of" (or "component").
            const json* c = component(node.value("of", node.value("component", "")));
            return c && c->contains("children") ? &c->at("children") : nullptr;
        }
        return node.contains("children") ? &node.at("children") : nullptr;
    }
    // Every node named `name` under `root`, looking through instances.
    void find(const json& root, const std::string& name, std::vector<const json*>& out, int depth = 0) const {
        // An instance may lead back to a component that contains it, which would recurse without
        // end; the depth limit stops that.
        if (depth > 32) return;
        const json* kids = children(root);
        if (!kids) return;
        for (const json& k : *kids) {
            // A match is searched further as well, so nested nodes of the same name are collected
            // too. The root's own name is not tested.
            if (k.value("name", "") == name) out.push_back(&k);
            find(k, name, out, depth + 1);
        }
    }
    std::set<std::string> childNames(const json& node) const {
        std::set<std::string> names;
        if (const json* kids = children(node))
            for (const json& k : *kids)
                names.insert(k.value("name", ""));
        return names;
    }

private:
    std::map<std::string, const json*> byName_;
    std::map<std::string, const json*> byId_;
};

// Names present in every set: {a, b, c} and {b, c, d} give {b, c}. One empty set empties the
// result.
std::set<std::string> intersect(const std::vector<std::set<std::string>>& sets) {
    if (sets.empty()) return {};
    std::set<std::string> out = sets.front();
    for (const auto& s : sets)
        std::erase_if(out, [&](const std::string& n) { return !s.contains(n); });
    return out;
}

void readPackage(const json& doc, const std::filesystem::path& file, CheckInputs& in) {
    try {
        Package pkg(doc);
        // Cell icons: every slot "n15" of every board picture must hold them all.
        if (const json* board = pkg.component("panel_main_1")) {
            std::vector<const json*> slots;
            pkg.find(*board, "n15", slots);
            std::vector<std::set<std::string>> sets;
            for (const json* s : slots)
                sets.push_back(pkg.childNames(*s));
            // Without any slot the option stays unset, which skips the check. An empty set would
            // mean something else: slots exist but share no icon.
            if (!sets.empty()) in.options.cellIcons = intersect(sets);
        }
        if (!in.options.cellIcons)
            in.notes.push_back(
                "package has no board cell icons (panel_main_1 .. n15): cell icon check skipped");

        // Item icons: the inventory row, the hotpot row and its ingredient slots.
        std::vector<std::set<std::string>> sets;
        for (const char* rowId : {"tali7xa", "gp6l7gi"})
            if (const json* row = pkg.component(rowId)) {
                std::vector<const json*> icons;
                pkg.find(*row, "n32", icons);
                for (const json* s : icons)
                    sets.push_back(pkg.childNames(*s));
            }
        // Ingredient slots are counted as he1, he2 and so on among the row's direct children,
        // stopping at the first gap: he1, he2, he4 counts 2. The icons under each slot's n23 join
        // the same `sets` as the n32 ones, so an item icon must be present in all of these places.
        if (const json* row = pkg.component("gp6l7gi")) {
            int32_t slots = 0;
            auto names = pkg.childNames(*row);
            while (names.contains(fmt::format("he{}", slots + 1))) {
                ++slots;
                std::vector<const json*> icons;
                std::vector<const json*> he;
                pkg.find(*row, fmt::format("he{}", slots), he);
                for (const json* h : he)
                    pkg.find(*h, "n23", icons);
                for (const json* s : icons)
                    sets.push_back(pkg.childNames(*s));
            }
            in.options.ingredientSlots = slots;
        } else {
            in.notes.push_back("package has no hotpot recipe row (gp6l7gi): ingredient slots assumed 4");
        }
        if (!sets.empty())
            in.options.itemIcons = intersect(sets);
        else
            in.notes.push_back("package has no item icon sets (n32): item icon check skipped");
    } catch (const json::exception& e) {
        // Options assigned before the throw are kept; each is set in one go from a finished
        // result, so none is half filled.
        in.problems.push_back(
            {"package", "-", "components", fmt::format("{}: {}", file.string(), e.what()), false});
    }
}

}  // namespace

// The two files are independent: trouble with one is recorded and the other is still read.
CheckInputs readCheckInputs(const std::filesystem::path& resourceRoot) {
    CheckInputs in;
    const auto markersFile = resourceRoot / "ui/Main/generated/level_markers.json";
    if (auto doc = readJson(markersFile, in, "exit directions not checked against the level maps"))
        readMarkers(*doc, markersFile, in);
    const auto packageFile = resourceRoot / "ui/Main/package.json";
    if (auto doc = readJson(packageFile, in, "icon checks skipped, ingredient slots assumed 4"))
        readPackage(*doc, packageFile, in);
    return in;
}

}  // namespace tv::checkdata
