/*
 * Builds and runs the effect's editor. The constructor hands the embedded background file to the
 * base class, loads the font, decodes the other embedded pictures into the shared set, then
 * creates one widget per layout entry in table order and stores it in elements_ under its
 * ElementId. The typed getters cast an element back only after checking its layout kind. reflow
 * rescales boxes and text sizes from the current width, the meter feeds forward audio-thread
 * values to the two bargraphs, and the destructor tears down in reverse dependency order.
 */
#include "editor/gui.h"

#include "editor/adv_paramlabel.h"
#include "editor/assets.h"
#include "editor/bargraph.h"
#include "editor/downverticalpresetmenu.h"
#include "editor/fixedhorizontalmenu.h"
#include "editor/horizontalfloatmenu.h"
#include "engine/main.h"
#include "plugkit/client/boolparameter.h"
#include "plugkit/client/floatparameter.h"
#include "plugkit/client/integerparameter.h"
#include "plugkit/core/fatal.h"
#include "plugkit/core/memory.h"
#include "plugkit/flatwidgets/flatknob.h"
#include "plugkit/flatwidgets/flatswitch.h"
#include "plugkit/flatwidgets/windowresizer.h"
#include "plugkit/gui/sizeconstraints.h"

namespace vellox
{

using namespace plugkit;

namespace
{

// Every asset lookup goes through here, so a missing file stops the program and callers can keep
// the returned reference without checking it.
const EmbeddedAsset& embedded(const char* name)
{
    const EmbeddedAsset* asset = findEmbeddedAsset(name);
    if (asset == nullptr)
        fatalError("gui.cpp: an embedded file of the editor is missing");
    return *asset;
}

SizeConstraints editorSizes()
{
    // The scale count comes from the array's size, six with the current table, so adding a scale
    // needs no change here.
    return SizeConstraints::discreteScales(kLayoutWidth, kLayoutHeight, kLayoutScales,
                                           int32_t(sizeof kLayoutScales / sizeof kLayoutScales[0]));
}

const EmbeddedAsset& backgroundFile()
{
    // Looked up by name on every call; the constructor calls it twice, once for the data and once
    // for the size.
    return embedded(pictureInfo(PictureId::background).name);
}

// The parameter a layout entry binds, in the class its widget needs. The parameter table
// guarantees the kinds; anything else is a programming error.
template <class T>
T* boundParameter(VelloxClient& client, const LayoutElement& e)
{
    // A null result means the entry's parameter is not a T, which is treated as fatal rather than
    // returned.
    T* p = parameterCast<T>(client.param(e.parameter));
    if (p == nullptr)
        fatalError("gui.cpp: a parameter of the layout is not of the kind its widget needs");
    return p;
}

} // namespace

VelloxGUI::VelloxGUI(VelloxClient& client)
    : FlatBackgroundGUI(editorSizes(), backgroundFile().data, backgroundFile().size),
      ownerClient_(client)
{
    // The widgets draw exactly their own areas: no margin around dirty areas.
    setUpdateMargin(0);
    // The background is opaque and drawn first: the lighting layer never shows.
    setLightingLayerShown(false);
    const EmbeddedAsset& fontFile = embedded(kFontAssetName);
    editorFont_ = mallocNew<Font>(fontFile.data, fontFile.size);
    // Must run before the elements are created, because knobs and switches receive pointers into
    // the decoded pictures.
    decodePictures();
    for (const LayoutElement& e : kLayout)
        createElement(e);
}

VelloxGUI::~VelloxGUI()
{
    // The window and the elements go before the font and the pictures they point at.
    closeUI();
    destroyChildren();
    // The font was made with mallocNew in the constructor and is freed here, after the labels and
    // menus that use it are gone.
    destroyFree(editorFont_);
    pictures_.release();
}

void VelloxGUI::decodePictures()
{
    PictureFile files[kPictureCount];
    int32_t count = 0;
    for (const PictureInfo& info : kPictures)
    {
        // Every slot starts at -1, so the skipped none and background slots stay -1.
        pictureIndex_[size_t(info.id)] = -1;
        if (info.id == PictureId::none || info.id == PictureId::background)
            continue;
        const EmbeddedAsset& file = embedded(info.name);
        // Indices are packed over the pictures kept: with the current table gainRing gets 0,
        // redRing 1 and so on up to switchOffLight at 7, so count ends at 8.
        pictureIndex_[size_t(info.id)] = int8_t(count);
        files[count++] = PictureFile{file.data, file.size};
    }
    if (!pictures_.hold(files, count, threadPool()))
        fatalError("gui.cpp: an embedded picture of the editor does not decode");
    for (const PictureInfo& info : kPictures)
    {
        const int8_t index = pictureIndex_[size_t(info.id)];
        // A filmstrip must decode to one frame wide and all frames tall, so a gain ring must be 80
        // x 8080 (80 x 101 frames).
        if (index >= 0 && (pictures_.picture(index).width() != info.frameWidth ||
                           pictures_.picture(index).height() != info.height()))
            fatalError("gui.cpp: an embedded picture of the editor does not decode to its size");
    }
}

const OwnedImage<RGBA>& VelloxGUI::picture(PictureId id) const
{
    // Returned for PictureId::none, so callers always get a valid reference, to an empty image.
    static const OwnedImage<RGBA> none;
    if (id == PictureId::background)
        return backgroundImage();
    const int8_t index = pictureIndex_[size_t(id)];
    return index >= 0 ? pictures_.picture(index) : none;
}

void VelloxGUI::createElement(const LayoutElement& e)
{
    UIContext* ctx = uiContext();
    UIElement* made = nullptr;
    switch (e.kind)
    {
    case ElementKind::filmstripKnob:
    {
        Parameter* p = ownerClient_.param(e.parameter);
        // Knobs take either numeric kind, so boundParameter, which checks a single class, cannot
        // be used here.
        if (parameterCast<FloatParameter>(p) == nullptr && parameterCast<IntegerParameter>(p) == nullptr)
            fatalError("gui.cpp: a knob's parameter is neither a float nor an integer");
        made = mallocNew<UIFilmstripKnob>(ctx, p, &picture(e.picture), kFilmstripFrames,
                                          kKnobSensitivity);
        addChild(made);
        break;
    }
    case ElementKind::paramLabel:
    {
        auto* label = mallocNew<UIAdvParamLabel>(ctx, ownerClient_.param(e.parameter));
        addChild(label);
        label->font(editorFont_);
        label->showDecimals(e.showDecimals);
        label->color(kLabelColor);
        made = label;
        break;
    }
    case ElementKind::imageSwitch:
        made = mallocNew<UIImageSwitch>(ctx, boundParameter<BoolParameter>(ownerClient_, e),
                                        &picture(e.picture),
                                        &picture(e.offPicture));
        addChild(made);
        break;
    case ElementKind::fixedHorizontalMenu:
    case ElementKind::horizontalFloatMenu:
    case ElementKind::downVerticalPresetMenu:
    {
        // The items are the enumeration's own entries.
        auto* param = boundParameter<EnumParameter>(ownerClient_, e);
        // The menu gets only items.ptr(), so the texts are kept in menuItems_ for the editor's
        // lifetime, one vector per element id.
        Vec<const char*>& items = menuItems_[size_t(e.id)];
        for (int i = 0; i < param->numEntries(); ++i)
            items.pushBack(param->entryLabel(i));
        // The three menu kinds share the same items; only the preset menu also gets the client.
        if (e.kind == ElementKind::fixedHorizontalMenu)
            made = mallocNew<UIFixedHorizontalmenu>(ctx, editorFont_, param, items.ptr());
        else if (e.kind == ElementKind::horizontalFloatMenu)
            made = mallocNew<UIhorizontalfloatmenu>(ctx, editorFont_, param, items.ptr());
        else
            made = mallocNew<UIDownVerticalpresetmenu>(ctx, editorFont_, param, items.ptr(),
                                                       &ownerClient_);
        addChild(made);
        break;
    }
    case ElementKind::bargraph:
        made = mallocNew<UIBargraph>(ctx, e.minDb, e.maxDb);
        addChild(made);
        break;
    case ElementKind::windowResizer:
    {
        auto* grip = mallocNew<UIWindowResizer>(ctx);
        addChild(grip);
        grip->idleColor = kGripIdleColor;
        grip->hoverColor = kGripHoverColor;
        made = grip;
        break;
    }
    }
    // Because kLayout[i].id equals ElementId(i), each slot of elements_ is filled exactly once by
    // the constructor's loop.
    elements_[size_t(e.id)] = made;
}

void VelloxGUI::reflow()
{
    const Box p = position();
    // Only the width sets the scale. At 780 pixels s is 0.65, and a box (1065, 100, 1145, 180)
    // becomes (692, 65, 744, 117) after rounding.
    const float s = float(p.width()) / float(kLayoutWidth);
    scale_ = s;
    for (const LayoutElement& e : kLayout)
    {
        UIElement* element = elements_[size_t(e.id)];
        // The grip is not scaled: in a 780 x 411 editor it covers x 750 to 780 and y 381 to 411.
        if (e.kind == ElementKind::windowResizer)
            element->setPosition(gripBox(p.width(), p.height()));
        else
            element->setPosition(scaleLayoutBox(e.box, s));
    }
    // Text sizes follow the scale exactly; positions are whole pixels, texts need not be.
    for (const LayoutElement& e : kLayout)
    {
        // A second pass runs after all boxes are placed; at scale 0.65 a label's 32-point text
        // becomes 20.8.
        if (e.kind == ElementKind::paramLabel)
        {
            UIAdvParamLabel* l = label(e.id);
            l->textSize(e.textSize * s);
            l->letterSpacing(e.letterSpacing * s);
        }
        else if (e.kind == ElementKind::fixedHorizontalMenu ||
                 e.kind == ElementKind::horizontalFloatMenu ||
                 e.kind == ElementKind::downVerticalPresetMenu)
        {
            UIEnumMenu* m = menu(e.id);
            m->textSize(e.textSize * s);
            m->letterSpacing(e.letterSpacing * s);
        }
    }
}

void VelloxGUI::sendinputBargraphLinearValueToUI(float* values, int count, float sampleRate)
{
    // meter() cannot return null here, since both meter ids are bargraph entries in the layout.
    meter(ElementId::inputMeter)->sendLinearValueToUI(values, count, sampleRate);
}

void VelloxGUI::sendoutputBargraphLinearValueToUI(float* values, int count, float sampleRate)
{
    meter(ElementId::outputMeter)->sendLinearValueToUI(values, count, sampleRate);
}

UIFilmstripKnob* VelloxGUI::knob(ElementId id) const
{
    // Checking the layout kind first keeps the static_cast from being applied to a widget of
    // another class; a mismatch yields null.
    return layoutElement(id).kind == ElementKind::filmstripKnob
               ? static_cast<UIFilmstripKnob*>(element(id))
               : nullptr;
}

UIAdvParamLabel* VelloxGUI::label(ElementId id) const
{
    return layoutElement(id).kind == ElementKind::paramLabel
               ? static_cast<UIAdvParamLabel*>(element(id))
               : nullptr;
}

UIImageSwitch* VelloxGUI::powerSwitch(ElementId id) const
{
    return layoutElement(id).kind == ElementKind::imageSwitch
               ? static_cast<UIImageSwitch*>(element(id))
               : nullptr;
}

UIEnumMenu* VelloxGUI::menu(ElementId id) const
{
    const ElementKind k = layoutElement(id).kind;
    const bool isMenu = k == ElementKind::fixedHorizontalMenu ||
                        k == ElementKind::horizontalFloatMenu ||
                        k == ElementKind::downVerticalPresetMenu;
    return isMenu ? static_cast<UIEnumMenu*>(element(id)) : nullptr;
}

UIBargraph* VelloxGUI::meter(ElementId id) const
{
    return layoutElement(id).kind == ElementKind::bargraph ? static_cast<UIBargraph*>(element(id))
                                                           : nullptr;
}

UIWindowResizer* VelloxGUI::grip() const
{
    // No kind check is made here, because the layout table fixes resizeGrip as the window resizer
    // entry.
    return static_cast<UIWindowResizer*>(element(ElementId::resizeGrip));
}

EditorObject makeVelloxGUI(VelloxClient& client)
{
    VelloxGUI* gui = mallocNew<VelloxGUI>(client);
    return EditorObject{gui, gui};
}

void installVelloxGUI()
{
    setEditorFactory(&makeVelloxGUI);
}

} // namespace vellox
