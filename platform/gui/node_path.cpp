/*
 * Splits a slash-separated path into steps and follows them down the node tree, by child name or
 * by index. walkPath() pulls one step at a time from PathSteps, and the first step that fails ends
 * the walk with a PathWalk describing where and why. No text is copied: the views in the result
 * point into the caller's path and last only as long as it does.
 */
#include "platform/gui/node_path.h"

#include "platform/engine/number_text.h"
#include "platform/gui/component.h"

namespace tv::gui {

std::optional<std::string_view> PathSteps::next() {
    if (done_) return std::nullopt;
    stepAt_ = pos_;
    size_t slash = path_.find('/', pos_);
    if (slash == std::string_view::npos) {
        done_ = true;
        pos_ = path_.size();
        return path_.substr(stepAt_);
    }
    pos_ = slash + 1;
    return path_.substr(stepAt_, slash - stepAt_);
}

namespace {

// The slash before the failing step is left out of walked: in "frame/n4/x" a failure at offset 9
// gives the first 8 characters, "frame/n4".
PathWalk stopped(PathStop why, const Node& at, std::string_view path, std::string_view step, size_t offset) {
    PathWalk walk;
    walk.stop = why;
    walk.stoppedAt = &at;
    walk.step = step;
    walk.stepOffset = offset;
    walk.walked = path.substr(0, offset == 0 ? 0 : offset - 1);
    return walk;
}

}  // namespace

PathWalk walkPath(const Node& from, std::string_view path) {
    const Node* at = &from;
    Node* found = nullptr;
    PathSteps steps(path);
    while (std::optional<std::string_view> step = steps.next()) {
        const Component* parent = at->asComponent();
        if (!parent) return stopped(PathStop::NoChildren, *at, path, *step, steps.stepOffset());
        if (step->size() > 1 && step->front() == '#') {
            std::optional<int32_t> index = engine::tryParseInt32(step->substr(1));
            if (!index || *index < 0)
                return stopped(PathStop::BadIndex, *at, path, *step, steps.stepOffset());
            found = parent->getChildAt(*index);
            if (!found) return stopped(PathStop::NoSuchIndex, *at, path, *step, steps.stepOffset());
        } else {
            found = parent->getChild(*step);
            if (!found) return stopped(PathStop::NoSuchChild, *at, path, *step, steps.stepOffset());
        }
        at = found;
    }
    PathWalk walk;
    walk.node = found;
    return walk;
}

}  // namespace tv::gui
