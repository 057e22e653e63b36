#pragma once
// X11Embed: the client side of the XEmbed protocol, as far as the Linux window takes part in
// it. An embedder (the host) reads the _XEMBED_INFO property of the child window as soon as it
// sees the window created, and then talks to it with _XEMBED client messages. The window
// carries the property from its creation on (protocol version 0, flags 0: the embedder does
// not take it as mapped already), maps itself on EMBEDDED_NOTIFY and follows the other
// messages as state only: it never takes the keyboard focus.

#include <cstdint>

#include "plugkit/window/x11types.h"

namespace plugkit
{

constexpr const char* kXEmbedInfoAtomName = "_XEMBED_INFO";
constexpr const char* kXEmbedAtomName = "_XEMBED";
constexpr long kXEmbedProtocolVersion = 0;
// _XEMBED_INFO flags: the embedder maps the client when set.
constexpr long kXEmbedFlagMapped = 1L << 0;

// The messages an embedder sends (the second value of the message).
enum class XEmbedMessage : long
{
    embeddedNotify = 0,
    windowActivate = 1,
    windowDeactivate = 2,
    requestFocus = 3,
    focusIn = 4,
    focusOut = 5,
    focusNext = 6,
    focusPrev = 7,
    modalityOn = 10,
    modalityOff = 11,
};

// What the embedder has told the window so far.
struct XEmbedState
{
    bool embedded = false;
    x11::Window embedder = 0; // from EMBEDDED_NOTIFY
    long version = 0;         // the embedder's protocol version
    bool active = false;      // the embedder's top-level window is active
    bool focused = false;     // the embedder has given this client the focus
    bool modal = false;       // a modal dialog of the embedder is up

    // Applies a client message; returns whether it was an _XEMBED message (of 32-bit values).
    // Unknown messages are ignored.
    bool apply(const x11::ClientMessageEvent& message, x11::Atom xembedAtom);
};

} // namespace plugkit
