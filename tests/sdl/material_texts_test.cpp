// A material's story in the bag is read in its row's text box, which shows
// four lines (the row's next card starts below them): a longer story would be
// cut mid-line. Laid out as the renderer lays it out, with the shipped font,
// at the design's own size.
#include <string>

#include <gtest/gtest.h>

#include "game/data/TolvaneTables.h"
#include "platform/engine/resources.h"
#include "platform/gui/component.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "platform/sdl/font_cache.h"
#include "platform/sdl/text_raster.h"

namespace {

TEST(MaterialTexts, EveryMaterialsStoryFitsItsBagRow) {
    tv::gui::Root::reset();
    tv::gui::Package::removeAllPackages();
    tv::engine::setResourceRoot(std::string(TV_SOURCE_DIR) + "/resources");
    tv::gui::Package::setUiRoot(std::string(TV_SOURCE_DIR) + "/resources/ui");
    LoadStaticTables();
    tv::gui::Package& pkg = tv::gui::Package::addPackage("Main");
    tv::gui::Component* row = pkg.create("item_pack");
    ASSERT_NE(row, nullptr);
    const auto* story = row->require<tv::gui::TextField>("n13");
    tv::sdl::TextStyle style;
    style.font = story->fontName();
    style.pixelSize = static_cast<int>(story->style().fontSize);
    style.wrapWidth = static_cast<int>(story->width());
    style.lineGap = static_cast<int>(story->style().lineSpacing);
    tv::sdl::FontCache fonts;
    const int fourLines = tv::sdl::measureText({{"一\n一\n一\n一", {}}}, style, fonts).y;
    int materials = 0;
    for (const auto& [id, item] : TolvaneItemUtils::Dict) {
        if (item->type != 4) continue;
        ++materials;
        const SDL_Point size = tv::sdl::measureText({{item->info, {}}}, style, fonts);
        EXPECT_LE(size.y, fourLines) << item->name << ": " << item->info;
    }
    EXPECT_GT(materials, 0);
    delete row;
    ClearStaticTables();
    tv::gui::Package::removeAllPackages();
    tv::gui::Root::reset();
}

}  // namespace
