#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/shared_path.h"
#include "platform/gui/svg_check.h"

namespace tv::gui {

class Component;
class Node;
struct ComponentDef;

// Something in a package file is wrong. what() names the file, the component
// and the child path; the parts are kept for tools.
class PackageError : public std::runtime_error {
public:
    PackageError(std::filesystem::path file, std::string component, std::string childPath,
                 const std::string& problem);
    const std::filesystem::path& file() const { return file_; }
    const std::string& component() const { return component_; }
    const std::string& childPath() const { return childPath_; }

private:
    std::filesystem::path file_;
    std::string component_;
    std::string childPath_;
};

// A package of components read from <uiRoot>/<name>/package.json, with its
// pictures in <uiRoot>/<name>/images/ (NAME.svg or NAME.png). The format is
// described in resources/ui/README.md.
//
// Adding a package checks the file's JSON, its own properties and each
// component's name and id, and lists its pictures; a component's own text is
// read and checked (kinds, properties, colours, child names, instances,
// transition targets, pictures) the first time it is made, so a start pays
// only for the components it shows. A fault throws PackageError, from the
// load or from the first making of the broken component (and again from
// every later one); the other components keep working. checkComponents()
// reads them all, as loadFile() does. One thread only: making a component
// may read it.
class Package {
public:
    ~Package();

    // Loads the package of that name once; later calls return the loaded one.
    static Package& addPackage(std::string_view name);
    // Starts reading and checking the JSON of the package of that name on a
    // worker thread (the start's first screen lists a large file while SDL
    // and the scenes are set up), so that addPackage finds it read; a file
    // changed in between is read again there. Errors are addPackage's to
    // report, as if nothing had been read ahead. A prefetch nobody took ends
    // with abandonPrefetch (or the process).
    static void prefetch(std::string_view name);
    static void abandonPrefetch();
    static Package* getByName(std::string_view name);
    static Package* getById(std::string_view id);
    // Forgets every loaded package (nodes already made keep working only as
    // long as no picture lookups are needed; tests reset the root too).
    static void removeAllPackages();
    // The folder that holds the packages; <resource root>/ui unless set.
    static std::filesystem::path uiRoot();
    static void setUiRoot(std::filesystem::path folder);

    // Reads and checks a package file without registering it: whole (every
    // component), or only listed as addPackage does.
    enum class Reading { Whole, OnFirstUse };
    static std::unique_ptr<Package> loadFile(const std::filesystem::path& file, Reading reading = Reading::Whole);

    // A new instance of a component, or null when the package or the component
    // is unknown; PackageError when the component is broken.
    static Component* createObject(std::string_view packageName, std::string_view componentName);
    // "ui://" + package id + item id; null when it names nothing loaded.
    static Component* createObjectFromURL(std::string_view url);
    // The same, throwing LookupError that names what was asked for.
    static Component* createObjectChecked(std::string_view packageName, std::string_view componentName);
    static std::string getItemURL(std::string_view packageName, std::string_view componentName);
    // A picture of that name in any loaded package (the first that has it).
    static std::filesystem::path findImage(std::string_view imageName);

    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    const std::filesystem::path& file() const { return file_; }
    Component* create(std::string_view componentName) const;
    Component* createByItemId(std::string_view itemId) const;
    bool hasComponent(std::string_view componentName) const;
    std::vector<std::string> componentNames() const;
    // The file of a picture by name, empty when the package has none.
    SharedPath imagePath(std::string_view imageName) const;
    // Reads every SVG picture and throws PackageError naming the first that
    // uses what our renderer silently drops. Loading a package only lists
    // its pictures (a start opens just those it draws, and the renderer
    // refuses such a picture when it rasterises it); the tests of the
    // shipped art call this.
    void checkImages() const;
    // Reads every component not read yet and throws PackageError for the
    // first fault, as a load of the whole file would: the tests and the data
    // check run it on the shipped package.
    void checkComponents() const;

private:
    Package();
    Component* instantiate(ComponentDef& def) const;
    friend class PackageReader;
    friend class PackageBuilder;

    std::string name_;
    std::string id_;
    std::filesystem::path file_;
    std::filesystem::path imageDir_;
    std::vector<std::unique_ptr<ComponentDef>> components_;
    std::map<std::string, ComponentDef*, std::less<>> byName_;
    std::map<std::string, ComponentDef*, std::less<>> byId_;
    std::map<std::string, SharedPath, std::less<>> images_;
    // The file's text, kept while a component is still to be read.
    mutable std::string text_;
    mutable size_t unread_ = 0;
};

}  // namespace tv::gui
