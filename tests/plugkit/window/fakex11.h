#pragma once
// FakeX11: a stand-in for libX11 and the X server behind it, reached through an X11Functions
// table, for testing the Linux window without a display. It models what the window relies on:
// - client connections, each with its stream from the server (events and errors in order) and
//   the serial of its requests; errors reach the installed error handler when the client
//   reads (XPending, XSync, a request that waits for its reply), events wait in its queue;
// - windows with parent, size, visual, event mask, mapping, cursor and pixels; the host's
//   side destroys, unmaps and resizes them and sends input;
// - images (their records as libX11 fills them), GCs, colormaps, pixmaps and cursors, counted
//   while alive;
// - the process-wide error handler, starting as a default that, like libX11's, would end the
//   process (the fake records it instead).
// Every request that names a destroyed or unknown resource gets an error, as the server
// answers, and is also recorded in requestsToGoneWindows(); anything else the fake cannot
// honour (a blocking read with nothing to read, an image destroyed with its data pointer set)
// is added to problems().
//
// One FakeX11 exists at a time (the table's functions reach it as the current one).

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "plugkit/window/x11functions.h"

namespace fakex11
{

namespace x = plugkit::x11;

struct Client
{
    bool open = true;
    unsigned long serial = 0; // of the last request sent (and, here, processed)
    struct Entry
    {
        bool isError = false;
        x::Event event{};
        x::ErrorEvent error{};
    };
    std::deque<Entry> stream;   // not yet read by the client
    std::deque<x::Event> queue; // read, waiting for XNextEvent
};

struct FakeProperty
{
    x::Atom type = 0;
    int format = 0;
    std::vector<long> values;

    friend bool operator==(const FakeProperty&, const FakeProperty&) = default;
};

struct FakeWindow
{
    x::Window id = 0;
    x::Window parent = 0;
    Client* owner = nullptr; // null for the host's windows
    int width = 0, height = 0;
    int depth = 24;
    x::Visual* visual = nullptr;
    long eventMask = 0;
    unsigned long valueMask = 0;
    x::SetWindowAttributes attributes{};
    bool mapped = false;
    bool destroyed = false;
    x::Cursor cursor = 0;
    std::vector<uint32_t> pixels; // width x height, as put
    std::map<x::Atom, FakeProperty> properties;
    // Made while its client held the server: others see it only once the grab ends, with the
    // properties it had then.
    bool createdUnderGrab = false;
    bool seenByOthers = false;
    std::map<x::Atom, FakeProperty> propertiesWhenSeen;
};

struct Put
{
    x::Drawable drawable;
    int srcX, srcY, destX, destY;
    unsigned int width, height;

    friend bool operator==(const Put&, const Put&) = default;
};

inline void PrintTo(const Put& p, std::ostream* os)
{
    *os << "put " << p.srcX << "," << p.srcY << " -> " << p.destX << "," << p.destY << " "
        << p.width << "x" << p.height;
}

struct FakeImage
{
    x::Image image{};
};

class FakeX11
{
public:
    FakeX11();
    ~FakeX11();
    FakeX11(const FakeX11&) = delete;
    FakeX11& operator=(const FakeX11&) = delete;

    const plugkit::X11Functions& functions() const { return functions_; }

    // ---- Set-up ----
    bool openFails = false;
    int bitsPerPixel = 32; // what XCreateImage gives for depth 24 and 32
    bool createGCFails = false;
    uint32_t clockMs = 1000;
    std::map<unsigned int, x::KeySym> keymap; // keycode -> symbol for XLookupString

    // Visuals a host window can have.
    x::Visual trueColorBGR{nullptr, 33, x::kTrueColor, 0xff0000, 0xff00, 0xff, 8, 256};
    x::Visual trueColorRGB{nullptr, 34, x::kTrueColor, 0xff, 0xff00, 0xff0000, 8, 256};
    x::Visual trueColor565{nullptr, 35, x::kTrueColor, 0xf800, 0x7e0, 0x1f, 6, 64};
    x::Visual pseudoColor{nullptr, 36, 3 /* PseudoColor */, 0, 0, 0, 8, 256};

    // The host's window the editor is placed in (mapped).
    x::Window addHostWindow(int width, int height, int depth = 24, x::Visual* visual = nullptr);

    // ---- The host's actions ----
    // Destroys the window and its children, children first; DestroyNotify goes to each
    // client that selected StructureNotify on them. With notify false, the clients are not
    // told (a destruction whose notice has not been read yet).
    void destroyWindow(x::Window window, bool notify = true);
    void unmapWindow(x::Window window);
    // Resizes a window from outside its client; ConfigureNotify goes to the owner.
    void resizeFromOutside(x::Window window, int width, int height);
    // An event for the window's owner (type and window filled in; serial the owner's).
    void send(x::Window window, x::Event event);
    x::Event button(int type, int x, int y, unsigned int button, unsigned int state = 0,
                    x::Time time = 0);
    x::Event motion(int x, int y, unsigned int state = 0);
    x::Event crossing(int type, int mode = x::kNotifyNormal);
    x::Event key(int type, unsigned int keycode, unsigned int state = 0);
    x::Event expose(int x, int y, int width, int height, int count = 0);
    // An error in the client's stream, as the server sends it for a failed request.
    void sendError(x::Display* display, x::XID resource, unsigned char code);

    // ---- State ----
    FakeWindow* window(x::Window id);
    // The last window a client created.
    FakeWindow* clientWindow() { return window(lastClientWindow_); }
    const std::vector<Put>& puts() const { return puts_; }
    void clearPuts() { puts_.clear(); }
    int openDisplays() const;
    int displaysEverOpened() const { return int(clients_.size()); }
    int liveImages() const { return liveImages_; }
    int liveGCs() const { return liveGCs_; }
    int liveColormaps() const { return liveColormaps_; }
    int livePixmaps() const { return livePixmaps_; }
    int liveCursors() const { return liveCursors_; }
    // Shapes of the font cursors made, in order; blank cursors appear as -1.
    const std::vector<int>& cursorsMade() const { return cursorsMade_; }
    int cursorShape(x::Cursor cursor) const;
    x::ErrorHandler currentHandler() const { return handler_; }
    int errorsAtDefaultHandler() const { return errorsAtDefault_; }
    int requestsToGoneWindows() const { return requestsToGone_; }
    int syncs() const { return syncs_; }
    const std::vector<std::string>& problems() const { return problems_; }
    // The atom of a name, made if needed (as the host's only-if-exists false does).
    x::Atom atom(const std::string& name)
    {
        return atoms_.emplace(name, x::Atom(atoms_.size() + 100)).first->second;
    }
    int internCalls() const { return internCalls_; }
    bool serverGrabbed() const { return grabbedBy_ != nullptr; }

    // ---- For the table's functions ----
    static FakeX11* current();
    Client* client(x::Display* display);
    x::Display* display(Client* c) { return reinterpret_cast<x::Display*>(c); }
    unsigned long request(Client* c) { return c != nullptr ? ++c->serial : 0; }
    // Delivers the errors the client reads now, and queues its events.
    void read(Client* c);
    void queueEvent(Client* c, x::Event event);
    void queueError(Client* c, x::XID resource, unsigned char code, unsigned long serial);
    // The window, or null after queueing BadWindow (or `code`) when it does not exist.
    FakeWindow* liveWindow(Client* c, x::Window id, unsigned long serial,
                           unsigned char code = x::kBadWindow);
    void destroyTree(FakeWindow* w, bool notify);
    void problem(std::string text) { problems_.push_back(std::move(text)); }

    std::vector<std::unique_ptr<Client>> clients_;
    std::map<x::Window, FakeWindow> windows_;
    std::map<x::XID, int> cursors_; // cursor -> shape (-1 blank), while alive
    std::map<x::XID, bool> pixmaps_;
    std::map<x::XID, bool> colormaps_;
    std::vector<Put> puts_;
    std::vector<int> cursorsMade_;
    std::vector<std::string> problems_;
    x::XID nextID_ = 0x400001;
    x::Window lastClientWindow_ = 0;
    int liveImages_ = 0, liveGCs_ = 0, liveColormaps_ = 0, livePixmaps_ = 0, liveCursors_ = 0;
    int errorsAtDefault_ = 0;
    int requestsToGone_ = 0;
    int syncs_ = 0;
    std::map<std::string, x::Atom> atoms_;
    int internCalls_ = 0;
    Client* grabbedBy_ = nullptr;
    x::ErrorHandler handler_ = nullptr;
    x::ErrorHandler defaultHandler_ = nullptr;

private:
    plugkit::X11Functions functions_;
};

} // namespace fakex11
