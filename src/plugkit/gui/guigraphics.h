#pragma once
// GUIGraphics: the editor object. At once the root of the element tree (covering the whole user
// interface), the IGraphics the client owns (open and close the editor, sizes), and, through
// its WindowListener, what the native window calls for input, animation, resizing and drawing.
// It owns the UI context, the worker pool of the renderer (at most 3 threads), the lighting
// compositor, the layer images and, while open, the window.
//
// The user interface takes one of the valid sizes of its SizeConstraints: the largest that
// fits in the window, centred, with opaque black bars around it. A frame redraws only what was
// marked dirty: lighting elements into the three maps, the composited picture copied into the
// raw layer, raw elements over it (groups of non-overlapping elements in parallel), the pixels
// turned into the window's format and the changed rectangles copied into the window buffer.
//
// [main thread] unless stated: the window's event thread, which is the host's main thread.

#include <atomic>
#include <cstdint>

#include "plugkit/client/iclient.h"
#include "plugkit/client/igraphics.h"
#include "plugkit/core/vec.h"
#include "plugkit/graphics/box.h"
#include "plugkit/graphics/color.h"
#include "plugkit/graphics/imageref.h"
#include "plugkit/graphics/mipmap.h"
#include "plugkit/graphics/ownedimage.h"
#include "plugkit/gui/framerectangles.h"
#include "plugkit/gui/icompositor.h"
#include "plugkit/gui/sizeconstraints.h"
#include "plugkit/gui/uicontext.h"
#include "plugkit/gui/uielement.h"
#include "plugkit/gui/windowlistener.h"
#include "plugkit/window/iwindow.h"
#include "plugkit/window/windowtypes.h"

namespace plugkit
{

class ThreadPool;

// Makes the native window for openUI, whatever the backend. Without one, openUI makes the
// system's window for the backend (the macOS view, or the X11 window on the event loop given
// as control information); tests and tools give a headless window. Null when no window can be
// made.
using WindowFactory = IWindow* (*)(void* userData, void* parent, IWindowListener* listener,
                                   int32_t width, int32_t height);

class GUIGraphics : public UIElement, public IGraphics, private IUIContextRoot
{
public:
    // The renderer's pool: one worker per physical core, at most this many.
    static constexpr int kMaxRenderThreads = 3;
    static constexpr int32_t kCompositeTileSize = 64;

    // flags: the root's element flags (the flat editor base passes raw | animated).
    GUIGraphics(const SizeConstraints& sizeConstraints, uint32_t flags);
    ~GUIGraphics() override;

    // ---- Virtual operations added, in slot order ----

    // The lighting compositor; built on first need so that an override takes effect.
    virtual ICompositor* buildCompositor(const CompositorCreationContext& creation);
    // A requested screenshot: the final picture (window format, alpha 255) and level 0 of the
    // three maps. Default: nothing.
    virtual void onScreenshot(ImageRef<RGBA> rawImage, WindowPixelFormat pixelFormat,
                              ImageRef<RGBA> diffuseMap, ImageRef<L16> depthMap,
                              ImageRef<RGBA> materialMap);
    // Backends Automatic, NSView and X11EmbedWindowID make the window; others give null. A
    // second openUI while a window is open gives null and leaves that window alone (one window
    // per editor).
    void* openUI(void* parent, void* controlInfo, IClient* client, WindowBackend backend) override;
    // Ends a drag (onStopDrag: a widget closes its parameter's edit there), the hover and the
    // focus, then destroys the window. The tree, buffers and sizes stay for the next open.
    void closeUI() override;
    void getGUISize(int* width, int* height) override;
    void getDesiredGUISize(int* width, int* height) override;
    void getDefaultGUISize(int* width, int* height) override;
    bool setClosedGUISize(int width, int height) override;
    bool isResizeable() override;
    bool isAspectRatioPreserved() override;
    AspectRatio getPreservedAspectRatio() override;
    bool isResizeableHorizontally() override;
    bool isResizeableVertically() override;
    void getMaxSmallerValidSize(int* inoutWidth, int* inoutHeight) override;
    void getNearestValidSize(int* inoutWidth, int* inoutHeight) override;
    // True when already that size; otherwise the window's answer (false without a window).
    // Sizes of 0 or less, or above kMaxWindowDimension, are refused.
    bool nativeWindowResize(int width, int height) override;
    virtual void setUpdateMargin(int32_t margin);
    // Rebuilds the draw lists: visible elements in pre-order, stably sorted by z-order.
    virtual void recomputeDrawLists();
    virtual IProfiler* profiler();
    // One frame into the window buffer (Algorithms of the frame cycle).
    virtual void doDraw(WindowPixelFormat pixelFormat);
    // Turns the flags of other threads' marks into areas, then pulls both dirty lists into
    // this frame's rectangles and derives the rest.
    virtual void recomputeDirtyAreas();
    virtual void recomputePurelyDerivedRectangles();
    // The window's new size: lays out, sizes the buffers; returns the window buffer.
    virtual ImageRef<RGBA> doResize(int32_t width, int32_t height);
    // Draws a draw list in groups of non-overlapping elements, each group in parallel.
    virtual void redrawElementsRaw();
    virtual void redrawElementsPBR();
    virtual void compositeGUI(ImageRef<RGBA> image);
    virtual void regenerateMipmaps();
    // Inside each raw-redraw rectangle, the raw layer's pixels in the window's byte order with
    // alpha 255.
    virtual void reorderComponents(WindowPixelFormat pixelFormat);
    // Copies the changed rectangles (or, after a resize, clears the window and copies the
    // whole user area) into the window's own buffer; nothing to do when the window shows the
    // raw layer itself.
    virtual void resizeContent(WindowPixelFormat pixelFormat);

    // ---- Non-virtual ----

    // An editor whose raw layer covers every pixel it redraws (an opaque background drawn
    // first) shows nothing of the lighting layer. Told so, the frame no longer copies the
    // composited picture into the raw layer, so neither that picture nor the maps are ever
    // read or written (nor made resident). On by default.
    void setLightingLayerShown(bool shown) { lightingLayerShown_ = shown; }
    bool lightingLayerShown() const { return lightingLayerShown_; }
    // Asks for a new window size (the resize grip does): through the host first; for VST3 a
    // refusal (or no host frame) resizes nothing and gives false.
    bool requestUIResize(int32_t width, int32_t height);
    // [any thread] The next frame calls onScreenshot.
    void requestScreenshot() { screenshotRequested_.store(true, std::memory_order_release); }

    UIContext* uiContext() const { return context_; }
    IWindowListener* windowListener() { return &windowListener_; }
    // The window while open, else null.
    IWindow* window() const { return window_; }
    IClient* client() const { return client_; }
    ThreadPool* threadPool() const { return threadPool_; }
    const SizeConstraints& sizeConstraints() const { return sizeConstraints_; }
    // Replaces the way openUI makes its window (null restores the system window).
    void setWindowFactory(WindowFactory factory, void* userData);

    Vector windowSize() const { return {windowWidth_, windowHeight_}; }
    Vector userSize() const { return {currentUserWidth_, currentUserHeight_}; }
    // Where the user interface lies in the window, in window pixels.
    Box userArea() const { return userArea_; }
    int32_t updateMargin() const { return updateMargin_; }
    // This frame's rectangles (user-interface pixels; the display lists in window pixels).
    const FrameRectangles& frameRectangles() const { return rects_; }
    const Vec<UIElement*>& rawElements() const { return rawElements_; }
    const Vec<UIElement*>& pbrElements() const { return pbrElements_; }
    // The user interface as last drawn, in the window's format.
    ImageRef<RGBA> rawImage() const { return rawBuffer_.toRef(); }
    ImageRef<RGBA> compositedImage() const { return compositedBuffer_.toRef(); }
    Mipmap<RGBA>& diffuseMap() { return diffuseMap_; }
    Mipmap<L16>& depthMap() { return depthMap_; }
    Mipmap<RGBA>& materialMap() { return materialMap_; }
    // What the window shows: windowWidth x windowHeight pixels in the window's format (null
    // before the first resize). At the user interface's own size it is the raw layer itself
    // (pitch of the raw layer); otherwise a buffer of its own, pitch windowWidth x 4, the
    // user interface copied into its user area and opaque black around it.
    ImageRef<RGBA> windowImage() const;
    // Whether the window shows the raw layer itself (window size = user size).
    bool windowShowsRawLayer() const;

private:
    friend class WindowListener;

    // IUIContextRoot
    UIElement* contextRootElement() override { return this; }
    Vector contextDefaultSize() override;
    Vector contextUserSize() override { return userSize(); }
    Vector contextWindowSize() override { return windowSize(); }
    bool contextRequestResize(int32_t width, int32_t height) override
    {
        return requestUIResize(width, height);
    }
    void contextRequestScreenshot() override { requestScreenshot(); }
    void contextNearestValidSize(int32_t* width, int32_t* height) override;
    bool contextIsResizable() override { return isResizeable(); }
    ThreadPool* contextThreadPool() override { return threadPool_; }

    ICompositor* compositor();
    Box getDirtyRectangle();
    void drawGroups(const Vec<UIElement*>& list, uint32_t aloneFlag, bool lighting);
    void copyCompositedIntoRaw();

    IClient* client_ = nullptr;
    ICompositor* compositor_ = nullptr;
    UIContext* context_;
    WindowListener windowListener_;
    IWindow* window_ = nullptr;
    ThreadPool* threadPool_;
    SizeConstraints sizeConstraints_;
    int32_t windowWidth_, windowHeight_;
    int32_t desiredWidth_, desiredHeight_;
    // The size the next window opens at (setClosedGUISize), or 0 x 0.
    int32_t closedWidth_ = 0, closedHeight_ = 0;
    int32_t currentUserWidth_, currentUserHeight_;
    Box userArea_{};
    bool forceResize_ = true;
    bool needFullClear_ = false;
    bool reportWholeWindow_ = false;
    Mipmap<RGBA> diffuseMap_;
    Mipmap<L16> depthMap_;
    Mipmap<RGBA> materialMap_;
    FrameRectangles rects_;
    Vec<UIElement*> rawElements_;
    Vec<UIElement*> pbrElements_;
    Vec<UIElement*> sortScratch_;
    int32_t updateMargin_ = 20;
    bool lightingLayerShown_ = true;
    OwnedImage<RGBA> compositedBuffer_;
    OwnedImage<RGBA> rawBuffer_;
    RGBA* windowBuffer_ = nullptr;
    std::atomic<bool> screenshotRequested_{false};

    WindowFactory windowFactory_ = nullptr;
    void* windowFactoryData_ = nullptr;
};

} // namespace plugkit
