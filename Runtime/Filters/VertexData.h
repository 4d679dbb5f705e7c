#pragma once
// The vertex store of a mesh: one owned block holding up to six channels laid out in up
// to four streams, each stream starting on a 16-byte boundary, 16 bytes of slack behind
// the last vertex. Layouts are computed from a channel mask, per-stream channel masks
// and a per-channel format table; stored offsets and strides are never trusted.

#include "Runtime/GfxDevice/VBO.h"
#include "base/Math/Color.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Vector2.h"
#include "base/Math/Vector3.h"
#include "base/Math/Vector4.h"

#include <cstdint>
#include <type_traits>

// Formats beyond the two the device layer names.
constexpr int kChannelFormatFloat16 = 1;
constexpr int kChannelFormatByte = 3;
constexpr uint32_t kAllChannelsMask = 0x3F;

int GetVertexFormatSize(int format);

class ReadTransfer;

// In the reader's resource-image mode: an array's (count, offset) from the stream and its
// count x elementSize bytes in the image, or null (and the image's message logged) when the
// image does not hold them. The mode stays on.
const uint8_t* ReadResourceImageArray(ReadTransfer& transfer, int32_t& count, size_t elementSize);

struct ChannelFormat2
{
    uint8_t format = 0;
    uint8_t dimension = 0;
};

struct VertexChannelsLayout
{
    ChannelFormat2 channels[kShaderChannelCount];
};

struct VertexStreamsLayout
{
    uint32_t channelMasks[kMaxVertexStreams];
};

// Stream layouts: everything in stream 0, or position/normal/tangent apart from
// colour/uv/uv2 so that deformation rewrites stream 0 only.
extern const VertexStreamsLayout kVertexStreamsSingle;
extern const VertexStreamsLayout kVertexStreamsSplit;
// Format tables: full floats, half floats, bytes.
extern const VertexChannelsLayout kVertexChannelsFull;
extern const VertexChannelsLayout kVertexChannelsHalf;
extern const VertexChannelsLayout kVertexChannelsByte;

template <class T> struct StrideIterator
{
    uint8_t* pointer = nullptr;
    int stride = 0;

    T& operator*() const { return *reinterpret_cast<T*>(pointer); }
    T* operator->() const { return reinterpret_cast<T*>(pointer); }
    StrideIterator& operator++()
    {
        pointer += stride;
        return *this;
    }
    bool operator!=(const StrideIterator& other) const { return pointer != other.pointer; }
    bool operator==(const StrideIterator& other) const { return pointer == other.pointer; }
    T& operator[](size_t i) const { return *reinterpret_cast<T*>(pointer + i * stride); }
    [[nodiscard]] bool IsNull() const { return pointer == nullptr; }
};

class VertexData
{
public:
    VertexData() { ResetLayout(); }
    ~VertexData() { Deallocate(); }
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // Recomputes the whole layout; the data block is not touched.
    void UpdateStreams(uint32_t channelMask, uint32_t vertexCount, const VertexStreamsLayout& streams,
                       const VertexChannelsLayout& formats);
    // Relayout and reallocate, keeping the channels present before and after.
    void Resize(uint32_t vertexCount, uint32_t channelMask, const VertexStreamsLayout& streams,
                const VertexChannelsLayout& formats);
    VertexChannelsLayout GetChannelFormats() const;
    [[nodiscard]] bool ConformsToStreams(const VertexStreamsLayout& streams) const;
    [[nodiscard]] bool HasChannelFormats(const VertexChannelsLayout& formats) const;
    void Swap(VertexData& other);
    // Zeroes records and counts, the pointer included (does not free).
    void ResetLayout();
    // Frees the block; the layout stays.
    void Deallocate();
    // An empty copy of another store's layout and bytes.
    void CopyFrom(const VertexData& other);

    // Null when the channel is absent or not stored as T's elements (floats for the float
    // vectors, one 4-byte colour for colours): a stored half or byte layout is not read as floats.
    template <class T> StrideIterator<T> MakeStrideIterator(int channel) const
    {
        const ChannelInfo& info = m_Channels[channel];
        if (info.dimension == 0 || m_Data == nullptr)
            return {};
        if constexpr (std::is_same_v<T, ColorRGBA32> || std::is_same_v<T, uint32_t>)
        {
            if (info.format != kChannelFormatColor)
                return {};
        }
        else if (info.format != kChannelFormatFloat || info.dimension * sizeof(float) < sizeof(T))
            return {};
        const StreamInfo& stream = m_Streams[info.stream];
        return {m_Data + stream.offset + info.offset, stream.stride};
    }
    template <class T> StrideIterator<T> MakeEndIterator(int channel) const
    {
        StrideIterator<T> it = MakeStrideIterator<T>(channel);
        if (!it.IsNull())
            it.pointer += static_cast<size_t>(m_VertexCount) * it.stride;
        return it;
    }

    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const ChannelInfo* GetChannels() const { return m_Channels; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    uint8_t* GetDataPtr() const { return m_Data; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetDataSize() const { return m_DataSize; }
    [[nodiscard]] bool HasChannel(int channel) const { return (m_CurrentChannels & (1u << channel)) != 0; }

    // Reads and validates: a stored block smaller than its layout or a channel record
    // with an unknown format or a dimension above 4 leaves the store empty and answers
    // false.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    [[nodiscard]] bool IsValidAfterRead() const { return m_ReadValid; }
    static const char* GetTypeString() { return "VertexData"; }

private:
    void AllocateBlock();

    ChannelInfo m_Channels[kShaderChannelCount];
    StreamInfo m_Streams[kMaxVertexStreams];
    // Carried and stored; nothing reads them.
    uint16_t m_StreamFrequency[kMaxVertexStreams];
    uint8_t m_StreamDividerOp[kMaxVertexStreams];
    uint8_t* m_Data = nullptr;
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_DataSize = 0;
    bool m_ReadValid = true;
};

// Copies and converts the mask's channels vertex by vertex (half and byte to float).
void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* sourceStreams,
                  const ChannelInfo* sourceChannels, const uint8_t* sourceData, const StreamInfo* destStreams,
                  const ChannelInfo* destChannels, uint8_t* destData);

float HalfToFloat(uint16_t half);

// Writes tightly packed vertices (position, normal, colour, uv, uv2, tangent; each only
// when its iterator is set) transformed by the matrix. Answers the bytes written.
struct VertexChannelIterators
{
    StrideIterator<Vector3f> position;
    StrideIterator<Vector3f> normal;
    StrideIterator<uint32_t> color;
    StrideIterator<Vector2f> uv;
    StrideIterator<Vector2f> uv2;
    StrideIterator<Vector4f> tangent;
};
// Normals and tangents go through the 3x3 part scaled by 1 / |first column|. Vertices whose
// channels all lie in one stream (`severalStreams` false), with tangents only beside normals
// and colour, uv and uv2 in one contiguous run, take the vectorised kernels; every other
// case the per-vertex path, with the same output.
size_t TransformVertexChannels(const VertexChannelIterators& source, uint8_t* destination,
                               const Matrix4x4f& matrix, uint32_t vertexCount, bool severalStreams = false);
// Sprite batching: 20-byte source vertices (position, uv) to packed vertices with the given
// colour, by the position-only, position-normal or position-normal-tangent kernel.
void TransformVerticesStrided(uint8_t* destination, const Matrix4x4f& matrix, const uint8_t* source,
                              uint32_t vertexCount, uint32_t color, bool withNormals, bool withTangents);
