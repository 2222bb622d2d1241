#pragma once

// The beginner's guide texts, by the step (`BaseInfo.guide`) that types them.
// Steps 3, 5, 6 and 8 have no text; step 7 waits with the popup as it is.
class GuideUtils {
public:
    static constexpr const char* guide1 = "欢迎来到Sarvel大陆，您将踏上一段奇妙的修真之旅。";
    static constexpr const char* guide2 = "点击招募，招募您的道友。";
    static constexpr const char* guide4 = "您已获得道友，可一同进行秘境闯关。";
    static constexpr const char* guide9 =
        "符文可进入特殊秘境，渡劫丹可提升境界，修为丹可提升修为，灵活使用宝阁，可加强修行速度。";

    // The step that leaves the popup untouched.
    static constexpr int waitStep = 7;

    // The text of `step`, or nullptr when the step types nothing.
    static const char* TextOf(int step) {
        switch (step) {
            case 1: return guide1;
            case 2: return guide2;
            case 4: return guide4;
            case 9: return guide9;
            default: return nullptr;
        }
    }
};
