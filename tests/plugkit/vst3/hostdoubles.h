#pragma once
// Test doubles of the host's objects: a memory stream, parameter-change queues, a component
// handler that records edits, a host application with a name, a plug frame. They count
// references but are never destroyed by a release (the test owns them).

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "plugkit/vst3/abi/ibstream.h"
#include "plugkit/vst3/abi/ieditcontroller.h"
#include "plugkit/vst3/abi/ihostapplication.h"
#include "plugkit/vst3/abi/iparameterchanges.h"
#include "plugkit/vst3/abi/iplugview.h"

namespace vst3test
{

namespace v = plugkit::vst3;

// refs starts at 1, standing for the creator's reference; addRef and release only move the count
// and never delete the object.
template <class Interface>
struct Uncounted : Interface
{
    v::tresult PLUGKIT_VST3_CALL queryInterface(const v::TUID iid, void** obj) override
    {
        if (v::sameID(iid, Interface::iid) || v::sameID(iid, v::FUnknown::iid))
        {
            // A successful query hands out a reference, so the count rises as a real COM-style
            // object would.
            ++refs;
            *obj = static_cast<Interface*>(this);
            return v::kResultOk;
        }
        *obj = nullptr;
        // On failure the out pointer is cleared as well.
        return v::kNoInterface;
    }
    v::uint32 PLUGKIT_VST3_CALL addRef() override { return ++refs; }
    v::uint32 PLUGKIT_VST3_CALL release() override { return --refs; }
    int refs = 1;
};

struct MemoryStream : Uncounted<v::IBStream>
{
    std::vector<uint8_t> bytes;
    v::int64 position = 0;
    bool failWrites = false;
    bool failTell = false;

    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> data) : bytes(std::move(data)) {}

    v::tresult PLUGKIT_VST3_CALL read(void* buffer, v::int32 numBytes, v::int32* numBytesRead) override
    {
        // Bytes left after the cursor; a cursor moved past the end by seek gives a negative value,
        // which counts as zero.
        v::int64 available = v::int64(bytes.size()) - position;
        // For example, 10 bytes with the cursor at 8 and 4 requested give n = 2.
        v::int32 n = numBytes < available ? numBytes : v::int32(available < 0 ? 0 : available);
        if (n > 0)
            std::memcpy(buffer, bytes.data() + position, size_t(n));
        position += n;
        if (numBytesRead != nullptr)
            *numBytesRead = n;
        // A short read still advances the cursor and reports its count, but returns kResultFalse.
        return n == numBytes ? v::kResultOk : v::kResultFalse;
    }
    v::tresult PLUGKIT_VST3_CALL write(void* buffer, v::int32 numBytes, v::int32* numBytesWritten) override
    {
        // A refused write leaves bytes, cursor and count untouched.
        if (failWrites)
            return v::kResultFalse;
        if (size_t(position) + size_t(numBytes) > bytes.size())
            bytes.resize(size_t(position) + size_t(numBytes));
        if (numBytes > 0)
            std::memcpy(bytes.data() + position, buffer, size_t(numBytes));
        position += numBytes;
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return v::kResultOk;
    }
    v::tresult PLUGKIT_VST3_CALL seek(v::int64 pos, v::int32 mode, v::int64* result) override
    {
        // Set counts from 0, Cur from the cursor, and any other mode from the end.
        v::int64 base = mode == v::IBStream::kIBSeekSet ? 0 : mode == v::IBStream::kIBSeekCur ? position : v::int64(bytes.size());
        // The cursor is not limited to the buffer; read treats a cursor past the end as having
        // nothing left.
        position = base + pos;
        if (result != nullptr)
            *result = position;
        return v::kResultOk;
    }
    v::tresult PLUGKIT_VST3_CALL tell(v::int64* pos) override
    {
        // The failure leaves *pos unwritten.
        if (failTell)
            return v::kResultFalse;
        *pos = position;
        return v::kResultOk;
    }
};

struct ParamQueue : Uncounted<v::IParamValueQueue>
{
    v::ParamID id = 0;
    std::vector<std::pair<v::int32, double>> points;
    // -1 matches no index, since indices start at 0.
    int failingPoint = -1; // getPoint of this index fails

    ParamQueue(v::ParamID paramID, std::vector<std::pair<v::int32, double>> p) : id(paramID), points(std::move(p)) {}

    v::ParamID PLUGKIT_VST3_CALL getParameterId() override { return id; }
    v::int32 PLUGKIT_VST3_CALL getPointCount() override { return v::int32(points.size()); }
    v::tresult PLUGKIT_VST3_CALL getPoint(v::int32 index, v::int32& sampleOffset, v::ParamValue& value) override
    {
        if (index < 0 || size_t(index) >= points.size() || index == failingPoint)
            return v::kResultFalse;
        sampleOffset = points[size_t(index)].first;
        value = points[size_t(index)].second;
        return v::kResultOk;
    }
    // Points may be added (output changes); not to a queue of input points given by the test.
    v::tresult PLUGKIT_VST3_CALL addPoint(v::int32 sampleOffset, v::ParamValue value, v::int32& index) override
    {
        // Appended at the end whatever its sample offset; the new index is the old count.
        index = v::int32(points.size());
        points.push_back({sampleOffset, value});
        return v::kResultOk;
    }
};

struct ParameterChanges : Uncounted<v::IParameterChanges>
{
    std::vector<ParamQueue> queues;

    v::int32 PLUGKIT_VST3_CALL getParameterCount() override { return v::int32(queues.size()); }
    v::IParamValueQueue* PLUGKIT_VST3_CALL getParameterData(v::int32 index) override
    {
        // Indices out of range give nullptr.
        return index >= 0 && size_t(index) < queues.size() ? &queues[size_t(index)] : nullptr;
    }
    // The queue of `id`, added when it has none (as the output changes a host passes in).
    v::IParamValueQueue* PLUGKIT_VST3_CALL addParameterData(const v::ParamID& id, v::int32& index) override
    {
        // An existing queue for the id is returned first, so repeated calls with one id give the
        // same queue and index.
        for (size_t q = 0; q < queues.size(); ++q)
            if (queues[q].id == id)
            {
                index = v::int32(q);
                return &queues[q];
            }
        // Room is what reserve gave, at least n; once it is used up, new ids get nullptr while
        // existing ids are still found.
        if (queues.size() == queues.capacity())
            return nullptr; // never reallocated: the plug-in may hold a queue while adding
        index = v::int32(queues.size());
        queues.push_back(ParamQueue(id, {}));
        return &queues.back();
    }
    // Reserves room for `n` queues (an output list must not move while it is filled).
    explicit ParameterChanges(size_t n = 0) { queues.reserve(n); }
    const ParamQueue* find(v::ParamID id) const
    {
        // Returns the first queue for the id, or nullptr; used to inspect what the plug-in wrote.
        for (const ParamQueue& q : queues)
            if (q.id == id)
                return &q;
        return nullptr;
    }
};

struct ComponentHandler : Uncounted<v::IComponentHandler>
{
    std::vector<std::string> calls; // "begin 3", "perform 3 0.5", "end 3", "restart 8"

    v::tresult PLUGKIT_VST3_CALL beginEdit(v::ParamID id) override
    {
        calls.push_back("begin " + std::to_string(id));
        return v::kResultOk;
    }
    v::tresult PLUGKIT_VST3_CALL performEdit(v::ParamID id, v::ParamValue value) override
    {
        // std::to_string prints a double with six decimals, so 0.5 is logged as "0.500000".
        calls.push_back("perform " + std::to_string(id) + " " + std::to_string(value));
        return v::kResultOk;
    }
    v::tresult PLUGKIT_VST3_CALL endEdit(v::ParamID id) override
    {
        calls.push_back("end " + std::to_string(id));
        return v::kResultOk;
    }
    v::tresult PLUGKIT_VST3_CALL restartComponent(v::int32 flags) override
    {
        calls.push_back("restart " + std::to_string(flags));
        return v::kResultOk;
    }
};

struct HostApplication : Uncounted<v::IHostApplication>
{
    std::u16string name;
    explicit HostApplication(std::u16string hostName) : name(std::move(hostName)) {}

    v::tresult PLUGKIT_VST3_CALL getName(v::String128 out) override
    {
        // At most 127 code units are copied and a terminating 0 always follows, so a 200-character
        // name gives 127 characters with the 0 at out[127].
        size_t i = 0;
        for (; i < name.size() && i < 127; ++i)
            out[i] = name[i];
        out[i] = 0;
        return v::kResultOk;
    }
    v::tresult PLUGKIT_VST3_CALL createInstance(v::TUID, v::TUID, void**) override { return v::kNotImplemented; }
};

struct PlugFrame : Uncounted<v::IPlugFrame>
{
    v::IPlugView* lastView = nullptr;
    v::ViewRect lastRect{};
    v::tresult answer = v::kResultOk;

    // Keeps the view and a copy of the rectangle, then returns answer, so a test can make the host
    // refuse by setting kResultFalse.
    v::tresult PLUGKIT_VST3_CALL resizeView(v::IPlugView* view, v::ViewRect* newSize) override
    {
        lastView = view;
        lastRect = *newSize;
        return answer;
    }
};

} // namespace vst3test
