#pragma once
// The sound-file format of an output, chosen by its extension through libsndfile's own table
// of formats: .wav, .aiff / .aif, .flac, .ogg, .mp3 where the installed libsndfile writes it,
// and the others it lists (.au, .caf, .w64, .rf64, ...). A name without an extension (also
// "-" and devices such as /dev/null) is WAV.

#include <string>
#include <vector>

namespace vellox::render
{

struct OutputFormat
{
    int format = 0;           // libsndfile's container | sample format
    std::string description;  // "32-bit float", "24-bit PCM", "Vorbis", ...
    bool clips = false;       // samples beyond full scale are clipped (PCM)
};

// The format for `path` at `bits` 16 or 24 (PCM) or 32 (float); 0 when not asked for, which
// gives 32-bit float where the container holds it (FLAC: 24-bit PCM; compressed formats
// their codec). Throws UsageError for an extension libsndfile cannot write (never a WAV
// under another name) and for bits the container cannot hold.
OutputFormat outputFormatFor(const std::string& path, int bits);

// The extensions outputFormatFor accepts, in libsndfile's order, with their aliases.
std::vector<std::string> writableExtensions();

} // namespace vellox::render
