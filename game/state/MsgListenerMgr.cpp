/*
 * Keeps one list of listeners per message type in a single map that every method shares. An entry
 * exists only while its list has a listener: adding creates it and removing the last one erases
 * it, so HasEntry agrees with a nonzero ListenerCount.
 */
#include "game/state/MsgListenerMgr.h"

#include <algorithm>

tsl::ordered_map<MsgType, std::vector<MsgListenerMgr::MsgListener>>& MsgListenerMgr::msgListeners() {
    static tsl::ordered_map<MsgType, std::vector<MsgListener>> listeners;
    return listeners;
}

void MsgListenerMgr::AddMsgListener(MsgType msgName, MsgListener listener) {
    // Duplicates are kept: a listener added twice is called twice per firing and needs two
    // removals.
    msgListeners()[msgName].push_back(listener);
}

void MsgListenerMgr::RemoveMsgListener(MsgType msgName, MsgListener listener) {
    auto& map = msgListeners();
    auto entry = map.find(msgName);
    if (entry == map.end()) {
        return;
    }
    auto& list = entry.value();
    auto last = std::find(list.rbegin(), list.rend(), listener);
    if (last == list.rend()) {
        return;
    }
    // A reverse iterator's base() is one past its element, hence the step first. Removing A from
    // [A, B, A] finds index 2 and erases it, leaving [A, B].
    list.erase(std::next(last).base());
    if (list.empty()) {
        map.erase(entry);
    }
}

void MsgListenerMgr::FireMsg(MsgType msgName, const Payload& para) {
    auto& map = msgListeners();
    auto entry = map.find(msgName);
    if (entry == map.end()) {
        return;
    }
    // A copy: listeners may change the registrations while this firing runs.
    const std::vector<MsgListener> snapshot = entry->second;
    // A listener removed by an earlier one in this firing is still called, so its object must stay
    // alive until the firing ends.
    for (const auto& listener : snapshot) {
        listener(para);
    }
}

size_t MsgListenerMgr::ListenerCount(MsgType msgName) {
    auto& map = msgListeners();
    auto entry = map.find(msgName);
    return entry == map.end() ? 0 : entry->second.size();
}

size_t MsgListenerMgr::TotalListenerCount() {
    size_t total = 0;
    for (const auto& [type, listeners] : msgListeners()) total += listeners.size();
    return total;
}

std::vector<MsgListenerMgr::MsgListener> MsgListenerMgr::Listeners(MsgType msgName) {
    auto& map = msgListeners();
    auto entry = map.find(msgName);
    return entry == map.end() ? std::vector<MsgListener>{} : entry->second;
}

bool MsgListenerMgr::HasEntry(MsgType msgName) {
    return msgListeners().contains(msgName);
}

void MsgListenerMgr::Reset() {
    msgListeners().clear();
}
