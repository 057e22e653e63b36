/*
 * Wraps libsndfile for the renderer's input and output, converting between interleaved file
 * samples and separate left and right float buffers. The work is done in chunks of kChunkFrames
 * through a reused scratch vector. The reader checks the file when constructed and records both
 * the real length and the header's announced length. Callers repeat read until it returns fewer
 * frames than requested. The writer writes through a PendingFile descriptor and hands the file
 * over only when commit closes it without error.
 */
#include "soundfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <sndfile.h>
#include <sys/stat.h>

#include "errors.h"

namespace vellox::render
{

namespace
{

constexpr size_t kChunkFrames = 4096;

// Frames the header of a cut file announced. libsndfile trims the length of a WAV's "data"
// or an AIFF's "SSND" chunk to what the file holds and logs "data : 3072000 (should be
// 99912)"; the frames it reports scale by the same ratio. `frames` when nothing was trimmed.
int64_t framesInHeader(SNDFILE* file, int64_t frames)
{
    // The buffer is zeroed so the log text is always terminated; only its first 8192 bytes are
    // scanned.
    char log[8192] = {};
    sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("data", 0) != 0 && line.rfind("SSND", 0) != 0)
            continue;
        size_t colon = line.find(':'), should = line.find("(should be");
        if (colon == std::string::npos || should == std::string::npos)
            continue;
        // The announced size follows the colon, and the held size follows the ten characters of
        // "(should be". With the logged 3072000 and 99912, a 16-bit stereo file reporting 24978
        // frames scales to 24978 * 3072000 / 99912 = 768000 frames. long double keeps the product
        // from overflowing.
        long long announced = std::atoll(line.c_str() + colon + 1);
        long long held = std::atoll(line.c_str() + should + 10);
        if (held > 0 && announced > held)
            return int64_t((long double)frames * announced / held);
    }
    return frames;
}

} // namespace

SoundFileReader::SoundFileReader(const std::string& p) : path(p)
{
    struct stat st;
    // Calling stat first separates a missing path or a directory from a file that libsndfile
    // cannot parse, giving each its own message.
    if (stat(path.c_str(), &st) != 0)
        throw RenderError("cannot read input file \"" + path + "\": " + std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        throw RenderError("cannot read input file \"" + path + "\": it is a directory");

    SF_INFO info = {};
    file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        throw RenderError("cannot read input file \"" + path + "\": " + sf_strerror(nullptr));
    if (info.channels < 1 || info.channels > 2)
    {
        int n = info.channels;
        // The handle is closed by hand because the destructor does not run when a constructor
        // throws.
        sf_close(file);
        file = nullptr;
        throw RenderError("input file \"" + path + "\" has " + std::to_string(n) +
                          " channels; only mono and stereo files can be rendered");
    }
    if (info.samplerate <= 0)
    {
        sf_close(file);
        file = nullptr;
        throw RenderError("cannot read input file \"" + path + "\": invalid sample rate");
    }
    rate = info.samplerate;
    channelCount = info.channels;
    frameCount = info.frames;
    announced = framesInHeader(file, frameCount);
    interleaved.resize(kChunkFrames * size_t(channelCount));
}

SoundFileReader::~SoundFileReader()
{
    if (file != nullptr)
        sf_close(file);
}

size_t SoundFileReader::read(float* left, float* right, size_t frames)
{
    size_t done = 0;
    while (done < frames)
    {
        size_t want = std::min(frames - done, kChunkFrames);
        // sf_readf_float counts frames, not samples, so a stereo chunk fills 2 * want floats.
        sf_count_t got = sf_readf_float(file, interleaved.data(), sf_count_t(want));
        if (got < 0 || sf_error(file) != SF_ERR_NO_ERROR)
            throw RenderError("cannot read input file \"" + path + "\": " + sf_strerror(file));
        for (sf_count_t i = 0; i < got; ++i)
        {
            if (channelCount == 1)
                left[done + size_t(i)] = right[done + size_t(i)] = interleaved[size_t(i)];
            else
            {
                left[done + size_t(i)] = interleaved[2 * size_t(i)];
                right[done + size_t(i)] = interleaved[2 * size_t(i) + 1];
            }
        }
        done += size_t(got);
        // A short read means the end of the file, so `done` may be less than `frames`; the next
        // call then returns 0.
        if (size_t(got) < want)
            break;
    }
    return done;
}

SoundFileWriter::SoundFileWriter(const std::string& path, int sampleRate, int bits)
    : format_(outputFormatFor(path, bits))
{
    SF_INFO info = {};
    info.samplerate = sampleRate;
    info.channels = 2;
    info.format = format_.format;
    // The format is checked before the PendingFile exists, so a combination libsndfile rejects
    // leaves nothing on disk.
    if (!sf_format_check(&info))
        throw RenderError("cannot write \"" + path + "\": " + format_.description + " at " +
                          std::to_string(sampleRate) + " Hz is not a format libsndfile writes");

    pending = std::make_unique<PendingFile>(path);
    // SF_TRUE makes sf_close also close the descriptor.
    file = sf_open_fd(pending->writerDescriptor(), SFM_WRITE, &info, SF_TRUE);
    if (file == nullptr)
        throw RenderError("cannot write \"" + path + "\": " + sf_strerror(nullptr));
    // The peak chunk carries the time of writing; without it equal renders give equal files.
    sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    // Overs clip at full scale instead of wrapping around in PCM.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    interleaved.resize(kChunkFrames * 2);
}

SoundFileWriter::~SoundFileWriter()
{
    if (file != nullptr)
        sf_close(file);
    // `pending` (if not committed) removes the temporary file when destroyed.
}

void SoundFileWriter::write(const float* left, const float* right, size_t frames)
{
    size_t done = 0;
    while (done < frames)
    {
        size_t n = std::min(frames - done, kChunkFrames);
        for (size_t i = 0; i < n; ++i)
        {
            interleaved[2 * i] = left[done + i];
            interleaved[2 * i + 1] = right[done + i];
        }
        if (sf_writef_float(file, interleaved.data(), sf_count_t(n)) != sf_count_t(n))
            throw RenderError("cannot write \"" + pending->target() + "\": " + sf_strerror(file));
        done += n;
    }
}

void SoundFileWriter::commit()
{
    // The handle is cleared before the result is checked, so the destructor never closes it a
    // second time.
    int err = sf_close(file);
    file = nullptr;
    if (err != 0)
        throw RenderError("cannot write \"" + pending->target() + "\": " + sf_error_number(err));
    // The target name is taken only after a clean close, so a partly flushed file never appears
    // under it.
    pending->commit();
}

} // namespace vellox::render
