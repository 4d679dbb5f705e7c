// Filling and querying a mesh at run time. Every refused call logs and leaves the mesh
// exactly as it was.

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/TriStripper.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "base/Math/Float4.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr uint32_t kPositionBit = 1u << kShaderChannelVertex;

const uint16_t* Indices16(const std::vector<uint8_t>& buffer)
{
    return reinterpret_cast<const uint16_t*>(buffer.data());
}

struct IndexRange
{
    uint32_t low, high;
};

// The smallest and largest of count > 0 indices of 16 bits. On x86-64 eight at a time: the
// values biased by 0x8000 compare as signed 16-bit numbers in the same order.
IndexRange RangeOf(const uint16_t* indices, uint32_t count)
{
    uint32_t i = 0;
    uint16_t low = 0xFFFF, high = 0;
#if defined(__SSE2__)
    if (count >= 8)
    {
        const __m128i bias = _mm_set1_epi16(static_cast<int16_t>(0x8000));
        __m128i lows = _mm_set1_epi16(0x7FFF), highs = _mm_set1_epi16(static_cast<int16_t>(0x8000));
        for (; i + 8 <= count; i += 8)
        {
            const __m128i v =
                _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i)), bias);
            lows = _mm_min_epi16(lows, v);
            highs = _mm_max_epi16(highs, v);
        }
        alignas(16) uint16_t lanes[2][8];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0]), _mm_xor_si128(lows, bias));
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1]), _mm_xor_si128(highs, bias));
        for (int lane = 0; lane < 8; ++lane)
        {
            low = std::min(low, lanes[0][lane]);
            high = std::max(high, lanes[1][lane]);
        }
    }
#endif
    for (; i < count; ++i)
    {
        low = std::min(low, indices[i]);
        high = std::max(high, indices[i]);
    }
    return {low, high};
}

// The largest of count > 0 indices of 32 bits; on x86-64 four at a time, the values biased by
// 0x80000000 to compare as signed numbers in the same order.
uint32_t LargestOf(const uint32_t* indices, uint32_t count)
{
    uint32_t i = 0, largest = 0;
#if defined(__SSE2__)
    if (count >= 4)
    {
        const __m128i bias = _mm_set1_epi32(static_cast<int32_t>(0x80000000u));
        __m128i highs = bias; // 0 biased
        for (; i + 4 <= count; i += 4)
        {
            const __m128i v =
                _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i)), bias);
            const __m128i greater = _mm_cmpgt_epi32(v, highs);
            highs = _mm_or_si128(_mm_and_si128(greater, v), _mm_andnot_si128(greater, highs));
        }
        alignas(16) uint32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), _mm_xor_si128(highs, bias));
        for (uint32_t lane : lanes)
            largest = std::max(largest, lane);
    }
#endif
    for (; i < count; ++i)
        largest = std::max(largest, indices[i]);
    return largest;
}

// Encapsulates the points positionOf(0 .. count - 1) in box, to the bit as MinMaxAABB::Encapsulate
// does point by point in that order, NaN and signed zeros included. The three axes go together
// in one vector, and the two halves of the points are folded at once, the second half's box then
// folded into the first's. That regrouping holds because a < b ? a : b picks the later of equal
// values however the folds are grouped, and +inf (-inf for the maximum) leaves any value as it
// is; it fails only for a NaN in the second half, and such a half is folded again after the
// first one, point by point.
template <class PositionOf> void EncapsulatePoints(MinMaxAABB& box, uint32_t count, PositionOf positionOf)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    Float4 low = Load3(&box.m_Min.x), high = Load3(&box.m_Max.x);
    Float4 secondLow = Splat(kInfinity), secondHigh = Splat(-kInfinity);
    // The bits of every q * 0 or-ed: (+-)0 on every lane while the second half's coordinates
    // are finite, NaN on a lane once one of them is NaN or infinite (a chain of one-cycle ors,
    // not of additions).
    Float4 notFinite = Splat(0.0f);
    const Float4 zero = Splat(0.0f);
    const uint32_t half = count / 2;
    const auto foldSecond = [&](uint32_t i)
    {
        const Float4 q = Load3(&positionOf(i).x);
        secondLow = Min(secondLow, q);
        secondHigh = Max(secondHigh, q);
        notFinite = BitOr(notFinite, q * zero);
    };
    for (uint32_t i = 0; i < half; ++i)
    {
        const Float4 p = Load3(&positionOf(i).x);
        low = Min(low, p);
        high = Max(high, p);
        foldSecond(half + i);
    }
    if (count % 2 != 0)
        foldSecond(count - 1);
    float check[3];
    Store3(check, notFinite);
    if (check[0] == 0.0f && check[1] == 0.0f && check[2] == 0.0f)
    {
        low = Min(low, secondLow);
        high = Max(high, secondHigh);
    }
    else
    {
        for (uint32_t i = half; i < count; ++i)
        {
            const Float4 p = Load3(&positionOf(i).x);
            low = Min(low, p);
            high = Max(high, p);
        }
    }
    Store3(&box.m_Min.x, low);
    Store3(&box.m_Max.x, high);
}

// out[i] = the low 16 bits of indices[i]. On x86-64 eight at a time: each low half
// sign-extended to 32 bits packs back to 16 bits unchanged.
void TruncateIndices(const uint32_t* indices, uint32_t count, uint16_t* out)
{
    uint32_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= count; i += 8)
    {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i + 4));
        const __m128i low = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16),
                                            _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), low);
    }
#endif
    for (; i < count; ++i)
        out[i] = static_cast<uint16_t>(indices[i]);
}

// The largest of count > 0 indices of 16 or 32 bits.
uint32_t LargestIndex(const void* indices, uint32_t count, bool sixteenBit)
{
    return sixteenBit ? RangeOf(static_cast<const uint16_t*>(indices), count).high
                      : LargestOf(static_cast<const uint32_t*>(indices), count);
}
} // namespace

uint32_t Mesh::ResizeVertices(uint32_t count, uint32_t channelMask)
{
    return ResizeVertices(count, channelMask, GetStreamsLayout(), GetChannelsLayout());
}

uint32_t Mesh::ResizeVertices(uint32_t count, uint32_t channelMask, const VertexStreamsLayout& streams,
                              const VertexChannelsLayout& formats)
{
    const uint32_t oldMask = m_VertexData.GetChannelMask();
    if (count == m_VertexData.GetVertexCount() && channelMask == oldMask &&
        m_VertexData.ConformsToStreams(streams) && m_VertexData.HasChannelFormats(formats) &&
        (count == 0 || m_VertexData.GetDataPtr() != nullptr))
        return 0;
    WaitOnFence();
    m_VertexData.Resize(count, channelMask, streams, formats);
    if (!m_Skin.empty())
    {
        m_Skin.resize(count);
        ClearSkinCaches();
    }
    return m_VertexData.GetChannelMask() & ~oldMask;
}

void Mesh::InitChannelsToDefault(uint32_t first, uint32_t count, uint32_t channelMask)
{
    const uint32_t end = first + count;
    if ((channelMask & kPositionBit) != 0)
    {
        auto it = m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
        for (uint32_t v = first; !it.IsNull() && v < end; ++v)
            it[v] = Vector3f(0, 0, 0);
    }
    if ((channelMask & (1u << kShaderChannelNormal)) != 0)
    {
        auto it = m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
        for (uint32_t v = first; !it.IsNull() && v < end; ++v)
            it[v] = Vector3f(0, 0, 0);
    }
    if ((channelMask & (1u << kShaderChannelColor)) != 0)
    {
        auto it = m_VertexData.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
        for (uint32_t v = first; !it.IsNull() && v < end; ++v)
            it[v] = ColorRGBA32(255, 255, 255, 255);
    }
    if ((channelMask & (1u << kShaderChannelTexCoord0)) != 0)
    {
        auto it = m_VertexData.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord0);
        for (uint32_t v = first; !it.IsNull() && v < end; ++v)
            it[v] = Vector2f(0, 0);
    }
    if ((channelMask & (1u << kShaderChannelTexCoord1)) != 0)
    {
        auto it = m_VertexData.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord1);
        auto uv = m_VertexData.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord0);
        for (uint32_t v = first; !it.IsNull() && v < end; ++v)
            it[v] = uv.IsNull() ? Vector2f(0, 0) : uv[v];
    }
    if ((channelMask & (1u << kShaderChannelTangent)) != 0)
    {
        auto it = m_VertexData.MakeStrideIterator<Vector4f>(kShaderChannelTangent);
        for (uint32_t v = first; !it.IsNull() && v < end; ++v)
            it[v] = Vector4f(0, 0, 0, 0);
    }
}

void Mesh::SetVertices(const Vector3f* positions, uint32_t count)
{
    if (m_StreamCompression != 0)
        return;
    if (count >= 65536)
    {
        ErrorString("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
        return;
    }
    const uint32_t oldCount = GetVertexCount();
    if (count < oldCount)
    {
        const uint16_t* indices = Indices16(m_IndexBuffer);
        for (size_t i = 0; i < m_IndexBuffer.size() / 2; ++i)
            if (indices[i] >= count)
            {
                ErrorString(
                    "Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                    "referenced by the triangles array.");
                return;
            }
    }
    WaitOnFence();
    const uint32_t oldMask = GetAvailableChannels();
    // Vertices without positions (a stored mesh may have them) get the channel.
    const bool reshaped = count != oldCount || (count != 0 && (oldMask & kPositionBit) == 0);
    if (reshaped)
    {
        ResizeVertices(count, oldMask | kPositionBit);
        if (oldCount != 0 && oldCount < count && (oldMask & ~kPositionBit) != 0)
            InitChannelsToDefault(oldCount, count - oldCount, oldMask & ~kPositionBit);
    }
    auto it = m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    for (uint32_t v = 0; v < count; ++v, ++it)
        *it = positions[v];
    SetChannelsDirty(kPositionBit, false);
    if (reshaped)
    {
        ComputeBounds();
        NotifyBoundsChanged();
    }
}

template <class T> void Mesh::SetChannel(int channel, const T* values, uint32_t count, const char* word)
{
    if (m_StreamCompression != 0)
        return;
    WaitOnFence();
    const uint32_t bit = 1u << channel;
    if (values == nullptr || count == 0)
        ResizeVertices(GetVertexCount(), GetAvailableChannels() & ~bit);
    else
    {
        if (count != GetVertexCount())
        {
            ErrorString(
                (std::string("Mesh.") + word +
                 " is out of bounds. The supplied array needs to be the same size as the Mesh.vertices "
                 "array.")
                    .c_str());
            return;
        }
        if ((GetAvailableChannels() & bit) == 0)
            ResizeVertices(GetVertexCount(), GetAvailableChannels() | bit);
        auto it = m_VertexData.MakeStrideIterator<T>(channel);
        for (uint32_t v = 0; v < count; ++v, ++it)
            *it = values[v];
    }
    if (channel == kShaderChannelTexCoord0 || channel == kShaderChannelTexCoord1)
        SetChannelsDirty(bit, false);
    else
    {
        m_VerticesDirty = true;
        SendUserMessage(kOnDidModifyMesh);
    }
}

void Mesh::SetNormals(const Vector3f* normals, uint32_t count)
{
    SetChannel(kShaderChannelNormal, normals, count, "normals");
}

void Mesh::SetTangents(const Vector4f* tangents, uint32_t count)
{
    SetChannel(kShaderChannelTangent, tangents, count, "tangents");
}

void Mesh::SetUv(int set, const Vector2f* uv, uint32_t count)
{
    if (set == 0)
        SetChannel(kShaderChannelTexCoord0, uv, count, "uv");
    else
        SetChannel(kShaderChannelTexCoord1, uv, count, "uv2");
}

void Mesh::SetColors(const ColorRGBA32* colors, uint32_t count)
{
    if (colors != nullptr && count != 0 && count == GetVertexCount())
        m_ColorsInDeviceOrder = GetGraphicsCaps().needsToSwizzleVertexColors; // bytes copied unchanged
    SetChannel(kShaderChannelColor, colors, count, "colors");
}

void Mesh::SetSubMeshCount(uint32_t count, bool notifyBounds)
{
    WaitOnFence();
    const uint32_t current = GetSubMeshCount();
    if (count == 0)
    {
        m_IndexBuffer.clear();
        m_SubMeshes.clear();
    }
    else if (count < current)
    {
        m_IndexBuffer.resize(std::min<size_t>(m_SubMeshes[count].firstByte, m_IndexBuffer.size()));
        m_SubMeshes.resize(count);
    }
    else if (count > current)
    {
        SubMesh added;
        added.firstByte = static_cast<uint32_t>(m_IndexBuffer.size());
        m_SubMeshes.resize(count, added);
        if (notifyBounds)
        {
            ComputeBounds();
            NotifyBoundsChanged();
        }
    }
}

void Mesh::WriteSubMeshIndices(uint32_t submesh, const void* indices, uint32_t count, int topology,
                               uint32_t options)
{
    SubMesh& sub = m_SubMeshes[submesh];
    const size_t oldBytes = size_t(sub.indexCount) * 2;
    const size_t newBytes = size_t(count) * 2;
    const size_t begin = std::min<size_t>(sub.firstByte, m_IndexBuffer.size());
    const size_t oldEnd = std::min(begin + oldBytes, m_IndexBuffer.size());
    if (newBytes > oldEnd - begin)
        m_IndexBuffer.insert(m_IndexBuffer.begin() + static_cast<ptrdiff_t>(oldEnd),
                             newBytes - (oldEnd - begin), 0);
    else
        m_IndexBuffer.erase(m_IndexBuffer.begin() + static_cast<ptrdiff_t>(begin + newBytes),
                            m_IndexBuffer.begin() + static_cast<ptrdiff_t>(oldEnd));
    sub.firstByte = static_cast<uint32_t>(begin);
    sub.indexCount = count;
    sub.topology = topology;
    for (size_t i = submesh + 1; i < m_SubMeshes.size(); ++i)
        m_SubMeshes[i].firstByte = m_SubMeshes[i - 1].firstByte + 2 * m_SubMeshes[i - 1].indexCount;
    if ((options & kIndicesReserveOnly) != 0 || count == 0)
        return;
    uint16_t* out = reinterpret_cast<uint16_t*>(m_IndexBuffer.data() + begin);
    if ((options & kIndices16Bit) != 0)
        std::memcpy(out, indices, newBytes);
    else
        TruncateIndices(static_cast<const uint32_t*>(indices), count, out);
}

bool Mesh::SetIndices(const void* indices, uint32_t count, uint32_t submesh, int topology, uint32_t options)
{
    WaitOnFence();
    const bool reserveOnly = (options & kIndicesReserveOnly) != 0;
    if (indices == nullptr && count != 0 && !reserveOnly)
    {
        ErrorString("failed setting triangles. triangles is NULL");
        return false;
    }
    if (submesh >= GetSubMeshCount())
    {
        ErrorString("Failed setting triangles. Submesh index is out of bounds.");
        return false;
    }
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        ErrorString(
            "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
        return false;
    }
    if (!reserveOnly)
    {
        // Unsigned test: 32-bit values above 0x7FFFFFFF are out of range too. Every index is in
        // range when the largest is.
        if (count != 0 && LargestIndex(indices, count, (options & kIndices16Bit) != 0) >= GetVertexCount())
        {
            ErrorString("Failed setting triangles. Some indices are referencing out of bounds vertices.");
            return false;
        }
    }
    WriteSubMeshIndices(submesh, indices, count, topology, options);
    if ((options & kIndicesWholeMeshSubMesh) != 0 && submesh == 0)
    {
        m_SubMeshes[0].firstVertex = 0;
        m_SubMeshes[0].vertexCount = GetVertexCount();
        m_SubMeshes[0].localAABB = m_LocalAABB;
    }
    else
    {
        RecalculateSubMeshVertexRange(submesh);
        if ((options & kIndicesKeepSubMeshBounds) == 0)
        {
            RecalculateSubMeshBounds(submesh);
            NotifyBoundsChanged();
        }
    }
    SetChannelsDirty(0, true);
    return true;
}

bool Mesh::SetTriangles(const int32_t* indices, uint32_t count, uint32_t submesh, int topology)
{
    return SetIndices(indices, count, submesh, topology, kIndicesMarkCollisionDirty);
}

const SubMesh& Mesh::GetSubMeshClamped(uint32_t index) const
{
    return m_SubMeshes[std::min<size_t>(index, m_SubMeshes.size() - 1)];
}

const uint16_t* Mesh::GetSubMeshIndices16(uint32_t submesh) const
{
    if (m_IndexBuffer.empty() || submesh >= m_SubMeshes.size() ||
        m_SubMeshes[submesh].firstByte >= m_IndexBuffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(m_IndexBuffer.data() + m_SubMeshes[submesh].firstByte);
}

void Mesh::AppendSubMeshTriangles(uint32_t submesh, std::vector<int32_t>& out) const
{
    if (submesh >= GetSubMeshCount())
    {
        ErrorString("Failed getting triangles. Submesh index is out of bounds.");
        return;
    }
    const SubMesh& sub = m_SubMeshes[submesh];
    const uint16_t* indices = GetSubMeshIndices16(submesh);
    const uint32_t n = indices != nullptr ? sub.indexCount : 0;
    switch (sub.topology)
    {
    case kPrimitiveTriangles:
        out.insert(out.end(), indices, indices + n);
        break;
    case kPrimitiveTriangleStripDeprecated:
        AppendStripAsTriangles(indices, n, out);
        break;
    case kPrimitiveQuads:
        for (uint32_t q = 0; q + 3 < n; q += 4)
            out.insert(out.end(), {indices[q], indices[q + 1], indices[q + 2], indices[q], indices[q + 2],
                                   indices[q + 3]});
        break;
    default:
        ErrorString("Failed getting triangles. Submesh topology is lines or points.");
        break;
    }
}

void Mesh::GetTriangles(std::vector<int32_t>& out) const
{
    out.clear();
    for (uint32_t s = 0; s < GetSubMeshCount(); ++s)
        AppendSubMeshTriangles(s, out);
}

uint32_t Mesh::GetPrimitiveCount() const
{
    // An empty strip or line strip counts no primitives (not a negative number).
    uint32_t total = 0;
    for (const SubMesh& sub : m_SubMeshes)
        total += static_cast<uint32_t>(
            std::max(0, ::GetPrimitiveCount(static_cast<int>(sub.indexCount), sub.topology)));
    return total;
}

void Mesh::RecalculateSubMeshVertexRange(uint32_t submesh)
{
    SubMesh& sub = m_SubMeshes[submesh];
    const uint16_t* indices = GetSubMeshIndices16(submesh);
    if (indices == nullptr || sub.indexCount == 0)
    {
        sub.firstVertex = sub.vertexCount = 0;
        return;
    }
    const IndexRange range = RangeOf(indices, sub.indexCount);
    sub.firstVertex = range.low;
    sub.vertexCount = range.high - range.low + 1;
}

void Mesh::RecalculateSubMeshBounds(uint32_t submesh)
{
    SubMesh& sub = m_SubMeshes[submesh];
    const uint16_t* indices = GetSubMeshIndices16(submesh);
    auto positions = m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    if (indices == nullptr || sub.indexCount == 0 || positions.IsNull())
    {
        sub.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    MinMaxAABB box;
    EncapsulatePoints(box, sub.indexCount,
                      [&](uint32_t i) -> const Vector3f& { return positions[indices[i]]; });
    sub.localAABB = AABB((box.m_Max + box.m_Min) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
}

void Mesh::ComputeBounds()
{
    MinMaxAABB box;
    auto positions = m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    const uint32_t count = GetVertexCount();
    if (!positions.IsNull())
    {
        EncapsulatePoints(box, count, [&](uint32_t v) -> const Vector3f& { return positions[v]; });
        for (const BlendShapeVertex& shapeVertex : m_Shapes.vertices)
            if (shapeVertex.index < count)
                box.Encapsulate(positions[shapeVertex.index] + shapeVertex.vertex);
    }
    if (count == 0 || positions.IsNull())
        m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    else
        m_LocalAABB = AABB((box.m_Max + box.m_Min) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
    for (uint32_t s = 0; s < GetSubMeshCount(); ++s)
        RecalculateSubMeshBounds(s);
}

void Mesh::RecalculateBounds()
{
    ComputeBounds();
    NotifyBoundsChanged();
}

void Mesh::SetBounds(const AABB& bounds)
{
    m_LocalAABB = bounds;
    NotifyBoundsChanged();
}

void Mesh::NotifyBoundsChanged()
{
    SendUserMessage(kOnDidModifyMeshBounds);
}

void Mesh::ClearSkinCaches()
{
    m_CachedBonesBounds.clear();
    m_MaxBoneIndex = -1;
    std::vector<BoneInfluence2>().swap(m_Skin2);
    std::vector<int32_t>().swap(m_Skin1);
}

void Mesh::Clear(bool keepVertexLayout)
{
    WaitOnFence();
    const uint32_t oldMask = GetAvailableChannels();
    m_SubMeshes.assign(1, SubMesh());
    m_Shapes.Clear();
    m_IndexBuffer.clear();
    if (GetVertexCount() != 0)
    {
        if (keepVertexLayout)
            ResizeVertices(0, oldMask);
        else
        {
            VertexData empty;
            m_VertexData.Swap(empty);
        }
    }
    std::vector<BoneInfluence>().swap(m_Skin);
    m_ColorsInDeviceOrder = false;
    ClearSkinCaches();
    SetChannelsDirty(oldMask, true);
}

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    const uint32_t count = source.GetVertexCount();
    const uint32_t mask = source.GetAvailableChannels();
    ResizeVertices(count, mask);
    const VertexData& from = source.m_VertexData;
    auto positions = from.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    auto outPositions = m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    for (uint32_t v = 0; !positions.IsNull() && v < count; ++v)
        outPositions[v] = matrix.MultiplyPoint3(positions[v]);

    Matrix4x4f inverse;
    (void)matrix.Invert3D(inverse);
    auto normalTransform = [&inverse](const Vector3f& n)
    {
        // Inverse transpose of the upper 3x3: rows of the inverse become columns.
        Vector3f r(inverse.Get(0, 0) * n.x + inverse.Get(1, 0) * n.y + inverse.Get(2, 0) * n.z,
                   inverse.Get(0, 1) * n.x + inverse.Get(1, 1) * n.y + inverse.Get(2, 1) * n.z,
                   inverse.Get(0, 2) * n.x + inverse.Get(1, 2) * n.y + inverse.Get(2, 2) * n.z);
        const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
        return length > 0.00001f ? r * (1.0f / length) : Vector3f(0, 0, 0);
    };
    auto normals = from.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    auto outNormals = m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    for (uint32_t v = 0; !normals.IsNull() && v < count; ++v)
        outNormals[v] = normalTransform(normals[v]);
    auto tangents = from.MakeStrideIterator<Vector4f>(kShaderChannelTangent);
    auto outTangents = m_VertexData.MakeStrideIterator<Vector4f>(kShaderChannelTangent);
    for (uint32_t v = 0; !tangents.IsNull() && v < count; ++v)
    {
        const Vector3f t = normalTransform(Vector3f(tangents[v].x, tangents[v].y, tangents[v].z));
        outTangents[v] = Vector4f(t.x, t.y, t.z, tangents[v].w);
    }
    CopyChannels(count,
                 mask & ((1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0) |
                         (1u << kShaderChannelTexCoord1)),
                 from.GetStreams(), from.GetChannels(), from.GetDataPtr(), m_VertexData.GetStreams(),
                 m_VertexData.GetChannels(), m_VertexData.GetDataPtr());
    m_IndexBuffer = source.m_IndexBuffer;
    m_SubMeshes = source.m_SubMeshes;
    m_Skin = source.m_Skin;
    m_ColorsInDeviceOrder = source.m_ColorsInDeviceOrder;
    m_LocalAABB = source.m_LocalAABB;
    SetChannelsDirty(mask, true);
    ClearSkinCaches();
}

void Mesh::ExtractVertices(std::vector<Vector3f>& out) const
{
    out.clear();
    auto it = m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    for (uint32_t v = 0; !it.IsNull() && v < GetVertexCount(); ++v)
        out.push_back(it[v]);
}

void Mesh::ExtractUV(int set, std::vector<Vector2f>& out) const
{
    out.clear();
    auto it = m_VertexData.MakeStrideIterator<Vector2f>(set == 0 ? kShaderChannelTexCoord0
                                                                 : kShaderChannelTexCoord1);
    for (uint32_t v = 0; !it.IsNull() && v < GetVertexCount(); ++v)
        out.push_back(it[v]);
}

ColorRGBA32 Mesh::GetColor(uint32_t vertex) const
{
    auto it = m_VertexData.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
    return it.IsNull() ? ColorRGBA32() : it[vertex];
}
