#include "Runtime/Filters/SpriteRenderer.h"

#include "Runtime/Filters/FiltersState.h"

#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/Camera/RenderLoops/RendererBatch.h"
#include "Runtime/Camera/StructTransfer.h"
#include "Runtime/Filters/Sprite.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/SavedPropertySheet.h"
#include "base/Math/Color.h"
#include "base/Math/ColorSpace.h"

#include <cstring>

static_assert(sizeof(SpriteVertex) == 20, "sprite vertices are copied as position and uv");

namespace
{
// The most indices one joined draw of sprites takes.
constexpr uint32_t kSpriteBatchMaxIndices = 2048;

// Looked up at the first reset rather than when the graphics start: a player whose built-in
// resources lack it only hears of it once it makes a sprite renderer.
MaterialPPtr DefaultSpriteMaterial()
{
    Zemra::FiltersState* area = Zemra::GetFiltersState();
    if (area == nullptr)
        return MaterialPPtr();
    if (!area->spriteDefaultMaterialLooked)
    {
        area->spriteDefaultMaterialLooked = true;
        Object* material =
            Zemra::GetBuiltinResourceManager().GetResource(ClassID(Material), "Sprites-Default.mat");
        area->spriteDefaultMaterial = material != nullptr ? material->GetInstanceID() : 0;
    }
    return MaterialPPtr(area->spriteDefaultMaterial);
}

// The sprite of a renderer with something to draw, or null.
Sprite* SpriteToDraw(const Zemra::SpriteRenderer& renderer)
{
    Sprite* sprite = renderer.GetSprite();
    return sprite != nullptr && !sprite->GetRenderData().indices.empty() ? sprite : nullptr;
}

SpriteRenderData SpriteGeometry(const Sprite& sprite)
{
    SpriteRenderData data;
    data.vertices = reinterpret_cast<const uint8_t*>(sprite.GetRenderData().vertices.data());
    return data;
}

// Draws entries [begin, end) as one joined draw of `vertices` and `indices` in total.
void DrawSpriteGroup(const BatchInstanceData* entries, size_t begin, size_t end, uint32_t vertices,
                     uint32_t indices, const VertexChannelMap& channels)
{
    GfxDevice& device = GetGfxDevice();
    static_cast<const Zemra::SpriteRenderer*>(entries[begin].renderer)->ApplyCustomPropertiesToDevice();
    // The fence that goes in after the batch, once the device has read every sprite of it.
    const int fence = device.GetNextCPUFence();
    if (!device.BeginDynamicBatching(channels, Sprite::GetVertexChannels(uint32_t(channels.m_SourceMap)),
                                     vertices, indices, kPrimitiveTriangles))
        return;
    for (size_t i = begin; i < end; ++i)
    {
        const auto* renderer = static_cast<const Zemra::SpriteRenderer*>(entries[i].renderer);
        Sprite* sprite = SpriteToDraw(*renderer);
        if (sprite == nullptr)
            continue;
        sprite->SetCpuFence(uint32_t(fence));
        const SpriteMeshData& data = sprite->GetRenderData();
        const SpriteRenderData geometry = SpriteGeometry(*sprite);
        device.DynamicBatchSprite(entries[i].matrix.GetPtr(), &geometry, int(data.vertices.size()),
                                  data.indices.data(), int(data.indices.size()),
                                  Zemra::SpriteRenderer::GetVertexColor(renderer->GetColor()));
    }
    device.SetInverseScale(1.0f);
    device.EndDynamicBatching(0);
    (void)device.InsertCPUFence();
}
} // namespace

namespace Zemra
{
SpriteRenderer::SpriteRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererSprite)
{
    SetShadowFlags(false, false);
}

template <class TransferFunction> void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
    ColorRGBAFloatsField color{&m_Color.r};
    transfer.Transfer(color, "m_Color");
    transfer.Align();
}

ZEMRA_IMPLEMENT_SERIALIZE(SpriteRenderer)

void SpriteRenderer::StaticInitialize()
{
    if (FiltersState* area = EnsureFiltersState())
    {
        area->spriteMainTex = FastPropertyName::Init("_MainTex");
        area->spriteMainTexTexelSize = FastPropertyName::Init("_MainTex_TexelSize");
    }
    SetRendererBatchRoutine(kRendererSprite, &SpriteRenderer::RenderBatch);
}

void SpriteRenderer::StaticCleanup()
{
    SetRendererBatchRoutine(kRendererSprite, nullptr);
    if (FiltersState* area = GetFiltersState())
    {
        area->spriteDefaultMaterial = 0;
        area->spriteDefaultMaterialLooked = false;
    }
}

void SpriteRenderer::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    BoundsChanged();
    RefreshTextureProperties();
}

void SpriteRenderer::Reset()
{
    Super::Reset();
    SetMaterialCount(1);
    SetMaterial(0, DefaultSpriteMaterial());
}

void SpriteRenderer::SetSprite(PPtr<Sprite> sprite)
{
    if (sprite == m_Sprite)
        return;
    m_Sprite = sprite;
    BoundsChanged();
    RefreshTextureProperties();
}

void SpriteRenderer::RefreshTextureProperties()
{
    const Sprite* sprite = m_Sprite;
    if (sprite == nullptr)
        return;
    const Texture2D* texture = sprite->GetTexture();
    float texelSize[4] = {0, 0, 0, 0};
    uint32_t textureID = 0;
    if (texture != nullptr)
    {
        texelSize[0] = texture->GetTexelSizeX();
        texelSize[1] = texture->GetTexelSizeY();
        texelSize[2] = float(texture->GetDataWidth());
        texelSize[3] = float(texture->GetDataHeight());
        textureID = uint32_t(texture->GetTextureID());
    }
    const FiltersState* area = GetFiltersState();
    if (area == nullptr)
        return;
    RendererPropertyBlock& properties = GetOrCreateCustomProperties();
    properties.SetTexture(area->spriteMainTex, 2, textureID);
    properties.SetVector(area->spriteMainTexTexelSize, texelSize);
    ComputeCustomPropertiesHash();
}

void SpriteRenderer::UpdateLocalAABB()
{
    const Sprite* sprite = m_Sprite;
    m_LocalAABB = sprite != nullptr ? sprite->GetBounds() : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void SpriteRenderer::UpdateTransformInfo()
{
    Transform* transform = GetTransform();
    if (m_TransformDirty != 0)
    {
        // The sprite's vertices go into the dynamic buffer in world space: no uniform scale
        // remains for the device to undo.
        int type = 0;
        if (transform != nullptr)
            type = int(transform->CalculateLocalToWorldMatrix(m_WorldMatrix));
        else
            m_WorldMatrix.SetIdentity();
        m_TransformType = (type & ~3) | 2;
        m_InverseScale = 1.0f;
    }
    if (m_BoundsDirty != 0)
        UpdateLocalAABB();
    m_WorldAABB = TransformAABBByCorners(m_LocalAABB, m_WorldMatrix);
    m_TransformDirty = 0;
    m_BoundsDirty = 0;
}

uint32_t SpriteRenderer::GetVertexColor(const ColorRGBAf& color)
{
    ColorRGBAf converted = color;
    if (GetActiveColorSpace() == 1)
    {
        converted.r = GammaToLinearSpace(color.r);
        converted.g = GammaToLinearSpace(color.g);
        converted.b = GammaToLinearSpace(color.b);
    }
    const ColorRGBA32 packed = ConvertColorToColor32(converted);
    uint32_t result;
    std::memcpy(&result, &packed, sizeof result);
    return result;
}

void SpriteRenderer::Render(int, const VertexChannelMap& channels)
{
    Sprite* sprite = SpriteToDraw(*this);
    if (sprite == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const SpriteMeshData& data = sprite->GetRenderData();
    const int vertexCount = int(data.vertices.size()), indexCount = int(data.indices.size());
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    if (!vbo.GetChunk(int(Sprite::GetVertexChannels(uint32_t(channels.m_SourceMap))), vertexCount, indexCount,
                      GetDynamicRenderMode(kPrimitiveTriangles), &vertices, &indices))
        return;
    Matrix4x4f identity;
    identity.SetIdentity();
    AppendBatchGeometry(static_cast<uint8_t*>(vertices), indices,
                        Sprite::GetVertexChannels(uint32_t(channels.m_SourceMap)), identity.GetPtr(),
                        SpriteGeometry(*sprite), vertexCount, data.indices.data(), indexCount,
                        GetVertexColor(m_Color), 0);
    vbo.ReleaseChunk(vertexCount, indexCount);
    ApplyCustomPropertiesToDevice();
    vbo.DrawChunk(channels);
}

void SpriteRenderer::RenderBatch(const BatchInstanceData* entries, size_t count,
                                 const VertexChannelMap& channels)
{
    // A group draws with its first renderer's properties: the render loop does not break runs
    // where the texture changes, so a group also ends there.
    size_t groupStart = 0;
    uint32_t vertexTotal = 0, indexTotal = 0;
    bool groupEmpty = true;
    int32_t groupTexture = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const Sprite* sprite = static_cast<const SpriteRenderer*>(entries[i].renderer)->GetSprite();
        if (sprite == nullptr)
        {
            if (groupEmpty)
                groupStart = i + 1;
            continue;
        }
        const uint32_t indices = uint32_t(sprite->GetRenderData().indices.size());
        const uint32_t vertices = uint32_t(sprite->GetRenderData().vertices.size());
        const int32_t texture = sprite->GetRenderData().texture.GetInstanceID();
        if (!groupEmpty && (indexTotal + indices > kSpriteBatchMaxIndices || texture != groupTexture))
        {
            DrawSpriteGroup(entries, groupStart, i, vertexTotal, indexTotal, channels);
            groupStart = i;
            vertexTotal = indexTotal = 0;
        }
        vertexTotal += vertices;
        indexTotal += indices;
        groupTexture = texture;
        groupEmpty = false;
    }
    if (!groupEmpty)
        DrawSpriteGroup(entries, groupStart, count, vertexTotal, indexTotal, channels);
}
} // namespace Zemra
