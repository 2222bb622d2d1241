#pragma once
#include <string>
#include <utility>

// The bridge between the game's ad points and the advertising controller:
// which ad point asked for a rewarded video, and the preference keys the ad
// and entrance-reward features keep. Send and Receive come with the ad road;
// the main screen reads AppId already.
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
};
