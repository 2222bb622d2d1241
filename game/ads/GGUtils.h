#pragma once
#include <string>
#include <utility>

// The bridge between the game's ad points and the advertising controller:
// which ad point asked for a rewarded video, and the preference keys the ad
// and entrance-reward features keep. Send is the asking side, Receive the
// result side (the rule is AdReward, over a given player). The main screen
// reads AppId.
class GGUtils {
public:
    // The channel identifier: which host the game was shipped to. Only some
    // channels have a side bar (the main screen asks), so it is a setting
    // (`--channel`), "2" unless set.
    static constexpr const char* DefaultAppId = "2";
    static const std::string& AppId() { return appIdSetting(); }
    static void SetAppId(std::string id) { appIdSetting() = std::move(id); }
    static std::string& appIdSetting() {
        static std::string id = DefaultAppId;
        return id;
    }
    static constexpr const char* NAME = "";
    static constexpr const char* HuoGuoGG = "ShopGG";     // the hotpot's ad point
    static constexpr const char* GGKEY = "GGKEY";         // holds the last ad point that asked
    static constexpr const char* SideBarKEY = "SideBar";  // the entrance reward's state
    static constexpr const char* OPT = ",";               // field separator of result texts
    static constexpr char _OPT = ',';

    // An ad point asks for a rewarded video: logs the key, stores it under
    // GGKEY (unprefixed, flushed at once) so the result needs no reference to
    // whoever asked, and fires VIDEOGG for the advertising controller. With no
    // controller listening yet the key is stored and nothing else happens.
    static void Send(const std::string& key);

    // A result text "code,adPoint" for the current player: 1000 firewood and
    // HUOGUO_GOLD for the hotpot's ad point unless the code is "2" (AdReward).
    // Main thread only. Without a current player it is logged and dropped.
    static void Receive(const std::string& data);
    // A rewarded video was watched to the end: pays the ad point stored under
    // GGKEY, if any (AdReward::VideoCompleted). Main thread only.
    static void VideoCompleted();
};
