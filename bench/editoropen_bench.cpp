// Cost of opening the product's editor as a host does: the instance made through the module's
// factory and initialised, then createView("editor"), getSize, attached (on a headless window
// in the window's ARGB format) and the first frame drawn (a timer tick and a paint), at the
// default size (1200 x 632).
//   First            - the first open in a process: no other editor object lives, so nothing
//                      the editors share exists yet (the instance is made and taken down
//                      outside the timing);
//   SecondInstance   - a new instance's first open while another instance's editor is open
//                      (a session's second plug-in);
//   Reopen           - a later open of the same instance (its editor object already made),
//                      the view removed and released outside the timing.
// Counters, from the benchmark's first iteration in the process (run each benchmark alone,
// with --benchmark_filter, as memory freed by earlier ones may be reused): the resident memory (MB, /proc/self/statm)
// the open adds (addedMB) and, of it, what the editor object adds before its window opens
// (objectMB: made at the view's first getSize).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>

#include "editor/gui.h"
#include "engine/main.h"
#include "plugkit/core/memory.h"
#include "plugkit/vst3/abi/iplugview.h"
#include "plugkit/vst3/pluginentry.h"
#include "plugkit/vst3/vst3client.h"
#include "plugkit/window/headlesswindow.h"

using namespace plugkit;

namespace
{

IWindow* makeWindow(void*, void*, IWindowListener* listener, int32_t w, int32_t h)
{
    return mallocNew<HeadlessWindow>(listener, w, h, WindowPixelFormat::ARGB8);
}

// The product's editor, shown on a headless window instead of the system's.
vellox::EditorObject makeHeadlessEditor(vellox::VelloxClient& client)
{
    vellox::EditorObject editor = vellox::makeVelloxGUI(client);
    static_cast<vellox::VelloxGUI*>(editor.graphics)->setWindowFactory(&makeWindow, nullptr);
    return editor;
}

double residentMB()
{
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr)
        return 0.0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
        resident = 0;
    std::fclose(f);
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The module's factory, as the bundle's GetPluginFactory gives it.
class Module
{
public:
    Module()
    {
        vellox::setEditorFactory(&makeHeadlessEditor);
        factory_ = GetPluginFactoryInternal<vellox::VelloxClient>();
        factory_->getClassInfo(0, &classInfo_);
    }
    ~Module()
    {
        factory_->release();
        vellox::setEditorFactory(nullptr);
    }
    VST3Client* makeInstance()
    {
        void* obj = nullptr;
        factory_->createInstance(classInfo_.cid, vst3::IComponent::iid.bytes, &obj);
        if (obj == nullptr)
            return nullptr;
        auto* instance = static_cast<VST3Client*>(static_cast<vst3::IComponent*>(obj));
        instance->initialize(nullptr);
        return instance;
    }

private:
    vst3::IPluginFactory* factory_ = nullptr;
    vst3::PClassInfo classInfo_{};
};

void destroyInstance(VST3Client* instance)
{
    instance->terminate();
    static_cast<vst3::IComponent*>(instance)->release();
}

// createView, getSize, attached and the first frame. Returns the open view; `objectMB`, when
// given, receives the resident memory after getSize (the editor object made, no window yet).
vst3::IPlugView* openEditor(VST3Client* instance, double* objectMB = nullptr)
{
    vst3::IPlugView* view = instance->createView("editor");
    vst3::ViewRect size{};
    view->getSize(&size);
    if (objectMB != nullptr)
        *objectMB = residentMB();
    view->attached(nullptr, vst3::kPlatformTypeNSView);
    auto* gui = static_cast<GUIGraphics*>(instance->client()->graphics());
    auto* window = static_cast<HeadlessWindow*>(gui->window());
    window->tick(16);
    window->paint();
    benchmark::DoNotOptimize(gui->windowImage().pixels);
    return view;
}

void closeEditor(vst3::IPlugView* view)
{
    view->removed();
    view->release();
}

void BM_EditorOpen_First(benchmark::State& state)
{
    Module module;
    static double addedMB = -1.0, objectMB = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        VST3Client* instance = module.makeInstance();
        const double before = residentMB();
        double object = 0.0;
        state.ResumeTiming();
        vst3::IPlugView* view = openEditor(instance, &object);
        state.PauseTiming();
        if (addedMB < 0.0)
        {
            addedMB = residentMB() - before;
            objectMB = object - before;
        }
        closeEditor(view);
        destroyInstance(instance);
        state.ResumeTiming();
    }
    state.counters["addedMB"] = addedMB;
    state.counters["objectMB"] = objectMB;
}

void BM_EditorOpen_SecondInstance(benchmark::State& state)
{
    Module module;
    VST3Client* first = module.makeInstance();
    vst3::IPlugView* firstView = openEditor(first);
    static double addedMB = -1.0, objectMB = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        VST3Client* instance = module.makeInstance();
        const double before = residentMB();
        double object = 0.0;
        state.ResumeTiming();
        vst3::IPlugView* view = openEditor(instance, &object);
        state.PauseTiming();
        if (addedMB < 0.0)
        {
            addedMB = residentMB() - before;
            objectMB = object - before;
        }
        closeEditor(view);
        destroyInstance(instance);
        state.ResumeTiming();
    }
    state.counters["addedMB"] = addedMB;
    state.counters["objectMB"] = objectMB;
    closeEditor(firstView);
    destroyInstance(first);
}

void BM_EditorOpen_Reopen(benchmark::State& state)
{
    Module module;
    VST3Client* instance = module.makeInstance();
    closeEditor(openEditor(instance));
    static double addedMB = -1.0;
    for (auto _ : state)
    {
        const double before = residentMB();
        vst3::IPlugView* view = openEditor(instance);
        state.PauseTiming();
        if (addedMB < 0.0)
            addedMB = residentMB() - before;
        closeEditor(view);
        state.ResumeTiming();
    }
    state.counters["addedMB"] = addedMB;
    destroyInstance(instance);
}

} // namespace

BENCHMARK(BM_EditorOpen_First)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EditorOpen_SecondInstance)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EditorOpen_Reopen)->Unit(benchmark::kMillisecond)->UseRealTime();
