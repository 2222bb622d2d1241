#pragma once
#include <optional>
#include <string_view>

namespace tv::gui {

class Node;

// Node paths, read one way everywhere: the toolkit's own lookups
// (`getChildByPath`, `require<T>`), transition targets, package overrides and
// the automation console all walk "frame/n4/#0/n7" through here.
//
// Every '/' separates two steps, so "a//b" and "a/" hold an empty step (which
// only a child without a name matches) and the empty path is one empty step.
// A step "#N" (N a whole number from 0) takes the child at index N; a lone
// "#" is a name.

// The steps of a path one at a time, without copying.
class PathSteps {
public:
    explicit PathSteps(std::string_view path) : path_(path) {}
    // The next step, or nullopt after the last.
    std::optional<std::string_view> next();
    // Where in the path the step `next()` returned last begins.
    size_t stepOffset() const { return stepAt_; }

private:
    std::string_view path_;
    size_t pos_ = 0;
    size_t stepAt_ = 0;
    bool done_ = false;
};

// How a walk ended.
enum class PathStop {
    Reached,      // every step resolved
    NoChildren,   // the node reached so far is not a component
    BadIndex,     // "#..." that is not a whole number from 0
    NoSuchIndex,  // the index is past the last child
    NoSuchChild,  // no child has that name
};

struct PathWalk {
    PathStop stop = PathStop::Reached;
    // The node at the path when it was reached, otherwise null.
    Node* node = nullptr;
    // When the walk stopped short: the node the failing step was taken from,
    // the step and where it begins in the path, and the steps before it as
    // written ("frame/n4"; empty when the first step failed).
    const Node* stoppedAt = nullptr;
    std::string_view step;
    size_t stepOffset = 0;
    std::string_view walked;

    bool reached() const { return stop == PathStop::Reached; }
};

PathWalk walkPath(const Node& from, std::string_view path);

}  // namespace tv::gui
