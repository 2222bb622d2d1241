/*
 * Runs the hotpot popup: a tabbed list of smelting recipes, the firewood total and an
 * advertisement button. SetInfo rebuilds the rows for the tab in dataIndex and hangs recipes and
 * item ids on the nodes as user data, which the tap handlers and showAffordable read back. A
 * purchase goes through Smelting, then refreshes the total and counts without rebuilding. Firewood
 * from an advertisement arrives as a HUOGUO_GOLD message, heard from Show until Close; it rebuilds
 * the list and holds its rising text until the video is gone.
 */
#include "game/ui/RongLianHuoGuoPanel.h"

#include <string>

#include "game/ads/GGUtils.h"
#include "game/camp/Smelting.h"
#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Player.h"
#include "game/state/ConfigUtil.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "game/ui/MaterialSourcePanel.h"
#include "game/ui/PopupPanelManager.h"
#include "game/ui/RisingText.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/engine/sound.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/dispatch.h"
#include "platform/sdk/ads.h"
#include "platform/gui/list.h"
#include "platform/gui/package.h"
#include "platform/gui/text_field.h"

namespace {

constexpr tv::gui::Color kEnough{142, 224, 142, 255};
constexpr tv::gui::Color kShort{255, 122, 106, 255};

// Used for both adding and removing, so that Close names the same method and panel that Show
// registered.
MsgListenerMgr::MsgListener goldListener(RongLianHuoGuoPanel* panel) {
    return MsgListenerMgr::MsgListener::Of<&RongLianHuoGuoPanel::OnEquip>(panel);
}

// Shows the one image of an icon set named `icon`, hiding the others, so a
// reused row never keeps the previous recipe's picture.
void showIcon(tv::gui::Component* icons, const std::string& icon) {
    for (int i = 0; i < icons->numChildren(); ++i) {
        tv::gui::Node* image = icons->getChildAt(i);
        image->setVisible(image->name() == icon);
    }
}

// The package's row holds the recipe with the most ingredients, in two lines
// of chips; most recipes fill one. A row is cut to the chips it shows, keeping
// the package's space under the last chip (its separator stays clear of them).
void fitRowToChips(tv::gui::Component* row, int shown) {
    const tv::gui::Node* lastSlot = nullptr;
    // Chips are numbered from "he1" without gaps; the first missing name ends the search.
    for (int k = 1; const tv::gui::Node* slot = row->getChild("he" + std::to_string(k)); ++k)
        lastSlot = slot;
    const tv::gui::Node* lastShown = row->getChild("he" + std::to_string(shown));
    if (!lastSlot || !lastShown) return;
    // In a row 200 high whose last slot ends at 180, below is 20; if the last chip shown ends at
    // 120, the row becomes 140 high.
    const float below = row->height() - (lastSlot->y() + lastSlot->height());
    const float height = lastShown->y() + lastShown->height() + below;
    row->setSize(row->width(), height);
    tv::gui::Node* bg = row->require<tv::gui::Node>("bg");
    bg->setSize(bg->width(), height);
}

}  // namespace

tv::gui::Component* RongLianHuoGuoPanel::CreateView() {
    return tv::gui::Package::createObjectChecked("Main", "panel_huoguo1");
}

void RongLianHuoGuoPanel::Init() {
    ItemTabsPopupPanel::Init();
    frame = view->require<tv::gui::Component>("frame");
    ggBtn = frame->require<tv::gui::Button>("n48");
    ggBtn->onClick({this, &RongLianHuoGuoPanel::OnGGClick});
    goldT = frame->require<tv::gui::TextField>("n53");
    BindTabs({.btnClose = "n46", .nametf = "n56", .lsSigns = "n57",
              .weaponCom = "n49", .shieldCom = "n50", .ringCom = "n51", .cailiaoCom = "n59"});
}

void RongLianHuoGuoPanel::Show(const std::vector<std::any>& para) {
    ItemTabsPopupPanel::Show(para);
    MsgListenerMgr::AddMsgListener(MsgType::HUOGUO_GOLD, goldListener(this));
    SetInfo();
}

void RongLianHuoGuoPanel::Close() {
    // Drops a rise still waiting for its video. Its dispatch observer may remain registered; it
    // removes itself the next time it runs with no video showing.
    videoRisePending = false;
    MsgListenerMgr::RemoveMsgListener(MsgType::HUOGUO_GOLD, goldListener(this));
    ItemTabsPopupPanel::Close();
}

void RongLianHuoGuoPanel::showGold() {
    const ::Player* player = GameNetwork::Player.get();
    goldT->setText("柴火:" + std::to_string(player ? player->baseInfo.Gold : 0));
}

void RongLianHuoGuoPanel::SetInfo() {
    showGold();
    ShowTabHeader();

    // Released, not pooled: a refilled row never carries an old handler.
    lsSigns->removeChildren();
    for (const TolvaneRongLianHuoGuo* recipe : Smelting::RecipesOfType(dataIndex)) {
        const TolvaneItem* output = nullptr;
        TolvaneItemUtils::getItem(recipe->itemId, output);  // listed recipes have one
        auto* row = lsSigns->getFromPool(ItemUrl)->asComponent();

        auto* buy = row->require<tv::gui::Button>("n30");
        // The button carries the recipe for onClickBuy and the row carries it for showAffordable.
        // Both read it with any_cast, which needs exactly this pointer type.
        buy->setUserData(recipe);
        buy->onClick({this, &RongLianHuoGuoPanel::onClickBuy});
        buy->require<tv::gui::TextField>("n13")->setText(std::to_string(recipe->price));
        row->setUserData(recipe);

        row->require<tv::gui::TextField>("n23")->setText(output->name);
        // Tab 4 shows the item's own description; the other tabs show text built from its effect
        // group.
        row->require<tv::gui::TextField>("n13")->setText(dataIndex == 4 ? output->info
                                                                          : CommonUtil::getEffectInfo(output->effect_group));
        showIcon(row->require<tv::gui::Component>("n32"), output->icon);

        int k = 0;
        for (const Smelting::MeltPair& pair : Smelting::MeltPairs(*recipe)) {
            ++k;
            auto* slot = row->require<tv::gui::Button>("he" + std::to_string(k));
            slot->setVisible(true);
            const TolvaneItem* ingredient = nullptr;
            // An ingredient without a table row still takes up a chip, but gets no id or handler
            // here.
            if (TolvaneItemUtils::getItem(pair.itemId, ingredient)) {
                slot->require<tv::gui::TextField>("n22")->setText(ingredient->name + "+" + pair.countText);
                showIcon(slot->require<tv::gui::Component>("n23"), ingredient->icon);
                slot->setUserData(pair.itemId);
                slot->onClick({this, &RongLianHuoGuoPanel::OnMaterialClick});
            }
        }
        // k is now the number of chips filled, and so also the number of the last one shown.
        fitRowToChips(row, k);
        lsSigns->addChild(row);
    }
    // Comes last because it walks the rows already in the list.
    showAffordable();
}

void RongLianHuoGuoPanel::showAffordable() {
    const ::Player* player = GameNetwork::Player.get();
    if (!player) return;
    for (int i = 0; i < lsSigns->numChildren(); ++i) {
        auto* row = lsSigns->getChildAt(i)->asComponent();
        // any_cast on a pointer gives null instead of throwing when the type differs, so both the
        // cast and the stored recipe are tested.
        const auto* recipe = std::any_cast<const TolvaneRongLianHuoGuo*>(&row->userData());
        if (!recipe || !*recipe) continue;
        const Smelting::Check check = Smelting::CheckRecipe(*player, **recipe);
        for (int k = 1;; ++k) {
            auto* slot = row->getChild("he" + std::to_string(k));
            // SetInfo shows chips from "he1" upward without gaps, so the first hidden or missing
            // one ends the row.
            if (!slot || !slot->visible()) break;
            const auto* itemId = std::any_cast<int32_t>(&slot->userData());
            const Smelting::Need* need = itemId ? check.of(*itemId) : nullptr;
            auto* have = slot->asComponent()->require<tv::gui::TextField>("have");
            have->setVisible(need != nullptr);
            // A chip with no id, or whose id is not among the recipe's needs, hides its count and
            // the scan goes on.
            if (!need) continue;
            // Holding 3 of a needed 5 reads "3/5".
            have->setText(std::to_string(need->held) + "/" + std::to_string(need->needed));
            have->setColor(need->enough() ? kEnough : kShort);
        }
        // Marked, never disabled: a tap still answers with the rule's notice.
        const bool affordable = check.affordable();
        row->require<tv::gui::Button>("n30")->setAlpha(affordable ? 1.f : 0.6f);
        auto* shortLabel = row->require<tv::gui::TextField>("short");
        shortLabel->setVisible(!affordable);
        bool materialsShort = false;
        for (const Smelting::Need& need : check.needs) materialsShort = materialsShort || !need.enough();
        // Says which: the materials (what the chips show in red), else the firewood.
        shortLabel->setText(materialsShort ? "材料不足" : "柴火不足");
    }
}

void RongLianHuoGuoPanel::OnMaterialClick(tv::gui::EventContext& context) {
    const auto* itemId = std::any_cast<int32_t>(&context.sender->userData());
    // The id travels as an int32_t in position 0, where MaterialSourcePanel::Show reads it.
    if (itemId) PopupPanelManager::Open<MaterialSourcePanel>({*itemId});
}

void RongLianHuoGuoPanel::OnGGClick(tv::gui::EventContext&) {
    GGUtils::Send(GGUtils::HuoGuoGG);
}

void RongLianHuoGuoPanel::onClickBuy(tv::gui::EventContext& context) {
    const auto* recipe = std::any_cast<const TolvaneRongLianHuoGuo*>(&context.sender->userData());
    ::Player* player = GameNetwork::Player.get();
    // Without a loaded player the tap is ignored, with no notice.
    if (!recipe || !*recipe || !player) return;
    Smelting::SmeltResult result = Smelting::SmeltOne(*player, **recipe);
    if (result.smelted) tv::engine::sound::play(tv::engine::sound::Effect::Smelt);
    // A notice can come with success or refusal, so it is tested separately from smelted.
    if (!result.notice.empty()) TextPanelMgr::Show(result.notice);
    showGold();
    // The rows stay (the list shows recipes); their owned counts move.
    if (result.smelted) showAffordable();
}

// HUOGUO_GOLD: the advertisement's firewood has arrived.
void RongLianHuoGuoPanel::OnEquip(const std::vector<std::any>&) {
    tv::engine::sound::play(tv::engine::sound::Effect::Firewood);
    // Rebuilds the rows and the total, since the new firewood can change which recipes are
    // affordable.
    SetInfo();
    // The video's pay rises from its button, where the player asked for it,
    // once the video has closed and the hotpot can be seen again.
    videoRisePending = true;
    // Registered before the direct call below, because that call removes the observer when no
    // video is showing. In the other order it would stay registered after the text had already
    // risen.
    tv::gui::addDispatchObserver({this, &RongLianHuoGuoPanel::OnVideoClosed});
    OnVideoClosed();
}

void RongLianHuoGuoPanel::OnVideoClosed() {
    // While the video shows, the observer is kept and this check repeats on a later call.
    if (tv::sdk::adVideoShowing()) return;
    // Removed before the visibility test, so a popup closed in the meantime does not leave its
    // observer behind.
    tv::gui::removeDispatchObserver({this, &RongLianHuoGuoPanel::OnVideoClosed});
    if (!videoRisePending || !IsVisible) return;
    videoRisePending = false;
    // The top middle of the button. The button is a child of frame and the text is added to frame,
    // so no conversion is needed: x 100 and width 80 give 140.
    const tv::gui::Point at{ggBtn->x() + ggBtn->width() / 2, ggBtn->y()};
    // The amount comes from the configuration, not from the message, and nothing is granted here.
    RisingText::rise(frame, "+" + std::to_string(ConfigUtil::gold_shop) + " 柴火", at.x, at.y, RisingText::kFirewood);
}

void RongLianHuoGuoPanel::Dispose() {
    // The observer is bound to this object, which is freed once the current event is over; a call
    // after that would reach a deleted panel.
    tv::gui::removeDispatchObserver({this, &RongLianHuoGuoPanel::OnVideoClosed});
    ItemTabsPopupPanel::Dispose();
}
