#include "Runtime/Filters/VertexData.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/StructTransfer.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Math/VertexKernels.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

const VertexStreamsLayout kVertexStreamsSingle = {{kAllChannelsMask, 0, 0, 0}};
const VertexStreamsLayout kVertexStreamsSplit = {{0x23, 0x1C, 0, 0}};
const VertexChannelsLayout kVertexChannelsFull = {{{kChannelFormatFloat, 3},
                                                   {kChannelFormatFloat, 3},
                                                   {kChannelFormatColor, 1},
                                                   {kChannelFormatFloat, 2},
                                                   {kChannelFormatFloat, 2},
                                                   {kChannelFormatFloat, 4}}};
const VertexChannelsLayout kVertexChannelsHalf = {{{kChannelFormatFloat, 3},
                                                   {kChannelFormatFloat16, 4},
                                                   {kChannelFormatColor, 1},
                                                   {kChannelFormatFloat16, 2},
                                                   {kChannelFormatFloat16, 2},
                                                   {kChannelFormatFloat16, 4}}};
const VertexChannelsLayout kVertexChannelsByte = {{{kChannelFormatFloat, 3},
                                                   {kChannelFormatByte, 4},
                                                   {kChannelFormatColor, 1},
                                                   {kChannelFormatFloat16, 2},
                                                   {kChannelFormatFloat16, 2},
                                                   {kChannelFormatByte, 4}}};

namespace
{
constexpr uint32_t kBlockSlack = 16;
constexpr int kBlockAlignment = 32;

// Stored channel and stream records, in their serialized field order.
struct ChannelRecord
{
    uint8_t stream = 0, offset = 0, format = 0, dimension = 0;
    static const char* GetTypeString() { return "ChannelInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(stream, "stream");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(format, "format");
        transfer.Transfer(dimension, "dimension");
    }
};

struct StreamRecord
{
    uint32_t channelMask = 0, offset = 0;
    uint8_t stride = 0, dividerOp = 0;
    uint16_t frequency = 0;
    static const char* GetTypeString() { return "StreamInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(channelMask, "channelMask");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(stride, "stride");
        transfer.Transfer(dividerOp, "dividerOp");
        transfer.Transfer(frequency, "frequency");
    }
};
} // namespace

ZEMRA_RECORD_SERIALIZE_TRAITS(ChannelRecord, 4)
ZEMRA_RECORD_SERIALIZE_TRAITS(StreamRecord, 12)

int GetVertexFormatSize(int format)
{
    static const int kSizes[4] = {4, 2, 4, 1};
    return format >= 0 && format < 4 ? kSizes[format] : 0;
}

float HalfToFloat(uint16_t half)
{
    const uint32_t sign = static_cast<uint32_t>(half & 0x8000) << 16;
    const uint32_t exponent = (half >> 10) & 0x1F;
    const uint32_t mantissa = half & 0x3FF;
    uint32_t bits;
    if (exponent == 0x1F)
        bits = sign | 0x7F800000u | (mantissa << 13);
    else if (exponent != 0)
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    else
    {
        // Zero or subnormal: mantissa x 2^-24, exact in float.
        const float value = std::ldexp(static_cast<float>(mantissa), -24);
        std::memcpy(&bits, &value, 4);
        bits |= sign;
    }
    float out;
    std::memcpy(&out, &bits, 4);
    return out;
}

void VertexData::ResetLayout()
{
    for (ChannelInfo& channel : m_Channels)
        channel = ChannelInfo();
    for (StreamInfo& stream : m_Streams)
        stream = StreamInfo();
    std::memset(m_StreamFrequency, 0, sizeof(m_StreamFrequency));
    std::memset(m_StreamDividerOp, 0, sizeof(m_StreamDividerOp));
    m_Data = nullptr;
    m_CurrentChannels = 0;
    m_VertexCount = 0;
    m_DataSize = 0;
}

void VertexData::Deallocate()
{
    if (m_Data != nullptr)
        MemoryFreeAligned(m_Data, kMemVertexData);
    m_Data = nullptr;
}

void VertexData::AllocateBlock()
{
    m_Data = static_cast<uint8_t*>(
        ZEMRA_MALLOC_ALIGNED(kMemVertexData, m_DataSize + kBlockSlack, kBlockAlignment));
}

void VertexData::UpdateStreams(uint32_t channelMask, uint32_t vertexCount, const VertexStreamsLayout& streams,
                               const VertexChannelsLayout& formats)
{
    m_CurrentChannels = 0;
    m_VertexCount = vertexCount;
    uint64_t running = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        StreamInfo& stream = m_Streams[s];
        stream = StreamInfo();
        m_StreamFrequency[s] = 0;
        m_StreamDividerOp[s] = 0;
        stream.channelMask = channelMask & streams.channelMasks[s];
        if (stream.channelMask == 0)
            continue;
        m_CurrentChannels |= stream.channelMask;
        int stride = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if ((stream.channelMask & (1u << c)) == 0)
                continue;
            m_Channels[c] = {static_cast<uint8_t>(s), static_cast<uint8_t>(stride),
                             formats.channels[c].format, formats.channels[c].dimension};
            stride += GetVertexFormatSize(formats.channels[c].format) * formats.channels[c].dimension;
        }
        stream.stride = static_cast<uint8_t>(stride);
        running = (running + 15) & ~uint64_t(15);
        stream.offset = static_cast<uint32_t>(running);
        running += static_cast<uint64_t>(stride) * vertexCount;
    }
    for (int c = 0; c < kShaderChannelCount; ++c)
        if ((m_CurrentChannels & (1u << c)) == 0)
            m_Channels[c] = ChannelInfo();
    m_DataSize = static_cast<uint32_t>(running);
}

void VertexData::Resize(uint32_t vertexCount, uint32_t channelMask, const VertexStreamsLayout& streams,
                        const VertexChannelsLayout& formats)
{
    ChannelInfo oldChannels[kShaderChannelCount];
    StreamInfo oldStreams[kMaxVertexStreams];
    std::memcpy(oldChannels, m_Channels, sizeof(oldChannels));
    std::memcpy(oldStreams, m_Streams, sizeof(oldStreams));
    const uint32_t oldMask = m_CurrentChannels;
    const uint32_t oldCount = m_VertexCount;
    const uint32_t oldSize = m_DataSize;
    uint8_t* oldData = m_Data;

    UpdateStreams(channelMask, vertexCount, streams, formats);

    const bool sameLayout = std::equal(std::begin(oldChannels), std::end(oldChannels), m_Channels) &&
                            std::equal(std::begin(oldStreams), std::end(oldStreams), m_Streams);
    if (oldData != nullptr && sameLayout)
    {
        // The bytes keep their places; only the block's size changes.
        AllocateBlock();
        std::memcpy(m_Data, oldData, std::min(oldSize, m_DataSize));
        MemoryFreeAligned(oldData, kMemVertexData);
        return;
    }
    AllocateBlock();
    if (oldData != nullptr)
    {
        CopyChannels(std::min(oldCount, vertexCount), oldMask & m_CurrentChannels, oldStreams, oldChannels,
                     oldData, m_Streams, m_Channels, m_Data);
        MemoryFreeAligned(oldData, kMemVertexData);
    }
}

VertexChannelsLayout VertexData::GetChannelFormats() const
{
    VertexChannelsLayout out{};
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (m_Channels[c].dimension != 0)
            out.channels[c] = {m_Channels[c].format, m_Channels[c].dimension};
    return out;
}

bool VertexData::ConformsToStreams(const VertexStreamsLayout& streams) const
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if ((m_Streams[s].channelMask & ~streams.channelMasks[s]) != 0)
            return false;
    return true;
}

bool VertexData::HasChannelFormats(const VertexChannelsLayout& formats) const
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& info = m_Channels[c];
        if (info.dimension != 0 &&
            (info.format != formats.channels[c].format || info.dimension != formats.channels[c].dimension))
            return false;
    }
    return true;
}

void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_StreamFrequency, other.m_StreamFrequency);
    std::swap(m_StreamDividerOp, other.m_StreamDividerOp);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
}

void VertexData::CopyFrom(const VertexData& other)
{
    Deallocate();
    std::memcpy(m_Channels, other.m_Channels, sizeof(m_Channels));
    std::memcpy(m_Streams, other.m_Streams, sizeof(m_Streams));
    std::memcpy(m_StreamFrequency, other.m_StreamFrequency, sizeof(m_StreamFrequency));
    std::memcpy(m_StreamDividerOp, other.m_StreamDividerOp, sizeof(m_StreamDividerOp));
    m_CurrentChannels = other.m_CurrentChannels;
    m_VertexCount = other.m_VertexCount;
    m_DataSize = other.m_DataSize;
    if (other.m_Data != nullptr)
    {
        AllocateBlock();
        std::memcpy(m_Data, other.m_Data, m_DataSize);
    }
}

void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* sourceStreams,
                  const ChannelInfo* sourceChannels, const uint8_t* sourceData, const StreamInfo* destStreams,
                  const ChannelInfo* destChannels, uint8_t* destData)
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        const ChannelInfo& from = sourceChannels[c];
        const ChannelInfo& to = destChannels[c];
        const uint8_t* source = sourceData + sourceStreams[from.stream].offset + from.offset;
        uint8_t* dest = destData + destStreams[to.stream].offset + to.offset;
        const int sourceStride = sourceStreams[from.stream].stride;
        const int destStride = destStreams[to.stream].stride;
        const int components = std::min(from.dimension, to.dimension);
        if (from.format == to.format)
        {
            const int bytes = GetVertexFormatSize(from.format) * components;
            for (uint32_t v = 0; v < vertexCount; ++v, source += sourceStride, dest += destStride)
            {
                if (bytes == 12)
                    std::memcpy(dest, source, 12);
                else if (bytes == 8)
                    std::memcpy(dest, source, 8);
                else if (bytes == 4)
                    std::memcpy(dest, source, 4);
                else
                    std::memcpy(dest, source, static_cast<size_t>(bytes));
            }
        }
        else if (to.format == kChannelFormatFloat &&
                 (from.format == kChannelFormatFloat16 || from.format == kChannelFormatByte))
        {
            for (uint32_t v = 0; v < vertexCount; ++v, source += sourceStride, dest += destStride)
            {
                float out[4] = {0, 0, 0, 0};
                for (int k = 0; k < components; ++k)
                {
                    if (from.format == kChannelFormatFloat16)
                    {
                        uint16_t half;
                        std::memcpy(&half, source + 2 * k, 2);
                        out[k] = HalfToFloat(half);
                    }
                    else
                        out[k] = static_cast<float>(source[k]) / 255.0f * 2.0f - 1.0f;
                }
                std::memcpy(dest, out, sizeof(float) * to.dimension);
            }
        }
        else
            ErrorString("Unsupported conversion of vertex formats");
    }
}

namespace
{
// The kernel table entry for the source's channels, or -1 when they do not fit one: all in
// one stream at one stride, normals right after positions, tangents only with normals, and
// colour, uv, uv2 (those present) one contiguous run. The kernels rotate normals without
// rescaling them, so with normals they serve only matrices whose first column is unit long.
int PickTransformKernel(const VertexChannelIterators& in, float normalScale, bool severalStreams,
                        int& outExtraIndex)
{
    if (severalStreams || in.position.IsNull())
        return -1;
    const int stride = in.position.stride;
    const bool normals = !in.normal.IsNull();
    const bool tangents = !in.tangent.IsNull();
    if (tangents && !normals)
        return -1;
    if (normals &&
        (normalScale != 1.0f || in.normal.stride != stride || in.normal.pointer != in.position.pointer + 12))
        return -1;
    if (tangents && in.tangent.stride != stride)
        return -1;
    if (!in.color.IsNull() && !in.uv2.IsNull() && in.uv.IsNull())
        return -1;
    const uint8_t* runEnd = nullptr;
    int extra = 0;
    const auto extend = [&](const uint8_t* pointer, int itemStride, int words)
    {
        if (pointer == nullptr)
            return true;
        if (itemStride != stride || (runEnd != nullptr && pointer != runEnd))
            return false;
        runEnd = pointer + 4 * words;
        extra += words;
        return true;
    };
    if (!extend(in.color.pointer, in.color.stride, 1) || !extend(in.uv.pointer, in.uv.stride, 2) ||
        !extend(in.uv2.pointer, in.uv2.stride, 2))
        return -1;
    outExtraIndex = extra;
    return tangents ? 2 : (normals ? 1 : 0);
}

const uint8_t* FirstExtraChannel(const VertexChannelIterators& in)
{
    if (!in.color.IsNull())
        return in.color.pointer;
    return !in.uv.IsNull() ? in.uv.pointer : in.uv2.pointer;
}
} // namespace

size_t TransformVertexChannels(const VertexChannelIterators& in, uint8_t* destination,
                               const Matrix4x4f& matrix, uint32_t vertexCount, bool severalStreams)
{
    const float axisLength = std::sqrt(matrix[0] * matrix[0] + matrix[1] * matrix[1] + matrix[2] * matrix[2]);
    const float scale = axisLength > 1e-6f ? 1.0f / axisLength : 1.0f;
    int extra = 0;
    const int kernel = PickTransformKernel(in, scale, severalStreams, extra);
    if (kernel >= 0 && vertexCount != 0)
    {
        static const TransformVerticesStridedFunction* const kTables[3] = {
            g_TransformVerticesStridedPos, g_TransformVerticesStridedPosNormal,
            g_TransformVerticesStridedPosNormalTangent};
        static const size_t kBaseBytes[3] = {12, 24, 40};
        const int stride = in.position.stride;
        kTables[kernel][extra](in.position.pointer, in.position.pointer + size_t(vertexCount) * stride,
                               FirstExtraChannel(in), matrix, destination, stride, in.tangent.pointer);
        return size_t(vertexCount) * (kBaseBytes[kernel] + 4 * size_t(extra));
    }
    uint8_t* out = destination;
    VertexChannelIterators it = in;
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        if (!it.position.IsNull())
        {
            const Vector3f p = matrix.MultiplyPoint3(*it.position);
            std::memcpy(out, &p, 12);
            out += 12;
            ++it.position;
        }
        if (!it.normal.IsNull())
        {
            const Vector3f n = matrix.MultiplyVector3(*it.normal) * scale;
            std::memcpy(out, &n, 12);
            out += 12;
            ++it.normal;
        }
        if (!it.color.IsNull())
        {
            std::memcpy(out, &*it.color, 4);
            out += 4;
            ++it.color;
        }
        if (!it.uv.IsNull())
        {
            std::memcpy(out, &*it.uv, 8);
            out += 8;
            ++it.uv;
        }
        if (!it.uv2.IsNull())
        {
            std::memcpy(out, &*it.uv2, 8);
            out += 8;
            ++it.uv2;
        }
        if (!it.tangent.IsNull())
        {
            const Vector4f& t = *it.tangent;
            const Vector3f xyz = matrix.MultiplyVector3(Vector3f(t.x, t.y, t.z)) * scale;
            const float packed[4] = {xyz.x, xyz.y, xyz.z, t.w};
            std::memcpy(out, packed, 16);
            out += 16;
            ++it.tangent;
        }
    }
    return static_cast<size_t>(out - destination);
}

void TransformVerticesStrided(uint8_t* destination, const Matrix4x4f& matrix, const uint8_t* source,
                              uint32_t vertexCount, uint32_t color, bool withNormals, bool withTangents)
{
    const uint8_t* end = source + size_t(vertexCount) * 20;
    if (withTangents)
        TransformVerticesPosNormalTangent(source, end, matrix, destination, color);
    else if (withNormals)
        TransformVerticesPosNormal(source, end, matrix, destination, color);
    else
        TransformVerticesPos(source, end, matrix, destination, color);
}

const uint8_t* ReadResourceImageArray(ReadTransfer& transfer, int32_t& count, size_t elementSize)
{
    uint32_t offset = 0;
    transfer.Transfer(count, "size");
    transfer.Transfer(offset, "offset");
    const uint64_t size = uint64_t(uint32_t(count)) * elementSize;
    return count >= 0 && size <= UINT32_MAX
               ? transfer.GetResourceImageData(offset, static_cast<uint32_t>(size))
               : transfer.RefuseResourceImageData();
}

namespace
{
// An array read in the reader's resource-image mode: (count, offset) in the stream, the
// records in the image in their in-memory form (a channel: stream, offset, format,
// dimension; a stream: channel mask, offset, frequency u16, stride, divider op). The mode
// holds for this one array. False when the reader is not in that mode.
template <class Record>
bool ReadRecordsFromResourceImage(ReadTransfer& transfer, std::vector<Record>& out, size_t recordSize,
                                  void (*decode)(const uint8_t*, Record&))
{
    if (!transfer.HasActiveResourceImage())
        return false;
    int32_t count = 0;
    const uint8_t* bytes = ReadResourceImageArray(transfer, count, recordSize);
    transfer.SetActiveResourceImage(-1);
    out.clear();
    if (bytes != nullptr)
    {
        out.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            decode(bytes + size_t(i) * recordSize, out[size_t(i)]);
    }
    return true;
}

void DecodeChannelRecord(const uint8_t* bytes, ChannelRecord& out)
{
    out = {bytes[0], bytes[1], bytes[2], bytes[3]};
}

void DecodeStreamRecord(const uint8_t* bytes, StreamRecord& out)
{
    std::memcpy(&out.channelMask, bytes, 4);
    std::memcpy(&out.offset, bytes + 4, 4);
    std::memcpy(&out.frequency, bytes + 8, 2);
    out.stride = bytes[10];
    out.dividerOp = bytes[11];
}

template <class TransferFunction, class Record>
void TransferRecords(TransferFunction& transfer, std::vector<Record>& records, const char* name,
                     size_t recordSize, void (*decode)(const uint8_t*, Record&))
{
    if constexpr (std::is_same_v<TransferFunction, ReadTransfer>)
        if (ReadRecordsFromResourceImage(transfer, records, recordSize, decode))
            return;
    transfer.Transfer(records, name);
}
} // namespace

template <class TransferFunction> void VertexData::Transfer(TransferFunction& transfer)
{
    std::vector<ChannelRecord> channels;
    std::vector<StreamRecord> streams;
    if constexpr (!TransferFunction::IsReading())
    {
        channels.resize(kShaderChannelCount);
        streams.resize(kMaxVertexStreams);
        for (int c = 0; c < kShaderChannelCount; ++c)
            channels[c] = {m_Channels[c].stream, m_Channels[c].offset, m_Channels[c].format,
                           m_Channels[c].dimension};
        for (int s = 0; s < kMaxVertexStreams; ++s)
            streams[s] = {m_Streams[s].channelMask, m_Streams[s].offset, m_Streams[s].stride,
                          m_StreamDividerOp[s], m_StreamFrequency[s]};
    }
    transfer.Transfer(m_CurrentChannels, "m_CurrentChannels");
    transfer.Transfer(m_VertexCount, "m_VertexCount");
    TransferRecords(transfer, channels, "m_Channels", 4, &DecodeChannelRecord);
    TransferRecords(transfer, streams, "m_Streams", 12, &DecodeStreamRecord);

    if constexpr (TransferFunction::IsWriting())
    {
        transfer.WriteTypelessDataSize(m_DataSize);
        transfer.WriteTypelessData(m_DataSize, m_Data);
    }
    else if constexpr (TransferFunction::IsReading())
    {
        m_ReadValid = true;
        if (channels.size() == kShaderChannelCount)
            for (int c = 0; c < kShaderChannelCount; ++c)
                m_Channels[c] = {channels[c].stream, channels[c].offset, channels[c].format,
                                 channels[c].dimension};
        uint32_t streamMaskUnion = 0;
        VertexStreamsLayout streamMasks{};
        if (streams.size() == kMaxVertexStreams)
            for (int s = 0; s < kMaxVertexStreams; ++s)
            {
                streamMasks.channelMasks[s] = streams[s].channelMask;
                streamMaskUnion |= streams[s].channelMask;
            }
        const uint32_t storedCount = m_VertexCount;
        if (streamMaskUnion != 0)
        {
            const VertexChannelsLayout formats = GetChannelFormats();
            for (const ChannelFormat2& format : formats.channels)
                if (format.format > kChannelFormatByte || format.dimension > 4)
                    m_ReadValid = false;
            UpdateStreams(streamMaskUnion, storedCount, streamMasks, formats);
            // Packed formats of odd widths (a 1-byte colour before float positions) would put a
            // channel off its element's alignment in some vertex; no layout the engine makes does.
            for (int c = 0; c < kShaderChannelCount; ++c)
            {
                if ((m_CurrentChannels & (1u << c)) == 0)
                    continue;
                const int size = GetVertexFormatSize(m_Channels[c].format);
                if (size > 1 &&
                    (m_Channels[c].offset % size != 0 || m_Streams[m_Channels[c].stream].stride % size != 0))
                    m_ReadValid = false;
            }
        }
        else
            UpdateStreams(m_CurrentChannels, storedCount, kVertexStreamsSingle, kVertexChannelsFull);
        // The layout needs this many bytes; a block that is shorter cannot back it.
        uint64_t needed = 0;
        for (const StreamInfo& stream : m_Streams)
            if (stream.channelMask != 0)
                needed = std::max<uint64_t>(needed, stream.offset + uint64_t(stream.stride) * storedCount);
        for (int s = 1; s < kMaxVertexStreams; ++s)
            if (m_Streams[s].channelMask != 0 && m_Streams[s].offset < m_Streams[s - 1].offset)
                m_ReadValid = false;
        if (needed > UINT32_MAX)
            m_ReadValid = false;

        m_DataSize = transfer.ReadTypelessDataSize();
        Deallocate();
        AllocateBlock();
        transfer.ReadTypelessData(m_DataSize, m_Data);
        if (transfer.HasFailed() || m_DataSize < needed)
            m_ReadValid = false;
        if (!m_ReadValid)
        {
            Deallocate();
            ResetLayout();
        }
    }
    else
    {
        TypelessData placeholder;
        transfer.TransferTypeless(placeholder, "m_DataSize");
    }
}

template void VertexData::Transfer<WriteTransfer>(WriteTransfer&);
template void VertexData::Transfer<ReadTransfer>(ReadTransfer&);
template void VertexData::Transfer<RemapTransfer>(RemapTransfer&);
template void VertexData::Transfer<TypeTreeTransfer>(TypeTreeTransfer&);
