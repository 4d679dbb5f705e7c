#include "Runtime/Filters/LineBuilder.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/RendererPropertyBlock.h"

#include <cmath>

template <class TransferFunction> void LineGradient::Transfer(TransferFunction& transfer)
{
    static const char* const kNames[5] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]",
                                          "m_Color[4]"};
    for (int k = 0; k < 5; ++k)
        transfer.Transfer(keys[k], kNames[k]);
}

template <class TransferFunction> void LineParameters::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(startWidth, "startWidth", kSimpleEditorMask);
    transfer.Transfer(endWidth, "endWidth", kSimpleEditorMask);
    transfer.Transfer(startColor, "m_StartColor", kSimpleEditorMask);
    transfer.Transfer(endColor, "m_EndColor", kSimpleEditorMask);
}

#define ZEMRA_INSTANTIATE_LINE_TRANSFERS(Type)                                                               \
    template void Type::Transfer(WriteTransfer&);                                                            \
    template void Type::Transfer(ReadTransfer&);                                                             \
    template void Type::Transfer(RemapTransfer&);                                                            \
    template void Type::Transfer(TypeTreeTransfer&);
ZEMRA_INSTANTIATE_LINE_TRANSFERS(LineGradient)
ZEMRA_INSTANTIATE_LINE_TRANSFERS(LineParameters)
#undef ZEMRA_INSTANTIATE_LINE_TRANSFERS

ColorRGBA32 LookupLineGradient(const LineGradient& gradient, float u)
{
    // u outside 0..1 (or NaN) is held at the nearer end rather than indexing past the keys.
    const float scaled = u * 262143.0f;
    const uint32_t fixed = scaled > 0.0f ? (scaled < 262143.0f ? uint32_t(scaled) : 262143u) : 0u;
    const uint32_t k = fixed >> 16;
    const uint32_t f = (fixed >> 8) & 255u;
    const uint32_t c0 = gradient.keys[k].GetUInt32();
    const uint32_t c1 = gradient.keys[k + 1].GetUInt32();
    const uint32_t low =
        ((c0 & 0x00FF00FFu) + ((((c1 & 0x00FF00FFu) - (c0 & 0x00FF00FFu)) * f) >> 8)) & 0x00FF00FFu;
    const uint32_t high =
        ((c0 & 0xFF00FF00u) + (((c1 >> 8) & 0x00FF00FFu) - ((c0 & 0xFF00FF00u) >> 8)) * f) & 0xFF00FF00u;
    return ColorRGBA32(low | high);
}

namespace
{
uint8_t LineColorByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value > 1.0f)
        return 255;
    return uint8_t(std::trunc(value * 255.0f + 0.5f));
}

ColorRGBA32 BlendLineColors(ColorRGBA32 start, ColorRGBA32 end, float u)
{
    const auto channel = [u](uint8_t a, uint8_t b)
    { return LineColorByte((1.0f - u) * float(a) / 255.0f + u * float(b) / 255.0f); };
    return ColorRGBA32(channel(start.r, end.r), channel(start.g, end.g), channel(start.b, end.b),
                       channel(start.a, end.a));
}
} // namespace

AABB LineBoundsToAABB(const MinMaxAABB& box)
{
    if (!box.IsValid())
        return AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    return AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
}

LinePointBuffer::LinePointBuffer(size_t count)
{
    if (count > kStackPoints)
        m_Heap.resize(count);
}

void BuildLine(const LineParameters& parameters, const Vector3f* points, int count)
{
    const Matrix4x4f& m = parameters.cameraMatrix;
    Vector3f direction(0, 0, 0);
    for (int i = 0; i < count; ++i)
    {
        const Vector3f p = m.MultiplyPoint3(points[i]);
        if (i + 1 < count)
            direction = p - m.MultiplyPoint3(points[i + 1]);
        float sx = p.y * direction.z - p.z * direction.y;
        float sy = p.z * direction.x - p.x * direction.z;
        const float length = std::sqrt(sx * sx + sy * sy);
        if (length > 0.0f)
        {
            sx /= length;
            sy /= length;
        }
        const float u = float(i) / float(count - 1);
        const float half = ((1.0f - u) * parameters.startWidth + u * parameters.endWidth) * 0.5f;
        const float ox = half * sx;
        const float oy = half * sy;
        const ColorRGBA32 color = parameters.gradient != nullptr
                                      ? LookupLineGradient(*parameters.gradient, u)
                                      : BlendLineColors(parameters.startColor, parameters.endColor, u);
        LineVertex& left = parameters.outVertices[2 * i];
        LineVertex& right = parameters.outVertices[2 * i + 1];
        left.position = Vector3f(p.x - ox, p.y - oy, p.z);
        left.color = color;
        left.uv = Vector2f(u, 1.0f);
        right.position = Vector3f(p.x + ox, p.y + oy, p.z);
        right.color = color;
        right.uv = Vector2f(u, 0.0f);
        parameters.outAABB->Encapsulate(points[i]);
    }
    if (count > 0)
        parameters.outAABB->Encapsulate(points[count - 1]);
}

bool LineStripDraw::BuildInDynamicBuffer(LineParameters parameters, const Vector3f* points, int count,
                                         const Matrix4x4f& worldToCamera)
{
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertices = nullptr;
    uint16_t* noIndices = nullptr;
    if (!vbo.GetChunk(kLineChannels, 2 * count, 0, kDrawTriangleStrip, &vertices, &noIndices))
        return false;
    parameters.outVertices = static_cast<LineVertex*>(vertices);
    parameters.outAABB = &bounds;
    parameters.cameraMatrix = worldToCamera;
    BuildLine(parameters, points, count);
    vbo.ReleaseChunk(2 * count, 0);
    return true;
}

void LineStripDraw::Draw(const Matrix4x4f& cameraToWorld, const RendererPropertyBlock* properties,
                         const VertexChannelMap& channels) const
{
    GfxDevice& device = GetGfxDevice();
    device.SetWorldMatrix(cameraToWorld.GetPtr());
    if (properties != nullptr)
        properties->ApplyToDevice(device);
    device.GetDynamicVBO().DrawChunk(channels);
}
