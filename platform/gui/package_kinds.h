#pragma once
// The kinds of node a package names, each with the table of the properties
// it reads. Only the package's own sources include this.
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/node.h"
#include "platform/gui/package_defs.h"
#include "platform/gui/package_fields.h"

namespace tv::gui {

// One property: its key, and how it is read into the node's definition. A
// reader runs whether or not its key is there (an absent key reads as
// unset), so a check that spans two keys sits in the later one's reader.
// No reader: the key is read elsewhere ("kind" and "name" before the table,
// "url" with "of", a component's "id" by the listing).
struct NodeProperty {
    const char* key;
    void (*read)(const Fields& f, const char* key, NodeDef& d);
};

// A kind: what it is called in the file, what it makes, whether a component
// itself may be of it, and what it reads beyond the common properties, in
// the order it reads them (which decides which of two faults is named).
struct NodeKind {
    std::string_view name;
    Kind kind;  // an instance takes its component's kind once all are read
    bool topLevel;
    std::vector<NodeProperty> properties;
    std::vector<std::string_view> known;  // every key it takes, the common ones too
};

// The properties every node takes, read before its kind's own.
const std::vector<NodeProperty>& commonNodeProperties();
// The kind of that name, or null; with topLevel, only those a component may be.
const NodeKind* findNodeKind(std::string_view name, bool topLevel);
// Their names in table order, for a message.
std::string nodeKindNames(bool topLevel);

}  // namespace tv::gui
