// The editor's three menus in an editor of the default size: hit rules, folding and focus,
// Alt reset, the preset load, colours and letter spacing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/downverticalpresetmenu.h"
#include "editor/fixedhorizontalmenu.h"
#include "editor/horizontalfloatmenu.h"
#include "engine/factorypresets.h"
#include "widgettree.h"

namespace
{

using namespace editortest;
using namespace vellox;

const char* const kTextures[] = {"RAW_X0", "BURN_x2", "WARM_x4", "AIR_x8"};
const char* const kModes[] = {"CLEAN", "DIRTY"};

constexpr Box kPresetBox{{16, 20}, {106, 540}};
constexpr Box kTextureBox{{357, 595}, {657, 625}};
constexpr Box kModeBox{{780, 420}, {900, 455}};
constexpr Box kKnobBox{{400, 100}, {500, 200}};
constexpr int32_t kRow = 28;     // 520 / 18 cells
constexpr int32_t kTexture = 75; // 300 / 4
constexpr int32_t kMode = 60;    // 120 / 2

class Menus : public ::testing::Test
{
protected:
    Menus()
    {
        knob = tree.add(mallocNew<ClickTaker>(&tree.ctx), kKnobBox);
        modes = tree.add(mallocNew<UIFixedHorizontalmenu>(&tree.ctx, tree.font, integer(paramLPMode), kModes),
                         kModeBox);
        textures = tree.add(mallocNew<UIhorizontalfloatmenu>(&tree.ctx, tree.font, integer(paramTextureLevels),
                                                             kTextures),
                            kTextureBox);
        presets = tree.add(mallocNew<UIDownVerticalpresetmenu>(&tree.ctx, tree.font, integer(paramPresets),
                                                               kFactoryPresetNames, tree.client),
                           kPresetBox);
        presets->textSize(20.0f);
        presets->letterSpacing(2.0f);
        textures->textSize(24.0f);
        modes->textSize(24.0f);
        modes->letterSpacing(1.0f);
    }

    IntegerParameter* integer(int index) { return parameterCast<IntegerParameter>(tree.client->param(index)); }
    int value(int index) { return integer(index)->value(); }
    // Clicks in the middle of preset row r, texture cell c, mode cell c.
    bool clickPresetRow(int r, bool alt = false) { return tree.click(60, kPresetBox.min.y + r * kRow + kRow / 2, alt); }
    bool clickTexture(int c, bool alt = false)
    {
        return tree.click(kTextureBox.min.x + c * kTexture + kTexture / 2, 610, alt);
    }
    bool clickMode(int c, bool alt = false) { return tree.click(kModeBox.min.x + c * kMode + kMode / 2, 437, alt); }

    WidgetTree tree;
    ClickTaker* knob;
    UIFixedHorizontalmenu* modes;
    UIhorizontalfloatmenu* textures;
    UIDownVerticalpresetmenu* presets;
};

TEST_F(Menus, FoldedPresetMenuTakesOnlyItsFirstRow)
{
    // 30 pixels below the top is the second row: not handled, nothing changes.
    EXPECT_FALSE(tree.click(60, kPresetBox.min.y + 30));
    EXPECT_FALSE(presets->isOpen());
    // 10 pixels below the top unfolds it; the parameter stays.
    EXPECT_TRUE(tree.click(60, kPresetBox.min.y + 10));
    EXPECT_TRUE(presets->isOpen());
    EXPECT_EQ(tree.ctx.focused(), presets);
    EXPECT_EQ(value(paramPresets), 0);
    EXPECT_TRUE(tree.host.calls.empty());
    // Unfolded, the second row answers.
    EXPECT_TRUE(presets->contains(40, 30));
    EXPECT_FALSE(presets->contains(40, 18 * kRow)); // the 16 spare pixels below the last row
}

TEST_F(Menus, ChoosingAPresetSetsEveryParameterAsOneEditEach)
{
    ASSERT_TRUE(clickPresetRow(0));
    ASSERT_TRUE(clickPresetRow(findFactoryPreset("GUITAR")));
    EXPECT_FALSE(presets->isOpen());
    EXPECT_EQ(value(paramPresets), 3);
    EXPECT_EQ(tree.plain(paramMidFreq), 4000.0);
    EXPECT_EQ(tree.plain(paramLPCutoff), 3700.0);

    // 23 edits, "Presets" first and then parameters 1 to 22 in order, each one closed before
    // the next begins.
    ASSERT_EQ(tree.host.calls.size(), size_t(3 * kNumParams));
    for (int i = 0; i < kNumParams; ++i)
    {
        const RecordingHost::Call* c = &tree.host.calls[size_t(3 * i)];
        EXPECT_EQ(std::string() + c[0].what + c[1].what + c[2].what, "bae") << i;
        EXPECT_EQ(c[0].index, i);
        EXPECT_EQ(c[1].index, i);
        EXPECT_EQ(c[2].index, i);
        EXPECT_EQ(c[1].value, float(tree.client->param(i)->getNormalized())) << tree.client->param(i)->name();
        EXPECT_FALSE(tree.client->param(i)->isEditing());
    }
}

// The pairs of factory presets that differ in one setting, "INIT" after another preset, and
// "Presets" set by the host, which loads nothing.
TEST_F(Menus, PresetPairsThroughTheMenu)
{
    auto choose = [&](const char* name) {
        ASSERT_TRUE(clickPresetRow(0));
        ASSERT_TRUE(clickPresetRow(findFactoryPreset(name)));
        ASSERT_EQ(value(paramPresets), findFactoryPreset(name));
    };
    struct Pair
    {
        const char* from;
        const char* to;
        int onlyChanged;
    };
    for (const Pair& p : {Pair{"HIHAT", "LOFIHIHAT", paramLPMode}, Pair{"VUDIRAZI", "BUZZ", paramFilterOn}})
    {
        choose(p.from);
        const std::vector<double> before = tree.allPlain();
        choose(p.to);
        const std::vector<double> after = tree.allPlain();
        for (int i = 1; i < kNumParams; ++i)
            EXPECT_EQ(before[size_t(i)] != after[size_t(i)], i == p.onlyChanged)
                << p.from << " to " << p.to << ": " << tree.client->param(i)->name();
    }
    EXPECT_EQ(tree.plain(paramLPMode), 1.0);   // "DIRTY"
    EXPECT_EQ(tree.plain(paramFilterOn), 1.0); // "BUZZ" has the filter on

    choose("INIT");
    for (int i = 0; i < kNumParams; ++i)
        EXPECT_EQ(tree.client->param(i)->getNormalized(), tree.client->param(i)->getNormalizedDefault())
            << tree.client->param(i)->name();

    const std::vector<double> before = tree.allPlain();
    tree.client->param(paramPresets)->setFromHost(5.0 / 17.0); // "BASS"
    const std::vector<double> after = tree.allPlain();
    EXPECT_EQ(after[paramPresets], 5.0);
    for (int i = 1; i < kNumParams; ++i)
        EXPECT_EQ(before[size_t(i)], after[size_t(i)]) << tree.client->param(i)->name();
}

TEST_F(Menus, AltResetsOnlyTheMenusParameter)
{
    applyFactoryPreset(*tree.client, findFactoryPreset("GUITAR"));
    tree.host.calls.clear();
    const std::vector<double> before = tree.allPlain();

    // Folded: Alt on the first row resets "Presets" to "INIT" and loads nothing.
    EXPECT_TRUE(clickPresetRow(0, true));
    EXPECT_FALSE(presets->isOpen());
    std::vector<double> after = tree.allPlain();
    EXPECT_EQ(after[paramPresets], 0.0);
    for (int i = 1; i < kNumParams; ++i)
        EXPECT_EQ(before[size_t(i)], after[size_t(i)]) << tree.client->param(i)->name();
    ASSERT_EQ(tree.host.calls.size(), size_t(3));
    EXPECT_EQ(tree.host.calls[0].what, 'b');
    EXPECT_EQ(tree.host.calls[1].index, int(paramPresets));

    // Folded: Alt below the first row is not the menu's.
    EXPECT_FALSE(clickPresetRow(4, true));

    // Unfolded: Alt on any row resets too, and folds.
    integer(paramPresets)->setFromGUI(7);
    ASSERT_TRUE(clickPresetRow(0));
    EXPECT_TRUE(clickPresetRow(12, true));
    EXPECT_EQ(value(paramPresets), 0);
    EXPECT_FALSE(presets->isOpen());
    EXPECT_EQ(tree.plain(paramLPCutoff), 3700.0); // still GUITAR's

    // The texture menu resets to "WARM_x4", the filter mode menu to "DIRTY" and stays open.
    integer(paramTextureLevels)->setFromGUI(0);
    EXPECT_TRUE(clickTexture(0, true));
    EXPECT_EQ(value(paramTextureLevels), 2);
    EXPECT_FALSE(textures->isOpen());
    integer(paramLPMode)->setFromGUI(0);
    EXPECT_TRUE(clickMode(0, true));
    EXPECT_EQ(value(paramLPMode), 1);
    EXPECT_TRUE(modes->isOpen());
}

TEST_F(Menus, TextureMenuChoosesAndFolds)
{
    integer(paramTextureLevels)->setFromGUI(0);
    tree.host.calls.clear();
    EXPECT_FALSE(clickTexture(2)); // folded: only the first cell
    EXPECT_EQ(value(paramTextureLevels), 0);
    ASSERT_TRUE(clickTexture(0));
    ASSERT_TRUE(textures->isOpen());
    EXPECT_TRUE(clickTexture(2));
    EXPECT_EQ(value(paramTextureLevels), 2); // "WARM_x4"
    EXPECT_FALSE(textures->isOpen());
    // One edit, the menu's own parameter only.
    ASSERT_EQ(tree.host.calls.size(), size_t(3));
    EXPECT_EQ(tree.host.calls[1].index, int(paramTextureLevels));
}

TEST_F(Menus, ClicksElsewhereFoldWithoutAChange)
{
    struct Case
    {
        const char* what;
        int32_t x, y;
        bool handled;
    };
    const Case elsewhere[] = {
        {"a knob", 450, 150, true},
        {"the background", 700, 50, false},
        {"the folded preset menu's second row", 60, 60, false},
    };
    for (const Case& c : elsewhere)
    {
        for (UIEnumMenu* menu : {static_cast<UIEnumMenu*>(textures), static_cast<UIEnumMenu*>(presets)})
        {
            if (menu == presets && c.y == 60)
                continue; // the preset menu itself is unfolded over that point
            SCOPED_TRACE(c.what);
            const std::vector<double> before = tree.allPlain();
            ASSERT_TRUE(menu == textures ? clickTexture(0) : clickPresetRow(0));
            ASSERT_TRUE(menu->isOpen());
            EXPECT_EQ(tree.click(c.x, c.y), c.handled);
            EXPECT_FALSE(menu->isOpen());
            EXPECT_EQ(tree.allPlain(), before);
        }
    }

    // A click past the last cell of an unfolded menu folds it: the 16 spare pixels below the
    // preset rows are not the menu's, so the click reaches the background and drops the focus.
    ASSERT_TRUE(clickPresetRow(0));
    EXPECT_FALSE(tree.click(60, kPresetBox.min.y + 18 * kRow + 5));
    EXPECT_FALSE(presets->isOpen());
    // And given to the menu directly, it folds the menu there.
    ASSERT_TRUE(clickPresetRow(0));
    EXPECT_EQ(presets->onMouseClick(40, 18 * kRow + 5, MouseButton::left, false, MouseState{}), clickStartDrag);
    EXPECT_FALSE(presets->isOpen());
    EXPECT_EQ(value(paramPresets), 0);
    EXPECT_TRUE(tree.host.calls.empty());

    // The filter mode menu never folds.
    EXPECT_TRUE(clickMode(0));
    EXPECT_EQ(value(paramLPMode), 0);
    EXPECT_TRUE(tree.click(450, 150));
    EXPECT_TRUE(modes->isOpen());
    EXPECT_FALSE(tree.click(700, 50));
    EXPECT_TRUE(modes->isOpen());
}

// Pixel of a cell away from its text: its corner.
RGBA cellCorner(OwnedImage<RGBA>& picture, Box box, int cell, int length)
{
    return picture.at(box.min.x + cell * length + 1, box.min.y + 1);
}

TEST_F(Menus, FilterModeMenuColours)
{
    const RGBA background{40, 80, 120, 255};
    const RGBA grey = UIFixedHorizontalmenu::kStyle.cellColors[0];
    const RGBA red = UIFixedHorizontalmenu::kStyle.cellColors[1];
    const RGBA white = UIFixedHorizontalmenu::kStyle.cellColors[2];
    auto over = [&](RGBA c) { return blendPixel(RGBA{c.r, c.g, c.b, c.a}, background, c.a); };

    // "DIRTY" is current: white ground; "CLEAN" grey. Both texts are drawn.
    OwnedImage<RGBA>& picture = tree.draw(modes, background);
    EXPECT_EQ(cellCorner(picture, kModeBox, 0, kMode), over(grey));
    EXPECT_EQ(cellCorner(picture, kModeBox, 1, kMode), over(white));
    for (int cell = 0; cell < 2; ++cell)
    {
        int dark = 0;
        for (int32_t y = kModeBox.min.y; y < kModeBox.max.y; ++y)
            for (int32_t x = kModeBox.min.x + cell * kMode; x < kModeBox.min.x + (cell + 1) * kMode; ++x)
                dark += picture.at(x, y).r < 60;
        EXPECT_GT(dark, 30) << "text of cell " << cell;
    }

    // The mouse over "CLEAN": red; over "DIRTY": red too (the hover wins over the current).
    tree.move(kModeBox.min.x + 10, 437);
    EXPECT_EQ(tree.ctx.mouseOver(), modes);
    tree.draw(modes, background);
    EXPECT_EQ(cellCorner(picture, kModeBox, 0, kMode), over(red));
    EXPECT_EQ(cellCorner(picture, kModeBox, 1, kMode), over(white));
    tree.move(kModeBox.min.x + 70, 437);
    tree.draw(modes, background);
    EXPECT_EQ(cellCorner(picture, kModeBox, 0, kMode), over(grey));
    EXPECT_EQ(cellCorner(picture, kModeBox, 1, kMode), over(red));

    // Mouse gone: no cell is red. Choosing "CLEAN" moves the white ground.
    tree.move(700, 50);
    ASSERT_TRUE(clickMode(0));
    tree.move(700, 50);
    tree.draw(modes, background);
    EXPECT_EQ(cellCorner(picture, kModeBox, 0, kMode), over(white));
    EXPECT_EQ(cellCorner(picture, kModeBox, 1, kMode), over(grey));
}

TEST_F(Menus, FoldedMenusDrawOnlyTheirFirstCell)
{
    const RGBA background{40, 80, 120, 255};
    OwnedImage<RGBA>& picture = tree.draw(presets, background);
    const RGBA normal = UIDownVerticalpresetmenu::kStyle.cellColors[0];
    EXPECT_EQ(picture.at(kPresetBox.min.x + 1, kPresetBox.min.y + 1), blendPixel(normal, background, normal.a));
    EXPECT_EQ(picture.at(kPresetBox.min.x + 1, kPresetBox.min.y + kRow + 1), background);
    // Hovered while folded: the first cell takes the current colour.
    tree.move(60, kPresetBox.min.y + 5);
    tree.draw(presets, background);
    const RGBA current = UIDownVerticalpresetmenu::kStyle.cellColors[2];
    EXPECT_EQ(picture.at(kPresetBox.min.x + 1, kPresetBox.min.y + 1), blendPixel(current, background, current.a));
    // Unfolded: every row, none past the last.
    ASSERT_TRUE(clickPresetRow(0));
    tree.move(700, 50);
    tree.draw(presets, background);
    EXPECT_NE(picture.at(kPresetBox.min.x + 1, kPresetBox.min.y + 17 * kRow + 1), background);
    EXPECT_EQ(picture.at(kPresetBox.min.x + 1, kPresetBox.min.y + 18 * kRow + 1), background);
}

TEST_F(Menus, TextureTextHasNoLetterSpacing)
{
    auto textureCells = [&](float spacing) {
        textures->letterSpacing(spacing);
        textures->setDirtyWhole();
        OwnedImage<RGBA>& picture = tree.draw(textures);
        std::vector<uint32_t> pixels;
        for (int32_t y = kTextureBox.min.y; y < kTextureBox.max.y; ++y)
            for (int32_t x = kTextureBox.min.x; x < kTextureBox.max.x; ++x)
            {
                const RGBA p = picture.at(x, y);
                pixels.push_back(uint32_t(p.r) | uint32_t(p.g) << 8 | uint32_t(p.b) << 16);
            }
        return pixels;
    };
    ASSERT_TRUE(clickTexture(0)); // every text shows
    // Letter spacing of each scale (2 x s at most 3) and an exaggerated one.
    const std::vector<uint32_t> none = textureCells(0.0f);
    for (float spacing : {1.3f, 2.0f, 3.0f, 25.0f})
        EXPECT_EQ(textureCells(spacing), none) << spacing;

    // The preset menu does space its letters.
    auto presetRow = [&](float spacing) {
        presets->letterSpacing(spacing);
        presets->setDirtyWhole();
        OwnedImage<RGBA>& picture = tree.draw(presets);
        std::vector<uint32_t> pixels;
        for (int32_t x = kPresetBox.min.x; x < kPresetBox.max.x; ++x)
            for (int32_t y = kPresetBox.min.y; y < kPresetBox.min.y + kRow; ++y)
                pixels.push_back(picture.at(x, y).r);
        return pixels;
    };
    EXPECT_NE(presetRow(0.0f), presetRow(2.0f));
}

// A menu whose strip is shorter than its number of cells has cells of no length: it takes no
// click and draws nothing, and nothing divides by zero.
TEST_F(Menus, StripTooShortForItsCells)
{
    presets->setPosition(Box{{16, 20}, {106, 30}}); // 10 pixels for 18 rows
    EXPECT_EQ(presets->cellLength(), 0);
    EXPECT_FALSE(tree.click(60, 21));
    EXPECT_FALSE(presets->contains(40, 0));
    EXPECT_EQ(presets->onMouseClick(40, 5, MouseButton::left, false, MouseState{}), clickUnhandled);
    const RGBA background{40, 80, 120, 255};
    OwnedImage<RGBA>& picture = tree.draw(presets, background);
    EXPECT_EQ(picture.at(20, 25), background);
}

} // namespace
