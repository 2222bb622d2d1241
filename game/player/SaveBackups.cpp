/*
 * Saves the player together with a once-a-day copy, and finds, labels and reads the backups kept
 * in the preference store. A backup is a group of entries under one name, and its "/reason" entry
 * marks it as present, both for the daily check and for the list. Kind and time are recovered from
 * the name alone, through one table of prefixes that also supplies the label texts.
 */
#include "game/player/SaveBackups.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <exception>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "game/player/Player.h"
#include "game/player/SaveRecovery.h"
#include "platform/engine/dates.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs_store.h"

namespace {

using Kind = SaveBackups::Kind;

struct KindName {
    std::string_view prefix;
    Kind kind;
    std::string_view text;
};

// Read in both directions: parse goes from prefix to kind, KindText from kind to text. A backup
// whose prefix has no row here is not listed.
constexpr KindName kKinds[] = {
    {SaveBackups::DailyPrefix, Kind::Daily, "每日"},
    {SaveRecovery::DamagedPrefix, Kind::Damaged, "损坏"},
    {SaveRecovery::DroppedPrefix, Kind::Dropped, "未识别内容"},
    {SaveRecovery::LoginPrefix, Kind::Login, "登录前"},
    {SaveBackups::RestorePrefix, Kind::Restore, "恢复前"},
    {SaveBackups::ImportPrefix, Kind::Import, "导入前"},
};

// Reads the leading number and accepts only the end or a dash after it: "1700000000000-2" gives
// 1700000000000, while "12a", an empty text or a number too large gives none.
std::optional<int64_t> digits(std::string_view text) {
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    // "<ms>-2": a second backup taken in the same millisecond.
    if (end != text.data() + text.size() && *end != '-') return std::nullopt;
    return value;
}

std::string shortDate(const std::tm& t) {
    return fmt::format("{}/{}/{}", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

// "yyyymmdd" of a daily backup's name, for the date text "yyyy/M/d"; none
// for a day that does not exist (mktime would quietly make 20260230 March 2nd).
std::optional<std::tm> dailyDate(std::string_view ymd) {
    auto value = digits(ymd);
    if (ymd.size() != 8 || !value) return std::nullopt;
    // For 20261222 this gives year 2026, month 202612 % 100 = 12 and day 22.
    const int year = static_cast<int>(*value / 10000), month = static_cast<int>(*value / 100 % 100),
              day = static_cast<int>(*value % 100);
    if (!tv::engine::isRealDate(year, month, day)) return std::nullopt;
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    // Lets mktime work out whether daylight saving applies on that date; a 0 would claim standard
    // time and could move midnight by an hour.
    t.tm_isdst = -1;
    return t;
}

// Today's daily backup name, or empty when today's date does not read as a
// real day.
std::string dailyName() {
    const std::string today = tv::engine::todayShortDate();
    int year = 0, month = 0, day = 0;
    if (std::sscanf(today.c_str(), "%d/%d/%d", &year, &month, &day) != 3) return {};
    if (year < 0 || year > 9999 || !tv::engine::isRealDate(year, month, day)) return {};
    // The zero padding gives the eight digits dailyDate insists on: 2026/3/5 becomes 20260305. The
    // year limit above keeps it to four digits.
    return fmt::format("{}-{:04}{:02}{:02}", SaveBackups::DailyPrefix, year, month, day);
}

std::optional<SaveBackups::Backup> parse(const std::string& name, const std::string& savedAt) {
    for (const KindName& k : kKinds) {
        // The length test comes first so that the index stays inside the name and at least one
        // character follows the dash.
        if (name.size() <= k.prefix.size() + 1 || !name.starts_with(k.prefix) || name[k.prefix.size()] != '-')
            continue;
        std::string_view rest = std::string_view(name).substr(k.prefix.size() + 1);
        SaveBackups::Backup backup{name, k.kind, 0, "", savedAt};
        if (k.kind == Kind::Daily) {
            auto date = dailyDate(rest);
            if (!date) return std::nullopt;
            // mktime may rewrite the value it is given, so it works on a copy and the label uses
            // the date as parsed.
            std::tm t = *date;
            backup.whenMillis = static_cast<int64_t>(std::mktime(&t)) * 1000;
            backup.date = shortDate(*date);
        } else {
            auto millis = digits(rest);
            if (!millis) return std::nullopt;
            backup.whenMillis = *millis;
            const std::time_t seconds = static_cast<std::time_t>(*millis / 1000);
            std::tm t{};
            localtime_r(&seconds, &t);
            backup.date = fmt::format("{} {:02}:{:02}", shortDate(t), t.tm_hour, t.tm_min);
        }
        return backup;
    }
    return std::nullopt;
}

}  // namespace

void SaveBackups::SaveWithDaily(const ::Player& player) {
    auto& store = tv::engine::prefs();
    // cd is still called so that the skip gets logged, but no batch, backup or flush follows.
    if (DBUtils::WritesHeld()) return DBUtils::cd(player);  // logs that it skips
    const std::string daily = dailyName();
    store.batch([&] {
        // The save has to be written first, because the backup copies the stored texts.
        DBUtils::cd(player);
        // An existing reason means this date already has its backup, so later saves leave the
        // first one alone. The return leaves only the batch; the flush still runs.
        if (daily.empty() || store.backup(daily + "/reason")) return;
        SaveRecovery::CopyStoredSaveAs(daily, "the first save of " + tv::engine::todayShortDate());
    });
    store.flush();
}

std::vector<SaveBackups::Backup> SaveBackups::List() {
    std::vector<Backup> all;
    constexpr std::string_view kReason = "/reason";
    for (const auto& entry : tv::engine::prefs().backups()) {
        // A backup has several entries but one reason, so it is listed once, and a copy without a
        // reason is passed over.
        if (!entry.name.ends_with(kReason)) continue;
        if (auto backup = parse(entry.name.substr(0, entry.name.size() - kReason.size()), entry.savedAt))
            all.push_back(std::move(*backup));
    }
    std::sort(all.begin(), all.end(), [](const Backup& a, const Backup& b) {
        // The fixed-width UTC text sorts in time order as plain text. Backups written in the same
        // second fall back to the time in the name, and then to the name itself, which puts
        // "<ms>-2" ahead of "<ms>".
        if (a.savedAt != b.savedAt) return a.savedAt > b.savedAt;
        return a.whenMillis != b.whenMillis ? a.whenMillis > b.whenMillis : a.name > b.name;
    });
    return all;
}

std::string_view SaveBackups::KindText(Kind kind) {
    for (const KindName& k : kKinds) {
        if (k.kind == kind) return k.text;
    }
    return "其他";
}

std::string SaveBackups::Label(const Backup& backup) {
    return fmt::format("{} {}", backup.date, KindText(backup.kind));
}

DBUtils::SaveTexts SaveBackups::Texts(std::string_view name) {
    DBUtils::SaveTexts texts;
    // Each text sits at the index of its key in PlayerKeys, so the two must keep the same order.
    // An unknown backup name is not an error here; it just yields empty texts.
    for (size_t i = 0; i < std::size(DBUtils::PlayerKeys); ++i)
        texts[i] = tv::engine::prefs().backup(fmt::format("{}/{}", name, DBUtils::PlayerKeys[i]));
    return texts;
}
