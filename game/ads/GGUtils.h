#pragma once

// The bridge between the game's ad points and the advertising controller:
// which ad point asked for a rewarded video, and the preference keys the ad
// and entrance-reward features keep. Send and Receive come with the ad road;
// the main screen reads AppId already.
class GGUtils {
public:
    static constexpr const char* AppId = "2";  // the channel identifier
    static constexpr const char* NAME = "";
    static constexpr const char* HuoGuoGG = "ShopGG";     // the hotpot's ad point
    static constexpr const char* GGKEY = "GGKEY";         // holds the last ad point that asked
    static constexpr const char* SideBarKEY = "SideBar";  // the entrance reward's state
    static constexpr const char* OPT = ",";               // field separator of result texts
    static constexpr char _OPT = ',';
};
