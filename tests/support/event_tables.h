#pragma once
#include <deque>
#include <string>

#include "game/data/TolvaneTables.h"

// Event rows and their option rows written straight into the table holders,
// beside TestTables (whose destructor empties every table).
class EventTables {
public:
    const TolvaneEventlist& event(int32_t id) {
        events_.push_back({id, "事件" + std::to_string(id), "", "说明" + std::to_string(id)});
        TolvaneEventlistUtils::Dict.insert_or_assign(id, &events_.back());
        return events_.back();
    }
    const TolvaneEvent& option(int32_t eventId, std::string eventOpt, std::string info = "选项") {
        options_.push_back({static_cast<int32_t>(options_.size()) + 1, eventId, 0, std::move(info),
                            std::move(eventOpt)});
        TolvaneEventUtils::Dict[eventId].push_back(&options_.back());
        return options_.back();
    }

private:
    std::deque<TolvaneEventlist> events_;
    std::deque<TolvaneEvent> options_;
};
