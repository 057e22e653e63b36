/*
 * Tests check the editor's constant layout and picture tables against the client's parameters and
 * against each other. They cover the order of elements by id, one control of the right parameter
 * class per parameter, and boxes that stay inside the layout with pictures sized to their
 * controls. They also cover picture lookup by name and id, box scaling, the resize grip's corner
 * box and the folded area of menus. Only the parameter test builds a client, to read parameter
 * counts and classes.
 */
#include "editor/layout.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/main.h"
#include "plugkit/client/boolparameter.h"
#include "plugkit/client/floatparameter.h"
#include "plugkit/client/integerparameter.h"

using namespace vellox;
using plugkit::Box;

namespace
{

// Kinds that edit a parameter; labels, bargraphs and the resizer are left out, so only these count
// toward the one-control-per-parameter rule below.
bool isControl(ElementKind k)
{
    return k == ElementKind::filmstripKnob || k == ElementKind::imageSwitch ||
           k == ElementKind::fixedHorizontalMenu || k == ElementKind::horizontalFloatMenu ||
           k == ElementKind::downVerticalPresetMenu;
}

} // namespace

TEST(EditorLayout, ElementsAreListedInCreationOrder)
{
    // Each element's id equals its index in kLayout, so the table can be read by id without a
    // search.
    for (size_t i = 0; i < kElementCount; ++i) EXPECT_EQ(size_t(kLayout[i].id), i) << "element " << i;
    EXPECT_EQ(kLayout[kElementCount - 1].id, ElementId::presetMenu); // drawn last, above the meters
}

// Every parameter is edited by exactly one control of the kind its class needs, and every
// label shows a parameter that a knob edits: a mistyped parameter number shows up here.
TEST(EditorLayout, ControlsBindEveryParameterOnceWithTheRightKind)
{
    VelloxClient client;
    std::multiset<int> controlled;
    std::set<int> knobParameters;
    for (const LayoutElement& e : kLayout)
    {
        SCOPED_TRACE("element " + std::to_string(size_t(e.id)));
        // Elements that edit nothing must carry kNoParameter, and are skipped before the index
        // checks.
        if (e.kind == ElementKind::bargraph || e.kind == ElementKind::windowResizer)
        {
            EXPECT_EQ(e.parameter, kNoParameter);
            continue;
        }
        // ASSERT ends the whole test here, so client.param is never reached with an index outside
        // 0..numParams-1.
        ASSERT_GE(e.parameter, 0);
        ASSERT_LT(e.parameter, client.numParams());
        plugkit::Parameter* p = client.param(e.parameter);
        switch (e.kind)
        {
        case ElementKind::filmstripKnob:
            EXPECT_NE(plugkit::parameterCast<plugkit::FloatParameter>(p), nullptr) << p->name();
            knobParameters.insert(e.parameter);
            break;
        case ElementKind::imageSwitch:
            EXPECT_NE(plugkit::parameterCast<plugkit::BoolParameter>(p), nullptr) << p->name();
            break;
        case ElementKind::fixedHorizontalMenu:
        case ElementKind::horizontalFloatMenu:
        case ElementKind::downVerticalPresetMenu:
            EXPECT_NE(plugkit::parameterCast<plugkit::IntegerParameter>(p), nullptr) << p->name();
            break;
        // Labels land here: no class check, and isControl keeps them out of the count.
        default: break;
        }
        if (isControl(e.kind)) controlled.insert(e.parameter);
    }
    // A multiset so that a parameter bound by two controls counts 2 and fails, just as an unbound
    // one counts 0.
    for (int i = 0; i < client.numParams(); ++i) EXPECT_EQ(controlled.count(i), 1u) << "parameter " << i;
    for (const LayoutElement& e : kLayout)
    {
        if (e.kind == ElementKind::paramLabel)
        {
            // Checked in a second pass because knobParameters is only complete once every element
            // has been seen.
            EXPECT_EQ(knobParameters.count(e.parameter), 1u) << "label " << size_t(e.id);
        }
    }
}

// At scale 1 every picture is shown at its own size: knobs and switches are exactly as large
// as their frames.
TEST(EditorLayout, PicturesFitTheirElementsAtScaleOne)
{
    for (const LayoutElement& e : kLayout)
    {
        SCOPED_TRACE("element " + std::to_string(size_t(e.id)));
        // The layout's full area at scale 1; no element may reach past it.
        EXPECT_TRUE(Box({{0, 0}, {kLayoutWidth, kLayoutHeight}}).contains(e.box));
        if (e.kind == ElementKind::filmstripKnob)
        {
            const PictureInfo& info = pictureInfo(e.picture);
            EXPECT_EQ(info.frames, kFilmstripFrames);
            EXPECT_EQ(e.box.width(), info.frameWidth);
            EXPECT_EQ(e.box.height(), info.frameHeight);
        }
        if (e.kind == ElementKind::imageSwitch)
        {
            // The on picture sits in picture and the off one in offPicture; both must match the
            // box exactly.
            EXPECT_EQ(e.picture, PictureId::switchOn);
            for (const PictureId id : {e.picture, e.offPicture})
            {
                EXPECT_EQ(e.box.width(), pictureInfo(id).frameWidth);
                EXPECT_EQ(e.box.height(), pictureInfo(id).frameHeight);
            }
        }
    }
}

TEST(EditorLayout, PictureNamesAreFound)
{
    for (const PictureInfo& info : kPictures)
    {
        if (info.id == PictureId::none) continue;
        // Lookup by name and by id must give the very same table entry, compared by address.
        EXPECT_EQ(findPictureSpec(info.name), &info);
        EXPECT_EQ(&pictureInfo(info.id), &info);
    }
    EXPECT_EQ(findPictureSpec(""), nullptr);
    EXPECT_EQ(findPictureSpec("knob-red-ring"), nullptr);
}

TEST(EditorLayout, BoxesScaleByRoundingHalvesAwayFromZero)
{
    struct Case
    {
        ElementId id;
        float scale;
        Box expected;
    };
    const Case cases[] = {
        {ElementId::inputGainKnob, 0.65f, {{692, 65}, {744, 117}}}, // 1065 x 0.65 = 692.25
        {ElementId::mixKnob, 1.5f, {{1523, 375}, {1709, 561}}},     // 1015 x 1.5 = 1522.5
        {ElementId::mixKnob, 1.0f, {{1015, 250}, {1139, 374}}},
        {ElementId::presetMenu, 0.85f, {{14, 17}, {90, 459}}},      // 20 x 0.85 = 17
        {ElementId::textureMenu, 1.25f, {{446, 744}, {821, 781}}},  // 625 x 1.25 = 781.25
    };
    // Round half away from zero, not half to even: 1522.5 gives 1523, where half to even would
    // give 1522.
    for (const Case& c : cases)
        EXPECT_EQ(scaleLayoutBox(layoutElement(c.id).box, c.scale), c.expected)
            << "element " << size_t(c.id) << " at " << c.scale;
}

TEST(EditorLayout, GripKeepsItsSizeInTheCorner)
{
    // The grip is a 30-pixel square ending at the given corner: 780 - 30 = 750 and 411 - 30 = 381.
    EXPECT_EQ(gripBox(780, 411), (Box{{750, 381}, {780, 411}}));
    EXPECT_EQ(gripBox(1800, 948), (Box{{1770, 918}, {1800, 948}}));
    EXPECT_EQ(layoutElement(ElementId::resizeGrip).box, gripBox(kLayoutWidth, kLayoutHeight));
}

TEST(EditorLayout, FoldedMenusCoverOnlyTheirFirstCell)
{
    EXPECT_EQ(foldedBox(layoutElement(ElementId::presetMenu)), (Box{{16, 20}, {106, 48}}));   // 18 rows of 28
    EXPECT_EQ(foldedBox(layoutElement(ElementId::textureMenu)), (Box{{357, 595}, {432, 625}})); // 4 cells of 75
    // The filter mode menu never folds, so its folded box is its whole box; a knob, not being a
    // menu, also keeps its box.
    EXPECT_EQ(foldedBox(layoutElement(ElementId::filterModeMenu)), layoutElement(ElementId::filterModeMenu).box);
    EXPECT_EQ(foldedBox(layoutElement(ElementId::mixKnob)), layoutElement(ElementId::mixKnob).box);
}
