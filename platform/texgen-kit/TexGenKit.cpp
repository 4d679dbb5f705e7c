#include "platform/texgen-kit/TexGenKit.h"

#include "base/Utilities/ByteStream.h"

#include "platform/texgen-kit/TexGenPatterns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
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
    uint32_t role = 0;
    uint16_t imageWidth = 0, imageHeight = 0;
    uint32_t imageFormat = 0;
};

bool IsPowerOfTwo(uint32_t x)
{
    return x != 0 && (x & (x - 1)) == 0;
}

bool IsValueKind(uint32_t kind)
{
    return kind <= 4 || (kind >= 8 && kind <= 10);
}

bool ReadInput(ByteStreamReader& reader, PackageInput& in)
{
    if (!reader.Read(in.id) || !reader.Read(in.kind) || !reader.Read(in.role) ||
        !reader.Read(in.imageWidth) || !reader.Read(in.imageHeight) || !reader.Read(in.imageFormat))
        return false;
    // An image input names its size and an uncompressed format; every other input a value kind.
    if (in.kind == 5 || in.role == kSubstanceRoleImage)
        return in.kind == 5 && in.role == kSubstanceRoleImage && in.imageWidth > 0 && in.imageHeight > 0 &&
               in.imageWidth <= 4096 && in.imageHeight <= 4096 &&
               TexGen::ImagePixelBytes(uint8_t(in.imageFormat)) != 0 && in.imageFormat <= 0xff;
    return IsValueKind(in.kind) && in.role <= kSubstanceRoleBalance;
}

bool ReadOutput(ByteStreamReader& reader, PackageOutput& o)
{
    return reader.Read(o.id) && reader.Read(o.width) && reader.Read(o.height) && reader.Read(o.pattern) &&
           IsPowerOfTwo(o.width) && IsPowerOfTwo(o.height) && o.width <= 4096 && o.height <= 4096 &&
           TexGen::IsKnownPattern(o.pattern);
}

bool ParsePackage(const uint8_t* bytes, size_t count, std::vector<PackageOutput>& outputs,
                  std::vector<PackageInput>& inputs)
{
    if (bytes == nullptr || count < 4 || std::memcmp(bytes, "ZTGP", 4) != 0)
        return false;
    ByteStreamReader reader(bytes + 4, count - 4);
    uint32_t outputCount = 0;
    if (!reader.Read(outputCount) || outputCount > reader.Remaining() / 12)
        return false;
    for (uint32_t i = 0; i < outputCount; ++i)
    {
        PackageOutput o;
        if (!ReadOutput(reader, o))
            return false;
        outputs.push_back(o);
    }
    uint32_t inputCount = 0;
    if (!reader.Read(inputCount) || inputCount > reader.Remaining() / 20)
        return false;
    for (uint32_t i = 0; i < inputCount; ++i)
    {
        PackageInput in;
        if (!ReadInput(reader, in))
            return false;
        inputs.push_back(in);
    }
    return reader.Remaining() == 0;
}

void PutInput(std::vector<uint8_t>& out, const PackageInput& in)
{
    AppendBytes(out, in.id);
    AppendBytes(out, in.kind);
    AppendBytes(out, in.role);
    AppendBytes(out, in.imageWidth);
    AppendBytes(out, in.imageHeight);
    AppendBytes(out, in.imageFormat);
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

struct LinkedSource
{
    uint32_t id = 0;
    uint16_t width = 0, height = 0;
    uint32_t pattern = 0;
};

struct LinkedOutput
{
    uint32_t id = 0;
    uint8_t format = 0, mips = 0;
    SubstanceChannelsMapping mapping{};
    // The output's size: its first channel's source's, unless an output-size input says.
    uint16_t width = 0, height = 0;
};

struct SubstanceHandle
{
    SubstanceContext* context = nullptr;
    std::vector<LinkedSource> sources;
    std::vector<LinkedOutput> outputs;
    std::vector<PackageInput> inputs;
    // Per input: its value (four floats or int32, by kind), and whether a linked constant
    // fixed it.
    std::vector<std::array<uint8_t, 16>> values;
    std::vector<bool> fixed;
    // Whether a value was pushed or linked (an output size nobody gave keeps the package's).
    std::vector<bool> given;
    std::vector<SubstanceTextureInput*> images;
    std::vector<uint32_t> selection;
    std::vector<SubstanceTexture> results; // per output, pixels not yet handed over
    SubstanceHardResources resources{};
};

namespace
{
bool IsIntegerKind(uint32_t kind)
{
    return kind == 4 || kind >= 8;
}

float Component(const PackageInput& in, const std::array<uint8_t, 16>& value, int index)
{
    if (IsIntegerKind(in.kind))
    {
        int32_t v = 0;
        std::memcpy(&v, value.data() + 4 * index, 4);
        return float(v);
    }
    float v = 0.0f;
    std::memcpy(&v, value.data() + 4 * index, 4);
    return std::isfinite(v) ? v : 0.0f;
}

// A value as the integer type, held at the type's ends when it lies beyond them.
template <class Int> Int Saturated(float v)
{
    constexpr float kLimit = float(std::numeric_limits<Int>::max()); // rounds up to a power of two
    if (v >= kLimit)
        return std::numeric_limits<Int>::max();
    if (v <= -kLimit)
        return std::numeric_limits<Int>::min();
    return Int(v);
}

void SetFloats(const PackageInput& in, const float values[4], std::array<uint8_t, 16>& value)
{
    for (int c = 0; c < 4; ++c)
    {
        if (IsIntegerKind(in.kind))
        {
            const int32_t v = Saturated<int32_t>(values[c]);
            std::memcpy(value.data() + 4 * c, &v, 4);
        }
        else
            std::memcpy(value.data() + 4 * c, &values[c], 4);
    }
}

void SetIntValue(const PackageInput& in, const int32_t values[4], std::array<uint8_t, 16>& value)
{
    if (IsIntegerKind(in.kind))
    {
        std::memcpy(value.data(), values, 16);
        return;
    }
    const float floats[4] = {float(values[0]), float(values[1]), float(values[2]), float(values[3])};
    SetFloats(in, floats, value);
}

void DefaultValue(const PackageInput& in, std::array<uint8_t, 16>& value)
{
    float values[4] = {0, 0, 0, 0};
    if (in.role == kSubstanceRoleColorA)
        values[3] = 1.0f;
    else if (in.role == kSubstanceRoleColorB)
        values[0] = values[1] = values[2] = values[3] = 1.0f;
    else if (in.role == kSubstanceRoleScale)
        values[0] = 4.0f;
    else if (in.role == kSubstanceRoleBalance)
        values[0] = 0.5f;
    SetFloats(in, values, value);
}

// The number of value components of an input kind.
int ComponentCount(uint32_t kind)
{
    return kind <= 3 ? int(kind) + 1 : kind == 4 ? 1 : int(kind) - 6;
}

void ApplyRole(const PackageInput& in, const std::array<uint8_t, 16>& value, bool given,
               TexGen::PatternInputs& inputs, int32_t sizeLog2[2])
{
    const int components = ComponentCount(in.kind);
    const auto c = [&](int i) { return i < components ? Component(in, value, i) : 0.0f; };
    switch (in.role)
    {
    case kSubstanceRoleOutputSize:
        if (given)
        {
            sizeLog2[0] = std::clamp(Saturated<int32_t>(c(0)), 0, 12);
            sizeLog2[1] = std::clamp(Saturated<int32_t>(components > 1 ? c(1) : c(0)), 0, 12);
        }
        break;
    case kSubstanceRoleRandomSeed:
        inputs.seed ^= uint32_t(Saturated<int64_t>(c(0)));
        break;
    case kSubstanceRoleColorA:
    case kSubstanceRoleColorB:
    {
        TexGen::Color& color = in.role == kSubstanceRoleColorA ? inputs.colorA : inputs.colorB;
        color = {c(0), c(1), c(2), components > 3 ? c(3) : 1.0f};
        break;
    }
    case kSubstanceRoleScale:
        inputs.scale = c(0);
        break;
    case kSubstanceRoleTime:
        inputs.time = c(0);
        break;
    case kSubstanceRoleBalance:
        inputs.balance = c(0);
        break;
    default:
    {
        // An input without a role still varies the noise: its bits join the seed.
        uint32_t mixed = 0;
        for (int i = 0; i < 4; ++i)
        {
            uint32_t word = 0;
            std::memcpy(&word, value.data() + 4 * i, 4);
            mixed = (mixed ^ word) * 0x01000193u;
        }
        inputs.seed ^= mixed + in.id * 0x9E3779B9u;
        break;
    }
    }
}

using ImageInputCallback = void (*)(SubstanceHandle*, uint32_t, SubstanceTextureInput*);

// Asks the engine for an image input's pixels and keeps them as floats.
void ReadImageInput(SubstanceHandle* handle, uint32_t index, ImageInputCallback callback,
                    TexGen::PatternInputs& inputs)
{
    const PackageInput& in = handle->inputs[index];
    SubstanceTextureInput request{};
    request.width = in.imageWidth;
    request.height = in.imageHeight;
    request.pixelFormat = static_cast<uint8_t>(in.imageFormat);
    request.mipmapCount = 1;
    callback(handle, index, &request);
    if (request.mTexture.buffer == nullptr)
        return;
    const auto* pixels = static_cast<const uint8_t*>(request.mTexture.buffer);
    inputs.imageWidth = in.imageWidth;
    inputs.imageHeight = in.imageHeight;
    inputs.image.resize(size_t(in.imageWidth) * in.imageHeight);
    for (size_t p = 0; p < inputs.image.size(); ++p)
        inputs.image[p] = TexGen::ReadImagePixel(request.pixelFormat, pixels, p);
}

// Draws every level of an output through its channel mapping and encodes it.
void DrawOutput(const SubstanceHandle& handle, const LinkedOutput& o, const TexGen::PatternInputs& inputs,
                std::vector<uint8_t>& encoded)
{
    uint32_t patterns[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k)
        for (const LinkedSource& source : handle.sources)
            if (source.id == o.mapping.channels[k].outputId)
                patterns[k] = source.pattern;
    TexGen::Level level;
    level.width = o.width;
    level.height = o.height;
    level.channels.resize(size_t(o.width) * o.height * 4);
    for (uint32_t y = 0; y < o.height; ++y)
        for (uint32_t x = 0; x < o.width; ++x)
        {
            const float u = (float(x) + 0.5f) / float(o.width), v = (float(y) + 0.5f) / float(o.height);
            TexGen::Color drawn[4];
            for (int k = 0; k < 4; ++k)
                drawn[k] = k > 0 && patterns[k] == patterns[k - 1] &&
                                   o.mapping.channels[k].outputId == o.mapping.channels[k - 1].outputId
                               ? drawn[k - 1]
                               : TexGen::DrawPattern(patterns[k], inputs, u, v, 1.0f / float(o.width));
            for (int k = 0; k < 4; ++k)
            {
                const SubstanceChannelSource& channel = o.mapping.channels[k];
                float value = drawn[k][int(channel.channel)];
                if (o.mapping.useLevels != 0)
                    value = channel.levelMin + (channel.levelMax - channel.levelMin) * value;
                level.channels[(size_t(y) * o.width + x) * 4 + size_t(k)] = value;
            }
        }
    const uint32_t mips = o.mips != 0 ? o.mips : MipCount(o.width, o.height);
    for (uint32_t m = 0; m < mips; ++m)
    {
        if (m > 0)
            level = TexGen::Downsample(level);
        if (!TexGen::EncodeLevel(o.format, level, encoded))
            return; // a format the kit cannot write: no level of it is written
    }
}
} // namespace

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
    if (!TexGen::CanEncode(pixelFormat))
        return kSubstanceErrorFormat;
    const PackageOutput* source = nullptr;
    for (const SubstanceChannelSource& channel : mapping->channels)
    {
        const PackageOutput* found = nullptr;
        for (const PackageOutput& o : handle->outputs)
            if (o.id == channel.outputId)
                found = &o;
        if (found == nullptr || channel.channel > 3 || !std::isfinite(channel.levelMin) ||
            !std::isfinite(channel.levelMax))
            return kSubstanceErrorIndex;
        if (source == nullptr)
            source = found;
    }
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
    AppendBytes(out, static_cast<uint32_t>(handle->outputs.size()));
    for (const PackageOutput& o : handle->outputs)
    {
        AppendBytes(out, o.id);
        AppendBytes(out, o.width);
        AppendBytes(out, o.height);
        AppendBytes(out, o.pattern);
    }
    AppendBytes(out, static_cast<uint32_t>(selected.size()));
    for (uint32_t id : selected)
        for (const ShuffledOutput& s : handle->shuffled)
            if (s.id == id)
            {
                AppendBytes(out, s.id);
                AppendBytes(out, s.format);
                AppendBytes(out, s.mips);
                for (const SubstanceChannelSource& channel : s.mapping.channels)
                {
                    AppendBytes(out, channel.outputId);
                    AppendBytes(out, channel.channel);
                    AppendBytes(out, channel.levelMin);
                    AppendBytes(out, channel.levelMax);
                }
                AppendBytes(out, s.mapping.useLevels);
            }
    AppendBytes(out, static_cast<uint32_t>(handle->inputs.size()));
    for (const PackageInput& in : handle->inputs)
        PutInput(out, in);
    AppendBytes(out, static_cast<uint32_t>(handle->constants.size()));
    for (const auto& constant : handle->constants)
    {
        AppendBytes(out, constant.first);
        for (int32_t v : constant.second)
            AppendBytes(out, v);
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
    ByteStreamReader reader(static_cast<const uint8_t*>(data) + 4, count - 4);
    std::unique_ptr<SubstanceHandle> result(new SubstanceHandle);
    result->context = context;
    uint32_t sources = 0;
    if (!reader.Read(sources) || sources > reader.Remaining() / 12)
        return kSubstanceErrorFormat;
    for (uint32_t i = 0; i < sources; ++i)
    {
        PackageOutput o;
        if (!ReadOutput(reader, o))
            return kSubstanceErrorFormat;
        result->sources.push_back({o.id, o.width, o.height, o.pattern});
    }
    const auto findSource = [&result](uint32_t id) -> const LinkedSource*
    {
        for (const LinkedSource& source : result->sources)
            if (source.id == id)
                return &source;
        return nullptr;
    };
    uint32_t outputs = 0;
    if (!reader.Read(outputs) || outputs > reader.Remaining() / 74)
        return kSubstanceErrorFormat;
    for (uint32_t i = 0; i < outputs; ++i)
    {
        LinkedOutput o;
        if (!reader.Read(o.id) || !reader.Read(o.format) || !reader.Read(o.mips) ||
            !TexGen::CanEncode(o.format))
            return kSubstanceErrorFormat;
        for (SubstanceChannelSource& channel : o.mapping.channels)
            if (!reader.Read(channel.outputId) || !reader.Read(channel.channel) ||
                !reader.Read(channel.levelMin) || !reader.Read(channel.levelMax) ||
                findSource(channel.outputId) == nullptr || channel.channel > 3 ||
                !std::isfinite(channel.levelMin) || !std::isfinite(channel.levelMax))
                return kSubstanceErrorFormat;
        if (!reader.Read(o.mapping.useLevels))
            return kSubstanceErrorFormat;
        const LinkedSource* first = findSource(o.mapping.channels[0].outputId);
        o.width = first->width;
        o.height = first->height;
        result->outputs.push_back(o);
    }
    uint32_t inputs = 0;
    if (!reader.Read(inputs) || inputs > reader.Remaining() / 20)
        return kSubstanceErrorFormat;
    for (uint32_t i = 0; i < inputs; ++i)
    {
        PackageInput in;
        if (!ReadInput(reader, in))
            return kSubstanceErrorFormat;
        result->inputs.push_back(in);
    }
    result->values.resize(result->inputs.size(), std::array<uint8_t, 16>{});
    result->fixed.resize(result->inputs.size(), false);
    result->given.resize(result->inputs.size(), false);
    for (size_t i = 0; i < result->inputs.size(); ++i)
        DefaultValue(result->inputs[i], result->values[i]);
    uint32_t constants = 0;
    if (!reader.Read(constants) || constants > reader.Remaining() / 20)
        return kSubstanceErrorFormat;
    for (uint32_t c = 0; c < constants; ++c)
    {
        uint32_t id = 0;
        int32_t values[4];
        if (!reader.Read(id))
            return kSubstanceErrorFormat;
        for (int32_t& v : values)
            if (!reader.Read(v))
                return kSubstanceErrorFormat;
        bool known = false;
        for (size_t i = 0; i < result->inputs.size(); ++i)
            if (result->inputs[i].id == id)
            {
                SetIntValue(result->inputs[i], values, result->values[i]);
                result->fixed[i] = true;
                result->given[i] = true;
                known = true;
            }
        if (!known)
            return kSubstanceErrorFormat;
    }
    if (reader.Remaining() != 0)
        return kSubstanceErrorFormat;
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
    if (handle->fixed[index])
        return kSubstanceErrorState;
    if (type == 5)
    {
        handle->images[index] = static_cast<SubstanceTextureInput*>(const_cast<void*>(value));
        return kSubstanceOk;
    }
    std::memcpy(handle->values[index].data(), value, 16);
    handle->given[index] = true;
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

    TexGen::PatternInputs inputs;
    int32_t sizeLog2[2] = {-1, -1};
    for (size_t i = 0; i < handle->inputs.size(); ++i)
    {
        const PackageInput& in = handle->inputs[i];
        if (in.kind == 5)
        {
            if (handle->images[i] != nullptr && imageInput != nullptr)
                ReadImageInput(handle, static_cast<uint32_t>(i), imageInput, inputs);
            continue;
        }
        ApplyRole(in, handle->values[i], handle->given[i], inputs, sizeLog2);
    }
    for (LinkedOutput& o : handle->outputs)
        if (sizeLog2[0] >= 0)
        {
            o.width = static_cast<uint16_t>(1u << sizeLog2[0]);
            o.height = static_cast<uint16_t>(1u << sizeLog2[1]);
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
            std::vector<uint8_t> encoded;
            DrawOutput(*handle, o, inputs, encoded);
            auto* pixels = static_cast<uint8_t*>(allocate != nullptr ? allocate(encoded.size(), 16)
                                                                     : std::malloc(encoded.size()));
            if (pixels == nullptr)
                return kSubstanceErrorMemory;
            std::memcpy(pixels, encoded.data(), encoded.size());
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
    AppendBytes(out, static_cast<uint32_t>(outputs.size()));
    for (const SubstancePackageOutput& o : outputs)
    {
        AppendBytes(out, o.identifier);
        AppendBytes(out, o.width);
        AppendBytes(out, o.height);
        AppendBytes(out, o.pattern);
    }
    AppendBytes(out, static_cast<uint32_t>(inputs.size()));
    for (const SubstancePackageInput& in : inputs)
        PutInput(out, {in.identifier, in.kind, in.role, in.imageWidth, in.imageHeight, in.imageFormat});
    return out;
}
