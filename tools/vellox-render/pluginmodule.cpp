/*
 * Loads a plug-in module file with the system loader, enters it and takes its factory, undoing
 * each finished step when a later one fails. The platform block supplies open, find, close, the
 * error text and the entry call; everything after it is shared. moduleOf turns a bundle directory
 * into the module path inside it, the constructor loads that path, and the destructor releases the
 * factory, calls the exit function when the module was entered, and closes the handle, in that
 * order.
 */
#include "pluginmodule.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "errors.h"

namespace vellox::render
{

namespace
{

using GetFactoryFn = plugkit::vst3::IPluginFactory* (*)();

// What the system's loader needs: open, find a symbol, close, and the reason of a failure.
// Windows modules are entered and left with InitDll / ExitDll, the others with
// ModuleEntry(handle) / ModuleExit().
#if defined(_WIN32)
constexpr const char* kModuleFolder = "/Contents/x86_64-win/";
constexpr const char* kModuleSuffix = ".vst3";
constexpr const char* kEntryName = "InitDll";
constexpr const char* kExitName = "ExitDll";

std::wstring widePath(const std::string& utf8)
{
    // The first call asks for the length in wide units including the terminating zero; on failure
    // it gives 0 and a one-unit string is kept, which the resize below makes empty.
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring wide(size_t(units > 0 ? units : 1), L'\0');
    if (units > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), units);
    // Drops the terminator the conversion wrote, so "abc" becomes a 3-unit string.
    wide.resize(wcslen(wide.c_str()));
    return wide;
}

void* openModule(const std::string& path)
{
    return reinterpret_cast<void*>(LoadLibraryW(widePath(path).c_str()));
}

void* findSymbol(void* module, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void closeModule(void* module)
{
    FreeLibrary(static_cast<HMODULE>(module));
}

std::string lastLoadError()
{
    return "LoadLibraryW failed with error " + std::to_string(GetLastError());
}

bool enterModule(void* entry, void*)
{
    // InitDll takes no argument, so the handle is not passed.
    return reinterpret_cast<bool (*)()>(entry)();
}
#else
constexpr const char* kModuleFolder = "/Contents/x86_64-linux/";
constexpr const char* kModuleSuffix = ".so";
constexpr const char* kEntryName = "ModuleEntry";
constexpr const char* kExitName = "ModuleExit";

void* openModule(const std::string& path)
{
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here with dlerror's
    // text; RTLD_LOCAL keeps the module's symbols out of lookups for other modules.
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* findSymbol(void* module, const char* name)
{
    return dlsym(module, name);
}

void closeModule(void* module)
{
    dlclose(module);
}

std::string lastLoadError()
{
    const char* why = dlerror();
    return why != nullptr ? why : "dlopen failed";
}

bool enterModule(void* entry, void* handle)
{
    return reinterpret_cast<bool (*)(void*)>(entry)(handle);
}
#endif

void leaveModule(void* handle)
{
    // The exit function is optional and its result is ignored.
    if (void* exit = findSymbol(handle, kExitName))
        reinterpret_cast<bool (*)()>(exit)();
}

bool isDirectory(const std::string& path)
{
    struct stat st;
    // A path that does not exist counts as no directory, so moduleOf returns it unchanged.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string PluginModule::moduleOf(const std::string& path)
{
    if (!isDirectory(path))
        return path;
    // Example: "/p/Foo.vst3/" loses its slash, the name becomes "Foo", and on Linux the result is
    // "/p/Foo.vst3/Contents/x86_64-linux/Foo.so". A name of exactly ".vst3" is kept whole, since
    // only names longer than five characters lose the suffix.
    std::string bundle = path;
    while (bundle.size() > 1 && bundle.back() == '/')
        bundle.pop_back();
    std::string name = bundle.substr(bundle.rfind('/') == std::string::npos ? 0 : bundle.rfind('/') + 1);
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".vst3") == 0)
        name.resize(name.size() - 5);
    return bundle + kModuleFolder + name + kModuleSuffix;
}

PluginModule::PluginModule(const std::string& path) : module_(moduleOf(path))
{
    auto fail = [&](const std::string& why) {
        return RenderError("cannot load plug-in \"" + path + "\": " + why);
    };
    struct stat st;
    // The given path is checked first so a missing bundle reports the system's reason for it, not
    // for the derived module path.
    if (stat(path.c_str(), &st) != 0)
        throw fail(std::strerror(errno));
    if (stat(module_.c_str(), &st) != 0)
        throw fail("no module " + module_ + " in the bundle");

    handle_ = openModule(module_);
    if (handle_ == nullptr)
        throw fail(lastLoadError());
    void* entry = findSymbol(handle_, kEntryName);
    // Both symbols are looked up before either is checked, so a missing GetPluginFactory is
    // reported ahead of a missing entry function. Until entered_ is set, a failure only closes the
    // handle; after it, the exit function is called first.
    auto getFactory = reinterpret_cast<GetFactoryFn>(findSymbol(handle_, "GetPluginFactory"));
    if (getFactory == nullptr)
    {
        closeModule(handle_);
        throw fail("the module exports no GetPluginFactory");
    }
    if (entry == nullptr)
    {
        closeModule(handle_);
        throw fail(std::string("the module exports no ") + kEntryName);
    }
    if (!enterModule(entry, handle_))
    {
        closeModule(handle_);
        throw fail(std::string(kEntryName) + " failed");
    }
    entered_ = true;
    factory_ = getFactory();
    if (factory_ == nullptr)
    {
        leaveModule(handle_);
        closeModule(handle_);
        throw fail("GetPluginFactory returned no factory");
    }
}

PluginModule::~PluginModule()
{
    if (factory_ != nullptr)
        factory_->release();
    if (entered_)
        leaveModule(handle_);
    if (handle_ != nullptr)
        closeModule(handle_);
}

} // namespace vellox::render
