#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/adventure/Combat.h"

namespace tv::gui {
class Component;
class Node;
class TextField;
struct EventContext;
}  // namespace tv::gui

// The strikes a playback shows of a fight's record: every strike when there
// are few, else the first ones and the last ones, so a long fight still plays
// in a few seconds and still ends on the pools the rule ended on. Each shown
// strike is a strike of the record, in the record's order.
std::vector<FightStrike> PlaybackStrikes(const FightRecord& record, size_t most = 14);

// What the playback's end says under the winner: "共N回合" for a win, for a
// loss how far the hero fell short ("还差3击", from Combat::StrikesShort), or
// that its strikes could not hurt the monster.
std::string PlaybackVerdict(const FightReport& report, bool won);

// The board's playback of a settled fight, over the package's "fight" overlay
// of the board. It shows what the rule's record says and decides nothing: the
// fight was settled, paid and counted before it starts, and skipping it (any
// tap on it) or cutting it short (the board rebuilding or closing) shows the
// same end. One frame timer drives it while it plays; when it ends the overlay
// is hidden and the timer removed, so the board at rest costs what it did.
class FightPlayback {
public:
    static constexpr double FrameSeconds = 1.0 / 30;
    static constexpr double LeadSeconds = 0.25;  // the pools before the first strike
    static constexpr double HoldSeconds = 0.7;   // the winner, before the overlay goes

    // Binds the overlay's children (a LookupError names a missing one).
    void Bind(tv::gui::Component* overlay);

    // Plays `report` back. A playback still running is finished first.
    // `onEnd` runs once, when the overlay goes (at once for `instant`).
    void Start(const FightReport& report, bool won, const std::string& heroName,
               const std::string& monsterName, bool instant, std::function<void()> onEnd);
    // A tap: while strikes play it jumps to the end state (the winner shows for
    // HoldSeconds); while the winner shows it ends the playback.
    void Skip();
    // Ends at once: the end state is reached and the overlay hidden.
    void Finish();

    bool Playing() const { return playing_; }
    // The step shown: -1 before the first strike, the number of steps at the end.
    int ShownStep() const { return step_; }
    const std::vector<FightStrike>& Steps() const { return steps_; }
    // Seconds from the start to the end state (the hold not included).
    double StrikesSeconds() const;

    void OnFrame(const std::any&);
    void OnTap(tv::gui::EventContext& context);

private:
    double stepSeconds() const;
    void show(int step);
    void showEnd();
    void setPools(double hero, double monster);
    void showHit(tv::gui::TextField* hit, double damage);

    tv::gui::Component* overlay_ = nullptr;
    tv::gui::TextField *heroName_ = nullptr, *monsterName_ = nullptr;
    tv::gui::Node *heroBar_ = nullptr, *monsterBar_ = nullptr;
    tv::gui::TextField *heroPool_ = nullptr, *monsterPool_ = nullptr;
    tv::gui::TextField *heroHit_ = nullptr, *monsterHit_ = nullptr;
    tv::gui::Node* flash_ = nullptr;
    tv::gui::TextField *result_ = nullptr, *detail_ = nullptr;
    tv::gui::Node* skipHint_ = nullptr;
    float barWidth_ = 0, heroHitY_ = 0, monsterHitY_ = 0;

    std::vector<FightStrike> steps_;
    double heroStart_ = 0, monsterStart_ = 0;
    bool won_ = false;
    std::string verdict_;
    std::function<void()> onEnd_;
    bool playing_ = false;
    bool ending_ = false;  // the end state is shown
    int step_ = -1;
    double elapsed_ = 0;
    double endAt_ = 0;  // when the overlay goes
};
