// The mesh of one detail patch and render mode: the stored counts of every sample cell scaled by
// the density and smoothed by an ordered dither, objects scattered inside their cells by a
// generator seeded per cell, stood on the heightmap, sized and coloured by a noise field.

#include "Runtime/Filters/Mesh.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainObjects.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/PerlinNoise.h"
#include "base/Math/Quaternion.h"
#include "base/Math/Vector4.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
namespace
{
// The 8 x 8 ordered-dither matrix, entries 1 to 64.
constexpr uint8_t kDetailDither[64] = {
    1,  49, 13, 61, 4,  52, 16, 64, 33, 17, 45, 29, 36, 20, 48, 32, 9,  57, 5,  53, 12, 60,
    8,  56, 41, 25, 37, 21, 44, 28, 40, 24, 3,  51, 15, 63, 2,  50, 14, 62, 35, 19, 47, 31,
    34, 18, 46, 30, 11, 59, 7,  55, 10, 58, 6,  54, 43, 27, 39, 23, 42, 26, 38, 22,
};

// The threshold a cell's scaled count is rounded with, in (0, 1).
float DitherThreshold(int32_t column, int32_t row)
{
    const float entry = float(kDetailDither[(column & 7) * 8 + (row & 7)]);
    return (entry - 0.5f) / 64.0f;
}

// A float count to whole objects; far beyond any budget (or not a number) counts as none left.
int32_t TruncateCount(float value)
{
    if (!(value >= 1.0f))
        return 0;
    return value >= float(DetailDatabase::kMaxPatchVertices) ? DetailDatabase::kMaxPatchVertices
                                                             : int32_t(value);
}

uint8_t TintChannel(uint8_t value, uint8_t tint)
{
    return uint8_t((uint32_t(value) * (uint32_t(tint) + 1u)) >> 8);
}

// Each of the four channels of the prototype's colour times (tint + 1) / 256.
ColorRGBA32 TintColor(const ColorRGBA32& color, const ColorRGBA32& tint)
{
    return ColorRGBA32(TintChannel(color.r, tint.r), TintChannel(color.g, tint.g),
                       TintChannel(color.b, tint.b), TintChannel(color.a, tint.a));
}

bool IsMeshMode(int32_t renderMode)
{
    return renderMode == kDetailVertexLit || renderMode == kDetailGrassMesh;
}

// The prototype's healthy and dry colours mixed by t.
ColorRGBA32 MixedColor(const DetailPrototype& prototype, float t)
{
    const ColorRGBAf& healthy = prototype.healthyColor;
    const ColorRGBAf& dry = prototype.dryColor;
    const ColorRGBAf mixed(healthy.r * t + dry.r * (1.0f - t), healthy.g * t + dry.g * (1.0f - t),
                           healthy.b * t + dry.b * (1.0f - t), healthy.a * t + dry.a * (1.0f - t));
    return ConvertColorToColor32(mixed);
}

// One object's texture coordinates and colours, from its first vertex on.
void WriteObjectSurface(const DetailPrototype& prototype, const ColorRGBA32& color, const Vector2f& uv2,
                        Vector2f* uvs, Vector2f* uv2s, ColorRGBA32* colors)
{
    const int32_t v = int32_t(prototype.vertices.size());
    for (int32_t i = 0; i < v; ++i)
    {
        uv2s[i] = uv2;
        uvs[i] = i < int32_t(prototype.uvs.size()) ? prototype.uvs[size_t(i)] : Vector2f(0, 0);
        const ColorRGBA32 base =
            i < int32_t(prototype.colors.size()) ? prototype.colors[size_t(i)] : ColorRGBA32();
        colors[i] = TintColor(base, color);
    }
}

// One mesh object's positions and normals: the prototype turned by `angle` about the up axis,
// sized by t and stood at p; grass takes the terrain's normal.
void WriteMeshObject(const DetailPrototype& prototype, bool grass, const Vector3f& p, float t, float angle,
                     const Vector3f& terrainNormal, Vector3f* positions, Vector3f* normals)
{
    const Quaternionf rotation(0.0f, std::sin(angle / 2.0f), 0.0f, std::cos(angle / 2.0f));
    const float width = (1.0f - t) * prototype.minWidth + t * prototype.maxWidth;
    const float height = (1.0f - t) * prototype.minHeight + t * prototype.maxHeight;
    Matrix4x4f matrix;
    matrix.SetTRS(p, rotation, Vector3f(width, height, width));
    Matrix4x4f turn;
    turn.SetTRS(Vector3f(0, 0, 0), rotation, Vector3f(1, 1, 1));
    const int32_t v = int32_t(prototype.vertices.size());
    for (int32_t i = 0; i < v; ++i)
    {
        positions[i] = matrix.MultiplyPoint3(prototype.vertices[size_t(i)]);
        if (grass)
            normals[i] = terrainNormal;
        else
            // A quad prototype has no normals of its own: it faces up.
            normals[i] = turn.MultiplyVector3(
                i < int32_t(prototype.normals.size()) ? prototype.normals[size_t(i)] : Vector3f(0, 1, 0));
    }
}

// One billboard: every vertex at p with the terrain's normal, the quad's corner in the
// tangent; the largest half width and height so far grow to hold it.
void WriteBillboardObject(const DetailPrototype& prototype, const Vector3f& p, float t,
                          const Vector3f& normal, Vector3f* positions, Vector3f* normals, Vector4f* tangents,
                          float& maxHalfWidth, float& maxHeight)
{
    const float halfWidth = prototype.minWidth / 2.0f + (prototype.maxWidth - prototype.minWidth) / 2.0f * t;
    const float height = prototype.minHeight + (prototype.maxHeight - prototype.minHeight) * t;
    maxHalfWidth = std::max(maxHalfWidth, halfWidth);
    maxHeight = std::max(maxHeight, height);
    // The quad's corners in the order of its vertices; a prototype of more vertices has none
    // beyond the fourth.
    const float corners[4][2] = {
        {-halfWidth, 0.0f}, {-halfWidth, height}, {halfWidth, height}, {halfWidth, 0.0f}};
    const int32_t v = int32_t(prototype.vertices.size());
    for (int32_t i = 0; i < v; ++i)
    {
        positions[i] = p;
        normals[i] = normal;
        if (i < 4)
            tangents[i] = Vector4f(corners[i][0], corners[i][1], 0.0f, 0.0f);
    }
}

// The shader spreads each quad from its one position: the bounds grow to hold the spread.
void GrowBillboardBounds(Mesh& mesh, float maxHalfWidth, float maxHeight)
{
    AABB bounds = mesh.GetBounds();
    const float m = std::max(maxHalfWidth, maxHeight);
    bounds.m_Extent.x += m;
    bounds.m_Extent.z += m;
    bounds.m_Center.y += maxHeight / 2.0f;
    bounds.m_Extent.y += maxHeight / 2.0f;
    mesh.SetBounds(bounds);
}
} // namespace

struct DetailDatabase::PatchMeshBuffers
{
    std::vector<Vector3f> positions;
    std::vector<ColorRGBA32> colors;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<Vector2f> uv2s;
    std::vector<Vector4f> tangents;
    std::vector<uint16_t> indices;
};

const DetailPrototype* DetailDatabase::LayerPrototype(const DetailPatch& patch, size_t layer,
                                                      int32_t renderMode) const
{
    if (m_PatchSamples < 1 || layer >= patch.layerIndices.size())
        return nullptr;
    const size_t prototypeIndex = patch.layerIndices[layer];
    if (prototypeIndex >= m_DetailPrototypes.size())
        return nullptr;
    const DetailPrototype& prototype = m_DetailPrototypes[prototypeIndex];
    if (prototype.renderMode != renderMode || prototype.vertices.empty())
        return nullptr;
    // Counts stored for fewer cells than the layer has, or more vertices than one mesh can
    // index, leave the layer out.
    const int64_t cells = int64_t(m_PatchSamples) * int64_t(m_PatchSamples);
    if (int64_t(patch.numberOfObjects.size()) < int64_t(layer + 1) * cells ||
        prototype.vertices.size() > size_t(kMaxPatchVertices))
        return nullptr;
    return &prototype;
}

void DetailDatabase::ComputeVertexAndTriangleCount(int32_t patchX, int32_t patchY, int32_t renderMode,
                                                   float density, int32_t& outVertices,
                                                   int32_t& outIndices) const
{
    outVertices = 0;
    outIndices = 0;
    const DetailPatch* patch = FindPatch(patchX, patchY);
    if (patch == nullptr)
        return;
    density = std::clamp(density, 0.0f, 1.0f);
    const int32_t s = m_PatchSamples;
    for (size_t layer = 0; layer < patch->layerIndices.size(); ++layer)
    {
        const DetailPrototype* prototype = LayerPrototype(*patch, layer, renderMode);
        if (prototype == nullptr)
            continue;
        const uint8_t* counts = patch->numberOfObjects.data() + layer * size_t(s) * size_t(s);
        int64_t sum = 0;
        for (int32_t r = 0; r < s; ++r)
            for (int32_t c = 0; c < s; ++c)
            {
                const uint8_t n = counts[size_t(r) * size_t(s) + size_t(c)];
                if (n > 0)
                    sum += TruncateCount(float(n) * density + DitherThreshold(c, r));
            }
        const int32_t v = int32_t(prototype->vertices.size());
        const int64_t objects = std::min<int64_t>(sum, (kMaxPatchVertices - outVertices) / v);
        outIndices += int32_t(int64_t(prototype->triangles.size()) * objects);
        outVertices += int32_t(int64_t(v) * objects);
    }
}

Mesh* DetailDatabase::BuildMesh(int32_t patchX, int32_t patchY, int32_t renderMode,
                                const Vector3f& terrainSize, float density)
{
    density = std::clamp(density, 0.0f, 1.0f);
    int32_t vertices = 0;
    int32_t indices = 0;
    ComputeVertexAndTriangleCount(patchX, patchY, renderMode, density, vertices, indices);
    if (vertices == 0 || indices == 0)
        return nullptr;
    Mesh* mesh = CreateTerrainObject<Mesh>();
    if (mesh == nullptr)
        return nullptr;
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    mesh->SetHideFlags(13);
    GenerateMesh(*mesh, patchX, patchY, renderMode, terrainSize, density, vertices, indices);
    return mesh;
}

void DetailDatabase::GenerateMesh(Mesh& mesh, int32_t patchX, int32_t patchY, int32_t renderMode,
                                  const Vector3f& terrainSize, float density, int32_t vertexCount,
                                  int32_t indexCount)
{
    const DetailPatch& patch = *FindPatch(patchX, patchY);
    const Heightmap& heightmap = m_TerrainData->GetHeightmap();
    const bool billboard = renderMode == kDetailBillboard;
    PatchMeshBuffers b;
    b.positions.resize(size_t(vertexCount));
    b.colors.resize(size_t(vertexCount));
    b.normals.resize(size_t(vertexCount));
    b.uvs.resize(size_t(vertexCount));
    b.uv2s.resize(size_t(vertexCount));
    if (billboard)
        b.tangents.assign(size_t(vertexCount), Vector4f(0, 0, 0, 0));
    b.indices.resize(size_t(indexCount));

    const int32_t s = m_PatchSamples;
    const float pc = float(m_PatchCount);
    const float cellSize = float(s) * pc;
    int32_t g = 0;
    int32_t h = 0;
    float maxHalfWidth = 0.0f;
    float maxHeight = 0.0f;
    for (size_t layer = 0; layer < patch.layerIndices.size(); ++layer)
    {
        const DetailPrototype* prototype = LayerPrototype(patch, layer, renderMode);
        if (prototype == nullptr)
            continue;
        const int32_t v = int32_t(prototype->vertices.size());
        const int32_t k = int32_t(prototype->triangles.size());
        const uint8_t* counts = patch.numberOfObjects.data() + layer * size_t(s) * size_t(s);
        for (int32_t r = 0; r < s; ++r)
        {
            for (int32_t c = 0; c < s; ++c)
            {
                const uint8_t n = counts[size_t(r) * size_t(s) + size_t(c)];
                if (n == 0)
                    continue;
                const uint32_t cell =
                    uint32_t(layer) * uint32_t(s) * uint32_t(s) + uint32_t(r) * uint32_t(s) + uint32_t(c);
                m_Random.Seed((uint32_t(patchX) * uint32_t(m_PatchCount) + uint32_t(patchY)) * 1013u + cell);
                const int32_t room = std::min<int32_t>(n, (kMaxPatchVertices - g) / v);
                const int32_t objects = TruncateCount(float(room) * density + DitherThreshold(c, r));
                for (int32_t o = 0; o < objects; ++o)
                {
                    // The counted buffers are never overrun, whichever way the budget fell.
                    if (g + v > vertexCount || h + k > indexCount)
                        break;
                    const float r1 = m_Random.NextFloat01();
                    const float r2 = m_Random.NextFloat01();
                    const float P = float(patchX) / pc + float(c) / cellSize + r1 / cellSize;
                    const float Q = float(patchY) / pc + float(r) / cellSize + r2 / cellSize;
                    const Vector3f p(P * terrainSize.x, heightmap.InterpolateHeight(P, Q), Q * terrainSize.z);
                    const float noise =
                        PerlinNoise2D(prototype->noiseSpread * p.x, prototype->noiseSpread * p.z);
                    const float t = (noise + 0.69f) / 1.483f;
                    WriteObjectSurface(*prototype, MixedColor(*prototype, t), Vector2f(P, Q),
                                       &b.uvs[size_t(g)], &b.uv2s[size_t(g)], &b.colors[size_t(g)]);
                    if (IsMeshMode(renderMode))
                    {
                        const float angle = m_Random.NextFloat01() * 6.283185f;
                        const Vector3f terrainNormal = renderMode == kDetailGrassMesh
                                                           ? heightmap.InterpolateNormal(P, Q)
                                                           : Vector3f(0, 1, 0);
                        WriteMeshObject(*prototype, renderMode == kDetailGrassMesh, p, t, angle,
                                        terrainNormal, &b.positions[size_t(g)], &b.normals[size_t(g)]);
                    }
                    else
                        WriteBillboardObject(*prototype, p, t, heightmap.InterpolateNormal(P, Q),
                                             &b.positions[size_t(g)], &b.normals[size_t(g)],
                                             &b.tangents[size_t(g)], maxHalfWidth, maxHeight);
                    for (int32_t i = 0; i < k; ++i)
                        b.indices[size_t(h + i)] = uint16_t(prototype->triangles[size_t(i)] + g);
                    g += v;
                    h += k;
                }
            }
        }
    }

    mesh.Clear(true);
    const uint32_t count = uint32_t(g);
    mesh.SetVertices(b.positions.data(), count);
    mesh.SetNormals(b.normals.data(), count);
    mesh.SetColors(b.colors.data(), count);
    mesh.SetUv(0, b.uvs.data(), count);
    mesh.SetUv(1, b.uv2s.data(), count);
    if (billboard)
        mesh.SetTangents(b.tangents.data(), count);
    mesh.SetSubMeshCount(1, false);
    (void)mesh.SetIndices(b.indices.data(), uint32_t(h), 0, kPrimitiveTriangles, kIndices16Bit);
    mesh.RecalculateBounds();
    if (billboard)
        GrowBillboardBounds(mesh, maxHalfWidth, maxHeight);
}
} // namespace Zemra
