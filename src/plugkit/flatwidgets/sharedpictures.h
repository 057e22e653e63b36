#pragma once
// SharedPictures: decoded pictures held once per process. Editors show pictures embedded in
// the program, and every editor of the process (one per plug-in instance) shows the same
// ones: each picture is decoded by the first holder that asks for it and kept, counted, until
// the last holder lets it go. A picture is known by the address and size of its encoded bytes,
// which, embedded, live as long as the program.
//
// [main thread] Holders are made, filled and destroyed on the host's main thread; one
// process-wide lock keeps several editors at once safe, whichever thread they use. Decoding
// runs under that lock (in parallel on the given pool), so an editor made while another
// decodes waits for it and then shares what it decoded. The pictures themselves are never
// written after decoding: any thread may read them while they are held.

#include <cstddef>
#include <cstdint>

#include "plugkit/core/vec.h"
#include "plugkit/graphics/color.h"
#include "plugkit/graphics/ownedimage.h"

namespace plugkit
{

class ThreadPool;

// One encoded picture file (JPEG or PNG), as decodePicture reads it.
struct PictureFile
{
    const uint8_t* bytes = nullptr;
    size_t size = 0;
};

class SharedPictures
{
public:
    SharedPictures() = default;
    // Lets go of what it holds.
    ~SharedPictures();
    SharedPictures(const SharedPictures&) = delete;
    SharedPictures& operator=(const SharedPictures&) = delete;

    // Holds the decoded pictures of files[0 .. count), in that order, decoding those that no
    // holder of the process has (on `pool`'s workers when given, else on this thread). What
    // this holder held before is let go afterwards (pictures in both sets stay decoded).
    // Returns false, holding nothing, when a file does not decode.
    bool hold(const PictureFile* files, int32_t count, ThreadPool* pool = nullptr);
    // Lets go of every picture held; a picture no other holder has is freed.
    void release();

    int32_t count() const { return int32_t(entries_.length()); }
    // The decoded picture of files[index] (8-bit straight-alpha RGBA), shared: read only.
    const OwnedImage<RGBA>& picture(int32_t index) const;
    // Of the pictures held, how many the last hold decoded itself (the others it found held).
    int32_t decodedByLastHold() const { return decodedByLastHold_; }

    // Pictures held by some holder of the process (for tests and diagnostics).
    static int32_t heldInProcess();

private:
    struct Entry;
    // Takes one holder off each of `entries` and frees the pictures nobody holds any more.
    static void letGo(Vec<Entry*>& entries);

    // The process's pictures, each held by at least one holder: made with the first, freed
    // with the last.
    static Vec<Entry*>* gEntries;

    Vec<Entry*> entries_;
    int32_t decodedByLastHold_ = 0;
};

} // namespace plugkit
