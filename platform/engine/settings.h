#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tv::engine {

// How the player likes the game to run (sound, music, the window), kept in the
// preference store's settings table, so erasing the save never touches them.
// Whoever applies a setting (the audio, the window) listens for its name; the
// settings popup only writes.
namespace settings {

inline constexpr std::string_view kSoundEffects = "sound_effects";  // flag
inline constexpr std::string_view kMusic = "music";                 // flag
inline constexpr std::string_view kFullscreen = "fullscreen";       // flag
inline constexpr std::string_view kWindowSize = "window_size";      // "WIDTHxHEIGHT"
inline constexpr std::string_view kWindowPosition = "window_position";  // "X,Y"
// Fights played back on the board (on by default); off shows each fight's end at once.
inline constexpr std::string_view kFightPlayback = "fight_playback";  // flag
// Time away: whether a start pays the idle grant for the time since the last
// save (on by default), the most hours it counts, and the seconds of absence
// each grant takes (the tick's 20 by default).
inline constexpr std::string_view kAwayGrants = "away_grants";                        // flag
inline constexpr std::string_view kAwayCapHours = "away_cap_hours";                   // whole number
inline constexpr std::string_view kAwaySecondsPerGrant = "away_seconds_per_grant";  // whole number

// A flag is stored as "1" or "0"; anything else reads as the fallback.
bool flag(std::string_view name, bool fallback);
void setFlag(std::string_view name, bool value);
std::optional<std::string> text(std::string_view name);
void setText(std::string_view name, std::string_view value);

// Listeners hear the name of every setting written, after it is stored; a
// write of the value already stored is not a change and is not heard.
using Listener = std::function<void(std::string_view name)>;
int addListener(Listener listener);
void removeListener(int id);
void clearListeners();
size_t listenerCount();

}  // namespace settings
}  // namespace tv::engine
