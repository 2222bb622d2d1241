/*
 * Moves a player between memory and the preference store, leaving the text format itself to
 * SaveFormat. Saving goes from cd through writeSaved, which builds each key's text and stores it
 * unless writes are held. Loading goes the other way: StoredTexts collects the seven values,
 * ReadTexts fills a fresh player, and only then does init() make that player current. The hold
 * flag and GameNetwork::Player are the shared state, so a caller must set the hold before anything
 * tries to save over a stored save that lacks a backup.
 */
#include "game/player/DBUtils.h"

#include <iterator>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "game/player/Player.h"
#include "game/player/SaveFormat.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/log.h"
#include "platform/engine/number_text.h"
#include "platform/engine/prefs_store.h"

namespace {

using tv::engine::DataError;

::Player& current(std::string_view key) {
    if (!GameNetwork::Player) throw DataError(fmt::format("save {}: there is no current player", key));
    return *GameNetwork::Player;
}

// The seven player keys are written only while writes are not held, whoever
// calls the writer.
std::string writeSaved(const ::Player& player, std::string_view key) {
    std::string text = SaveFormat::Write(player, key);
    if (!DBUtils::WritesHeld()) DBUtils::Save(key, text);
    return text;
}

// The id is copied before the move, which leaves `player` null.
void makeCurrent(std::shared_ptr<::Player> player) {
    GameNetwork::pid = player->Id;
    GameNetwork::Player = std::move(player);
}

bool saveHeld() {
    if (DBUtils::WritesHeld()) {
        tv::engine::logLine("save skipped: the stored save has no backup yet");
    }
    return DBUtils::WritesHeld();
}

}  // namespace
void DBUtils::cd(const ::Player& player) {
    if (saveHeld()) return;
    // One transaction for the seven keys: the Saves inside commit together.
    tv::engine::prefs().batch([&] {
        for (std::string_view key : PlayerKeys)
            writeSaved(player, key);
    });
    tv::engine::prefs().flush();
}

// The hold is tested first, so the skip is logged even without a current player. It is logged
// once, since this returns before the other cd repeats the test.
void DBUtils::cd() {
    if (saveHeld() || !GameNetwork::Player) return;
    cd(*GameNetwork::Player);
}

// An absent key stays an empty optional here, where Get would turn it into "0", so the reader can
// tell a missing key from a stored "0".
DBUtils::SaveTexts DBUtils::StoredTexts() {
    SaveTexts texts;
    for (size_t i = 0; i < std::size(PlayerKeys); ++i)
        texts[i] = tv::engine::prefs().get(PlayerKeys[i]);
    return texts;
}

SaveDrops DBUtils::init(::Player& player) {
    return ReadTexts(player, StoredTexts());
}

// The current player and pid stay untouched, and the error of a damaged save passes straight to
// the caller.
std::shared_ptr<::Player> DBUtils::LoadPlayer() {
    auto player = std::make_shared<::Player>("", 0, "");
    init(*player);
    return player;
}

// The previous player stays current until the new one has been read whole. On failure it is
// dropped too, while GameNetwork::pid keeps its earlier value.
SaveDrops DBUtils::init() {
    try {
        auto player = std::make_shared<::Player>("", 0, "");
        SaveDrops dropped = init(*player);
        makeCurrent(std::move(player));
        return dropped;
    } catch (...) {
        // A damaged save leaves no current player, so the tick has nothing to
        // write over it.
        GameNetwork::Player.reset();
        throw;
    }
}

bool DBUtils::HasSave() {
    for (std::string_view key : PlayerKeys) {
        if (HasKey(key)) return true;
    }
    return false;
}

std::string DBUtils::WriteKey(const ::Player& player, std::string_view key) {
    return writeSaved(player, key);
}

DBUtils::SaveTexts DBUtils::Texts(const ::Player& player) {
    return SaveFormat::Texts(player);
}

SaveDrops DBUtils::ReadTexts(::Player& player, const SaveTexts& texts) {
    return SaveFormat::ReadTexts(player, texts);
}

SaveDrops DBUtils::ReadKey(::Player& player, std::string_view key, const std::string& text) {
    return SaveFormat::Read(player, key, text);
}

// The arguments are handed on by position, and neighbours such as baozhu, gold and rmb share a
// type, so a swapped pair would still compile.
std::string DBUtils::PlayerMemoryAdd(const std::string& Id, int32_t type, const std::string& name,
                                     int64_t baozhu, int64_t gold, int64_t rmb, int32_t freeHeroCount,
                                     int64_t recruitTime, int32_t signId, const std::string& signTime,
                                     int32_t taskId, int32_t guide, int32_t taskStatus, int32_t taskParam,
                                     int64_t baoshi, int32_t heroId, const std::string& rukouTime,
                                     int32_t zhandou, int32_t fangyu, int32_t hp) {
    return SaveFormat::PlayerRecord(Id, type, name, baozhu, gold, rmb, freeHeroCount, recruitTime, signId,
                                    signTime, taskId, guide, taskStatus, taskParam, baoshi, heroId, rukouTime,
                                    zhandou, fangyu, hp);
}

std::string DBUtils::writeCurrent(std::string_view key) {
    return WriteKey(current(key), key);
}

// "0" is what Get gives for an absent key. It returns before current() is called, so it changes
// nothing and needs no player.
void DBUtils::readCurrent(std::string_view key, const std::string& text) {
    if (text == "0") return;
    for (const SaveDrop& drop : ReadKey(current(key), key, text))
        tv::engine::logLine(Describe(drop));
}

// Call this before the other Init... readers: they fill the current player, and this one replaces
// it with a new player on which only the playerMemory text has been read. A bad text throws before
// makeCurrent, so the earlier player then stays current, unlike in init().
void DBUtils::InitplayerMemory(const std::string& text) {
    auto player = std::make_shared<::Player>("", 0, "");
    for (const SaveDrop& drop : ReadKey(*player, playerMemory, text))
        tv::engine::logLine(Describe(drop));
    makeCurrent(std::move(player));
}

std::string DBUtils::Get(std::string_view key) {
    return tv::engine::prefs().get(key).value_or("0");
}

// This does not look at the hold itself; writeSaved and cd do. Saving a player key directly would
// therefore overwrite it even while writes are held.
void DBUtils::Save(std::string_view key, std::string_view value) {
    tv::engine::prefs().set(key, value);
    tv::engine::prefs().flush();
}

bool DBUtils::HasKey(std::string_view key) {
    return tv::engine::prefs().hasKey(key);
}

void DBUtils::DeleteKey(std::string_view key) {
    tv::engine::prefs().deleteKey(key);
}

void DBUtils::DeleteaLL() {
    auto& store = tv::engine::prefs();
    if (!writesHeld_) {
        store.deleteAll();
        return;
    }
    // A stored save without a backup is the only copy there is: the wipe
    // leaves the seven player keys as they are.
    store.batch([&] {
        // Only stored keys are collected, so an absent one stays absent: with three of the seven
        // stored, three come back. Copying, wiping and restoring share one batch, because a stop
        // between the wipe and the restore would otherwise lose the save.
        std::vector<std::pair<std::string_view, std::string>> kept;
        for (std::string_view key : PlayerKeys) {
            if (auto value = store.get(key)) kept.emplace_back(key, std::move(*value));
        }
        store.deleteAll();
        for (const auto& [key, value] : kept)
            store.set(key, value);
    });
    tv::engine::logLine("store wiped except the player keys, whose stored save has no backup yet");
}
