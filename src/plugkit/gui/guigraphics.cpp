/*
 * This is the editor's root element. It opens and closes the system window, tracks the window size
 * against the user-interface size the constraints allow, and owns the layer images, the thread
 * pool and the compositor. The host-facing size calls read and set the window size, the desired
 * size and the size chosen while closed. recomputeDirtyAreas pulls the dirty lists, and
 * getDirtyRectangle reports what to repaint. doResize reallocates the layers when the user size
 * changes. doDraw redraws lighting elements, regenerates mipmaps, composites, copies into the raw
 * layer, draws raw elements, converts to the window's pixel format and copies the changed boxes to
 * the window.
 */
#include "plugkit/gui/guigraphics.h"

#include <cstring>
#include <pthread.h>

#include "plugkit/core/memory.h"
#include "plugkit/core/threadpool.h"
#include "plugkit/core/timsort.h"
#include "plugkit/graphics/fillcopy.h"
#include "plugkit/gui/drawgroups.h"
#include "plugkit/gui/lightingmipmaps.h"
#include "plugkit/gui/pbrcompositor.h"
#include "plugkit/window/cocoawindow.h"
#include "plugkit/window/win32window.h"
#include "plugkit/window/x11window.h"

namespace plugkit
{

namespace
{

// The system's window for a backend: the macOS view, the Windows child window, or the X11
// window on the host's run loop (which X11's control information carries). Automatic is the
// system's own.
IWindow* systemWindow(WindowBackend backend, void* parent, void* controlInfo,
                      IWindowListener* listener, int32_t width, int32_t height)
{
    // Automatic becomes the platform's own backend; any backend left that is neither HWND nor X11
    // embedding gets a Cocoa child view.
    if (backend == WindowBackend::Automatic)
    {
#if defined(_WIN32)
        backend = WindowBackend::HWND;
#elif defined(__linux__)
        backend = WindowBackend::X11EmbedWindowID;
#else
        backend = WindowBackend::NSView;
#endif
    }
    if (backend == WindowBackend::HWND)
        return createSystemWin32Window(parent, listener, width, height);
    // For X11 the control information is taken as the host's event loop that the window runs on.
    if (backend == WindowBackend::X11EmbedWindowID)
        return createSystemX11Window(static_cast<IEventLoop*>(controlInfo), parent, listener,
                                     width, height);
    return createSystemCocoaWindow(WindowUsage::childView, parent, listener, width, height);
}

// Host or plug-in format values of the other formats' resize rules.
constexpr PluginFormat kFormatNeedingFruityResize = PluginFormat(0);
constexpr PluginFormat kFormatNeedingResizeNotice = PluginFormat(6);

} // namespace

// The base element owns a new context, which is then read back into context_; the window, desired
// and user sizes all start at the default size.
GUIGraphics::GUIGraphics(const SizeConstraints& sizeConstraints, uint32_t flags)
    : UIElement(mallocNew<UIContext>(), flags),
      context_(UIElement::context()),
      windowListener_(this),
      threadPool_(mallocNew<ThreadPool>(0, kMaxRenderThreads)),
      sizeConstraints_(sizeConstraints),
      windowWidth_(sizeConstraints.defaultWidth),
      windowHeight_(sizeConstraints.defaultHeight),
      desiredWidth_(sizeConstraints.defaultWidth),
      desiredHeight_(sizeConstraints.defaultHeight),
      currentUserWidth_(sizeConstraints.defaultWidth),
      currentUserHeight_(sizeConstraints.defaultHeight)
{
    context_->setRoot(this);
}

GUIGraphics::~GUIGraphics()
{
    closeUI();
    // The widgets go before the context and the pool they may still reach.
    destroyChildren();
    destroyFree(context_);
    destroyFree(threadPool_);
    destroyFree(compositor_);
    // Freed with the same 16-byte alignment it was allocated with in doResize.
    alignedFree(windowBuffer_, 16);
}

// ---- Compositor, screenshots ----

ICompositor* GUIGraphics::buildCompositor(const CompositorCreationContext& creation)
{
    return mallocNew<PBRCompositor>(creation);
}

ICompositor* GUIGraphics::compositor()
{
    // Built on first use, and always with the editor's own thread pool.
    if (compositor_ == nullptr)
    {
        CompositorCreationContext creation;
        creation.threadPool = threadPool_;
        compositor_ = buildCompositor(creation);
    }
    return compositor_;
}

void GUIGraphics::onScreenshot(ImageRef<RGBA>, WindowPixelFormat, ImageRef<RGBA>, ImageRef<L16>,
                               ImageRef<RGBA>)
{
}

// ---- Opening and closing ----

void GUIGraphics::setWindowFactory(WindowFactory factory, void* userData)
{
    windowFactory_ = factory;
    windowFactoryData_ = userData;
}

void* GUIGraphics::openUI(void* parent, void* controlInfo, IClient* client, WindowBackend backend)
{
    if (window_ != nullptr)
        return nullptr; // one window per editor: the open one keeps its timer and its parent
    // Any backend value outside the four known ones opens nothing.
    if (backend != WindowBackend::Automatic && backend != WindowBackend::NSView &&
        backend != WindowBackend::X11EmbedWindowID && backend != WindowBackend::HWND)
        return nullptr;
    // The thread that opens the window is recorded as the editor's thread.
    context_->setEditorThread(pthread_self());
    client_ = client;
    const Box whole{{0, 0}, {currentUserWidth_, currentUserHeight_}};
    if (position() != whole)
        setPosition(whole);
    // Every layer is marked dirty, so the first frame redraws the whole user interface.
    setDirtyWhole(layerAll);
    // A new window shows nothing yet: its first frame paints it whole.
    reportWholeWindow_ = true;
    // The window's first size check brings the size chosen while closed (onResized).
    const int32_t width = closedWidth_ > 0 ? closedWidth_ : windowWidth_;
    // Example: a size of 800 x 600 set while closed opens the window at 800 x 600, and that choice
    // is forgotten once the window exists; with no size set, the last window size is used.
    const int32_t height = closedWidth_ > 0 ? closedHeight_ : windowHeight_;
    if (windowFactory_ != nullptr)
        window_ = windowFactory_(windowFactoryData_, parent, &windowListener_, width, height);
    else
        window_ = systemWindow(backend, parent, controlInfo, &windowListener_, width, height);
    if (window_ != nullptr)
        closedWidth_ = closedHeight_ = 0;
    // On failure client_ is cleared again, leaving the editor as closed as before.
    if (window_ == nullptr)
    {
        client_ = nullptr;
        return nullptr;
    }
    return window_->systemHandle();
}

void GUIGraphics::closeUI()
{
    // A drag that never sees its release would leave its parameter's edit open, and the
    // parameter would then refuse the host's automation for good.
    context_->stopDrag();
    context_->clearMouseOver();
    context_->looseFocus();
    if (window_ != nullptr)
    {
        // window_ is cleared before the window is destroyed, so a call into this editor during the
        // destruction already finds it closed.
        IWindow* window = window_;
        window_ = nullptr;
        destroyFree(window);
    }
    client_ = nullptr;
}

// ---- Sizes ----

void GUIGraphics::getGUISize(int* width, int* height)
{
    // While closed, a size chosen with setClosedGUISize is reported instead of the last window
    // size; a closedWidth_ of 0 means no size was chosen.
    const bool chosen = window_ == nullptr && closedWidth_ > 0;
    *width = chosen ? closedWidth_ : windowWidth_;
    *height = chosen ? closedHeight_ : windowHeight_;
}

void GUIGraphics::getDesiredGUISize(int* width, int* height)
{
    const bool chosen = window_ == nullptr && closedWidth_ > 0;
    *width = chosen ? closedWidth_ : desiredWidth_;
    *height = chosen ? closedHeight_ : desiredHeight_;
}

void GUIGraphics::getDefaultGUISize(int* width, int* height)
{
    *width = sizeConstraints_.defaultWidth;
    *height = sizeConstraints_.defaultHeight;
}

bool GUIGraphics::setClosedGUISize(int width, int height)
{
    if (window_ != nullptr || !isAcceptableWindowSize(width, height))
        return false;
    // A size equal to the current window size is stored as no choice (0), so the window reopens at
    // its own size.
    const bool current = width == windowWidth_ && height == windowHeight_;
    closedWidth_ = current ? 0 : width;
    closedHeight_ = current ? 0 : height;
    return true;
}

bool GUIGraphics::isResizeable()
{
    return sizeConstraints_.isResizeable();
}

bool GUIGraphics::isAspectRatioPreserved()
{
    return sizeConstraints_.isAspectRatioPreserved();
}

AspectRatio GUIGraphics::getPreservedAspectRatio()
{
    return AspectRatio{sizeConstraints_.defaultWidth, sizeConstraints_.defaultHeight};
}

bool GUIGraphics::isResizeableHorizontally()
{
    return sizeConstraints_.isResizeableHorizontally();
}

bool GUIGraphics::isResizeableVertically()
{
    return sizeConstraints_.isResizeableVertically();
}

void GUIGraphics::getMaxSmallerValidSize(int* inoutWidth, int* inoutHeight)
{
    int32_t w = *inoutWidth, h = *inoutHeight;
    sizeConstraints_.getMaxSmallerValidSize(w, h);
    *inoutWidth = w;
    *inoutHeight = h;
}

void GUIGraphics::getNearestValidSize(int* inoutWidth, int* inoutHeight)
{
    int32_t w = *inoutWidth, h = *inoutHeight;
    sizeConstraints_.getNearestValidSize(w, h);
    *inoutWidth = w;
    *inoutHeight = h;
}

bool GUIGraphics::nativeWindowResize(int width, int height)
{
    // An unchanged size succeeds even with no window; a changed size needs the window to accept
    // the request.
    if (!isAcceptableWindowSize(width, height))
        return false;
    if (width == windowWidth_ && height == windowHeight_)
        return true;
    if (window_ == nullptr)
        return false;
    return window_->requestResize(width, height, false);
}

Vector GUIGraphics::contextDefaultSize()
{
    return Vector{sizeConstraints_.defaultWidth, sizeConstraints_.defaultHeight};
}

void GUIGraphics::contextNearestValidSize(int32_t* width, int32_t* height)
{
    getNearestValidSize(width, height);
}

// The desired size is what getDesiredGUISize reports while the request is under way; afterwards
// the desired and window sizes are made equal again.
bool GUIGraphics::requestUIResize(int32_t width, int32_t height)
{
    if (!isAcceptableWindowSize(width, height))
        return false;
    desiredWidth_ = width;
    desiredHeight_ = height;
    if (width == windowWidth_ && height == windowHeight_)
        return true;
    if (client_ == nullptr)
        return false;
    const PluginFormat format = client_->getPluginFormat();

    // For this format and host the window is resized before the host is asked, and the host's
    // answer is what gets returned.
    if (format == kFormatNeedingFruityResize && client_->getDAW() == DAW::Fruity)
    {
        // This host wants the window resized first and told afterwards.
        desiredWidth_ = windowWidth_;
        desiredHeight_ = windowHeight_;
        bool result = window_ != nullptr && window_->requestResize(width, height, false);
        if (result && format == kFormatNeedingResizeNotice)
            result = client_->notifyResized();
        (void)result;
        return client_->requestResize(width, height);
    }

    // The host may resize the window (and so call onResized) before this returns.
    const bool ok = client_->requestResize(width, height);
    desiredWidth_ = windowWidth_;
    desiredHeight_ = windowHeight_;
    if (format == PluginFormat::VST3)
        return ok; // a refusal (or no host frame) resizes nothing
    // Other formats also resize the window directly; for the format that needs a notice, success
    // also depends on notifyResized.
    bool result = window_ != nullptr && window_->requestResize(width, height, false);
    if (result && format == kFormatNeedingResizeNotice)
        result = client_->notifyResized();
    return result;
}

void GUIGraphics::setUpdateMargin(int32_t margin)
{
    updateMargin_ = margin;
}

IProfiler* GUIGraphics::profiler()
{
    return context_->profiler();
}

bool GUIGraphics::windowShowsRawLayer() const
{
    // True only when the window and the user interface have the same size and the raw layer has
    // been allocated; in that case no separate window buffer exists.
    return rawBuffer_.pixels() != nullptr && windowWidth_ == currentUserWidth_ &&
           windowHeight_ == currentUserHeight_;
}

ImageRef<RGBA> GUIGraphics::windowImage() const
{
    if (windowShowsRawLayer())
        return rawBuffer_.toRef();
    if (windowBuffer_ == nullptr)
        return ImageRef<RGBA>{};
    // Rows of the window buffer are packed: 4 bytes per pixel, with no padding.
    return ImageRef<RGBA>{windowWidth_, windowHeight_, int64_t(windowWidth_) * 4, windowBuffer_};
}

// ---- Resize ----

ImageRef<RGBA> GUIGraphics::doResize(int32_t width, int32_t height)
{
    if (!isAcceptableWindowSize(width, height))
        return windowImage(); // never a buffer of a size nobody can allocate

    bool windowChanged = width != windowWidth_ || height != windowHeight_;
    windowWidth_ = width;
    windowHeight_ = height;

    int32_t userWidth = width, userHeight = height;
    // The user size is what the constraints derive from the window size. It can differ from the
    // window size, in which case the window has bars or cuts the interface.
    sizeConstraints_.getMaxSmallerValidSize(userWidth, userHeight);
    bool userChanged = userWidth != currentUserWidth_ || userHeight != currentUserHeight_;
    currentUserWidth_ = userWidth;
    currentUserHeight_ = userHeight;

    // A pending forced resize counts both sizes as changed and reallocates the layers below.
    const bool first = forceResize_;
    if (forceResize_)
    {
        forceResize_ = false;
        windowChanged = userChanged = true;
    }

    if (windowChanged)
    {
        // Centring example: a 1000 x 700 window around an 800 x 600 interface gives offsets (100,
        // 50). When the window is smaller on an axis, the offset on that axis is 0 and the user
        // area shrinks to the window.
        const int32_t offsetX = width >= userWidth ? (width - userWidth) / 2 : 0;
        const int32_t offsetY = height >= userHeight ? (height - userHeight) / 2 : 0;
        userArea_ = Box::fromXYWH(offsetX, offsetY, width < userWidth ? width : userWidth,
                                  height < userHeight ? height : userHeight);
        reportWholeWindow_ = true;
        // A new user size queues the whole interface as a lighting area; grown by the margin, it
        // also makes rectsToRedrawRaw cover the whole interface.
        if (userChanged)
            rects_.rectsPBR.pushBack(Box{{0, 0}, {userWidth, userHeight}});
        recomputePurelyDerivedRectangles();
    }

    const Box whole{{0, 0}, {userWidth, userHeight}};
    if (position() != whole)
        setPosition(whole);

    // The layer images keep their contents while the user size stays: a window that only
    // grows its bars copies the user interface as last drawn.
    if (userChanged || first)
    {
        // The compositor and every layer image are resized to the user size together, so a tile
        // never reads a layer of another size.
        compositor()->resizeBuffers(userWidth, userHeight, kCompositeTileSize, kCompositeTileSize);
        diffuseMap_.size(5, userWidth, userHeight);
        depthMap_.size(4, userWidth, userHeight);
        depthMap_.level(0).size(userWidth, userHeight, 1, 1, 1);
        materialMap_.size(0, userWidth, userHeight);
        compositedBuffer_.size(userWidth, userHeight, 0, 16, 0);
        rawBuffer_.size(userWidth, userHeight, 0, 16, 3);
    }

    // A window of the user interface's own size shows the raw layer itself (its rows are
    // already in the window's format, and it has pixels to spare past the last one): no
    // second frame buffer, no copy. Only a window with bars or one that cuts the user
    // interface needs a buffer of its own.
    RGBA* next = nullptr;
    if (!windowShowsRawLayer()) // one extra row, as readers may load a little past the last pixel
        next = static_cast<RGBA*>(
            alignedMalloc(size_t(width) * size_t(height + 1) * sizeof(RGBA), 16));
    // The old buffer is freed in any case; needFullClear_ makes the next resizeContent repaint a
    // separate window buffer whole.
    alignedFree(windowBuffer_, 16);
    windowBuffer_ = next;
    needFullClear_ = true;
    return windowImage();
}

// ---- Dirty areas ----

void GUIGraphics::recomputeDirtyAreas()
{
    // Pending dirty marks are applied to the dirty lists first, so the pull sees them in this
    // tick.
    context_->applyPendingDirty(this);
    rects_.pullFrom(context_->dirtyListRaw(), context_->dirtyListPBR());
    recomputePurelyDerivedRectangles();
}

void GUIGraphics::recomputePurelyDerivedRectangles()
{
    rects_.recomputeDerived(currentUserWidth_, currentUserHeight_, updateMargin_, userArea_);
    // Any frame that must report the whole window also repaints it whole in resizeContent.
    if (reportWholeWindow_)
        needFullClear_ = true;
}

Box GUIGraphics::getDirtyRectangle()
{
    Box box = rects_.displayBounds();
    // A whole-window report overrides the bounds of the display boxes until resizeContent clears
    // it.
    if (reportWholeWindow_ && windowWidth_ > 0 && windowHeight_ > 0)
        box = Box{{0, 0}, {windowWidth_, windowHeight_}};
    return box;
}

// ---- Frame ----

void GUIGraphics::recomputeDrawLists()
{
    rawElements_.clearContents();
    pbrElements_.clearContents();
    getDrawLists(rawElements_, pbrElements_);
    // A three-way comparison on zOrder; timSort is stable, so elements with equal zOrder keep the
    // order that getDrawLists gave.
    auto byZOrder = [](UIElement* a, UIElement* b) {
        return a->zOrder() < b->zOrder() ? -1 : (a->zOrder() > b->zOrder() ? 1 : 0);
    };
    timSort(rawElements_, sortScratch_, byZOrder);
    timSort(pbrElements_, sortScratch_, byZOrder);
}

void GUIGraphics::drawGroups(const Vec<UIElement*>& list, uint32_t aloneFlag, bool lighting)
{
    // Lighting elements redraw only rectsPBR; raw elements redraw the larger rectsToRedrawRaw,
    // which the composited copy also covers.
    const Vec<Box>& rects = lighting ? rects_.rectsPBR : rects_.rectsToRedrawRaw;
    if (rects.empty())
        return;
    const ImageRef<RGBA> raw = rawBuffer_.toRef();
    // Level 0 of each map is fetched once; a map with no levels yet gives an empty image.
    const ImageRef<RGBA> diffuse = diffuseMap_.numLevels() > 0 ? diffuseMap_.level(0).toRef()
                                                               : ImageRef<RGBA>{};
    const ImageRef<L16> depth =
        depthMap_.numLevels() > 0 ? depthMap_.level(0).toRef() : ImageRef<L16>{};
    const ImageRef<RGBA> material = materialMap_.numLevels() > 0
                                        ? materialMap_.level(0).toRef()
                                        : ImageRef<RGBA>{};
    const size_t count = list.length();
    size_t start = 0;
    while (start < count)
    {
        // Groups run one after another, with the elements of a group drawn in parallel. Because a
        // group holds no overlapping positions, overlapping elements still draw in z order.
        const size_t end = drawGroupEnd(list.ptr(), count, start, aloneFlag);
        UIElement* const* group = list.ptr() + start;
        auto draw = [&](int index, int) {
            if (lighting)
                group[index]->renderPBR(rects, diffuse, depth, material);
            else
                group[index]->renderRaw(rects, raw);
        };
        threadPool_->parallelFor(int(end - start), draw);
        start = end;
    }
}

void GUIGraphics::redrawElementsRaw()
{
    drawGroups(rawElements_, uiFlagDrawAloneRaw, false);
}

void GUIGraphics::redrawElementsPBR()
{
    drawGroups(pbrElements_, uiFlagDrawAlonePBR, true);
}

void GUIGraphics::regenerateMipmaps()
{
    // Mipmaps are rebuilt only over the areas that lighting elements redrew.
    regenerateLightingMipmaps(diffuseMap_, depthMap_, rects_.rectsPBR);
}

void GUIGraphics::compositeGUI(ImageRef<RGBA> image)
{
    if (rects_.compositeTiles.empty())
        return;
    // The composited buffer is written tile by tile from compositeTiles, which include the update
    // margin around each lighting area.
    compositor()->compositeTile(image, rects_.compositeTiles, diffuseMap_, materialMap_,
                                depthMap_, profiler());
}

void GUIGraphics::copyCompositedIntoRaw()
{
    const ImageRef<RGBA> composited = compositedBuffer_.toRef();
    const ImageRef<RGBA> raw = rawBuffer_.toRef();
    // This copy comes before the raw elements draw, so they paint over the lighting result.
    for (const Box& r : rects_.rectsToRedrawRaw)
        copyBox(composited, raw, r);
}

void GUIGraphics::reorderComponents(WindowPixelFormat pixelFormat)
{
    // Each pixel is taken as the 32-bit word of its bytes in memory order, (r, g, b, a) being
    // r | g << 8 | b << 16 | a << 24: one shift-and-mask per pixel instead of four byte moves.
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel words are little-endian");
    auto convert = [](RGBA* row, int32_t count, auto word) {
        for (int32_t x = 0; x < count; ++x)
        {
            uint32_t v;
            std::memcpy(&v, static_cast<const void*>(row + x), 4);
            v = word(v);
            std::memcpy(static_cast<void*>(row + x), &v, 4);
        }
    };
    const ImageRef<RGBA> raw = rawBuffer_.toRef();
    // rectsToRedrawRaw is disjoint, so each pixel is converted exactly once per frame; a second
    // pass would swap BGRA back or shift ARGB by another byte.
    for (const Box& r : rects_.rectsToRedrawRaw)
    {
        for (int32_t y = r.min.y; y < r.max.y; ++y)
        {
            RGBA* row = raw.scanline(y) + r.min.x;
            const int32_t count = r.max.x - r.min.x;
            switch (pixelFormat)
            {
            case WindowPixelFormat::BGRA8: // (b, g, r, 255)
                convert(row, count, [](uint32_t v) {
                    return ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu) | 0xFF000000u;
                });
                break;
            case WindowPixelFormat::ARGB8: // (255, r, g, b)
                // Shifting the memory-order bytes (r, g, b, a) up by one byte gives (255, r, g,
                // b); a is dropped.
                convert(row, count, [](uint32_t v) { return (v << 8) | 0xFFu; });
                break;
            case WindowPixelFormat::RGBA8: // (r, g, b, 255)
                convert(row, count, [](uint32_t v) { return v | 0xFF000000u; });
                break;
            default:
                fatalError("invalid window pixel format");
            }
        }
    }
}

void GUIGraphics::resizeContent(WindowPixelFormat pixelFormat)
{
    if (windowShowsRawLayer())
    {
        // The window shows the raw layer: whatever the frame redrew is already there.
        needFullClear_ = false;
        reportWholeWindow_ = false;
        return;
    }
    const ImageRef<RGBA> window = windowImage();
    const ImageRef<RGBA> raw = rawBuffer_.toRef();
    const Vector offset = userArea_.min;
    if (needFullClear_)
    {
        // Opaque black in the window's own byte order: ARGB8 puts alpha in the first byte.
        const RGBA black = pixelFormat == WindowPixelFormat::ARGB8 ? RGBA{255, 0, 0, 0}
                                                                   : RGBA{0, 0, 0, 255};
        fillBox(window, window.bounds(), black);
        // userArea_ moved back to the origin is the part of the raw layer that is shown, and it is
        // copied to the window at the user area's offset.
        copyBox(raw, window, userArea_.translate(-offset), offset);
        needFullClear_ = false;
        reportWholeWindow_ = false;
        return;
    }
    // Display boxes are in window coordinates, so each is moved back by the offset to read the raw
    // layer.
    for (const Box& r : rects_.rectsToDisplayDisjoint)
        copyBox(raw, window, r.translate(-offset), offset);
}

void GUIGraphics::doDraw(WindowPixelFormat pixelFormat)
{
    if (windowImage().pixels == nullptr || rawBuffer_.pixels() == nullptr)
    {
        rects_.endFrame(); // nothing to draw into before the first resize
        return;
    }
    recomputeDrawLists();

    // The steps run in a fixed order: lighting layers are drawn, then mipmapped, then composited,
    // and only then copied under the raw elements.
    redrawElementsPBR();
    regenerateMipmaps();
    compositeGUI(compositedBuffer_.toRef());

    if (lightingLayerShown_)
        copyCompositedIntoRaw();
    redrawElementsRaw();
    // Reordering comes after every raw draw and before the screenshot and the window copy, so both
    // see window-format bytes.
    reorderComponents(pixelFormat);

    // The request flag is read and cleared in one atomic step, so each screenshot request yields
    // at most one call.
    if (screenshotRequested_.exchange(false, std::memory_order_acq_rel))
        onScreenshot(rawBuffer_.toRef(), pixelFormat, diffuseMap_.level(0).toRef(),
                     depthMap_.level(0).toRef(), materialMap_.level(0).toRef());

    resizeContent(pixelFormat);
    rects_.endFrame();
    // A paint that no tick precedes (the system repainting) has nothing left to redraw.
    rects_.recomputeDerived(currentUserWidth_, currentUserHeight_, updateMargin_, userArea_);
}

} // namespace plugkit
