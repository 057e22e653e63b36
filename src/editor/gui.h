#pragma once
// VelloxGUI: the effect's editor. A light textured background carrying every caption, with
// 13 filmstrip knobs and their value labels, 7 power switches, three drawn menus (presets,
// texture, filter mode), two LED meters and the resize grip, laid out from the layout table
// (layout.h) on a 1200 x 632 grid and shown at six scales, 0.65 to 1.5.
//
// Everything is built once, when the client first asks for its editor, and opening or closing
// the window later rebuilds nothing. The decoded pictures are the process's (SharedPictures):
// the first editor decodes them, in parallel on its worker pool, every later one shares them,
// and the last one to go frees them. reflow
// places the elements at the editor's size; the meter feeds pass the engine's values to the
// two meters.
//
// [main thread] unless stated; drawing runs on the renderer's worker threads.

#include <cstdint>

#include "editor/layout.h"
#include "engine/editorfactory.h"
#include "engine/meterfeed.h"
#include "plugkit/core/vec.h"
#include "plugkit/flatwidgets/flatbackgroundgui.h"
#include "plugkit/flatwidgets/sharedpictures.h"
#include "plugkit/graphics/color.h"
#include "plugkit/graphics/font.h"
#include "plugkit/graphics/ownedimage.h"

namespace plugkit
{
class UIFilmstripKnob;
class UIImageSwitch;
class UIWindowResizer;
} // namespace plugkit

namespace vellox
{

class VelloxClient;
class UIAdvParamLabel;
class UIBargraph;
class UIEnumMenu;

class VelloxGUI : public plugkit::FlatBackgroundGUI, public IMeterFeed
{
public:
    // Builds every element of the layout, bound to the client's parameters. The client
    // outlives the editor (it owns it).
    explicit VelloxGUI(VelloxClient& client);
    ~VelloxGUI() override;

    // Places every element at the editor's current size: boxes scaled from the reference
    // grid, the grip in the corner, text sizes and spacings scaled without rounding.
    void reflow() override;

    // The lighting layer never shows in this editor: the opaque background is drawn first in
    // every area the raw layer redraws (setLightingLayerShown(false): no composited picture
    // is copied under it). So nothing is drawn on its maps (the meters' test pattern would
    // only cost time and, row by row down the two meters, megabytes of map pages), they get
    // no mip levels and nothing is composited.
    void redrawElementsPBR() override {}
    void regenerateMipmaps() override {}
    void compositeGUI(plugkit::ImageRef<plugkit::RGBA>) override {}

    // IMeterFeed [audio thread, between graphicsAcquire and graphicsRelease]
    void sendinputBargraphLinearValueToUI(float* values, int count, float sampleRate) override;
    void sendoutputBargraphLinearValueToUI(float* values, int count, float sampleRate) override;

    // The element made for a layout entry, in the class its kind names.
    plugkit::UIElement* element(ElementId id) const { return elements_[size_t(id)]; }
    plugkit::UIFilmstripKnob* knob(ElementId id) const;
    UIAdvParamLabel* label(ElementId id) const;
    plugkit::UIImageSwitch* powerSwitch(ElementId id) const;
    UIEnumMenu* menu(ElementId id) const;
    UIBargraph* meter(ElementId id) const;
    plugkit::UIWindowResizer* grip() const;

    VelloxClient& ownerClient() const { return ownerClient_; }
    plugkit::Font* editorFont() const { return editorFont_; }
    // The scale of the last reflow (editor width / 1200).
    float scale() const { return scale_; }
    // Embedded pictures the editor holds decoded, all of them from construction (the
    // background is the base's).
    int32_t picturesDecoded() const { return pictures_.count(); }
    // Of them, how many this editor decoded itself; the others it found decoded by another
    // editor of the process.
    int32_t picturesDecodedHere() const { return pictures_.decodedByLastHold(); }
    // The decoded picture (shared, read only); the background's is the base's. Empty for none.
    const plugkit::OwnedImage<plugkit::RGBA>& picture(PictureId id) const;

private:
    void decodePictures();
    void createElement(const LayoutElement& e);

    VelloxClient& ownerClient_;
    plugkit::Font* editorFont_ = nullptr;
    // One decoded copy of each picture of the layout, shared by the widgets that show it
    // (a widget only reads its source and resamples it into a copy of its own) and by the
    // process's other editors. The background is the base's.
    plugkit::SharedPictures pictures_;
    // Where each picture lies in pictures_ (-1: none, or the background).
    int8_t pictureIndex_[kPictureCount] = {};
    // The menus' item texts: the entries of their enumerations.
    plugkit::Vec<const char*> menuItems_[kElementCount];
    plugkit::UIElement* elements_[kElementCount] = {};
    float scale_ = 1.0f;
};

// The editor factory the bundle installs (setEditorFactory): a VelloxGUI for the client.
EditorObject makeVelloxGUI(VelloxClient& client);

// [main thread] Makes every VelloxClient created from now on build a VelloxGUI as its editor.
void installVelloxGUI();

} // namespace vellox
