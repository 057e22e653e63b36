/*
 * A fake Xlib that stands in for the X11 functions the windowing code calls. The constructor fills
 * functions_ with the free functions below, and each of them works on the current FakeX11
 * instance, where clients, windows, colormaps, GCs, images, pixmaps, cursors, atoms and a server
 * grab are modelled. Most requests call request() and use the serial it returns to tag any error.
 * Errors and events wait on a per-client stream until read() moves events into the client's queue
 * and passes errors to the installed handler. Test-side members such as resizeFromOutside,
 * unmapWindow, destroyWindow, send and the event builders let a test act as the server or another
 * client, and misuse is recorded through problem() and counters instead of ending the process.
 */
#include "plugkit/window/fakex11.h"

#include <cstring>

namespace fakex11
{

namespace
{

// Set by the latest FakeX11 constructor and cleared only by that instance's destructor; every free
// function below reaches the fake through it.
FakeX11* gCurrent = nullptr;

FakeX11& fake()
{
    return *FakeX11::current();
}

// What libX11's own default handler does: print and end the process. Recorded instead.
int defaultErrorHandler(x::Display*, x::ErrorEvent*)
{
    // Counts errors that arrive while the code under test has no handler of its own;
    // setErrorHandler(nullptr) puts this one back, so those errors are counted too.
    ++fake().errorsAtDefault_;
    return 0;
}

// The GC handed out is a pointer to one of these, which lets freeGC delete it.
struct GCRecordFake
{
    x::Display* display;
};

x::Display* openDisplay(const char*)
{
    FakeX11& f = fake();
    // openFails lets a test make the connection fail; on success the new Client is kept in
    // clients_ and its Display pointer comes from display().
    if (f.openFails) return nullptr;
    f.clients_.push_back(std::make_unique<Client>());
    return f.display(f.clients_.back().get());
}

int closeDisplay(x::Display* d)
{
    FakeX11& f = fake();
    Client* c = f.client(d);
    if (c == nullptr) return 0;
    // Pending errors reach the handler while the client is still marked open.
    f.read(c);
    // From here on queueEvent and queueError drop anything for this client, and client() records
    // every later call as a problem.
    c->open = false;
    // The server frees what the connection made; the client's windows go with it.
    for (auto& [id, w] : f.windows_)
        if (w.owner == c && !w.destroyed) f.destroyTree(&w, true);
    return 0;
}

int connectionNumber(x::Display* d)
{
    // Any known display, open or closed, gets 77; an unknown one gets -1.
    return fake().client(d) != nullptr ? 77 : -1;
}

int pending(x::Display* d)
{
    FakeX11& f = fake();
    Client* c = f.client(d);
    if (c == nullptr) return 0;
    // Draining the stream first means pending errors reach the handler here and the count includes
    // events sent since the last read.
    f.read(c);
    return int(c->queue.size());
}

int nextEvent(x::Display* d, x::Event* event)
{
    FakeX11& f = fake();
    Client* c = f.client(d);
    if (c == nullptr) return 0;
    f.read(c);
    if (c->queue.empty())
    {
        // An empty queue is recorded and a zeroed event returned instead of blocking as the real
        // call would.
        f.problem("XNextEvent with no event: it would block");
        *event = x::Event{};
        return 0;
    }
    *event = c->queue.front();
    c->queue.pop_front();
    return 0;
}

int flush(x::Display* d)
{
    // Only checks that the display is known; requests here take effect when made, so there is
    // nothing to send.
    fake().client(d);
    return 1;
}

int sync(x::Display* d, x::XBool discard)
{
    FakeX11& f = fake();
    Client* c = f.client(d);
    if (c == nullptr) return 0;
    ++f.syncs_;
    // A round trip: the request is numbered, every waiting error goes to the handler and events
    // move to the queue; discard then drops the queued events.
    f.request(c);
    f.read(c);
    if (discard) c->queue.clear();
    return 1;
}

unsigned long nextRequest(x::Display* d)
{
    Client* c = fake().client(d);
    // The serial the next request will get, or 0 for an unknown display.
    return c != nullptr ? c->serial + 1 : 0;
}

x::ErrorHandler setErrorHandler(x::ErrorHandler handler)
{
    FakeX11& f = fake();
    x::ErrorHandler previous = f.handler_;
    // Null restores the default handler; the previous handler is returned so the caller can
    // reinstate it.
    f.handler_ = handler != nullptr ? handler : f.defaultHandler_;
    return previous;
}

x::XStatus getWindowAttributes(x::Display* d, x::Window id, x::WindowAttributes* a)
{
    FakeX11& f = fake();
    Client* c = f.client(d);
    const unsigned long serial = f.request(c);
    FakeWindow* w = f.liveWindow(c, id, serial);
    if (w == nullptr)
    {
        // The handler has run before 0 is returned, whereas errors from most other requests wait
        // for a later read.
        f.read(c); // the reply is an error, read at once
        return 0;
    }
    *a = x::WindowAttributes{};
    a->width = w->width;
    a->height = w->height;
    a->depth = w->depth;
    a->visual = w->visual;
    a->c_class = x::kInputOutput;
    // Only this window's own mapped flag is used; whether its ancestors are mapped is not
    // considered.
    a->map_state = w->mapped ? 2 : 0;
    // Only the owner's event selection is modelled, so any other client is told 0.
    a->your_event_mask = w->owner == c ? w->eventMask : 0;
    return 1;
}

x::Window createWindow(x::Display* d, x::Window parent, int, int, unsigned int width,
                       unsigned int height, unsigned int, int depth, unsigned int windowClass,
                       x::Visual* visual, unsigned long valueMask,
                       x::SetWindowAttributes* attributes)
{
    FakeX11& f = fake();
    Client* c = f.client(d);
    const unsigned long serial = f.request(c);
    FakeWindow* p = f.liveWindow(c, parent, serial);
    // An ID is still used up, so the caller gets a non-zero value that will never name a window,
    // and liveWindow has queued the error.
    if (p == nullptr) return f.nextID_++; // an ID that will never exist
    // A zero size or any class other than InputOutput is rejected with BadValue.
    if (width == 0 || height == 0 || windowClass != unsigned(x::kInputOutput))
    {
        f.queueError(c, 0, 2 /* BadValue */, serial);
        return f.nextID_++;
    }
    // A visual or depth other than the parent's needs a colormap of that visual.
    if ((visual != p->visual || depth != p->depth) &&
        (attributes == nullptr || (valueMask & x::kCWColormap) == 0 ||
         f.colormaps_.count(attributes->colormap) == 0))
    {
        // For example a depth-32 visual under a depth-24 parent fails here without CWColormap, or
        // with a colormap ID that was never created or has been freed.
        f.queueError(c, 0, 8 /* BadMatch */, serial);
        return f.nextID_++;
    }
    FakeWindow w;
    w.id = f.nextID_++;
    w.parent = parent;
    w.owner = c;
    w.width = int(width);
    w.height = int(height);
    w.depth = depth;
    w.visual = visual;
    w.valueMask = valueMask;
    // The whole attribute struct and valueMask are kept so tests can see exactly what was asked
    // for.
    if (attributes != nullptr) w.attributes = *attributes;
    w.eventMask =
        (valueMask & x::kCWEventMask) != 0 && attributes != nullptr ? attributes->event_mask : 0;
    // One uint32_t per pixel, row by row and zero-filled: a 300 by 200 window holds 60000 entries,
    // written by putImage.
    w.pixels.assign(size_t(width) * height, 0);
    // Outside a grab, other clients may see the window at once, before any later request.
    w.createdUnderGrab = f.grabbedBy_ == c;
    // A window made under this client's own grab stays unseen until ungrabServer, which snapshots
    // its properties at that moment.
    w.seenByOthers = !w.createdUnderGrab;
    f.windows_[w.id] = w;
    // Set only here; addHostWindow does not change it.
    f.lastClientWindow_ = w.id;
    return w.id;
}

int xDestroyWindow(x::Display* d, x::Window id)
{
    FakeX11& f = fake();
    Client* c = f.client(d);
    FakeWindow* w = f.liveWindow(c, id, f.request(c));
    // Notifies the owner; an unknown or already destroyed ID queues an error instead.
    if (w != nullptr) f.destroyTree(w, true);
    return 1;
}

int mapWindow(x::Display* d, x::Window id)
{
    FakeX11& f = fake();
    Client* c = f.client(d);
    FakeWindow* w = f.liveWindow(c, id, f.request(c));
    // A second map is a no-op, so only the first one queues an Expose.
    if (w == nullptr || w->mapped) return 1;
    w->mapped = true;
    if (w->owner != nullptr && (w->eventMask & x::kExposureMask) != 0)
    {
        // The Expose covers the whole window and goes to the owner only if it selected
        // ExposureMask.
        x::Event e = f.expose(0, 0, w->width, w->height);
        e.xexpose.window = w->id;
        f.queueEvent(w->owner, e);
    }
    return 1;
}

int resizeWindow(x::Display* d, x::Window id, unsigned int width, unsigned int height)
{
    FakeX11& f = fake();
    Client* c = f.client(d);
    const unsigned long serial = f.request(c);
    FakeWindow* w = f.liveWindow(c, id, serial);
    if (w == nullptr) return 1;
    if (width == 0 || height == 0)
    {
        f.queueError(c, 0, 2 /* BadValue */, serial);
        return 1;
    }
    // A valid resize takes the same path as a resize from outside: the top-left pixels are kept
    // and ConfigureNotify is queued if selected.
    f.resizeFromOutside(id, int(width), int(height));
    return 1;
}

x::Colormap createColormap(x::Display* d, x::Window id, x::Visual*, int)
{
    FakeX11& f = fake();
    Client* c = f.client(d);
    // The window is only checked: a colormap is made even if it is bad, with an error queued as
    // well.
    f.liveWindow(c, id, f.request(c));
    const x::XID colormap = f.nextID_++;
    // Only IDs present here satisfy createWindow's colormap check.
    f.colormaps_[colormap] = true;
    ++f.liveColormaps_;
    return colormap;
}

int freeColormap(x::Display* d, x::Colormap colormap)
{
    FakeX11& f = fake();
    Client* c = f.client(d);
    const unsigned long serial = f.request(c);
    // A second free or an unknown ID queues BadColor naming that ID and leaves the live count
    // alone.
    if (f.colormaps_.erase(colormap) == 0)
        f.queueError(c, colormap, 12 /* BadColor */, serial);
    else
        --f.liveColormaps_;
    return 1;
}

x::GC createGC(x::Display* d, x::Drawable drawable, unsigned long, void*)
{
    FakeX11& f = fake();
    Client* c = f.client(d);
    // createGCFails makes the call fail before any request is counted.
    if (f.createGCFails) return nullptr;
    // A bad drawable queues BadDrawable, but a GC is still returned and counted.
    f.liveWindow(c, drawable, f.request(c), x::kBadDrawable);
    ++f.liveGCs_;
    return reinterpret_cast<x::GC>(new GCRecordFake{d});
}

int freeGC(x::Display* d, x::GC gc)
{
    FakeX11& f = fake();
    f.request(f.client(d));
    // The GC must be one returned by createGC; liveGCs_ drops with each call so a test can check
    // it returns to zero.
    delete reinterpret_cast<GCRecordFake*>(gc);
    --f.liveGCs_;
    return 1;
}

int destroyImageFunction(x::Image* image);

x::Image* createImage(x::Display* d, x::Visual* visual, unsigned int depth, int format, int offset,
                      char* data, unsigned int width, unsigned int height, int bitmapPad,
                      int bytesPerLine)
{
    FakeX11& f = fake();
    f.client(d);
    // Depths 24 and 32 use the configured bitsPerPixel; any other depth uses the depth itself.
    const int bpp = depth == 24 || depth == 32 ? f.bitsPerPixel : int(depth);
    // Bits per line are rounded up to a multiple of bitmapPad and then turned into bytes: width 3,
    // 24 bits, pad 32 gives 72 bits, rounded to 96, so 12 bytes; width 10, 32 bits, pad 32 gives
    // 40 bytes.
    const int minimumLine = int((int64_t(width) * bpp + bitmapPad - 1) / bitmapPad * bitmapPad / 8);
    // Only ZPixmap is accepted; 0 means use the computed length, and an explicit length must hold
    // at least a full line.
    if (format != x::kZPixmap || (bytesPerLine != 0 && bytesPerLine < minimumLine)) return nullptr;
    auto* fi = new FakeImage;
    x::Image& image = fi->image;
    image.width = int(width);
    image.height = int(height);
    image.xoffset = offset;
    image.format = format;
    image.data = data;
    image.byte_order = 1; // the server's own order, here MSBFirst: the window must say LSBFirst
    image.bitmap_unit = 32;
    image.bitmap_bit_order = 1;
    image.bitmap_pad = bitmapPad;
    image.depth = int(depth);
    image.bytes_per_line = bytesPerLine != 0 ? bytesPerLine : minimumLine;
    image.bits_per_pixel = bpp;
    if (visual != nullptr)
    {
        image.red_mask = visual->red_mask;
        image.green_mask = visual->green_mask;
        image.blue_mask = visual->blue_mask;
    }
    // As in Xlib, destruction goes through the image's own function pointer, so destroyImage ends
    // up in destroyImageFunction, which casts back to FakeImage.
    image.f.destroy_image = &destroyImageFunction;
    ++f.liveImages_;
    return &fi->image;
}

int destroyImageFunction(x::Image* image)
{
    FakeX11& f = fake();
    // The pixel buffer belongs to the caller, who must clear data before destroying the image; a
    // pointer still set is recorded.
    if (image->data != nullptr)
        f.problem("XDestroyImage with its data pointer set: the buffer would be freed");
    delete reinterpret_cast<FakeImage*>(image);
    --f.liveImages_;
    return 1;
}

int destroyImage(x::Image* image)
{
    return image->f.destroy_image(image);
}

int putImage(x::Display* d, x::Drawable drawable, x::GC, x::Image* image, int srcX, int srcY,
             int destX, int destY, unsigned int width, unsigned int height)
{
    FakeX11& f = fake();
    Client* c = f.client(d);
    FakeWindow* w = f.liveWindow(c, drawable, f.request(c), x::kBadDrawable);
    // Every put is logged, even to a bad drawable or with a bad source rectangle, so tests can
    // inspect what was asked for.
    f.puts_.push_back(Put{drawable, srcX, srcY, destX, destY, width, height});
    if (w == nullptr) return 1;
    // Pixels are copied as native uint32_t values, so an image left in the byte order createImage
    // set is recorded.
    if (image->byte_order != x::kLSBFirst) f.problem("XPutImage of an image in the server's order");
    // The source rectangle must lie inside the image: with a 100-pixel-wide image, srcX 90 and
    // width 20 reach 110 and give BadValue. The 64-bit sums keep large unsigned sizes from
    // wrapping.
    if (srcX < 0 || srcY < 0 || int64_t(srcX) + int64_t(width) > int64_t(image->width) ||
        int64_t(srcY) + int64_t(height) > int64_t(image->height))
    {
        // c->serial is the serial of this request.
        f.queueError(c, 0, 2 /* BadValue */, c->serial);
        return 1;
    }
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x)
        {
            const int dx = destX + int(x), dy = destY + int(y);
            // Pixels falling outside the window are clipped silently, with no error.
            if (dx < 0 || dy < 0 || dx >= w->width || dy >= w->height) continue;
            uint32_t pixel;
            // Each source pixel is taken as 4 bytes whatever bits_per_pixel says: srcY 2, y 1,
            // bytes_per_line 40, srcX 0, x 5 reads at byte 3*40+20 = 140.
            std::memcpy(&pixel,
                        image->data + int64_t(srcY + int(y)) * image->bytes_per_line +
                            int64_t(srcX + int(x)) * 4,
                        4);
            w->pixels[size_t(dy) * size_t(w->width) + size_t(dx)] = pixel;
        }
    return 1;
}

int lookupString(x::KeyEvent* event, char* buffer, int bytes, x::KeySym* keysym, void*)
{
    FakeX11& f = fake();
    const auto it = f.keymap.find(event->keycode);
    // Keycodes missing from keymap give keysym 0.
    const x::KeySym k = it != f.keymap.end() ? it->second : 0;
    if (keysym != nullptr) *keysym = k;
    // Only keysyms in the printable ASCII range give text, one byte and only if the buffer has
    // room; any other keysym gives 0 bytes.
    if (k >= 0x20 && k < 0x7f && bytes > 0)
    {
        buffer[0] = char(k);
        return 1;
    }
    return 0;
}

x::Cursor createFontCursor(x::Display* d, unsigned int shape)
{
    FakeX11& f = fake();
    f.request(f.client(d));
    const x::XID cursor = f.nextID_++;
    // Font cursors keep their shape, pixmap cursors store -1, and cursorShape gives -2 for IDs
    // that are not live.
    f.cursors_[cursor] = int(shape);
    // cursorsMade_ keeps every shape ever created, even after freeing, while cursors_ holds only
    // live cursors.
    f.cursorsMade_.push_back(int(shape));
    ++f.liveCursors_;
    return cursor;
}

x::Pixmap createBitmapFromData(x::Display* d, x::Drawable drawable, const char*, unsigned int,
                               unsigned int)
{
    FakeX11& f = fake();
    Client* c = f.client(d);
    // A bad drawable gives 0; the bitmap contents are not modelled.
    if (f.liveWindow(c, drawable, f.request(c), x::kBadDrawable) == nullptr) return 0;
    const x::XID pixmap = f.nextID_++;
    f.pixmaps_[pixmap] = true;
    ++f.livePixmaps_;
    return pixmap;
}

x::Cursor createPixmapCursor(x::Display* d, x::Pixmap source, x::Pixmap mask, x::Color*, x::Color*,
                             unsigned int, unsigned int)
{
    FakeX11& f = fake();
    Client* c = f.client(d);
    const unsigned long serial = f.request(c);
    // Both pixmaps must be live; the error names the source even when only the mask is bad.
    if (f.pixmaps_.count(source) == 0 || f.pixmaps_.count(mask) == 0)
    {
        f.queueError(c, source, 4 /* BadPixmap */, serial);
        return 0;
    }
    const x::XID cursor = f.nextID_++;
    f.cursors_[cursor] = -1;
    f.cursorsMade_.push_back(-1);
    ++f.liveCursors_;
    return cursor;
}

int freePixmap(x::Display* d, x::Pixmap pixmap)
{
    FakeX11& f = fake();
    Client* c = f.client(d);
    const unsigned long serial = f.request(c);
    // A second free or an unknown ID queues BadPixmap and leaves the live count alone.
    if (f.pixmaps_.erase(pixmap) == 0)
        f.queueError(c, pixmap, 4 /* BadPixmap */, serial);
    else
        --f.livePixmaps_;
    return 1;
}

int freeCursor(x::Display* d, x::Cursor cursor)
{
    FakeX11& f = fake();
    Client* c = f.client(d);
    const unsigned long serial = f.request(c);
    if (f.cursors_.erase(cursor) == 0)
        f.queueError(c, cursor, 6 /* BadCursor */, serial);
    else
        --f.liveCursors_;
    return 1;
}

int defineCursor(x::Display* d, x::Window id, x::Cursor cursor)
{
    FakeX11& f = fake();
    Client* c = f.client(d);
    FakeWindow* w = f.liveWindow(c, id, f.request(c));
    // The cursor ID is stored without checking that it exists.
    if (w != nullptr) w->cursor = cursor;
    return 1;
}

x::XStatus internAtoms(x::Display* d, char** names, int count, x::XBool onlyIfExists,
                       x::Atom* atoms)
{
    FakeX11& f = fake();
    Client* c = f.client(d);
    f.request(c);
    // Counts calls, not names, so a test can see whether names were asked for in one batch.
    ++f.internCalls_;
    for (int k = 0; k < count; ++k)
    {
        auto found = f.atoms_.find(names[k]);
        if (found == f.atoms_.end() && !onlyIfExists)
            found = f.atoms_.emplace(names[k], x::Atom(f.atoms_.size() + 100)).first;
        // With onlyIfExists, an unknown name yields 0.
        atoms[k] = found != f.atoms_.end() ? found->second : 0;
    }
    return 1;
}

int changeProperty(x::Display* d, x::Window id, x::Atom property, x::Atom type, int format,
                   int mode, const unsigned char* data, int elements)
{
    FakeX11& f = fake();
    Client* c = f.client(d);
    FakeWindow* w = f.liveWindow(c, id, f.request(c));
    if (w == nullptr) return 1;
    // Other modes and formats are recorded and ignored, leaving the property as it was.
    if (mode != x::kPropModeReplace || format != 32)
    {
        f.problem("only 32-bit properties replaced whole are modelled");
        return 1;
    }
    // 32-bit values travel as longs in the client's memory.
    const long* values = reinterpret_cast<const long*>(data);
    // Replaces any earlier value; elements counts longs, not bytes.
    w->properties[property] = FakeProperty{type, format, std::vector<long>(values, values + elements)};
    return 1;
}

int grabServer(x::Display* d)
{
    FakeX11& f = fake();
    Client* c = f.client(d);
    f.request(c);
    // Grabs do not nest; a second grab is recorded and the new grabber replaces the old.
    if (f.grabbedBy_ != nullptr) f.problem("server grabbed twice");
    f.grabbedBy_ = c;
    return 1;
}

int ungrabServer(x::Display* d)
{
    FakeX11& f = fake();
    Client* c = f.client(d);
    f.request(c);
    if (f.grabbedBy_ != c) f.problem("server ungrabbed by a client that did not grab it");
    // Cleared even when the ungrabbing client is not the grabber.
    f.grabbedBy_ = nullptr;
    // What other clients can see first of the windows made during the grab.
    for (auto& [id, w] : f.windows_)
        if (w.createdUnderGrab && !w.seenByOthers)
        {
            w.seenByOthers = true;
            // propertiesWhenSeen keeps what other clients first saw, so properties changed later
            // differ from it.
            w.propertiesWhenSeen = w.properties;
        }
    return 1;
}

uint32_t monotonicMs()
{
    // The time is whatever the test put in clockMs; it never advances by itself.
    return fake().clockMs;
}

} // namespace

FakeX11::FakeX11()
{
    // The newest instance becomes current, replacing any earlier one.
    gCurrent = this;
    defaultHandler_ = &defaultErrorHandler;
    handler_ = defaultHandler_;
    functions_.XOpenDisplay = &openDisplay;
    functions_.XCloseDisplay = &closeDisplay;
    functions_.XConnectionNumber = &connectionNumber;
    functions_.XPending = &pending;
    functions_.XNextEvent = &nextEvent;
    functions_.XFlush = &flush;
    functions_.XSync = &sync;
    functions_.XNextRequest = &nextRequest;
    functions_.XSetErrorHandler = &setErrorHandler;
    functions_.XGetWindowAttributes = &getWindowAttributes;
    functions_.XCreateWindow = &createWindow;
    // The member destroyWindow is the test-side entry, so the Xlib call goes to xDestroyWindow.
    functions_.XDestroyWindow = &xDestroyWindow;
    functions_.XMapWindow = &mapWindow;
    functions_.XResizeWindow = &resizeWindow;
    functions_.XCreateColormap = &createColormap;
    functions_.XFreeColormap = &freeColormap;
    functions_.XCreateGC = &createGC;
    functions_.XFreeGC = &freeGC;
    functions_.XCreateImage = &createImage;
    functions_.XDestroyImage = &destroyImage;
    functions_.XPutImage = &putImage;
    functions_.XLookupString = &lookupString;
    functions_.XCreateFontCursor = &createFontCursor;
    functions_.XCreateBitmapFromData = &createBitmapFromData;
    functions_.XCreatePixmapCursor = &createPixmapCursor;
    functions_.XFreePixmap = &freePixmap;
    functions_.XFreeCursor = &freeCursor;
    functions_.XDefineCursor = &defineCursor;
    functions_.XInternAtoms = &internAtoms;
    functions_.XChangeProperty = &changeProperty;
    functions_.XGrabServer = &grabServer;
    functions_.XUngrabServer = &ungrabServer;
    functions_.monotonicMs = &monotonicMs;
}

FakeX11::~FakeX11()
{
    // Only cleared if this instance is still current, so destroying an older instance leaves a
    // newer one in place.
    if (gCurrent == this) gCurrent = nullptr;
}

FakeX11* FakeX11::current()
{
    return gCurrent;
}

Client* FakeX11::client(x::Display* d)
{
    // Displays are matched by pointer; a closed client still matches and is returned after the
    // problem is recorded.
    for (auto& c : clients_)
        if (display(c.get()) == d)
        {
            if (!c->open) problem("call on a closed display");
            return c.get();
        }
    // read, queueEvent and queueError all ignore the null returned here.
    problem("call on a display that was never opened");
    return nullptr;
}

int FakeX11::openDisplays() const
{
    int n = 0;
    for (const auto& c : clients_)
        n += c->open ? 1 : 0;
    return n;
}

// Host windows have no owner, so no events are queued for them, and they start out mapped; the
// visual defaults to trueColorBGR.
x::Window FakeX11::addHostWindow(int width, int height, int depth, x::Visual* visual)
{
    FakeWindow w;
    w.id = nextID_++;
    w.width = width;
    w.height = height;
    w.depth = depth;
    w.visual = visual != nullptr ? visual : &trueColorBGR;
    w.mapped = true;
    w.pixels.assign(size_t(width) * size_t(height), 0);
    windows_[w.id] = w;
    return w.id;
}

FakeWindow* FakeX11::window(x::Window id)
{
    auto it = windows_.find(id);
    return it != windows_.end() ? &it->second : nullptr;
}

void FakeX11::read(Client* c)
{
    if (c == nullptr) return;
    // Entries are drained in the order they were queued, so an error queued before an event
    // reaches the handler before that event can be taken from the queue.
    while (!c->stream.empty())
    {
        Client::Entry e = c->stream.front();
        c->stream.pop_front();
        if (!e.isError)
        {
            c->queue.push_back(e.event);
            continue;
        }
        e.error.display = display(c);
        handler_(display(c), &e.error);
    }
}

void FakeX11::queueEvent(Client* c, x::Event event)
{
    if (c == nullptr || !c->open) return;
    // The serial is the client's latest one when the event is queued, not when it is read.
    event.xany.serial = c->serial;
    event.xany.display = display(c);
    Client::Entry e;
    e.event = event;
    c->stream.push_back(e);
}

void FakeX11::queueError(Client* c, x::XID resource, unsigned char code, unsigned long serial)
{
    // Anything for an unknown or closed client is dropped.
    if (c == nullptr || !c->open) return;
    Client::Entry e;
    e.isError = true;
    e.error.type = 0;
    e.error.resourceid = resource;
    e.error.serial = serial;
    e.error.error_code = code;
    c->stream.push_back(e);
}

void FakeX11::sendError(x::Display* d, x::XID resource, unsigned char code)
{
    Client* c = client(d);
    // For errors a test injects; the serial is the client's latest request, or 0 if the display is
    // unknown.
    queueError(c, resource, code, c != nullptr ? c->serial : 0);
}

FakeWindow* FakeX11::liveWindow(Client* c, x::Window id, unsigned long serial, unsigned char code)
{
    FakeWindow* w = window(id);
    if (w != nullptr && !w->destroyed) return w;
    // requestsToGone_ counts only requests naming windows that existed and were destroyed; both
    // those and unknown IDs queue the error.
    if (w != nullptr) ++requestsToGone_;
    queueError(c, id, code, serial);
    return nullptr;
}

void FakeX11::destroyTree(FakeWindow* w, bool notify)
{
    // Children are handled first, so a child's DestroyNotify is queued before its parent's.
    for (auto& [id, child] : windows_)
        if (child.parent == w->id && !child.destroyed) destroyTree(&child, notify);
    w->destroyed = true;
    w->mapped = false;
    if (notify && w->owner != nullptr && (w->eventMask & x::kStructureNotifyMask) != 0)
    {
        x::Event e{};
        e.xdestroywindow.type = x::kDestroyNotify;
        e.xdestroywindow.event = w->id;
        e.xdestroywindow.window = w->id;
        queueEvent(w->owner, e);
    }
}

// Lets the test destroy a window from outside; with notify false the owner gets no DestroyNotify.
void FakeX11::destroyWindow(x::Window id, bool notify)
{
    FakeWindow* w = window(id);
    if (w != nullptr && !w->destroyed) destroyTree(w, notify);
}

void FakeX11::unmapWindow(x::Window id)
{
    FakeWindow* w = window(id);
    // Unknown, destroyed or already unmapped windows are left as they are.
    if (w == nullptr || w->destroyed || !w->mapped) return;
    w->mapped = false;
    if (w->owner != nullptr && (w->eventMask & x::kStructureNotifyMask) != 0)
    {
        x::Event e{};
        e.xunmap.type = x::kUnmapNotify;
        e.xunmap.event = id;
        e.xunmap.window = id;
        queueEvent(w->owner, e);
    }
}

void FakeX11::resizeFromOutside(x::Window id, int width, int height)
{
    FakeWindow* w = window(id);
    if (w == nullptr || w->destroyed) return;
    // The overlapping top-left area is kept: going from 4 by 4 to 2 by 6 copies 2 columns of 4
    // rows and leaves the rest zero.
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0);
    for (int y = 0; y < std::min(height, w->height); ++y)
        for (int x = 0; x < std::min(width, w->width); ++x)
            pixels[size_t(y) * size_t(width) + size_t(x)] =
                w->pixels[size_t(y) * size_t(w->width) + size_t(x)];
    w->pixels = std::move(pixels);
    w->width = width;
    w->height = height;
    if (w->owner != nullptr && (w->eventMask & x::kStructureNotifyMask) != 0)
    {
        x::Event e{};
        e.xconfigure.type = x::kConfigureNotify;
        e.xconfigure.event = id;
        e.xconfigure.window = id;
        e.xconfigure.width = width;
        e.xconfigure.height = height;
        queueEvent(w->owner, e);
    }
}

void FakeX11::send(x::Window id, x::Event event)
{
    FakeWindow* w = window(id);
    // Unknown IDs and host windows, which have no owner, are ignored; any window field the caller
    // set is overwritten.
    if (w == nullptr || w->owner == nullptr) return;
    event.xany.window = id;
    queueEvent(w->owner, event);
}

x::Event FakeX11::button(int type, int x, int y, unsigned int b, unsigned int state, x::Time time)
{
    // Builds a zeroed event with only these fields set; the window, serial and display are filled
    // in later by send and queueEvent.
    x::Event e{};
    e.xbutton.type = type;
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = b;
    e.xbutton.state = state;
    e.xbutton.time = time;
    return e;
}

x::Event FakeX11::motion(int x, int y, unsigned int state)
{
    x::Event e{};
    e.xmotion.type = x::kMotionNotify;
    e.xmotion.x = x;
    e.xmotion.y = y;
    e.xmotion.state = state;
    return e;
}

x::Event FakeX11::crossing(int type, int mode)
{
    x::Event e{};
    e.xcrossing.type = type;
    e.xcrossing.mode = mode;
    return e;
}

x::Event FakeX11::key(int type, unsigned int keycode, unsigned int state)
{
    x::Event e{};
    e.xkey.type = type;
    e.xkey.keycode = keycode;
    e.xkey.state = state;
    return e;
}

x::Event FakeX11::expose(int x, int y, int width, int height, int count)
{
    x::Event e{};
    e.xexpose.type = x::kExpose;
    e.xexpose.x = x;
    e.xexpose.y = y;
    e.xexpose.width = width;
    e.xexpose.height = height;
    e.xexpose.count = count;
    return e;
}

int FakeX11::cursorShape(x::Cursor cursor) const
{
    auto it = cursors_.find(cursor);
    // -2 means no live cursor has this ID, while -1 marks a live pixmap cursor.
    return it != cursors_.end() ? it->second : -2;
}

} // namespace fakex11
