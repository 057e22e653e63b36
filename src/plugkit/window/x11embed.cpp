/*
 * Updates an XEmbedState from the embedder's client messages, one message at a time.
 */
#include "plugkit/window/x11embed.h"

namespace plugkit
{

bool XEmbedState::apply(const x11::ClientMessageEvent& message, x11::Atom xembedAtom)
{
    if (xembedAtom == 0 || message.message_type != xembedAtom || message.format != 32)
        return false;
    // The message code is the second long of the data. For EMBEDDED_NOTIFY, the fourth long is the
    // embedder window and the fifth is its protocol version.
    switch (XEmbedMessage(message.data.l[1]))
    {
    case XEmbedMessage::embeddedNotify:
        embedded = true;
        embedder = x11::Window(message.data.l[3]);
        version = message.data.l[4];
        break;
    case XEmbedMessage::windowActivate:
        active = true;
        break;
    case XEmbedMessage::windowDeactivate:
        active = false;
        break;
    case XEmbedMessage::focusIn:
        focused = true;
        break;
    case XEmbedMessage::focusOut:
        focused = false;
        break;
    case XEmbedMessage::modalityOn:
        modal = true;
        break;
    case XEmbedMessage::modalityOff:
        modal = false;
        break;
    default:
        break;
    }
    // Codes that fall to the default case change nothing, but they still count as _XEMBED
    // messages.
    return true;
}

} // namespace plugkit
