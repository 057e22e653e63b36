// A shared library for the loader's tests: one exported function with a known result.
#if defined(_WIN32)
#define PLUGKIT_TEST_EXPORT extern "C" __declspec(dllexport)
#else
#define PLUGKIT_TEST_EXPORT extern "C" __attribute__((visibility("default")))
#endif

PLUGKIT_TEST_EXPORT int plugkitTestAnswer()
{
    return 42;
}
