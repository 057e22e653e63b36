#pragma once
// A moment on the host's main thread between its calls into the plug-in, as hosts give it:
// the thread's window messages dispatched (on Windows the plug-in's wakeup window gets its
// posted message there), then a parameter query (the last resort where nothing woke it).

#if defined(_WIN32)
#include <windows.h>
#endif

#include "plugkit/vst3/abi/ieditcontroller.h"

namespace vst3test
{

inline void dispatchMainThreadMessages()
{
#if defined(_WIN32)
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
#endif
}

inline void mainThreadMoment(plugkit::vst3::IEditController* controller)
{
    dispatchMainThreadMessages();
    controller->getParamNormalized(0);
}

} // namespace vst3test
