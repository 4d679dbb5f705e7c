#include "tools/demo-data/DemoLighting.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Shader.h"
#include "base/Math/AABB.h"
#include "tools/demo-data/DemoFeatures.h"

#include <algorithm>
#include <cmath>

using namespace DemoWriter;

namespace
{
// Texel centres of a region: n texels span 0..1 with the first and the last on the ends.
float RegionCoordinate(int texel, int count)
{
    return count > 1 ? float(texel) / float(count - 1) : 0.5f;
}

bool Blocked(const Vector3f& from, const Vector3f& direction, float reach, const std::vector<BakedBox>& boxes)
{
    const float origin[3] = {from.x, from.y, from.z};
    const float towards[3] = {direction.x, direction.y, direction.z};
    for (const BakedBox& box : boxes)
    {
        const float lo[3] = {box.min.x, box.min.y, box.min.z};
        const float hi[3] = {box.max.x, box.max.y, box.max.z};
        float enter = 0.0f, leave = reach;
        if (ClipRayToBox(origin, towards, lo, hi, enter, leave))
            return true;
    }
    return false;
}

// How much of a light reaches the point on a surface with the normal: Lambert's cosine times the
// share of the light's rays (a directional light's spread over a few directions) that no box
// stops, times a point light's falloff.
float Reaching(const BakedLight& light, const Vector3f& point, const Vector3f& normal,
               const std::vector<BakedBox>& boxes)
{
    // Just off the surface, so that the box it lies on does not stop its own light.
    const Vector3f start = point + normal * 0.002f;
    if (!light.directional)
    {
        Vector3f towards = light.position - start;
        const float distance = std::sqrt(Dot(towards, towards));
        if (distance >= light.range || distance < 1e-4f)
            return 0.0f;
        towards = towards * (1.0f / distance);
        const float lambert = std::max(0.0f, Dot(normal, towards));
        const float falloff = 1.0f - distance / light.range;
        return Blocked(start, towards, distance, boxes) ? 0.0f : lambert * falloff * falloff;
    }
    const float lambert = std::max(0.0f, Dot(normal, light.direction));
    if (lambert <= 0.0f)
        return 0.0f;
    // A cross of directions about the light's, `softness` apart.
    Vector3f side = Cross(light.direction, Vector3f(0, 1, 0));
    if (Dot(side, side) < 1e-6f)
        side = Vector3f(1, 0, 0);
    side = Normalize(side);
    const Vector3f up = Cross(side, light.direction);
    const Vector3f offsets[] = {Vector3f(0, 0, 0), side, side * -1.0f, up, up * -1.0f};
    int open = 0;
    for (const Vector3f& offset : offsets)
        open += Blocked(start, Normalize(light.direction + offset * light.softness), 1000.0f, boxes) ? 0 : 1;
    return lambert * float(open) / float(std::size(offsets));
}
} // namespace

bool NewDemoLitShaders(FileContents& file, std::vector<std::pair<Shader*, std::string>>& shaders,
                       DemoLitShaders& out, std::string& error)
{
    out.vertexLit = NewBuiltinShader(file, "VertexLit", error);
    out.diffuse = out.vertexLit != nullptr ? NewBuiltinShader(file, "Diffuse", error) : nullptr;
    if (out.diffuse == nullptr)
        return false;
    // Stored before the shader falling back on it, which finds it among its dependencies.
    out.diffuse->GetDependencies().push_back(out.vertexLit->GetInstanceID());
    shaders.emplace_back(out.vertexLit, "VertexLit");
    shaders.emplace_back(out.diffuse, "Diffuse");
    return true;
}

void MakeDemoQualitySettings(FileContents& mainData)
{
    for (const auto& entry : mainData.Objects())
        if (entry.first->GetClassID() == ClassID(QualitySettings))
            entry.first->Reset();
}

void MakeDemoPhysics2DSettings(FileContents& mainData)
{
    for (const auto& entry : mainData.Objects())
        if (entry.first->GetClassID() == ClassID(Physics2DSettings))
        {
            auto* settings = static_cast<Zemra::Physics2DSettings*>(entry.first);
            settings->Reset();
            settings->m_Gravity = Vector2f(0.0f, kDemoGravity2D);
            settings->m_VelocityIterations = kDemoVelocityIterations2D;
            settings->m_PositionIterations = kDemoPositionIterations2D;
        }
}

namespace
{
// One submesh of triangles, the texture coordinates in both sets.
Mesh* NewLitMesh(FileContents& file, const char* name, const std::vector<Vector3f>& positions,
                 const std::vector<Vector3f>& normals, const std::vector<Vector2f>& uv,
                 const std::vector<int32_t>& triangles)
{
    auto* mesh = file.Add(static_cast<Mesh*>(Make(ClassID(Mesh))));
    mesh->SetName(name);
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetNormals(normals.data(), uint32_t(normals.size()));
    mesh->SetUv(0, uv.data(), uint32_t(uv.size()));
    mesh->SetUv(1, uv.data(), uint32_t(uv.size()));
    mesh->SetSubMeshCount(1, true);
    (void)mesh->SetTriangles(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    return mesh;
}
} // namespace

Mesh* NewLitBoxMesh(FileContents& file, const char* name)
{
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uv;
    std::vector<int32_t> triangles;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f})
        {
            Vector3f normal(0, 0, 0), u(0, 0, 0), v(0, 0, 0);
            normal[axis] = side;
            // u x v points out of the box, so each face winds counter-clockwise seen from outside.
            u[(axis + (side > 0 ? 1 : 2)) % 3] = 1.0f;
            v[(axis + (side > 0 ? 2 : 1)) % 3] = 1.0f;
            const int32_t base = int32_t(positions.size());
            for (int corner = 0; corner < 4; ++corner)
            {
                const float a = (corner & 1) ? 0.5f : -0.5f, b = (corner & 2) ? 0.5f : -0.5f;
                positions.push_back(normal * 0.5f + u * a + v * b);
                normals.push_back(normal);
                uv.emplace_back(a + 0.5f, b + 0.5f);
            }
            triangles.insert(triangles.end(), {base, base + 1, base + 3, base + 3, base + 2, base});
        }
    return NewLitMesh(file, name, positions, normals, uv, triangles);
}

Mesh* NewLitSphereMesh(FileContents& file, const char* name, int rings, int segments)
{
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uv;
    std::vector<int32_t> triangles;
    constexpr float kPi = 3.14159265f;
    for (int ring = 0; ring <= rings; ++ring)
        for (int segment = 0; segment <= segments; ++segment)
        {
            const float v = float(ring) / float(rings), u = float(segment) / float(segments);
            const float polar = v * kPi, around = u * 2.0f * kPi;
            const Vector3f normal(std::sin(polar) * std::cos(around), -std::cos(polar),
                                  std::sin(polar) * std::sin(around));
            positions.push_back(normal * 0.5f);
            normals.push_back(normal);
            uv.emplace_back(u, v);
        }
    for (int ring = 0; ring < rings; ++ring)
        for (int segment = 0; segment < segments; ++segment)
        {
            const int32_t a = ring * (segments + 1) + segment, b = a + 1, c = a + segments + 1, d = c + 1;
            // Wound as the ground and the box are, front faces outwards.
            triangles.insert(triangles.end(), {a, d, b, a, c, d});
        }
    return NewLitMesh(file, name, positions, normals, uv, triangles);
}

Mesh* NewLitGroundMesh(FileContents& file, const char* name, float size, int cells)
{
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uv;
    std::vector<int32_t> triangles;
    for (int row = 0; row <= cells; ++row)
        for (int column = 0; column <= cells; ++column)
        {
            const float u = float(column) / float(cells), v = float(row) / float(cells);
            positions.emplace_back(u * size, 0.0f, v * size);
            normals.emplace_back(0.0f, 1.0f, 0.0f);
            uv.emplace_back(u, v);
        }
    for (int row = 0; row < cells; ++row)
        for (int column = 0; column < cells; ++column)
        {
            const int32_t a = row * (cells + 1) + column, b = a + 1, c = a + cells + 1, d = c + 1;
            // Counter-clockwise seen from above.
            triangles.insert(triangles.end(), {a, c, d, d, b, a});
        }
    return NewLitMesh(file, name, positions, normals, uv, triangles);
}

Texture2D* BakeLightmap(FileContents& file, const char* name, int size, const Vector3f& ambient,
                        const std::vector<BakedLight>& lights, const std::vector<BakedBox>& boxes,
                        const std::vector<BakedRegion>& regions)
{
    Texture2D* lightmap = NewTexture(file, name, size, kTexFormatRGB24);
    uint8_t* texels = lightmap->GetRawImageData();
    std::fill(texels, texels + size * size * 3, uint8_t(0));
    for (const BakedRegion& region : regions)
        for (int y = region.y0; y < region.y1; ++y)
            for (int x = region.x0; x < region.x1; ++x)
            {
                const Vector3f point =
                    region.position(RegionCoordinate(x - region.x0, region.x1 - region.x0),
                                    RegionCoordinate(y - region.y0, region.y1 - region.y0));
                // As the lit shaders light in real time: the ambient once, each light twice (the
                // shaders double the texel).
                Vector3f light = ambient * 0.5f;
                for (const BakedLight& source : lights)
                    light = light + source.colour * Reaching(source, point, region.normal, boxes);
                uint8_t* texel = texels + (y * size + x) * 3;
                for (int c = 0; c < 3; ++c)
                    texel[c] = uint8_t(std::clamp(light[c], 0.0f, 1.0f) * 255.0f + 0.5f);
            }
    lightmap->GetSettings().m_WrapMode = 1;
    return lightmap;
}

void MakeDemoLightmapSettings(FileContents& scene, Texture2D* lightmap)
{
    auto* settings = scene.Add(static_cast<LightmapSettings*>(Make(ClassID(LightmapSettings))));
    settings->Reset();
    settings->SetLightmapsMode(LightmapSettings::kSingleLightmapsMode);
    LightmapData entry;
    entry.m_Lightmap = PPtr<Texture2D>(lightmap);
    settings->SetLightmaps({entry});
}

void UseLightmapRegion(Zemra::Renderer& renderer, const BakedRegion& region, int size)
{
    // The second coordinates' 0..1 reach from the region's first texel centre to its last.
    const float texel = 1.0f / float(size);
    renderer.SetLightmapIndex(0);
    renderer.SetLightmapScaleOffset(
        Vector4f(float(region.x1 - region.x0 - 1) * texel, float(region.y1 - region.y0 - 1) * texel,
                 (float(region.x0) + 0.5f) * texel, (float(region.y0) + 0.5f) * texel));
}
