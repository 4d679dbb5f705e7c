#include "platform/texgen-kit/TexGenKit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <string>

namespace
{
struct PackageOutput
{
    uint32_t id = 0;
    uint16_t width = 0, height = 0;
    uint32_t pattern = 0;
};
struct PackageInput
{
    uint32_t id = 0;
    uint32_t kind = 0;
    uint16_t imageWidth = 0, imageHeight = 0;
    uint32_t imageFormat = 0;
};

class ByteReader
{
public:
    ByteReader(const uint8_t* bytes, size_t count) : m_Bytes(bytes), m_Count(count) {}
    template <class T> bool Read(T& value)
    {
        if (m_Count - m_Offset < sizeof(T))
            return false;
        std::memcpy(&value, m_Bytes + m_Offset, sizeof(T));
        m_Offset += sizeof(T);
        return true;
    }
    size_t Remaining() const { return m_Count - m_Offset; }

private:
    const uint8_t* m_Bytes;
    size_t m_Count;
    size_t m_Offset = 0;
};

template <class T> void Put(std::vector<uint8_t>& out, const T& value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

bool ParsePackage(const uint8_t* bytes, size_t count, std::vector<PackageOutput>& outputs,
                  std::vector<PackageInput>& inputs)
{
    if (bytes == nullptr || count < 4 || std::memcmp(bytes, "ZTGP", 4) != 0)
        return false;
    ByteReader reader(bytes + 4, count - 4);
    uint32_t outputCount = 0;
    if (!reader.Read(outputCount) || outputCount > reader.Remaining() / 12)
        return false;
    for (uint32_t i = 0; i < outputCount; ++i)
    {
        PackageOutput o;
        if (!reader.Read(o.id) || !reader.Read(o.width) || !reader.Read(o.height) || !reader.Read(o.pattern))
            return false;
        if (o.width == 0 || o.height == 0 || o.width > 4096 || o.height > 4096)
            return false;
        outputs.push_back(o);
    }
    uint32_t inputCount = 0;
    if (!reader.Read(inputCount) || inputCount > reader.Remaining() / 16)
        return false;
    for (uint32_t i = 0; i < inputCount; ++i)
    {
        PackageInput in;
        if (!reader.Read(in.id) || !reader.Read(in.kind) || !reader.Read(in.imageWidth) ||
            !reader.Read(in.imageHeight) || !reader.Read(in.imageFormat))
            return false;
        if (in.imageWidth > 4096 || in.imageHeight > 4096)
            return false;
        inputs.push_back(in);
    }
    return reader.Remaining() == 0;
}

uint32_t MipCount(uint32_t width, uint32_t height)
{
    uint32_t count = 1;
    for (uint32_t size = std::max(width, height); size > 1; size >>= 1)
        ++count;
    return count;
}

uint32_t LevelSize(uint8_t format, uint32_t width, uint32_t height)
{
    const uint32_t blocks = ((width + 3) / 4) * ((height + 3) / 4);
    switch (format)
    {
    case kSubstancePixelRGBA:
        return width * height * 4;
    case kSubstancePixelRGB:
        return width * height * 3;
    case kSubstancePixelL:
        return width * height;
    case kSubstancePixelRGBA16:
        return width * height * 8;
    case kSubstancePixelRGB16:
        return width * height * 6;
    case kSubstancePixelDXT1:
    case kSubstancePixelETC1:
        return blocks * 8;
    case kSubstancePixelDXT5:
        return blocks * 16;
    case kSubstancePixelPVRTC4:
        return std::max(width, 8u) * std::max(height, 8u) / 2;
    default:
        return 0;
    }
}

uint64_t Mix(uint64_t hash, const void* bytes, size_t count)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < count; ++i)
        hash = (hash ^ p[i]) * 0x100000001B3ull;
    return hash;
}
} // namespace

struct SubstanceContext
{
    void* userData = nullptr;
    void* callbacks[16] = {};
};

struct SubstanceLinkerContext
{
    void (*uidCallback)(int, uint32_t, uint32_t) = nullptr;
};

struct ShuffledOutput
{
    uint32_t id = 0;
    PackageOutput source;
    uint8_t format = 0;
    uint8_t mips = 0;
    SubstanceChannelsMapping mapping{};
};

struct SubstanceLinkerHandle
{
    SubstanceLinkerContext* context = nullptr;
    std::vector<PackageOutput> outputs;
    std::vector<PackageInput> inputs;
    std::vector<ShuffledOutput> shuffled;
    std::map<uint32_t, std::vector<int32_t>> constants;
    std::vector<uint32_t> selected;
    bool selecting = false;
    std::vector<uint8_t> linked;
    uint32_t nextId = 1;
    bool IdUsed(uint32_t id) const
    {
        for (const PackageOutput& o : outputs)
            if (o.id == id)
                return true;
        for (const PackageInput& i : inputs)
            if (i.id == id)
                return true;
        for (const ShuffledOutput& s : shuffled)
            if (s.id == id)
                return true;
        return false;
    }
    uint32_t FreshId()
    {
        while (IdUsed(nextId))
            ++nextId;
        return nextId++;
    }
};

struct LinkedOutput
{
    uint32_t id = 0;
    uint32_t pattern = 0;
    uint16_t width = 0, height = 0;
    uint8_t format = 0, mips = 0;
};

struct SubstanceHandle
{
    SubstanceContext* context = nullptr;
    std::vector<LinkedOutput> outputs;
    std::vector<PackageInput> inputs;
    std::vector<std::vector<uint8_t>> values; // per input, the last pushed value bytes
    std::vector<SubstanceTextureInput*> images;
    std::vector<uint32_t> selection;
    std::vector<SubstanceTexture> results; // per output, pixels not yet handed over
    uint64_t constantsHash = 0;
    SubstanceHardResources resources{};
    bool outOfMemoryReported = false;
};

uint32_t substanceImageSize(uint8_t pixelFormat, uint32_t width, uint32_t height, uint32_t mips)
{
    if (mips == 0)
        mips = MipCount(width, height);
    uint32_t total = 0;
    for (uint32_t level = 0; level < mips; ++level)
    {
        total += LevelSize(pixelFormat, std::max(width >> level, 1u), std::max(height >> level, 1u));
        if (total == 0)
            return 0;
    }
    return total;
}

int substanceContextInit(SubstanceContext** context, uint32_t apiVersion, void* userData)
{
    if (context == nullptr || apiVersion != kSubstanceApiVersion)
        return kSubstanceErrorArgument;
    *context = new SubstanceContext;
    (*context)->userData = userData;
    return kSubstanceOk;
}

int substanceContextRelease(SubstanceContext* context)
{
    if (context == nullptr)
        return kSubstanceErrorArgument;
    delete context;
    return kSubstanceOk;
}

int substanceContextSetCallback(SubstanceContext* context, int kind, void* function)
{
    if (context == nullptr || kind < 0 || kind >= 16)
        return kSubstanceErrorArgument;
    context->callbacks[kind] = function;
    return kSubstanceOk;
}

void* substanceContextGetUserData(SubstanceContext* context)
{
    return context != nullptr ? context->userData : nullptr;
}

int substanceLinkerContextInit(SubstanceLinkerContext** context, uint32_t apiVersion, uint32_t engineId)
{
    if (context == nullptr || apiVersion != 0x10001 || engineId != 0x13)
        return kSubstanceErrorArgument;
    *context = new SubstanceLinkerContext;
    return kSubstanceOk;
}

int substanceLinkerContextSetCallback(SubstanceLinkerContext* context, int kind, void* function)
{
    if (context == nullptr || kind != kSubstanceLinkerCallbackUIDCollision)
        return kSubstanceErrorArgument;
    context->uidCallback = reinterpret_cast<void (*)(int, uint32_t, uint32_t)>(function);
    return kSubstanceOk;
}

int substanceLinkerContextRelease(SubstanceLinkerContext* context)
{
    if (context == nullptr)
        return kSubstanceErrorArgument;
    delete context;
    return kSubstanceOk;
}

int substanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context)
{
    if (handle == nullptr || context == nullptr)
        return kSubstanceErrorArgument;
    *handle = new SubstanceLinkerHandle;
    (*handle)->context = context;
    return kSubstanceOk;
}

int substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const void* bytes, size_t count)
{
    if (handle == nullptr)
        return kSubstanceErrorArgument;
    std::vector<PackageOutput> outputs;
    std::vector<PackageInput> inputs;
    if (!ParsePackage(static_cast<const uint8_t*>(bytes), count, outputs, inputs))
        return kSubstanceErrorFormat;
    // Identifiers already taken by an earlier push get fresh ones, reported to the engine.
    std::vector<std::pair<int, std::pair<uint32_t, uint32_t>>> renames;
    std::set<uint32_t> taken;
    for (PackageOutput& o : outputs)
    {
        if (handle->IdUsed(o.id) || taken.count(o.id) != 0)
        {
            uint32_t fresh = handle->FreshId();
            while (taken.count(fresh) != 0)
                fresh = handle->FreshId();
            renames.push_back({0, {o.id, fresh}});
            o.id = fresh;
        }
        taken.insert(o.id);
    }
    for (PackageInput& in : inputs)
    {
        if (handle->IdUsed(in.id) || taken.count(in.id) != 0)
        {
            uint32_t fresh = handle->FreshId();
            while (taken.count(fresh) != 0)
                fresh = handle->FreshId();
            renames.push_back({1, {in.id, fresh}});
            in.id = fresh;
        }
        taken.insert(in.id);
    }
    handle->outputs.insert(handle->outputs.end(), outputs.begin(), outputs.end());
    handle->inputs.insert(handle->inputs.end(), inputs.begin(), inputs.end());
    if (handle->context->uidCallback != nullptr)
        for (const auto& rename : renames)
            handle->context->uidCallback(rename.first, rename.second.first, rename.second.second);
    return kSubstanceOk;
}

int substanceLinkerHandleShuffleOutput(SubstanceLinkerHandle* handle, uint32_t* newIdentifier,
                                       uint8_t pixelFormat, uint8_t mipmaps, int constant,
                                       const SubstanceChannelsMapping* mapping)
{
    if (handle == nullptr || newIdentifier == nullptr || mapping == nullptr || constant != 2)
        return kSubstanceErrorArgument;
    if (substanceImageSize(pixelFormat, 1, 1, 1) == 0)
        return kSubstanceErrorFormat;
    const PackageOutput* source = nullptr;
    for (const PackageOutput& o : handle->outputs)
        if (o.id == mapping->channels[0].outputId)
            source = &o;
    if (source == nullptr)
        return kSubstanceErrorIndex;
    ShuffledOutput shuffled;
    shuffled.source = *source;
    shuffled.format = pixelFormat;
    shuffled.mips = mipmaps;
    shuffled.mapping = *mapping;
    shuffled.id = handle->FreshId();
    handle->shuffled.push_back(shuffled);
    *newIdentifier = shuffled.id;
    return kSubstanceOk;
}

int substanceLinkerHandleSetConstantInput(SubstanceLinkerHandle* handle, uint32_t identifier,
                                          const int32_t values[4])
{
    if (handle == nullptr || values == nullptr)
        return kSubstanceErrorArgument;
    for (const PackageInput& in : handle->inputs)
        if (in.id == identifier)
        {
            handle->constants[identifier] = std::vector<int32_t>(values, values + 4);
            return kSubstanceOk;
        }
    return kSubstanceErrorIndex;
}

int substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, int mode, uint32_t identifier)
{
    if (handle == nullptr)
        return kSubstanceErrorArgument;
    if (mode == 2)
    {
        handle->selected.clear();
        handle->selecting = true;
        return kSubstanceOk;
    }
    if (mode != 1 || !handle->selecting)
        return kSubstanceErrorState;
    // An identifier names a shuffled output, or a pushed output and every shuffle made of it.
    bool found = false;
    for (const ShuffledOutput& s : handle->shuffled)
        if (s.id == identifier || s.source.id == identifier)
        {
            found = true;
            if (std::find(handle->selected.begin(), handle->selected.end(), s.id) == handle->selected.end())
                handle->selected.push_back(s.id);
        }
    return found ? kSubstanceOk : kSubstanceErrorIndex;
}

int substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const void** data, size_t* count)
{
    if (handle == nullptr || data == nullptr || count == nullptr)
        return kSubstanceErrorArgument;
    // Without a selection every shuffled output is linked.
    std::vector<uint32_t> selected = handle->selected;
    if (!handle->selecting)
        for (const ShuffledOutput& s : handle->shuffled)
            selected.push_back(s.id);
    std::vector<uint8_t>& out = handle->linked;
    out.assign({'Z', 'T', 'G', 'L'});
    Put(out, static_cast<uint32_t>(selected.size()));
    for (uint32_t id : selected)
        for (const ShuffledOutput& s : handle->shuffled)
            if (s.id == id)
            {
                Put(out, s.id);
                Put(out, s.source.pattern ^ static_cast<uint32_t>(
                                                Mix(0xCBF29CE484222325ull, &s.mapping, sizeof(s.mapping))));
                Put(out, s.source.width);
                Put(out, s.source.height);
                Put(out, s.format);
                Put(out, s.mips);
            }
    Put(out, static_cast<uint32_t>(handle->inputs.size()));
    for (const PackageInput& in : handle->inputs)
    {
        Put(out, in.id);
        Put(out, in.kind);
        Put(out, in.imageWidth);
        Put(out, in.imageHeight);
        Put(out, in.imageFormat);
    }
    Put(out, static_cast<uint32_t>(handle->constants.size()));
    for (const auto& constant : handle->constants)
    {
        Put(out, constant.first);
        for (int32_t v : constant.second)
            Put(out, v);
    }
    *data = out.data();
    *count = out.size();
    return kSubstanceOk;
}

int substanceLinkerHandleRelease(SubstanceLinkerHandle* handle)
{
    if (handle == nullptr)
        return kSubstanceErrorArgument;
    delete handle;
    return kSubstanceOk;
}

int substanceHandleInit(SubstanceHandle** handle, SubstanceContext* context, const void* data, size_t count,
                        void*)
{
    if (handle == nullptr || context == nullptr || data == nullptr || count < 4 ||
        std::memcmp(data, "ZTGL", 4) != 0)
        return kSubstanceErrorArgument;
    ByteReader reader(static_cast<const uint8_t*>(data) + 4, count - 4);
    std::unique_ptr<SubstanceHandle> result(new SubstanceHandle);
    result->context = context;
    uint32_t outputs = 0;
    if (!reader.Read(outputs) || outputs > reader.Remaining() / 14)
        return kSubstanceErrorFormat;
    for (uint32_t i = 0; i < outputs; ++i)
    {
        LinkedOutput o;
        if (!reader.Read(o.id) || !reader.Read(o.pattern) || !reader.Read(o.width) ||
            !reader.Read(o.height) || !reader.Read(o.format) || !reader.Read(o.mips))
            return kSubstanceErrorFormat;
        if (o.width == 0 || o.height == 0 || o.width > 4096 || o.height > 4096 ||
            substanceImageSize(o.format, 1, 1, 1) == 0)
            return kSubstanceErrorFormat;
        result->outputs.push_back(o);
    }
    uint32_t inputs = 0;
    if (!reader.Read(inputs) || inputs > reader.Remaining() / 16)
        return kSubstanceErrorFormat;
    for (uint32_t i = 0; i < inputs; ++i)
    {
        PackageInput in;
        if (!reader.Read(in.id) || !reader.Read(in.kind) || !reader.Read(in.imageWidth) ||
            !reader.Read(in.imageHeight) || !reader.Read(in.imageFormat))
            return kSubstanceErrorFormat;
        result->inputs.push_back(in);
    }
    uint32_t constants = 0;
    if (!reader.Read(constants) || constants > reader.Remaining() / 20)
        return kSubstanceErrorFormat;
    uint64_t hash = 0xCBF29CE484222325ull;
    for (uint32_t i = 0; i < constants; ++i)
    {
        uint8_t bytes[20];
        for (uint8_t& b : bytes)
            if (!reader.Read(b))
                return kSubstanceErrorFormat;
        hash = Mix(hash, bytes, sizeof(bytes));
    }
    if (reader.Remaining() != 0)
        return kSubstanceErrorFormat;
    result->constantsHash = hash;
    result->values.resize(result->inputs.size());
    result->images.resize(result->inputs.size(), nullptr);
    result->results.resize(result->outputs.size(), SubstanceTexture{});
    *handle = result.release();
    return kSubstanceOk;
}

namespace
{
void FreeWithContext(SubstanceContext* context, void* buffer)
{
    if (buffer == nullptr)
        return;
    if (auto* free = reinterpret_cast<void (*)(void*)>(context->callbacks[kSubstanceCallbackFree]))
        free(buffer);
    else
        std::free(buffer);
}
} // namespace

int substanceHandleRelease(SubstanceHandle* handle)
{
    if (handle == nullptr)
        return kSubstanceErrorArgument;
    for (SubstanceTexture& result : handle->results)
        FreeWithContext(handle->context, result.buffer);
    delete handle;
    return kSubstanceOk;
}

int substanceHandleGetInputDesc(SubstanceHandle* handle, uint32_t index,
                                SubstanceInputDescription* description)
{
    if (handle == nullptr || description == nullptr)
        return kSubstanceErrorArgument;
    if (index >= handle->inputs.size())
        return kSubstanceErrorIndex;
    description->inputId = handle->inputs[index].id;
    description->inputType = handle->inputs[index].kind;
    return kSubstanceOk;
}

int substanceHandleGetOutputDesc(SubstanceHandle* handle, uint32_t index,
                                 SubstanceOutputDescription* description)
{
    if (handle == nullptr || description == nullptr)
        return kSubstanceErrorArgument;
    if (index >= handle->outputs.size())
        return kSubstanceErrorIndex;
    const LinkedOutput& o = handle->outputs[index];
    *description = {o.id, o.width, o.height, o.format, o.mips};
    return kSubstanceOk;
}

int substanceHandlePushSetInput(SubstanceHandle* handle, uint32_t mode, uint32_t index, uint32_t type,
                                const void* value)
{
    if (handle == nullptr || (mode != 0 && mode != 0x800))
        return kSubstanceErrorArgument;
    if (index >= handle->inputs.size() || handle->inputs[index].kind != type)
        return kSubstanceErrorIndex;
    if (mode == 0x800)
        return kSubstanceOk; // hints only order work; this kit computes everything on start
    if (value == nullptr)
        return kSubstanceErrorArgument;
    if (type == 5)
    {
        handle->images[index] = static_cast<SubstanceTextureInput*>(const_cast<void*>(value));
        return kSubstanceOk;
    }
    if (type > 10 || type == 6 || type == 7)
        return kSubstanceErrorArgument;
    const auto* bytes = static_cast<const uint8_t*>(value);
    handle->values[index].assign(bytes, bytes + 16);
    return kSubstanceOk;
}

int substanceHandlePushOutputs(SubstanceHandle* handle, uint32_t mode, const uint32_t* identifiers,
                               uint32_t count)
{
    if (handle == nullptr || (mode != 2 && mode != 0x802) || (identifiers == nullptr && count != 0))
        return kSubstanceErrorArgument;
    for (uint32_t i = 0; i < count; ++i)
    {
        bool known = false;
        for (const LinkedOutput& o : handle->outputs)
            known = known || o.id == identifiers[i];
        if (!known)
            return kSubstanceErrorIndex;
    }
    if (mode == 2)
        for (uint32_t i = 0; i < count; ++i)
            if (std::find(handle->selection.begin(), handle->selection.end(), identifiers[i]) ==
                handle->selection.end())
                handle->selection.push_back(identifiers[i]);
    return kSubstanceOk;
}

int substanceHandleStart(SubstanceHandle* handle, uint32_t flags)
{
    if (handle == nullptr || flags != 0)
        return kSubstanceErrorArgument;
    SubstanceContext* context = handle->context;
    auto* allocate =
        reinterpret_cast<void* (*)(size_t, size_t)>(context->callbacks[kSubstanceCallbackMalloc]);
    auto* outOfMemory =
        reinterpret_cast<void (*)(SubstanceHandle*)>(context->callbacks[kSubstanceCallbackOutOfMemory]);
    auto* completed = reinterpret_cast<void (*)(SubstanceHandle*, uint32_t)>(
        context->callbacks[kSubstanceCallbackOutputCompleted]);
    auto* imageInput = reinterpret_cast<void (*)(SubstanceHandle*, uint32_t, SubstanceTextureInput*)>(
        context->callbacks[kSubstanceCallbackInputImage]);

    // The seed of every output: the linked constants, the values, and the image inputs' pixels.
    uint64_t seed = handle->constantsHash;
    for (size_t i = 0; i < handle->inputs.size(); ++i)
    {
        seed = Mix(seed, handle->values[i].data(), handle->values[i].size());
        SubstanceTextureInput* image = handle->images[i];
        if (image == nullptr || imageInput == nullptr)
            continue;
        SubstanceTextureInput request{};
        request.width = handle->inputs[i].imageWidth;
        request.height = handle->inputs[i].imageHeight;
        request.pixelFormat = static_cast<uint8_t>(handle->inputs[i].imageFormat);
        request.mipmapCount = 1;
        imageInput(handle, static_cast<uint32_t>(i), &request);
        const uint32_t size = substanceImageSize(request.pixelFormat, request.width, request.height, 1);
        if (request.mTexture.buffer != nullptr && size != 0)
            seed = Mix(seed, request.mTexture.buffer, size);
    }
    uint64_t needed = 0;
    for (uint32_t id : handle->selection)
        for (const LinkedOutput& o : handle->outputs)
            if (o.id == id)
                needed += substanceImageSize(o.format, o.width, o.height, o.mips);
    const uint64_t budget = handle->resources.systemMemoryBudget;
    if (budget != 0 && needed > budget && outOfMemory != nullptr)
        outOfMemory(handle);

    std::vector<uint32_t> selection;
    selection.swap(handle->selection);
    for (uint32_t id : selection)
        for (uint32_t index = 0; index < handle->outputs.size(); ++index)
        {
            const LinkedOutput& o = handle->outputs[index];
            if (o.id != id)
                continue;
            const uint32_t size = substanceImageSize(o.format, o.width, o.height, o.mips);
            auto* pixels =
                static_cast<uint8_t*>(allocate != nullptr ? allocate(size, 16) : std::malloc(size));
            if (pixels == nullptr)
                return kSubstanceErrorMemory;
            uint64_t state = Mix(seed, &o.pattern, sizeof(o.pattern)) | 1;
            for (uint32_t b = 0; b < size; ++b)
            {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                pixels[b] = static_cast<uint8_t>(state >> 24);
            }
            FreeWithContext(context, handle->results[index].buffer);
            handle->results[index] = {pixels, o.width, o.height, o.format, 0, o.mips, 0};
            if (completed != nullptr)
                completed(handle, index);
        }
    return kSubstanceOk;
}

int substanceHandleFlush(SubstanceHandle* handle)
{
    if (handle == nullptr)
        return kSubstanceErrorArgument;
    handle->selection.clear();
    return kSubstanceOk;
}

int substanceHandleGetOutputs(SubstanceHandle* handle, uint32_t mode, uint32_t index, uint32_t count,
                              SubstanceTexture* outputs)
{
    if (handle == nullptr || outputs == nullptr || mode != 0 || count != 1)
        return kSubstanceErrorArgument;
    if (index >= handle->results.size() || handle->results[index].buffer == nullptr)
        return kSubstanceErrorIndex;
    *outputs = handle->results[index];
    handle->results[index] = SubstanceTexture{};
    return kSubstanceOk;
}

int substanceHandleSetHardResources(SubstanceHandle* handle, const SubstanceHardResources* resources)
{
    if (handle == nullptr || resources == nullptr)
        return kSubstanceErrorArgument;
    handle->resources = *resources;
    return kSubstanceOk;
}

int substanceHandleApplyResources(SubstanceHandle* handle)
{
    return handle == nullptr ? kSubstanceErrorArgument : kSubstanceOk;
}

void* substanceHandleGetUserData(SubstanceHandle* handle)
{
    return handle != nullptr ? substanceContextGetUserData(handle->context) : nullptr;
}

std::vector<uint8_t> substanceBuildPackage(const std::vector<SubstancePackageOutput>& outputs,
                                           const std::vector<SubstancePackageInput>& inputs)
{
    std::vector<uint8_t> out = {'Z', 'T', 'G', 'P'};
    Put(out, static_cast<uint32_t>(outputs.size()));
    for (const SubstancePackageOutput& o : outputs)
    {
        Put(out, o.identifier);
        Put(out, o.width);
        Put(out, o.height);
        Put(out, o.pattern);
    }
    Put(out, static_cast<uint32_t>(inputs.size()));
    for (const SubstancePackageInput& in : inputs)
    {
        Put(out, in.identifier);
        Put(out, in.kind);
        Put(out, in.imageWidth);
        Put(out, in.imageHeight);
        Put(out, in.imageFormat);
    }
    return out;
}
