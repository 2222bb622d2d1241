#pragma once
// The parsed, checked form of a package file; only the package's own sources
// include this.
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/geometry.h"
#include "platform/gui/node.h"
#include "platform/gui/text_field.h"
#include "platform/gui/transition.h"

namespace tv::gui {

struct ComponentDef;

// Each property is optional: a node gets the toolkit's default for what its
// definition leaves out, and an instance keeps its component's value.
struct CommonProps {
    std::optional<float> x, y, width, height, alpha, borderWidth, radius;
    std::optional<bool> visible, touchable, draggable, anchor, opaque;
    std::optional<int32_t> sortingOrder;
    std::optional<Point> pivot, scale;
    std::optional<Color> fill, border;
    std::optional<std::string> image;
};

struct TextProps {
    std::optional<std::string> text, font, prompt;
    std::optional<float> fontSize, lineSpacing;
    std::optional<Color> color;
    std::optional<HAlign> align;
    std::optional<VAlign> valign;
    std::optional<bool> bold, singleLine;
    std::optional<int> maxLength;
    bool any() const {
        return text || font || prompt || fontSize || lineSpacing || color || align || valign || bold ||
               singleLine || maxLength;
    }
};

struct OverrideDef {
    std::string path;  // below the instance; empty: the instance itself
    std::optional<std::string> text, image;
    std::optional<bool> visible;
    std::optional<float> x, y;
};

struct NodeDef {
    Kind kind = Kind::Component;
    std::string name;
    std::string path;  // for messages: "frame/n4"
    CommonProps common;
    TextProps text;
    std::optional<std::string> title, icon;
    // list
    std::optional<std::string> defaultItem;
    std::optional<float> lineGap;
    std::optional<bool> scroll;
    // movie clip
    std::vector<std::string> frames;
    std::optional<float> interval;
    std::optional<bool> playing, loop;
    // an instance of another component (by name or URL), and list items
    std::string instanceRef;
    const ComponentDef* instanceOf = nullptr;
    std::vector<OverrideDef> overrides;
    std::vector<NodeDef> children;
    std::vector<NodeDef> items;
};

struct TransitionDef {
    std::string name;
    std::vector<TransitionTrack> tracks;
    float frameRate = 0;  // steps a second; 0 moves on every frame
};

struct ImageUse {
    std::string name, comp, path;
};

// A component is listed when its package loads (name, id, where its text lies
// in the file) and read on its first use: its JSON parsed and checked, then
// linked to the components it places (each read in turn) and to its pictures.
struct ComponentDef {
    enum class State { Listed, Read, Linking, Ready, Broken };

    std::string name;
    std::string id;
    std::string url;
    size_t begin = 0, end = 0;  // its object's bytes in the package file
    State state = State::Listed;
    std::exception_ptr error;  // Broken: the fault its reading met, thrown again on every use
    std::vector<ImageUse> imageUses;  // from reading until linking
    NodeDef root;
    std::vector<TransitionDef> transitions;
};

}  // namespace tv::gui
