#pragma once
// How VelloxClient makes its editor without the engine depending on the editor library:
// the editor library installs its factory (the bundle's entry does so before any instance
// exists), and createGraphics calls it. Programs that link only the engine (its tests, the
// offline renderer) install none, and their clients have no editor object.

#include "engine/meterfeed.h"

namespace plugkit
{
class IGraphics;
}

namespace vellox
{

class VelloxClient;

// The editor object of one client and its meter inputs (the same object seen through two
// interfaces).
struct EditorObject
{
    plugkit::IGraphics* graphics = nullptr;
    IMeterFeed* meters = nullptr;
};

// Builds the editor of `client`, which owns it afterwards. [main thread]
using EditorFactory = EditorObject (*)(VelloxClient& client);

// [main thread] Replaces the factory (null: clients made from now on have no editor).
void setEditorFactory(EditorFactory factory);
// [any thread]
EditorFactory editorFactory();

} // namespace vellox
