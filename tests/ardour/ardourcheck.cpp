// The Ardour test's helper:
//   ardourcheck factory NAME      the normalised values Vellox's factory row NAME gives, one
//                                 "name<TAB>value" line per parameter, as the host sees them
//   ardourcheck pad IN OUT N      OUT is IN (float WAV) after N frames of silence
//   ardourcheck compare A B [N]   compares A sample for sample with B from its frame N on
//                                 (default 0); prints the largest difference; fails unless
//                                 they are equal and of the same rate, channels and length

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/factorypresets.h"
#include "engine/main.h"
#include "plugkit/client/parameter.h"
#include "plugkit/core/memory.h"

namespace
{

int printFactoryValues(const char* name)
{
    const int index = vellox::findFactoryPreset(name);
    if (index < 0)
    {
        std::fprintf(stderr, "ardourcheck: no factory preset \"%s\"\n", name);
        return 2;
    }
    auto* client = plugkit::mallocNew<vellox::VelloxClient>();
    vellox::applyFactoryPreset(*client, index, vellox::PresetSetting::HostSets);
    for (int p = 0; p < client->numParams(); ++p)
        std::printf("%s\t%.9g\n", client->param(p)->name(), client->param(p)->getNormalized());
    plugkit::destroyFree(client);
    return 0;
}

struct Sound
{
    SF_INFO info{};
    std::vector<float> samples;
};

bool readSound(const char* path, Sound& sound)
{
    SNDFILE* file = sf_open(path, SFM_READ, &sound.info);
    if (file == nullptr)
    {
        std::fprintf(stderr, "ardourcheck: cannot read %s: %s\n", path, sf_strerror(nullptr));
        return false;
    }
    sound.samples.resize(size_t(sound.info.frames) * size_t(sound.info.channels));
    const sf_count_t got = sf_readf_float(file, sound.samples.data(), sound.info.frames);
    sf_close(file);
    return got == sound.info.frames;
}

int padSound(const char* in, const char* out, long frames)
{
    Sound x;
    if (frames < 0 || !readSound(in, x))
        return 2;
    SF_INFO info = x.info;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(out, SFM_WRITE, &info);
    if (file == nullptr)
    {
        std::fprintf(stderr, "ardourcheck: cannot write %s\n", out);
        return 2;
    }
    std::vector<float> silence(size_t(frames) * size_t(info.channels), 0.0f);
    const bool ok = sf_writef_float(file, silence.data(), frames) == frames &&
                    sf_writef_float(file, x.samples.data(), x.info.frames) == x.info.frames;
    sf_close(file);
    return ok ? 0 : 2;
}

int compareSounds(const char* a, const char* b, long skip)
{
    Sound x, y;
    if (skip < 0 || !readSound(a, x) || !readSound(b, y))
        return 2;
    if (skip > y.info.frames)
        skip = long(y.info.frames);
    y.samples.erase(y.samples.begin(), y.samples.begin() + skip * y.info.channels);
    y.info.frames -= skip;
    if (x.info.samplerate != y.info.samplerate || x.info.channels != y.info.channels ||
        x.info.frames != y.info.frames)
    {
        std::printf("different shapes: %d Hz x %d x %lld frames against %d Hz x %d x %lld frames\n",
                    x.info.samplerate, x.info.channels, (long long)x.info.frames, y.info.samplerate,
                    y.info.channels, (long long)y.info.frames);
        return 1;
    }
    double largest = 0.0, peak = 0.0; // NaN never equals: counted as differing
    size_t differing = 0, first = x.samples.size();
    for (size_t i = 0; i < x.samples.size(); ++i)
    {
        const double d = std::fabs(double(x.samples[i]) - double(y.samples[i]));
        if (!(d <= largest)) // NaN counts as the largest
            largest = d;
        if (x.samples[i] != y.samples[i])
        {
            ++differing;
            if (first == x.samples.size())
                first = i;
        }
        peak = std::fmax(peak, std::fabs(double(x.samples[i])));
    }
    std::printf("%lld frames x %d channels, peak %.6g: largest difference %.3g, %zu samples differ",
                (long long)x.info.frames, x.info.channels, peak, largest, differing);
    if (differing > 0)
        std::printf(" (first at frame %zu)", first / size_t(x.info.channels));
    std::printf("\n");
    return differing == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "factory") == 0)
        return printFactoryValues(argv[2]);
    if (argc == 5 && std::strcmp(argv[1], "pad") == 0)
        return padSound(argv[2], argv[3], std::atol(argv[4]));
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "compare") == 0)
        return compareSounds(argv[2], argv[3], argc == 5 ? std::atol(argv[4]) : 0);
    std::fprintf(stderr, "usage: ardourcheck factory NAME | pad IN OUT N | compare A B [N]\n");
    return 2;
}
