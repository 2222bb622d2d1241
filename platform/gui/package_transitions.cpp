/*
 * Turns a component's "transitions" array into TransitionDef values, stopping at the first fault
 * it meets. Control goes down the nesting: readTransitions walks the array, readTransition checks
 * one object and readTrack one track with its keys. The Fields passed along carry the path under
 * which faults are reported, and one set of names spans the whole array to catch repeats.
 */
#include "platform/gui/package_transitions.h"

#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace tv::gui {

using nlohmann::json;

namespace {

TransitionTrack readTrack(const Fields& f) {
    f.onlyKnown({"target", "property", "relative", "keys"}, "a track");
    TransitionTrack track;
    track.target = f.text("target");
    std::string prop = f.text("property", Fields::Need::Required);
    if (!parseTrackProperty(prop, track.property))
        f.fail(fmt::format("unknown property '{}' (known: x, y, alpha, scale, scaleX, scaleY)", prop));
    track.relative = f.flag("relative").value_or(false);
    if (track.relative && track.property != TrackProperty::X && track.property != TrackProperty::Y)
        f.fail("only x and y tracks can be relative");
    const json* keys = f.find("keys");
    // fail() must not return: the loop below dereferences keys right after this check.
    if (!keys || !keys->is_array() || keys->empty())
        f.fail("'keys' must be a non-empty array of [time, value] or [time, value, \"ease\"]");
    // Lies below every allowed time, so the first key has only to be 0 or more. Equal times pass:
    // 0, 0.5, 0.5 is taken, while 0, 0.5, 0.4 fails at the third key.
    float last = -1;
    for (const json& k : *keys) {
        // The size is tested before any element is indexed, as reading a const nlohmann array past
        // its end is undefined.
        if (!k.is_array() || k.size() < 2 || k.size() > 3 || !k[0].is_number() || !k[1].is_number() ||
            (k.size() == 3 && !k[2].is_string()))
            f.fail("each key must be [time, value] or [time, value, \"ease\"]");
        TransitionTrack::Key key;
        key.time = f.checkedFloat(k[0], "keys");
        key.value = f.checkedFloat(k[1], "keys");
        if (key.time < 0 || key.time < last) f.fail("key times must start at 0 or later and never go back");
        last = key.time;
        if (k.size() == 3 && !parseEase(k[2].get<std::string>(), key.ease))
            f.fail(fmt::format("unknown ease '{}' (known: linear, quadIn, quadOut, quadInOut, cubicIn, "
                               "cubicOut, cubicInOut, sineIn, sineOut, sineInOut, backOut)",
                               k[2].get<std::string>()));
        track.keys.push_back(key);
    }
    return track;
}

TransitionDef readTransition(ComponentReading& reading, const json& o, std::set<std::string>& seen) {
    if (!o.is_object()) reading.fail("", "a transition must be an object");
    TransitionDef t;
    // Read through a Fields with an empty path, since the path used from here on is built from the
    // name.
    t.name = Fields(reading, o, "").text("name", Fields::Need::Required);
    // Its faults are said to be in "transition NAME", as no child path names it.
    const Fields f(reading, o, "transition " + t.name);
    if (!seen.insert(t.name).second) f.fail("two transitions have this name");
    f.onlyKnown({"name", "tracks", "fps"}, "a transition");
    if (const json* fps = f.find("fps")) {
        if (!fps->is_number()) f.fail("'fps' must be a number of steps a second");
        t.frameRate = f.checkedFloat(*fps, "fps");
        // 0.5 and 240 pass, 0 and 241 fail; without the member, frameRate keeps its default.
        if (t.frameRate <= 0 || t.frameRate > 240) f.fail("'fps' must be above 0 and at most 240");
    }
    // Required, but unlike a track's keys it may be empty.
    const json* tracks = f.find("tracks");
    if (!tracks || !tracks->is_array()) f.fail("'tracks' must be an array");
    for (const json& tr : *tracks) {
        if (!tr.is_object()) f.fail("a track must be an object");
        // The track takes over the transition's path, so a fault is reported under the transition
        // without saying which track.
        t.tracks.push_back(readTrack(Fields(reading, tr, f.path())));
    }
    return t;
}

}  // namespace

std::vector<TransitionDef> readTransitions(const Fields& component) {
    std::vector<TransitionDef> out;
    const json* transitions = component.find("transitions");
    if (!transitions) return out;
    if (!transitions->is_array()) component.fail("'transitions' must be an array");
    std::set<std::string> seen;
    for (const json& t : *transitions)
        out.push_back(readTransition(component.reading(), t, seen));
    return out;
}

}  // namespace tv::gui
