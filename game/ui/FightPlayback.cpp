/*
 * Replays a recorded fight as a timed run of steps: a lead, the strikes, then the result held for
 * a moment. Start resets the state and adds the frame timer; OnFrame works out from the elapsed
 * time which strike is due and animates it. Running out of time, Skip and Finish all reach the end
 * through showEnd, and Finish alone hides the overlay and removes the timer. Bind must come first
 * for anything to be drawn; without it, Start goes straight to the end callback.
 */
#include "game/ui/FightPlayback.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "game/data/CommonUtil.h"
#include "platform/engine/number_text.h"
#include "platform/engine/sound.h"
#include "platform/gui/component.h"
#include "platform/gui/text_field.h"
#include "platform/gui/timers.h"

namespace {

constexpr double kFlashSeconds = 0.12;
constexpr float kFlashAlpha = 0.35f;
constexpr float kHitRise = 26;  // design pixels a strike's number rises over its step

// Fractions of an attack (a percentage bonus) are shown to two decimals at most.
std::string amount(double value) {
    // Scaling by 100 around the rounding keeps two decimals: 12.3456 becomes 1235, then 12.35.
    return tv::engine::shortestDecimal(std::round(value * 100) / 100);
}

// Pools below zero read as 0, so a last blow larger than what was left shows no negative number.
std::string poolText(double pool, double start) {
    return fmt::format("{}/{}", CommonUtil::GetLong(std::max(pool, 0.0)), CommonUtil::GetLong(std::max(start, 0.0)));
}

}  // namespace

std::vector<FightStrike> PlaybackStrikes(const FightRecord& record, size_t most) {
    const std::vector<FightStrike>& all = record.strikes;
    if (all.size() <= most) return all;
    // Whole exchanges at both ends: the opening blows and the ones that decided it.
    size_t tail = (most / 2) & ~size_t{1};
    // Clearing the lowest bit rounds the tail down to an even count. With most at 14, half is 7
    // and the tail 6, leaving a head of 8: of 20 strikes the first 8 and last 6 are shown. The two
    // ranges can't overlap, as the record is longer than most here.
    size_t head = most - tail;
    std::vector<FightStrike> shown(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(head));
    shown.insert(shown.end(), all.end() - static_cast<std::ptrdiff_t>(tail), all.end());
    return shown;
}

std::string PlaybackVerdict(const FightReport& report, bool won) {
    if (won) return fmt::format("共{}回合", report.exchanges);
    if (auto short_ = Combat::StrikesShort(report)) return fmt::format("还差{}击", *short_);
    return "攻击伤不到它";
}

void FightPlayback::Bind(tv::gui::Component* overlay) {
    overlay_ = overlay;
    heroName_ = overlay->require<tv::gui::TextField>("hname");
    monsterName_ = overlay->require<tv::gui::TextField>("mname");
    heroBar_ = overlay->require<tv::gui::Node>("hbar");
    monsterBar_ = overlay->require<tv::gui::Node>("mbar");
    heroPool_ = overlay->require<tv::gui::TextField>("hpool");
    monsterPool_ = overlay->require<tv::gui::TextField>("mpool");
    heroHit_ = overlay->require<tv::gui::TextField>("hhit");
    monsterHit_ = overlay->require<tv::gui::TextField>("mhit");
    flash_ = overlay->require<tv::gui::Node>("flash");
    result_ = overlay->require<tv::gui::TextField>("result");
    detail_ = overlay->require<tv::gui::TextField>("detail");
    skipHint_ = overlay->require<tv::gui::Node>("skip");
    // The resting width and heights are read once, before playback changes them. The hero bar's
    // width serves as the full width of both bars.
    barWidth_ = heroBar_->width();
    heroHitY_ = heroHit_->y();
    monsterHitY_ = monsterHit_->y();
    overlay->setVisible(false);
    overlay->onClick({this, &FightPlayback::OnTap});
}

double FightPlayback::stepSeconds() const {
    if (steps_.empty()) return 0;
    // Aims at 1.8 seconds for all strikes within limits per step: 14 strikes take about 0.129 s
    // each, while 2 strikes would get 0.9 s and are held to 0.45.
    return std::clamp(1.8 / static_cast<double>(steps_.size()), 0.12, 0.45);
}

double FightPlayback::StrikesSeconds() const {
    return LeadSeconds + stepSeconds() * static_cast<double>(steps_.size());
}

void FightPlayback::Start(const FightReport& report, bool won, const std::string& heroName,
                          const std::string& monsterName, bool instant, std::function<void()> onEnd) {
    // Must run before the fields are overwritten, so that a playback still running ends on its own
    // strikes and calls its own onEnd.
    Finish();
    steps_ = PlaybackStrikes(report.record);
    heroStart_ = report.record.heroPool;
    monsterStart_ = report.record.monsterPool;
    won_ = won;
    verdict_ = PlaybackVerdict(report, won);
    onEnd_ = std::move(onEnd);
    if (instant || !overlay_) {
        // No timer and no overlay here, but the step stands at the end, as after a full playback.
        step_ = static_cast<int>(steps_.size());
        if (auto end = std::exchange(onEnd_, nullptr)) end();
        return;
    }
    playing_ = true;
    ending_ = false;
    elapsed_ = 0;
    endAt_ = StrikesSeconds() + HoldSeconds;
    step_ = -1;
    heroName_->setText(heroName);
    monsterName_->setText(monsterName);
    setPools(heroStart_, monsterStart_);
    heroHit_->setVisible(false);
    monsterHit_->setVisible(false);
    flash_->setAlpha(0);
    result_->setVisible(false);
    detail_->setVisible(false);
    skipHint_->setVisible(true);
    overlay_->setVisible(true);
    // Runs until Finish removes the same object and method pair.
    tv::gui::Timers::inst().add(FrameSeconds, 0, {this, &FightPlayback::OnFrame});
}

void FightPlayback::setPools(double hero, double monster) {
    auto width = [this](double pool, double start) {
        // A starting pool of 0 gives an empty bar instead of a division by zero. Otherwise the
        // width follows the share left: 30 of 120 on a bar 200 wide gives 50.
        return start > 0 ? barWidth_ * static_cast<float>(std::clamp(pool / start, 0.0, 1.0)) : 0.0f;
    };
    heroBar_->setSize(width(hero, heroStart_), heroBar_->height());
    monsterBar_->setSize(width(monster, monsterStart_), monsterBar_->height());
    heroPool_->setText(poolText(hero, heroStart_));
    monsterPool_->setText(poolText(monster, monsterStart_));
}

void FightPlayback::showHit(tv::gui::TextField* hit, double damage) {
    hit->setText("-" + amount(damage));
    hit->setVisible(true);
}

void FightPlayback::show(int step) {
    step_ = step;
    const FightStrike& s = steps_[static_cast<size_t>(step)];
    setPools(s.heroPool, s.monsterPool);
    // The struck side's number rises; the other side's fades out of the way.
    tv::gui::TextField* hit = s.striker == FightSide::Hero ? monsterHit_ : heroHit_;
    tv::gui::TextField* other = s.striker == FightSide::Hero ? heroHit_ : monsterHit_;
    showHit(hit, s.damage);
    other->setVisible(false);
    flash_->setAlpha(kFlashAlpha);
    tv::engine::sound::play(tv::engine::sound::Effect::Strike);
}

// Jumps to the last strike's pools whatever step was showing, so a skipped fight ends on the same
// figures as a watched one. With no strikes, the starting pools from Start stay. It leaves
// playing_ set: the result is still held on screen.
void FightPlayback::showEnd() {
    ending_ = true;
    step_ = static_cast<int>(steps_.size());
    if (!steps_.empty()) setPools(steps_.back().heroPool, steps_.back().monsterPool);
    heroHit_->setVisible(false);
    monsterHit_->setVisible(false);
    flash_->setAlpha(0);
    result_->setText(won_ ? "胜利！" : "败北");
    result_->setColor(won_ ? tv::gui::Color{255, 212, 92, 255} : tv::gui::Color{255, 154, 138, 255});
    result_->setVisible(true);
    detail_->setText(verdict_);
    detail_->setVisible(true);
    skipHint_->setVisible(false);
}

void FightPlayback::OnFrame(const std::any&) {
    if (!playing_) return;
    // Time advances by a fixed amount per call, not by the clock, so playback depends only on the
    // number of frames.
    elapsed_ += FrameSeconds;
    // Checked before ending_, since the hold after the result has to run out here too.
    if (elapsed_ >= endAt_) {
        Finish();
        return;
    }
    if (ending_) return;
    if (elapsed_ >= StrikesSeconds()) {
        showEnd();
        return;
    }
    const double d = stepSeconds();
    const double sinceLead = elapsed_ - LeadSeconds;
    // During the lead step_ is still -1, so returning here also keeps it from being used as an
    // index below. With no strikes, the end check above fires as soon as the lead is over, so the
    // division by a zero step isn't reached.
    if (sinceLead < 0) return;
    // With steps of 0.45 s, 1.0 s after the lead gives 2, the third strike. The cap keeps rounding
    // near the end from passing the last index. A frame is shorter than the shortest step, 0.12 s,
    // so no strike is jumped over.
    const int due = std::min(static_cast<int>(sinceLead / d), static_cast<int>(steps_.size()) - 1);
    if (due > step_) show(due);
    // The newest number rises and fades over its step; the flash dies quickly.
    const double since = sinceLead - d * step_;
    const float frac = static_cast<float>(std::clamp(since / d, 0.0, 1.0));
    const bool heroStruck = steps_[static_cast<size_t>(step_)].striker == FightSide::Monster;
    tv::gui::TextField* hit = heroStruck ? heroHit_ : monsterHit_;
    // Measured from the resting height, not the current one, so the rise doesn't add up over
    // frames. Halfway through a step the number stands 13 pixels up at an alpha of 0.8.
    hit->setY((heroStruck ? heroHitY_ : monsterHitY_) - kHitRise * frac);
    hit->setAlpha(1.0f - 0.4f * frac);
    flash_->setAlpha(kFlashAlpha * static_cast<float>(std::max(0.0, 1.0 - since / kFlashSeconds)));
}

void FightPlayback::OnTap(tv::gui::EventContext&) {
    Skip();
}

void FightPlayback::Skip() {
    if (!playing_) return;
    if (!ending_) {
        showEnd();
        // The hold restarts from now; the old end time still counted the strikes that were
        // skipped.
        endAt_ = elapsed_ + HoldSeconds;
        return;
    }
    Finish();
}

void FightPlayback::Finish() {
    if (!playing_) return;
    if (!ending_) showEnd();
    // Cleared before the callback, which comes last and finds onEnd_ already emptied: it may call
    // Finish without effect or Start the next fight, and can't run twice.
    playing_ = false;
    overlay_->setVisible(false);
    tv::gui::Timers::inst().remove({this, &FightPlayback::OnFrame});
    if (auto end = std::exchange(onEnd_, nullptr)) end();
}
