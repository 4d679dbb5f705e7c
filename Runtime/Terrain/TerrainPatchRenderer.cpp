#include "Runtime/Terrain/TerrainPatchRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zemra
{
namespace
{
MaterialPPtr MaterialReferenceOf(Material* material)
{
    return MaterialPPtr(material != nullptr ? material->GetInstanceID() : 0);
}
} // namespace

void QuadTreeNodeRenderer::Render(int, const VertexChannelMap& channels)
{
    if (m_Owner == nullptr || m_Node == nullptr || !IsGfxDevicePresent())
        return;
    TerrainData* data = m_Owner->GetTerrainData();
    if (data == nullptr)
        return;
    PatchNode& node = *m_Node;
    VBO& buffer = m_Owner->AcquireBuffer(node);
    const Heightmap& heightmap = data->GetHeightmap();
    if (node.flags & kPatchRefillVertices)
    {
        heightmap.BuildPatchVertices(buffer, node.draw, node.x, node.y, node.level, m_Owner);
        node.flags &= uint8_t(~kPatchRefillVertices);
    }
    if (node.flags & kPatchRebuildIndices)
    {
        heightmap.BuildPatchIndices(buffer, node.draw, node.edgeMask);
        node.flags &= uint8_t(~kPatchRebuildIndices);
    }
    ApplyCustomPropertiesToDevice();
    buffer.DrawVBO(channels, node.draw.firstIndex * int(sizeof(uint16_t)), node.draw.indexCount,
                   node.draw.topology, node.draw.firstVertex, node.draw.vertexCount);
}

TerrainPatchRenderer::TerrainPatchRenderer(PPtr<TerrainData> terrainData, const Vector3f& position,
                                           int32_t lightmapIndex)
    : TerrainRenderer(terrainData), m_Position(position), m_LightmapIndex(lightmapIndex)
{
    CopyHeightmapLayout();
    m_SplatMaterials = std::make_unique<SplatPassMaterials>(terrainData);
    BuildNodes();
}

TerrainPatchRenderer::~TerrainPatchRenderer()
{
    m_SplatMaterials.reset();
    for (PatchNode& node : m_Nodes)
        ReleaseBuffer(node);
    DeleteFreeBuffers();
}

void TerrainPatchRenderer::CopyHeightmapLayout()
{
    m_Scale = Vector3f(1, 1, 1);
    m_Levels = 0;
    if (TerrainData* data = GetTerrainData())
    {
        const Heightmap& heightmap = data->GetHeightmap();
        m_Scale = heightmap.GetScale();
        // A level count no heightmap can have leaves the renderer with the single root.
        m_Levels = heightmap.GetDrawableLevels();
    }
}

int32_t TerrainPatchRenderer::NodeIndex(int32_t x, int32_t y, int32_t level) const
{
    int32_t index = 0;
    for (int32_t i = 0; i < level; ++i)
    {
        const int32_t edge = 1 << (m_Levels - i);
        index += edge * edge;
    }
    return index + x + (y << (m_Levels - level));
}

void TerrainPatchRenderer::BuildNodes()
{
    m_Nodes.assign(size_t(NodeIndex(0, 0, m_Levels) + 1), PatchNode());
    TerrainData* data = GetTerrainData();
    for (int32_t level = 0; level <= m_Levels; ++level)
    {
        const int32_t size = 1 << (m_Levels - level);
        for (int32_t y = 0; y < size; ++y)
        {
            for (int32_t x = 0; x < size; ++x)
            {
                PatchNode& node = m_Nodes[size_t(NodeIndex(x, y, level))];
                node.x = x;
                node.y = y;
                node.level = level;
                if (data == nullptr)
                    continue;
                const Heightmap& heightmap = data->GetHeightmap();
                node.error = heightmap.GetPatchError(x, y, level);
                node.worldBounds = heightmap.GetPatchBounds(x, y, level);
                node.worldBounds.m_Center += m_Position;
            }
        }
    }
}

PatchNode* TerrainPatchRenderer::GetNode(int32_t x, int32_t y, int32_t level)
{
    if (level < 0 || level > m_Levels)
        return nullptr;
    const int32_t size = 1 << (m_Levels - level);
    if (x < 0 || y < 0 || x >= size || y >= size)
        return nullptr;
    return &m_Nodes[size_t(NodeIndex(x, y, level))];
}

PatchNode* TerrainPatchRenderer::GetChild(const PatchNode& node, int child)
{
    return GetNode(2 * node.x + (child & 1), 2 * node.y + (child >> 1), node.level - 1);
}

void TerrainPatchRenderer::SetPatchNeighbours(TerrainPatchRenderer* top, TerrainPatchRenderer* right,
                                              TerrainPatchRenderer* bottom, TerrainPatchRenderer* left)
{
    m_Neighbours[kNeighbourLeft] = left;
    m_Neighbours[kNeighbourRight] = right;
    m_Neighbours[kNeighbourTop] = top;
    m_Neighbours[kNeighbourBottom] = bottom;
    // The heightmap reads samples and normals across the same borders.
    SetNeighbors(left, top, right, bottom);
}

PatchNode* TerrainPatchRenderer::FindNode(int32_t x, int32_t y, int32_t level,
                                          TerrainPatchRenderer** outRenderer)
{
    if (outRenderer != nullptr)
        *outRenderer = nullptr;
    if (level < 0 || level > m_Levels)
        return nullptr;
    const int32_t size = 1 << (m_Levels - level);
    TerrainPatchRenderer* target = this;
    const bool inside = x >= 0 && x < size && y >= 0 && y < size;
    if (inside)
        target = this;
    else if (x == -1 && y >= 0 && y < size)
        target = m_Neighbours[kNeighbourLeft], x = -1;
    else if (x == size && y >= 0 && y < size)
        target = m_Neighbours[kNeighbourRight], x = 0;
    else if (y == size && x >= 0 && x < size)
        target = m_Neighbours[kNeighbourTop], y = 0;
    else if (y == -1 && x >= 0 && x < size)
        target = m_Neighbours[kNeighbourBottom], y = -1;
    else
        return nullptr;
    if (target == nullptr)
        return nullptr;
    if (!inside)
    {
        if (level > target->m_Levels)
            return nullptr;
        const int32_t targetSize = 1 << (target->m_Levels - level);
        if (x == -1)
            x = targetSize - 1;
        if (y == -1)
            y = targetSize - 1;
        // The neighbour's own grid decides what exists there.
        if (x >= targetSize || y >= targetSize)
            return nullptr;
    }
    if (outRenderer != nullptr)
        *outRenderer = target;
    return &target->m_Nodes[size_t(target->NodeIndex(x, y, level))];
}

float TerrainPatchRenderer::SquaredDistanceToBox(const AABB& box) const
{
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float d = std::fabs(m_CameraPosition[axis] - box.m_Center[axis]) - box.m_Extent[axis];
        if (d > 0.0f)
            sum += d * d;
    }
    return sum;
}

void TerrainPatchRenderer::PrepareLOD(Camera& camera, int32_t maximumLOD, float pixelError,
                                      float baseMapDistance)
{
    const float fov = camera.GetFov() / 360.0f * 2.0f * 3.14159265358979f;
    const float nearClip = camera.GetNear();
    const float height = camera.GetRenderRectangle(false).height;
    const float factor =
        (nearClip / std::fabs(nearClip * std::tan(fov / 2.0f))) / (2.0f * pixelError / height);
    PrepareLOD(camera.GetPosition(), factor, maximumLOD, baseMapDistance);
}

void TerrainPatchRenderer::PrepareLOD(const Vector3f& cameraPosition, float lodFactor, int32_t maximumLOD,
                                      float baseMapDistance)
{
    m_MaximumLODLevel = maximumLOD >= 0 ? std::min(m_Levels, maximumLOD) : 0;
    m_LODFactor = lodFactor;
    m_CameraPosition = cameraPosition;
    m_SqrBaseMapDistance = baseMapDistance * baseMapDistance;
    if (PatchNode* root = GetRoot())
        SelectPatchLevels(*root);
}

void TerrainPatchRenderer::SetSubtreeNotDrawn(PatchNode& node)
{
    if (node.level == 0)
        return;
    for (int child = 0; child < 4; ++child)
    {
        PatchNode* below = GetChild(node, child);
        if (below != nullptr && below->state != kPatchNotDrawn)
        {
            below->state = kPatchNotDrawn;
            SetSubtreeNotDrawn(*below);
        }
    }
}

void TerrainPatchRenderer::SelectPatchLevels(PatchNode& node)
{
    const float sqrDistance = SquaredDistanceToBox(node.worldBounds);
    const float allowed = m_LODFactor * node.error;
    if (sqrDistance > allowed * allowed || node.level <= m_MaximumLODLevel)
    {
        node.state = kPatchDrawn;
        node.flags =
            uint8_t(sqrDistance < m_SqrBaseMapDistance ? node.flags | kPatchNear : node.flags & ~kPatchNear);
        SetSubtreeNotDrawn(node);
        return;
    }
    node.state = kPatchSplit;
    for (int child = 0; child < 4; ++child)
        SelectPatchLevels(*GetChild(node, child));
}

void TerrainPatchRenderer::EnforceNeighbourLevels()
{
    if (PatchNode* root = GetRoot())
        EnforceNeighbourLevels(*root);
}

void TerrainPatchRenderer::EnforceNeighbourLevels(PatchNode& node)
{
    if (node.state == kPatchNotDrawn)
        return;
    if (node.state == kPatchSplit)
    {
        for (int child = 0; child < 4; ++child)
            if (PatchNode* below = GetChild(node, child))
                EnforceNeighbourLevels(*below);
        return;
    }
    static const int kStep[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    for (const auto& step : kStep)
    {
        TerrainPatchRenderer* renderer = nullptr;
        PatchNode* neighbour = FindNode(node.x + step[0], node.y + step[1], node.level, &renderer);
        if (neighbour == nullptr || neighbour->state != kPatchNotDrawn ||
            neighbour->level >= renderer->m_Levels)
            continue;
        PatchNode* parent = renderer->GetNode(neighbour->x / 2, neighbour->y / 2, neighbour->level + 1);
        if (parent != nullptr && parent->state == kPatchNotDrawn)
            ForceSplit(*renderer, *parent);
    }
}

void TerrainPatchRenderer::ForceSplit(TerrainPatchRenderer& renderer, PatchNode& node)
{
    PatchNode* parent = renderer.GetNode(node.x / 2, node.y / 2, node.level + 1);
    if (parent == nullptr)
        return;
    if (parent->state == kPatchNotDrawn)
        ForceSplit(renderer, *parent);
    if (parent->state != kPatchDrawn)
        return;
    for (int child = 0; child < 4; ++child)
    {
        PatchNode& below = *renderer.GetChild(*parent, child);
        below.state = kPatchDrawn;
        const float sqrDistance = renderer.SquaredDistanceToBox(below.worldBounds);
        below.flags = uint8_t(sqrDistance < renderer.m_SqrBaseMapDistance ? below.flags | kPatchNear
                                                                          : below.flags & ~kPatchNear);
        renderer.SetSubtreeNotDrawn(below);
    }
    for (int child = 0; child < 4; ++child)
        renderer.EnforceNeighbourLevels(*renderer.GetChild(*parent, child));
    parent->state = kPatchSplit;
}

int32_t TerrainPatchRenderer::EdgeMask(const PatchNode& node)
{
    static const int kStep[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    int32_t mask = 0;
    for (int side = 0; side < 4; ++side)
    {
        PatchNode* neighbour = FindNode(node.x + kStep[side][0], node.y + kStep[side][1], node.level);
        if (neighbour == nullptr || neighbour->state != kPatchNotDrawn)
            mask |= 1 << side;
    }
    return mask;
}

void TerrainPatchRenderer::QueuePatches(Camera* camera, int32_t layer, bool castShadows,
                                        Material* materialTemplate)
{
    m_Layer = layer;
    m_Camera = camera;
    m_CastShadows = castShadows;
    m_SplatMaterialArray = m_SplatMaterials->GetPassMaterials(materialTemplate, m_SplatMaterialCount);
    m_BaseMapMaterial = m_SplatMaterials->GetBaseMapMaterial(materialTemplate);
    if (PatchNode* root = GetRoot())
        Visit(*root);
}

void TerrainPatchRenderer::Visit(PatchNode& node)
{
    switch (node.state)
    {
    case kPatchDrawn:
    {
        const int32_t mask = EdgeMask(node);
        if (node.previousState != kPatchDrawn)
        {
            ReleaseBuffer(node);
            if (TerrainData* data = GetTerrainData())
                node.draw.localBounds = data->GetHeightmap().GetPatchBounds(node.x, node.y, node.level);
            node.flags |= kPatchRefillVertices | kPatchRebuildIndices;
            node.edgeMask = mask;
        }
        else if (std::isinf(node.error))
        {
            node.flags |= kPatchRefillVertices;
            if (mask != node.edgeMask)
            {
                node.flags |= kPatchRebuildIndices;
                node.edgeMask = mask;
            }
        }
        else if (mask != node.edgeMask)
        {
            node.flags |= kPatchRebuildIndices;
            node.edgeMask = mask;
        }
        Emit(node);
        if (node.previousState == kPatchSplit)
            for (int child = 0; child < 4; ++child)
                ReleaseSubtree(*GetChild(node, child));
        break;
    }
    case kPatchSplit:
        if (node.previousState == kPatchDrawn)
            ReleaseBuffer(node);
        for (int child = 0; child < 4; ++child)
            Visit(*GetChild(node, child));
        break;
    default:
        if (node.previousState == kPatchDrawn)
            ReleaseBuffer(node);
        else if (node.previousState == kPatchSplit)
            for (int child = 0; child < 4; ++child)
                ReleaseSubtree(*GetChild(node, child));
        break;
    }
    node.previousState = node.state;
}

void TerrainPatchRenderer::ReleaseSubtree(PatchNode& node)
{
    if (node.previousState == kPatchSplit)
    {
        for (int child = 0; child < 4; ++child)
            if (PatchNode* below = GetChild(node, child))
                ReleaseSubtree(*below);
    }
    else if (node.previousState == kPatchDrawn)
    {
        ReleaseBuffer(node);
    }
    node.previousState = kPatchNotDrawn;
}

void TerrainPatchRenderer::ReleaseBuffer(PatchNode& node)
{
    if (node.vertexBuffer == nullptr)
        return;
    m_FreeBuffers.push_back(node.vertexBuffer);
    node.vertexBuffer = nullptr;
    node.flags &= uint8_t(~(kPatchRefillVertices | kPatchRebuildIndices));
}

VBO& TerrainPatchRenderer::AcquireBuffer(PatchNode& node)
{
    if (node.vertexBuffer == nullptr)
    {
        if (!m_FreeBuffers.empty())
        {
            node.vertexBuffer = m_FreeBuffers.back();
            m_FreeBuffers.pop_back();
        }
        else
        {
            node.vertexBuffer = GetGfxDevice().CreateVBO();
        }
    }
    return *node.vertexBuffer;
}

void TerrainPatchRenderer::Emit(PatchNode& node)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    IntermediateRenderers& list =
        m_Camera != nullptr ? m_Camera->GetIntermediateRenderers() : GetSceneIntermediateRenderers();
    auto queue = [&](Material* material)
    {
        auto renderer = std::make_unique<QuadTreeNodeRenderer>(this, &node);
        renderer->Initialize(matrix, node.draw.localBounds, MaterialReferenceOf(material), m_Layer,
                             m_CastShadows, true);
        renderer->SetLightmapIndex(m_LightmapIndex);
        list.Add(std::move(renderer));
    };
    if (node.flags & kPatchNear)
    {
        for (int32_t i = 0; i < m_SplatMaterialCount; ++i)
            queue(m_SplatMaterialArray[i]);
    }
    else
    {
        queue(m_BaseMapMaterial);
    }
}

void TerrainPatchRenderer::DeleteFreeBuffers()
{
    if (!m_FreeBuffers.empty() && IsGfxDevicePresent())
    {
        GfxDevice& device = GetGfxDevice();
        for (VBO* buffer : m_FreeBuffers)
            device.DeleteVBO(buffer);
    }
    m_FreeBuffers.clear();
}

void TerrainPatchRenderer::ReloadPrecomputedErrors()
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    for (PatchNode& node : m_Nodes)
        node.error = data->GetHeightmap().GetPatchError(node.x, node.y, node.level);
}

void TerrainPatchRenderer::ReloadBounds()
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    for (PatchNode& node : m_Nodes)
    {
        node.worldBounds = data->GetHeightmap().GetPatchBounds(node.x, node.y, node.level);
        node.worldBounds.m_Center += m_Position;
    }
}

void TerrainPatchRenderer::ReloadAll()
{
    for (PatchNode& node : m_Nodes)
    {
        if (node.previousState == kPatchDrawn)
            ReleaseBuffer(node);
        node.state = kPatchNotDrawn;
        node.previousState = kPatchNotDrawn;
    }
    m_SplatMaterials->Release();
    CopyHeightmapLayout();
    m_SplatMaterials = std::make_unique<SplatPassMaterials>(GetTerrainDataPPtr());
    // Nodes that still hold a buffer hand it back before the array is rebuilt.
    for (PatchNode& node : m_Nodes)
        ReleaseBuffer(node);
    BuildNodes();
}

void TerrainPatchRenderer::UnloadBuffers()
{
    for (PatchNode& node : m_Nodes)
    {
        ReleaseBuffer(node);
        node.flags |= kPatchRefillVertices | kPatchRebuildIndices;
    }
    DeleteFreeBuffers();
}
} // namespace Zemra
