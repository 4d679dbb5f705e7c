// Geometry of the Metal device: per-frame ring buffers, the dynamic buffer, vertex
// descriptors and immediate-mode drawing.

#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
constexpr int kMetalImmediateFlushCount = 2044;
constexpr uint32_t kMetalDynamicVertexBytes = 1048576;
constexpr uint32_t kMetalDynamicIndexBytes = 65536;
constexpr int kMetalQuadCount = 16380;

// Metal primitive types: 0 point, 1 line, 2 line strip, 3 triangle, 4 triangle strip.
int MetalVertexFormat(int format, int dimension)
{
    switch (format)
    {
    case 0: // float
        return dimension >= 1 && dimension <= 4 ? 27 + dimension : 0;
    case 1: // half
        return dimension >= 2 && dimension <= 4 ? 23 + dimension : 0;
    case 2: // colour
        return 9;
    case 3: // byte
        return dimension >= 2 && dimension <= 4 ? dimension - 1 : 0;
    default:
        return 0;
    }
}

int MetalPrimitiveCount(int primitive, int count)
{
    switch (primitive)
    {
    case 0:
        return count / 3;
    case 1:
        return std::max(count - 2, 0);
    case 2:
        return count / 4 * 2;
    case 3:
        return count / 2;
    case 4:
        return std::max(count - 1, 0);
    case 5:
        return count;
    default:
        return 0;
    }
}

void SetDefaultAttribute(MetalVertexDescriptor* d, int index, bool& readsDefaults)
{
    d->attributes[index] = {31, 0, 5};
    d->attributeCount = std::max(d->attributeCount, index + 1);
    readsDefaults = true;
}
} // namespace

// ---- Rings ----

uint8_t* MetalRingBuffer::Reserve(uint32_t length)
{
    const uint32_t rounded = RoundUp(length);
    if (capacity < writeOffset + rounded || buffer == nullptr)
    {
        MetalDevice* device = GetMetalModuleState().device;
        if (device == nullptr)
            return nullptr;
        const uint32_t size = std::max(writeOffset + rounded, capacity);
        MetalRelease(buffer);
        buffer = device->NewBuffer(size);
        capacity = size;
        writeOffset = 0;
    }
    return buffer->Contents() + writeOffset;
}

void MetalRingBuffer::BeginFrame(MetalRingBuffer ring[3], int32_t& current, uint32_t frame,
                                 uint32_t completedFrame)
{
    current = static_cast<int32_t>(frame % 3);
    MetalRingBuffer& record = ring[current];
    if (static_cast<int32_t>(completedFrame - record.frameIndex) < 0)
        record.capacity = 0;
    record.frameIndex = frame;
    record.writeOffset = 0;
}

// ---- Binding and descriptors ----

void GfxDeviceMetal::BindVertexBuffer(MetalBuffer* buffer, int offset, int stream)
{
    if (stream < 0 || stream >= 4 || (m_VertexBuffers[stream] == buffer && m_VertexOffsets[stream] == offset))
        return;
    // A binding made before the pass opens would be lost with the encoder it never reached.
    MetalEnsureRenderPass();
    MetalRetain(buffer);
    MetalRelease(m_VertexBuffers[stream]);
    m_VertexBuffers[stream] = buffer;
    m_VertexOffsets[stream] = offset;
    if (MetalRenderCommandEncoder* encoder = GetMetalModuleState().encoder)
        encoder->Record("setVertexBuffer", {double(stream + 1), double(offset)}, buffer);
}

void GfxDeviceMetal::BindDefaultAttributeBuffer()
{
    if (MetalRenderCommandEncoder* encoder = GetMetalModuleState().encoder)
        encoder->Record("setVertexBuffer", {5.0, 0.0}, m_DefaultAttributes);
}

const MetalVertexDescriptorRecord*
GfxDeviceMetal::GetLayoutDescriptor(const VertexChannelMap& channels,
                                    const ChannelInfo layout[kShaderChannelCount], uint32_t packedStrides)
{
    std::string key(reinterpret_cast<const char*>(&packedStrides), 4);
    key.append(reinterpret_cast<const char*>(&channels.m_TargetMap), 4);
    key.append(reinterpret_cast<const char*>(channels.m_Channels), kVertexChannelTargetCount);
    key.append(reinterpret_cast<const char*>(layout), sizeof(ChannelInfo) * kShaderChannelCount);
    key.append(reinterpret_cast<const char*>(&m_TexGenPositionMask), 4);
    key.append(reinterpret_cast<const char*>(&m_TexGenNormalMask), 4);
    auto it = m_LayoutDescriptors.find(key);
    if (it != m_LayoutDescriptors.end())
        return &it->second;

    MetalVertexDescriptorRecord record;
    auto* d = new MetalVertexDescriptor();
    record.descriptor = d;
    bool firstRange = false;
    for (int input = 1; input <= 12; ++input)
        firstRange = firstRange || channels.IsBound(input);
    const int first = firstRange ? 1 : 13;
    const int last = firstRange ? 12 : 28;
    bool streamUsed[4] = {};
    int made = 0;
    for (int input = first; input <= last; ++input)
    {
        int channel = channels.IsBound(input) ? channels.m_Channels[input] : -1;
        if (firstRange && input >= 5)
        {
            const uint32_t unitBit = 1u << (input - 5);
            if ((m_TexGenPositionMask & unitBit) != 0)
                channel = kShaderChannelVertex;
            else if ((m_TexGenNormalMask & unitBit) != 0)
                channel = kShaderChannelNormal;
        }
        if (channel < 0 && !channels.IsBound(input))
            continue;
        const int index = firstRange ? made++ : input - first;
        const ChannelInfo* info = channel >= 0 && channel < kShaderChannelCount ? &layout[channel] : nullptr;
        const int format =
            info != nullptr && info->dimension != 0 ? MetalVertexFormat(info->format, info->dimension) : 0;
        if (format == 0 || info->stream >= 4)
        {
            SetDefaultAttribute(d, index, record.readsDefaults);
            continue;
        }
        d->attributes[index] = {format, info->offset, info->stream + 1};
        d->attributeCount = std::max(d->attributeCount, index + 1);
        streamUsed[info->stream] = true;
    }
    for (int stream = 0; stream < 4; ++stream)
    {
        const int stride = static_cast<int>((packedStrides >> (8 * stream)) & 0xff);
        if (streamUsed[stream] && stride != 0)
            d->layouts[stream + 1] = {stride, 1, 1};
    }
    if (record.readsDefaults)
        d->layouts[5] = {16, 0, 0};
    return &m_LayoutDescriptors.emplace(std::move(key), record).first->second;
}

const MetalVertexDescriptorRecord* GfxDeviceMetal::GetImmediateDescriptor(int channelMask, int unitCount)
{
    const int32_t keyValues[4] = {channelMask, unitCount, static_cast<int32_t>(m_TexGenPositionMask),
                                  static_cast<int32_t>(m_TexGenNormalMask)};
    std::string key(reinterpret_cast<const char*>(keyValues), sizeof(keyValues));
    auto it = m_ImmediateDescriptors.find(key);
    if (it != m_ImmediateDescriptors.end())
        return &it->second;
    MetalVertexDescriptorRecord record;
    auto* d = new MetalVertexDescriptor();
    record.descriptor = d;
    int index = 0;
    auto add = [&](int format, int offset)
    {
        d->attributes[index] = {format, offset, 1};
        d->attributeCount = ++index;
    };
    if ((channelMask & 1) != 0)
        add(30, 0);
    if ((channelMask & 2) != 0)
        add(30, 12);
    if ((channelMask & 4) != 0)
        add(9, 24);
    const uint32_t texGen = m_TexGenPositionMask | m_TexGenNormalMask;
    const int units = unitCount > 0 ? std::min(unitCount, 4) : 2;
    for (int unit = 0; unit < units; ++unit)
    {
        const uint32_t bit = 1u << unit;
        if (unitCount == 0 && (channelMask & (1 << (3 + unit))) == 0 && (texGen & bit) == 0)
            continue;
        const int offset = (m_TexGenPositionMask & bit) != 0 ? 0
                           : (m_TexGenNormalMask & bit) != 0 ? 12
                                                             : 28 + 12 * unit;
        add(30, offset);
    }
    d->layouts[1] = {76, 1, 1};
    if ((channelMask & 32) != 0)
    {
        SetDefaultAttribute(d, index, record.readsDefaults);
        d->layouts[5] = {16, 0, 0};
    }
    return &m_ImmediateDescriptors.emplace(std::move(key), record).first->second;
}

bool GfxDeviceMetal::PrepareDrawWith(const MetalVertexDescriptorRecord* record,
                                     const VertexChannelMap* channels)
{
    if (record == nullptr)
        return false;
    if (record->readsDefaults)
        BindDefaultAttributeBuffer();
    return PrepareDraw(record, channels);
}

void GfxDeviceMetal::CountDraw(int primitives, int vertices)
{
    m_Stats.AddDrawCall(primitives, vertices, primitives);
}

// ---- Mesh buffers ----

namespace
{
// Puts bytes into a buffer of exactly their size, reusing the old one when it fits exactly.
void MetalUpdateBuffer(MetalBuffer*& buffer, const void* bytes, size_t length)
{
    if (buffer != nullptr && buffer->Length() == length)
    {
        std::memcpy(buffer->Contents(), bytes, length);
        return;
    }
    MetalRelease(buffer);
    MetalDevice* device = GetMetalModuleState().device;
    buffer = device != nullptr ? device->NewBuffer(bytes, length) : nullptr;
}

int MetalPrimitiveType(int topology)
{
    static const int kTypes[6] = {3, 4, 3, 1, 2, 0};
    return topology >= 0 && topology < 6 ? kTypes[topology] : 3;
}
} // namespace

uint8_t* GfxDeviceMetal::ReserveScratch(uint32_t bytes, MetalBuffer** buffer, uint32_t* offset)
{
    MetalModuleState& state = GetMetalModuleState();
    MetalRingBuffer& ring = state.scratch[state.scratchSlot];
    if (ring.buffer == nullptr)
        ring.Reserve(131072);
    uint8_t* data = ring.Reserve(std::min<uint32_t>(bytes, 128000));
    *buffer = ring.buffer;
    *offset = ring.writeOffset;
    return data;
}

MetalVBO::~MetalVBO()
{
    for (MetalBuffer* buffer : m_Buffers)
        MetalRelease(buffer);
    MetalRelease(m_IndexBuffer);
}

void MetalVBO::UpdateVertexData(const VertexBufferData& data)
{
    std::memcpy(m_Streams, data.streams, sizeof(m_Streams));
    m_PackedStrides = 0;
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
    {
        const size_t bytes = static_cast<size_t>(std::max(data.vertexCount, 0)) * data.streams[stream].stride;
        if (bytes != 0 && data.buffer != nullptr)
            MetalUpdateBuffer(m_Buffers[stream], data.buffer + data.streams[stream].offset, bytes);
        else
        {
            MetalRelease(m_Buffers[stream]);
            m_Buffers[stream] = nullptr;
        }
        m_PackedStrides |= uint32_t(data.streams[stream].stride) << (8 * stream);
    }
    std::memcpy(m_Layout, data.channels, sizeof(m_Layout));
    m_VertexCount = data.vertexCount;
}

void MetalVBO::UpdateIndexData(const IndexBufferData& data)
{
    if (data.indices == nullptr || data.count <= 0)
    {
        MetalRelease(m_IndexBuffer);
        m_IndexBuffer = nullptr;
        m_IndexBytes = 0;
        return;
    }
    m_IndexBytes = data.count * 2;
    MetalUpdateBuffer(m_IndexBuffer, data.indices, static_cast<size_t>(m_IndexBytes));
}

bool MetalVBO::BindAndPrepare(const VertexChannelMap& channels)
{
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
    {
        if (m_Buffers[stream] != nullptr)
            m_Device->BindVertexBuffer(m_Buffers[stream], 0, stream);
    }
    return m_Device->PrepareDrawWith(m_Device->GetLayoutDescriptor(channels, m_Layout, m_PackedStrides),
                                     &channels);
}

void MetalVBO::DrawVBO(const VertexChannelMap& channels, int firstIndexByte, int indexCount, int topology,
                       int, int vertexCount)
{
    if (m_IndexBytes == 0)
        return;
    if (m_Buffers[0] == nullptr || m_IndexBuffer == nullptr)
    {
        PrintConsole("metal: VB or IB is null\n");
        return;
    }
    if (firstIndexByte < 0 || indexCount < 0 || firstIndexByte + 2 * indexCount > m_IndexBytes)
        return; // outside the index data
    if (!BindAndPrepare(channels))
        return;
    MetalRenderCommandEncoder* encoder = GetMetalModuleState().encoder;
    if (encoder == nullptr)
        return;
    if (topology == 2)
    {
        MetalBuffer* scratch = nullptr;
        uint32_t offset = 0;
        const uint32_t wanted = static_cast<uint32_t>(indexCount / 4 * 6 * 2);
        auto* out = reinterpret_cast<uint16_t*>(m_Device->ReserveScratch(wanted, &scratch, &offset));
        if (out == nullptr)
            return;
        const uint32_t bytes = std::min<uint32_t>(wanted, 128000);
        const auto* quads = reinterpret_cast<const uint16_t*>(m_IndexBuffer->Contents() + firstIndexByte);
        ExpandQuadIndices(out, static_cast<int>(bytes), quads, indexCount / 4);
        encoder->Record("drawIndexedPrimitives", {3.0, double(bytes / 2), double(offset)}, scratch);
        GetMetalModuleState().scratch[GetMetalModuleState().scratchSlot].Advance(bytes);
    }
    else
    {
        encoder->Record("drawIndexedPrimitives",
                        {double(MetalPrimitiveType(topology)), double(indexCount), double(firstIndexByte)},
                        m_IndexBuffer);
    }
    m_Device->CountDraw(MetalPrimitiveCount(topology, indexCount), vertexCount);
}

void MetalVBO::DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices, int indexCount,
                                 int topology, int, int, int drawVertexCount)
{
    if (m_Buffers[0] == nullptr)
    {
        PrintConsole("metal: VB is null\n");
        return;
    }
    if (indices == nullptr || indexCount <= 0)
        return;
    MetalBuffer* scratch = nullptr;
    uint32_t offset = 0;
    // At most 64000 indices fit the scratch space; a larger draw issues what was copied.
    const int count = std::min(indexCount, 64000);
    uint8_t* out = m_Device->ReserveScratch(static_cast<uint32_t>(count) * 2, &scratch, &offset);
    if (out == nullptr)
        return;
    std::memcpy(out, indices, static_cast<size_t>(count) * 2);
    if (!BindAndPrepare(channels))
        return;
    if (MetalRenderCommandEncoder* encoder = GetMetalModuleState().encoder)
        encoder->Record("drawIndexedPrimitives",
                        {double(MetalPrimitiveType(topology)), double(count), double(offset)}, scratch);
    GetMetalModuleState().scratch[GetMetalModuleState().scratchSlot].Advance(static_cast<uint32_t>(count) *
                                                                             2);
    m_Device->CountDraw(MetalPrimitiveCount(topology, count), drawVertexCount);
}

bool MetalVBO::MapVertexStream(VertexStreamData& out, int stream)
{
    if (stream < 0 || stream >= kMaxVertexStreams || m_Buffers[stream] == nullptr)
    {
        PrintConsole("metal: attempt to map null vertex buffer\n");
        return false;
    }
    out.buffer = m_Buffers[stream]->Contents();
    out.channelMask = m_Streams[stream].channelMask;
    out.stride = m_Streams[stream].stride;
    out.vertexCount = m_VertexCount;
    return true;
}

int MetalVBO::GetRuntimeMemorySize() const
{
    int strides = 0;
    for (const StreamInfo& stream : m_Streams)
        strides += stream.stride;
    return m_IndexBytes + strides * m_VertexCount;
}

// ---- The dynamic buffer ----

DynamicVBO& GfxDeviceMetal::GetDynamicVBO()
{
    if (!m_DynamicVBO)
    {
        m_DynamicVBO = std::make_unique<DynamicMetalVBO>();
        m_DynamicVBO->owner = this;
        for (int i = 0; i < 3; ++i)
        {
            m_DynamicVBO->vertexRing[i].capacity = kMetalDynamicVertexBytes;
            m_DynamicVBO->indexRing[i].capacity = kMetalDynamicIndexBytes;
            MetalDevice* device = GetMetalModuleState().device;
            m_DynamicVBO->vertexRing[i].buffer = device->NewBuffer(kMetalDynamicVertexBytes);
            m_DynamicVBO->indexRing[i].buffer = device->NewBuffer(kMetalDynamicIndexBytes);
        }
        m_DynamicVBO->SetFrame(m_FrameIndex, GetMetalModuleState().completedFrame);
    }
    return *m_DynamicVBO;
}

DynamicMetalVBO::~DynamicMetalVBO()
{
    for (int i = 0; i < 3; ++i)
    {
        MetalRelease(vertexRing[i].buffer);
        MetalRelease(indexRing[i].buffer);
    }
    MetalRelease(quadIndices);
}

void DynamicMetalVBO::SetFrame(uint32_t frame, uint32_t completedFrame)
{
    MetalRingBuffer::BeginFrame(vertexRing, vertexSlot, frame, completedFrame);
    MetalRingBuffer::BeginFrame(indexRing, indexSlot, frame, completedFrame);
}

bool DynamicMetalVBO::GetChunk(int channelMask, int maxVertices, int maxIndices, int renderMode,
                               void** outVertices, uint16_t** outIndices)
{
    m_LendedChunk = true;
    m_LastChunkShaderChannelMask = channelMask;
    m_LastRenderMode = renderMode;
    stride = GetDefaultVertexStride(static_cast<uint32_t>(channelMask));
    MetalRingBuffer& vertices = vertexRing[vertexSlot];
    const uint32_t vertexBytes = maxVertices == 0 ? 8u : static_cast<uint32_t>(stride) * maxVertices;
    uint8_t* vertexData = vertices.Reserve(vertexBytes);
    if (vertexData == nullptr)
        return false;
    vertexOffset = vertices.writeOffset;
    *outVertices = vertexData;
    if (maxIndices != 0 && renderMode != 1 && renderMode != 2)
    {
        MetalRingBuffer& indices = indexRing[indexSlot];
        uint8_t* indexData = indices.Reserve(2u * static_cast<uint32_t>(maxIndices));
        if (indexData == nullptr)
            return false;
        indexOffset = indices.writeOffset;
        if (outIndices != nullptr)
            *outIndices = reinterpret_cast<uint16_t*>(indexData);
    }
    return true;
}

void DynamicMetalVBO::ReleaseChunk(int vertexCount, int indexCount)
{
    m_LendedChunk = false;
    m_LastChunkVertices = vertexCount;
    m_LastChunkIndices = indexCount;
    const bool unindexed = m_LastRenderMode == 1 || m_LastRenderMode == 2;
    if (vertexCount != 0 && (unindexed || indexCount != 0))
    {
        vertexRing[vertexSlot].Advance(static_cast<uint32_t>(vertexCount * stride));
        indexRing[indexSlot].Advance(2u * static_cast<uint32_t>(indexCount));
    }
    else
    {
        m_LastChunkShaderChannelMask = 0;
    }
}

MetalBuffer* DynamicMetalVBO::QuadIndexBuffer()
{
    if (quadIndices == nullptr && GetMetalModuleState().device != nullptr)
    {
        quadIndices = GetMetalModuleState().device->NewBuffer(kMetalQuadCount * 6 * 2);
        auto* out = reinterpret_cast<uint16_t*>(quadIndices->Contents());
        for (int k = 0; k < kMetalQuadCount; ++k)
        {
            const uint16_t base = static_cast<uint16_t>(4 * k);
            const uint16_t quad[6] = {uint16_t(base + 1), uint16_t(base + 2), base,
                                      uint16_t(base + 2), uint16_t(base + 3), base};
            std::memcpy(out + 6 * k, quad, sizeof(quad));
        }
    }
    return quadIndices;
}

void DynamicMetalVBO::DrawChunk(const VertexChannelMap& channels)
{
    GfxDeviceMetal* device = owner;
    if (device == nullptr || m_LastChunkShaderChannelMask == 0)
        return;
    device->BindVertexBuffer(vertexRing[vertexSlot].buffer, static_cast<int>(vertexOffset), 0);
    ChannelInfo layout[kShaderChannelCount];
    int offset = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((m_LastChunkShaderChannelMask & (1 << channel)) == 0)
            continue;
        layout[channel] = {0, static_cast<uint8_t>(offset),
                           static_cast<uint8_t>(GetDefaultChannelFormat(channel)),
                           static_cast<uint8_t>(GetDefaultChannelDimension(channel))};
        offset += GetDefaultChannelByteSize(channel);
    }
    const MetalVertexDescriptorRecord* record =
        device->GetLayoutDescriptor(channels, layout, static_cast<uint32_t>(stride & 0xff));
    if (!device->PrepareDrawWith(record, &channels))
        return;
    MetalRenderCommandEncoder* encoder = GetMetalModuleState().encoder;
    if (encoder == nullptr)
        return;
    const int vertices = m_LastChunkVertices;
    const int indices = m_LastChunkIndices;
    MetalBuffer* indexBuffer = indexRing[indexSlot].buffer;
    const double at = indexOffset;
    switch (m_LastRenderMode)
    {
    case 1:
        encoder->Record("drawPrimitives", {4.0, 0.0, double(vertices)});
        device->CountDraw(vertices - 2, vertices);
        return;
    case 2:
        encoder->Record("drawIndexedPrimitives", {3.0, double(vertices / 4 * 6), 0.0}, QuadIndexBuffer());
        device->CountDraw(vertices / 2, vertices);
        return;
    case 3:
        encoder->Record("drawIndexedPrimitives", {4.0, double(indices), at}, indexBuffer);
        device->CountDraw(indices - 2, vertices);
        return;
    case 4:
        encoder->Record("drawIndexedPrimitives", {1.0, double(indices), at}, indexBuffer);
        device->CountDraw(indices / 2, vertices);
        return;
    case 5:
        encoder->Record("drawIndexedPrimitives", {0.0, double(indices), at}, indexBuffer);
        device->CountDraw(indices, vertices);
        return;
    default:
        encoder->Record("drawIndexedPrimitives", {3.0, double(indices), at}, indexBuffer);
        device->CountDraw(m_LastRenderMode <= 6 ? indices / 3 : 0, vertices);
        return;
    }
}

void DynamicMetalVBO::DrawImmediate(int primitive, int unitCount, const VertexChannelMap& channels,
                                    int vertexCount, const MetalImmediateVertex* vertices)
{
    GfxDeviceMetal* device = owner;
    if (device == nullptr || vertexCount <= 0)
        return;
    MetalRingBuffer& ring = vertexRing[vertexSlot];
    const uint32_t bytes = static_cast<uint32_t>(vertexCount) * sizeof(MetalImmediateVertex);
    uint8_t* data = ring.Reserve(bytes);
    if (data == nullptr)
        return;
    std::memcpy(data, vertices, bytes);
    const uint32_t offset = ring.writeOffset;
    ring.Advance(bytes);
    device->BindVertexBuffer(ring.buffer, static_cast<int>(offset), 0);
    int mask = 0;
    for (int target = 0; target < kVertexChannelTargetCount; ++target)
        if (channels.IsBound(target) && channels.m_Channels[target] < kShaderChannelCount)
            mask |= 1 << channels.m_Channels[target];
    if (!device->PrepareDrawWith(device->GetImmediateDescriptor(mask, unitCount), &channels))
        return;
    MetalRenderCommandEncoder* encoder = GetMetalModuleState().encoder;
    if (encoder == nullptr)
        return;
    static const int kPrimitive[4] = {3, 4, 3, 1};
    switch (primitive)
    {
    case 0:
    case 1:
    case 3:
        encoder->Record("drawPrimitives", {double(kPrimitive[primitive]), 0.0, double(vertexCount)});
        device->CountDraw(MetalPrimitiveCount(primitive, vertexCount), vertexCount);
        return;
    case 2:
        encoder->Record("drawIndexedPrimitives", {3.0, double(vertexCount / 4 * 6), 0.0}, QuadIndexBuffer());
        device->CountDraw(vertexCount / 2, vertexCount);
        return;
    default:
        device->CountDraw(0, vertexCount);
        return;
    }
}

// ---- Immediate mode ----

void GfxDeviceMetal::ImmediateBegin(int topology)
{
    m_ImmediatePrimitive = topology;
    m_Immediate.clear();
    m_ImmediateColorSet = false;
}

void GfxDeviceMetal::ImmediateNormal(float x, float y, float z)
{
    m_ImmediateCurrent.normal[0] = x;
    m_ImmediateCurrent.normal[1] = y;
    m_ImmediateCurrent.normal[2] = z;
}

void GfxDeviceMetal::ImmediateColor(float r, float g, float b, float a)
{
    const float values[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i)
        m_ImmediateCurrent.color[i] = static_cast<uint8_t>(std::clamp(values[i], 0.0f, 1.0f) * 255.0f + 0.5f);
    m_ImmediateColorSet = true;
}

void GfxDeviceMetal::ImmediateTexCoordAll(float x, float y, float z)
{
    for (auto& uv : m_ImmediateCurrent.texCoords)
    {
        uv[0] = x;
        uv[1] = y;
        uv[2] = z;
    }
}

void GfxDeviceMetal::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit > 3)
    {
        ErrorString("Invalid unit for GL texcoord (got " + std::to_string(unit) + " but only 0..3 valid)");
        return;
    }
    m_ImmediateCurrent.texCoords[unit][0] = x;
    m_ImmediateCurrent.texCoords[unit][1] = y;
    m_ImmediateCurrent.texCoords[unit][2] = z;
}

void GfxDeviceMetal::ImmediateVertex(float x, float y, float z)
{
    const size_t count = m_Immediate.size();
    const size_t boundary = m_ImmediatePrimitive == 0 ? 3 : 4;
    if (count >= kMetalImmediateFlushCount && count % boundary == 0)
    {
        const bool colorSet = m_ImmediateColorSet;
        const int primitive = m_ImmediatePrimitive;
        ImmediateEnd();
        ImmediateBegin(primitive);
        m_ImmediateColorSet = colorSet;
    }
    MetalImmediateVertex vertex = m_ImmediateCurrent;
    vertex.position[0] = x;
    vertex.position[1] = y;
    vertex.position[2] = z;
    m_Immediate.push_back(vertex);
}

void GfxDeviceMetal::ImmediateEnd()
{
    if (m_Immediate.empty())
        return;
    int units = 4;
    const VertexChannelMap* channels = m_Channels;
    if (!IsShaderActive(kShaderVertex))
    {
        units = m_ActiveUnits;
        channels = &m_PositionOnlyChannels;
    }
    static const VertexChannelMap kEmptyChannels;
    static_cast<DynamicMetalVBO&>(GetDynamicVBO())
        .DrawImmediate(m_ImmediatePrimitive, units, channels != nullptr ? *channels : kEmptyChannels,
                       static_cast<int>(m_Immediate.size()), m_Immediate.data());
    m_Immediate.clear();
}
