/*
 * Chooses a libsndfile format number for an output path from its extension, using the library's
 * own list of major formats rather than a fixed table. containers() reads that list, writable()
 * asks sf_format_check whether a container and sample format pair can be written, and
 * firstWritableSubtype picks a default sample format from kDefaultSubtypes. outputFormatFor
 * combines these with the --bits request and the aliases; writableExtensions builds the list
 * quoted when an extension is refused. Each call queries the library again; nothing is cached.
 */
#include "outputformat.h"

#include <cctype>
#include <sndfile.h>

#include "errors.h"

namespace vellox::render
{

namespace
{

// Names users type for containers whose extension in libsndfile's table differs.
struct Alias
{
    const char* typed;
    const char* listed;
};
// outputFormatFor turns the typed name into the listed one before searching; writableExtensions
// adds the typed name just after the listed one.
constexpr Alias kAliases[] = {{"aif", "aiff"}, {"ogg", "oga"}, {"mp3", "m1a"}};

// Sample formats tried, in order, when --bits is not given.
constexpr int kDefaultSubtypes[] = {SF_FORMAT_FLOAT, SF_FORMAT_PCM_24, SF_FORMAT_PCM_16,
                                    SF_FORMAT_VORBIS, SF_FORMAT_MPEG_LAYER_III, SF_FORMAT_OPUS};

// Only a dot in the last path component counts: "Out.WAV" gives "wav", "dir.v2/out" and "-" give
// "".
std::string lowerExtension(const std::string& path)
{
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// The probe uses 48000 Hz stereo, so the answer holds for that layout.
bool writable(int format)
{
    SF_INFO info = {};
    info.samplerate = 48000;
    info.channels = 2;
    info.format = format;
    return sf_format_check(&info) != 0;
}

struct Container
{
    int major = 0;
    std::string name, extension;
};

std::vector<Container> containers()
{
    std::vector<Container> list;
    int count = 0;
    // If the command fails, count stays 0 and the list is empty.
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    for (int i = 0; i < count; ++i)
    {
        SF_FORMAT_INFO info = {};
        // The index goes in and the command replaces it with the major format's code, which is
        // what push_back stores.
        info.format = i;
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) != 0 || info.extension == nullptr)
            continue;
        list.push_back({info.format, info.name != nullptr ? info.name : "", info.extension});
    }
    return list;
}

// The first sample format of the container that libsndfile writes, or 0.
int firstWritableSubtype(int major)
{
    // Order decides the default: float first makes WAV 32-bit float, while FLAC, which holds no
    // float, falls to 24-bit PCM and codec-only containers reach their codec.
    for (int subtype : kDefaultSubtypes)
        if (writable(major | subtype))
            return subtype;
    return 0;
}

std::string subtypeName(int subtype)
{
    switch (subtype)
    {
    case SF_FORMAT_FLOAT:
        return "32-bit float";
    case SF_FORMAT_PCM_24:
        return "24-bit PCM";
    case SF_FORMAT_PCM_16:
        return "16-bit PCM";
    default:
        break;
    }
    SF_FORMAT_INFO info = {};
    info.format = subtype;
    // Other subtypes take libsndfile's own name, or "compressed" when it has none.
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name != nullptr)
        return info.name;
    return "compressed";
}

std::string joined(const std::vector<std::string>& items)
{
    // {"wav", "aiff"} gives "wav, aiff".
    std::string s;
    for (const std::string& i : items)
        s += (s.empty() ? "" : ", ") + i;
    return s;
}

} // namespace

std::vector<std::string> writableExtensions()
{
    std::vector<std::string> out;
    // Several containers can share an extension; duplicates are dropped and the first position
    // kept.
    auto add = [&](const std::string& e) {
        for (const std::string& o : out)
            if (o == e)
                return;
        out.push_back(e);
    };
    for (const Container& c : containers())
    {
        // Containers with none of the default sample formats writable are not offered.
        if (firstWritableSubtype(c.major) == 0)
            continue;
        add(c.extension);
        for (const Alias& a : kAliases)
            if (c.extension == a.listed)
                add(a.typed);
    }
    return out;
}

OutputFormat outputFormatFor(const std::string& path, int bits)
{
    std::string ext = lowerExtension(path);
    // No extension means WAV; an alias is then replaced by its listed name, so "x.AIF" searches
    // for "aiff".
    std::string listed = ext.empty() ? "wav" : ext;
    for (const Alias& a : kAliases)
        if (listed == a.typed)
            listed = a.listed;

    // The first container of the table with that extension ("wav" is Microsoft's WAV).
    const Container* container = nullptr;
    // Kept in a named vector because container points into it for the rest of the function.
    std::vector<Container> all = containers();
    for (const Container& c : all)
        if (c.extension == listed && firstWritableSubtype(c.major) != 0)
        {
            container = &c;
            break;
        }
    if (container == nullptr)
        throw UsageError("cannot write \"" + path + "\": ." + ext +
                         " is no sound-file format this libsndfile writes (" + joined(writableExtensions()) +
                         ")");

    OutputFormat f;
    int subtype = 0;
    if (bits == 0)
        subtype = firstWritableSubtype(container->major);
    else
    {
        // parseOptions lets through only 16, 24 or 32; any other value here maps to float.
        subtype = bits == 16 ? SF_FORMAT_PCM_16 : bits == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_FLOAT;
        if (!writable(container->major | subtype))
        {
            // The container's name up to its first space, for the messages.
            std::string what = container->name.substr(0, container->name.find(' '));
            // Neither PCM width writable means the container holds only a codec, where --bits has
            // no meaning.
            if (!writable(container->major | SF_FORMAT_PCM_16) && !writable(container->major | SF_FORMAT_PCM_24))
                throw UsageError("--bits does not apply to \"" + path + "\": " + what +
                                 " holds compressed audio");
            // Otherwise the message suggests the PCM widths this container can hold.
            throw UsageError("cannot write \"" + path + "\": " + what + " holds no " + subtypeName(subtype) +
                             " samples; use " +
                             (writable(container->major | SF_FORMAT_PCM_24) ? "--bits 24 or --bits 16"
                                                                            : "--bits 16"));
        }
    }
    f.format = container->major | subtype;
    f.description = subtypeName(subtype);
    // PCM holds nothing beyond full scale; float and the compressed codecs carry overs on.
    f.clips = subtype == SF_FORMAT_PCM_16 || subtype == SF_FORMAT_PCM_24;
    return f;
}

} // namespace vellox::render
