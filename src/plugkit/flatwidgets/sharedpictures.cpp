#include "plugkit/flatwidgets/sharedpictures.h"

#include <utility>

#include "plugkit/core/memory.h"
#include "plugkit/core/mutex.h"
#include "plugkit/core/threadpool.h"
#include "plugkit/flatwidgets/picturedecoder.h"

namespace plugkit
{

struct SharedPictures::Entry
{
    PictureFile file;
    int32_t holders = 0;
    bool decoded = false;
    OwnedImage<RGBA> image;
};

namespace
{

// The lock over the process's pictures and over every entry's count of holders; constant-
// initialised, so it exists before any editor does.
UncheckedMutex gLock;

} // namespace

// [under gLock]
Vec<SharedPictures::Entry*>* SharedPictures::gEntries = nullptr;

// [under gLock]
void SharedPictures::letGo(Vec<Entry*>& entries)
{
    for (Entry* e : entries)
    {
        if (--e->holders > 0)
            continue;
        gEntries->removeAndReplaceByLastElement(size_t(gEntries->indexOf(e)));
        destroyFree(e);
    }
    entries.clearContents();
    if (gEntries != nullptr && gEntries->empty())
    {
        destroyFree(gEntries);
        gEntries = nullptr;
    }
}

SharedPictures::~SharedPictures()
{
    release();
}

void SharedPictures::release()
{
    if (entries_.empty())
        return;
    MutexLocker locker(makeMutex(gLock));
    letGo(entries_);
}

bool SharedPictures::hold(const PictureFile* files, int32_t count, ThreadPool* pool)
{
    decodedByLastHold_ = 0;
    MutexLocker locker(makeMutex(gLock));
    // What was held before is let go only afterwards, so pictures in both sets stay decoded.
    Vec<Entry*> previous(std::move(entries_));
    if (gEntries == nullptr)
        gEntries = mallocNew<Vec<Entry*>>();
    // The entries, found or made; the new ones are decoded below, still under the lock, so
    // no other holder sees them before they are ready.
    Vec<Entry*> fresh;
    for (int32_t i = 0; i < count; ++i)
    {
        Entry* entry = nullptr;
        for (Entry* e : *gEntries)
            if (e->file.bytes == files[i].bytes && e->file.size == files[i].size)
                entry = e;
        if (entry == nullptr)
        {
            entry = mallocNew<Entry>();
            entry->file = files[i];
            gEntries->pushBack(entry);
            fresh.pushBack(entry);
        }
        ++entry->holders;
        entries_.pushBack(entry);
    }
    auto decode = [&fresh](int index, int) {
        Entry* e = fresh[size_t(index)];
        e->decoded = decodePicture(e->file.bytes, e->file.size, e->image);
    };
    if (pool != nullptr && fresh.length() > 1)
        pool->parallelFor(int(fresh.length()), decode);
    else
        for (size_t i = 0; i < fresh.length(); ++i)
            decode(int(i), 0);
    bool allDecoded = true;
    for (Entry* e : fresh)
        allDecoded = allDecoded && e->decoded;
    letGo(previous);
    if (!allDecoded)
    {
        // Nothing is kept of a failed hold: the pictures it made go with it.
        letGo(entries_);
        return false;
    }
    decodedByLastHold_ = int32_t(fresh.length());
    return true;
}

const OwnedImage<RGBA>& SharedPictures::picture(int32_t index) const
{
    return entries_[size_t(index)]->image;
}

int32_t SharedPictures::heldInProcess()
{
    MutexLocker locker(makeMutex(gLock));
    return gEntries != nullptr ? int32_t(gEntries->length()) : 0;
}

} // namespace plugkit
