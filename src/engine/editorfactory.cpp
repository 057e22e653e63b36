/*
 * Keeps the installed editor factory in one atomic pointer: the main thread stores it, any thread
 * loads it.
 */
#include "engine/editorfactory.h"

#include <atomic>

namespace vellox
{

namespace
{

std::atomic<EditorFactory> installedFactory{nullptr};

} // namespace

void setEditorFactory(EditorFactory factory)
{
    // Release pairs with the acquire load in editorFactory.
    installedFactory.store(factory, std::memory_order_release);
}

EditorFactory editorFactory()
{
    return installedFactory.load(std::memory_order_acquire);
}

} // namespace vellox
