// The module's exported functions: the factory for Vellox's client and its editor, and the
// load / unload hooks of the platform it is built for (all of them do nothing and report
// success).

#include "editor/gui.h"
#include "engine/main.h"
#include "plugkit/vst3/abi/ipluginfactory.h"
#include "plugkit/vst3/pluginentry.h"

#if defined(_WIN32)
#define VELLOX_EXPORT extern "C" __declspec(dllexport)
#else
#define VELLOX_EXPORT extern "C" __attribute__((visibility("default")))
#endif

VELLOX_EXPORT plugkit::vst3::IPluginFactory* PLUGKIT_VST3_CALL GetPluginFactory()
{
    // Every instance the factory makes builds the product's editor when a host asks for it.
    vellox::installVelloxGUI();
    return plugkit::GetPluginFactoryInternal<vellox::VelloxClient>();
}

// Windows (and, to keep one export list for the ELF and Mach-O builds, the others too).
VELLOX_EXPORT bool InitDll()
{
    return true;
}

VELLOX_EXPORT bool ExitDll()
{
    return true;
}

#if !defined(_WIN32)

// macOS: the argument is the bundle's CFBundleRef.
VELLOX_EXPORT bool bundleEntry(void*)
{
    return true;
}

VELLOX_EXPORT bool bundleExit()
{
    return true;
}

// Linux: the argument is the handle dlopen returned.
VELLOX_EXPORT bool ModuleEntry(void*)
{
    return true;
}

VELLOX_EXPORT bool ModuleExit()
{
    return true;
}

#endif
