/*
 * Tests `outputFormatFor`, which turns an output path's extension and a --bits value into a
 * libsndfile format code, a description and a clipping flag. The helper `writes` asks the linked
 * libsndfile whether it can write a format. Cases it cannot write are skipped rather than failed.
 * A second test lists paths and bit depths that must throw `UsageError` with a given message. It
 * also checks that `writableExtensions` includes the basic formats.
 */
#include "outputformat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sndfile.h>

#include "errors.h"

namespace vellox::render
{
namespace
{

// `sf_format_check` returns nonzero when the format is valid for the given rate and channel count.
bool writes(int format)
{
    // Zero-initialised, so only the rate, channels and format set below affect the check.
    SF_INFO info = {};
    info.samplerate = 48000;
    info.channels = 2;
    info.format = format;
    return sf_format_check(&info) != 0;
}

TEST(OutputFormat, TheExtensionChoosesTheFormat)
{
    struct Case
    {
        const char* path;
        int bits;
        int format;
        const char* description;
    };
    // The extension match ignores case (".WAV"). "out", "-", "/dev/null" and "dir.v2/out" all fall
    // back to WAV, so a dot in a directory name is not read as an extension. Bits 0 picks each
    // format's default: float for WAV and AIFF, 24-bit PCM for FLAC.
    const Case cases[] = {
        {"out.wav", 0, SF_FORMAT_WAV | SF_FORMAT_FLOAT, "32-bit float"},
        {"out.WAV", 16, SF_FORMAT_WAV | SF_FORMAT_PCM_16, "16-bit PCM"},
        {"out", 24, SF_FORMAT_WAV | SF_FORMAT_PCM_24, "24-bit PCM"},
        {"-", 0, SF_FORMAT_WAV | SF_FORMAT_FLOAT, "32-bit float"},
        {"/dev/null", 0, SF_FORMAT_WAV | SF_FORMAT_FLOAT, "32-bit float"},
        {"dir.v2/out", 0, SF_FORMAT_WAV | SF_FORMAT_FLOAT, "32-bit float"},
        {"out.aiff", 0, SF_FORMAT_AIFF | SF_FORMAT_FLOAT, "32-bit float"},
        {"out.aif", 16, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, "16-bit PCM"},
        {"out.flac", 0, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "24-bit PCM"},
        {"out.flac", 16, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "16-bit PCM"},
        {"out.ogg", 0, SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Vorbis"},
        {"out.oga", 0, SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Vorbis"},
        {"out.caf", 24, SF_FORMAT_CAF | SF_FORMAT_PCM_24, "24-bit PCM"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + " bits " + std::to_string(c.bits));
        if (!writes(c.format))
            continue;  // a libsndfile built without that codec
        const OutputFormat f = outputFormatFor(c.path, c.bits);
        EXPECT_EQ(f.format, c.format);
        EXPECT_EQ(f.description, c.description);
        // `clips` must be true exactly when the description says PCM. Float and Vorbis output are
        // expected not to clip.
        EXPECT_EQ(f.clips, std::string(c.description).find("PCM") != std::string::npos);
    }
    // MP3 depends on the libsndfile build. If it is writable, ".mp3" must map to layer III;
    // otherwise it must be a usage error.
    if (writes(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III))
        EXPECT_EQ(outputFormatFor("out.mp3", 0).format, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    else
        EXPECT_THROW(outputFormatFor("out.mp3", 0), UsageError);
}

TEST(OutputFormat, WhatCannotBeWrittenIsAUsageError)
{
    struct Case
    {
        const char* path;
        int bits;
        const char* messagePart;
    };
    // "out.wav.bak" shows that only the last extension counts. Ogg Vorbis rejects any --bits
    // value.
    const Case cases[] = {
        {"out.mp4", 0, ".mp4 is no sound-file format"},
        {"out.txt", 16, ".txt is no sound-file format"},
        {"out.wav.bak", 0, ".bak is no"},
        {"out.flac", 32, "FLAC holds no 32-bit float samples; use --bits 24 or --bits 16"},
        {"out.ogg", 16, "--bits does not apply"},
    };
    for (const Case& c : cases)
    {
        try
        {
            outputFormatFor(c.path, c.bits);
            ADD_FAILURE() << c.path << " accepted";
        }
        catch (const UsageError& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
        }
    }
    const std::vector<std::string> all = writableExtensions();
    // Only these four extensions are required; the others are skipped above when the linked
    // libsndfile cannot write them.
    for (const char* e : {"wav", "aiff", "aif", "flac"})
        EXPECT_NE(std::find(all.begin(), all.end(), e), all.end()) << e;
}

} // namespace
} // namespace vellox::render
