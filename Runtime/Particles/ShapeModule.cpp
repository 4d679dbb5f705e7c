#include "Runtime/Particles/ShapeModule.h"

#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/TriStripper.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "base/Math/ColorRGBAf.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
namespace
{
constexpr float kShapeTwoPi = 6.2831855f;

float ShapeAzimuth(XorshiftRandom& random)
{
    return kShapeTwoPi * (1.0f - random.NextFloat01());
}

float ShapeHeight(XorshiftRandom& random)
{
    return 1.0f - 2.0f * random.NextFloat01();
}

// A uniform point on the unit disc's radius: sqrt(1 - u).
float ShapeDiscRadius(XorshiftRandom& random)
{
    return std::sqrt(1.0f - random.NextFloat01());
}

// Not above 0 (NaN included) becomes 0.
float ShapePositive(float value)
{
    return value > 0.0f ? value : 0.0f;
}
} // namespace

ShapeModule::ShapeModule(Object* owner) : ParticleSystemModule(true), m_Random(0), m_MeshUser(owner) {}

void ShapeModule::AwakeFromLoad(const ParticleSystemReadOnlyState& readOnly)
{
    m_MeshUser.Clear();
    m_LinkedMesh = m_Mesh;
    if (m_LinkedMesh != nullptr)
        m_LinkedMesh->GetUserList().Add(m_MeshUser);
    UpdateMeshCache();
    ResetSeed(readOnly);
}

void ShapeModule::OnMeshDeleted()
{
    m_MeshUser.Clear();
    m_LinkedMesh = m_ResolvedMesh = nullptr;
}

void ShapeModule::UpdateMeshCache()
{
    m_Vertices.clear();
    m_Triangles.clear();
    m_TotalArea = 0.0f;
    m_ResolvedMesh = m_LinkedMesh;
    Mesh* mesh = m_ResolvedMesh;
    if (mesh == nullptr)
        return;
    const uint16_t* indices = mesh->GetSubMeshCount() > 0 ? mesh->GetSubMeshIndices16(0) : nullptr;
    if (indices == nullptr)
    {
        m_ResolvedMesh = nullptr;
        return;
    }
    const SubMesh& submesh = mesh->GetSubMesh(0);
    std::vector<uint16_t> list;
    if (submesh.topology == 0)
        list.assign(indices, indices + submesh.indexCount / 3 * 3);
    else if (submesh.topology == 1)
    {
        list.assign(size_t(3) * CountTrianglesInStrip(indices, submesh.indexCount), 0);
        Destripify(indices, submesh.indexCount, list.data());
    }
    else
    {
        m_ResolvedMesh = nullptr;
        return;
    }
    const uint32_t vertexCount = mesh->GetVertexCount();
    const VertexData& data = mesh->GetVertexData();
    StrideIterator<Vector3f> position = data.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    StrideIterator<Vector3f> normal = data.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    StrideIterator<ColorRGBA32> color = data.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
    m_Vertices.resize(vertexCount);
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        CachedVertex& vertex = m_Vertices[v];
        vertex.position = position.IsNull() ? Vector3f(0, 0, 0) : *position;
        vertex.normal = normal.IsNull() ? Vector3f(0, 0, 0) : *normal;
        vertex.color = color.IsNull() ? ColorRGBA32(255, 255, 255, 255) : *color;
        if (!position.IsNull())
            ++position;
        if (!normal.IsNull())
            ++normal;
        if (!color.IsNull())
            ++color;
    }
    for (size_t t = 0; t + 2 < list.size(); t += 3)
    {
        CachedTriangle triangle{0.0f, {list[t], list[t + 1], list[t + 2]}};
        // Indices past the vertices make the triangle unusable; it is left out.
        if (triangle.indices[0] >= vertexCount || triangle.indices[1] >= vertexCount ||
            triangle.indices[2] >= vertexCount)
            continue;
        triangle.area = CalculateTriangleArea(m_Vertices[triangle.indices[0]].position,
                                              m_Vertices[triangle.indices[1]].position,
                                              m_Vertices[triangle.indices[2]].position);
        m_TotalArea += triangle.area;
        m_Triangles.push_back(triangle);
    }
    std::sort(m_Triangles.begin(), m_Triangles.end(),
              [](const CachedTriangle& a, const CachedTriangle& b) { return a.area > b.area; });
}

namespace
{
// One random point of the cached surface: its position, normal and colour.
void SampleMeshSurface(Vector3f& position, Vector3f& normal, ColorRGBA32& color,
                       const std::vector<ShapeModule::CachedVertex>& vertices,
                       const std::vector<ShapeModule::CachedTriangle>& triangles, XorshiftRandom& random,
                       float totalArea, bool edge)
{
    const float f = (1.0f - random.NextFloat01()) * totalArea;
    size_t chosen = 0;
    float sum = 0.0f;
    for (size_t t = 0; t < triangles.size(); ++t)
    {
        sum += triangles[t].area;
        if (f <= sum)
        {
            chosen = t;
            break;
        }
    }
    float m = random.NextFloat01(), o = random.NextFloat01();
    if (m + o > 1.0f)
    {
        m = 1.0f - m;
        o = 1.0f - o;
    }
    float v = 1.0f - m - o;
    if (edge)
    {
        const float w = 1.0f - m - o;
        if ((random.Next() & 1u) != 0)
        {
            m = m + o / 2.0f;
            v = o / 2.0f + w;
            o = 0.0f;
        }
        else
        {
            o = o + m / 2.0f;
            v = m / 2.0f + w;
            m = 0.0f;
        }
    }
    const ShapeModule::CachedVertex& a = vertices[triangles[chosen].indices[0]];
    const ShapeModule::CachedVertex& b = vertices[triangles[chosen].indices[1]];
    const ShapeModule::CachedVertex& c = vertices[triangles[chosen].indices[2]];
    position = a.position * m + b.position * o + c.position * v;
    normal = a.normal * m + b.normal * o + c.normal * v;
    auto channel = [&](int k)
    {
        const uint8_t* ca = &a.color.r;
        const uint8_t* cb = &b.color.r;
        const uint8_t* cc = &c.color.r;
        return (float(ca[k]) * m + float(cb[k]) * o + float(cc[k]) * v) / 255.0f;
    };
    color = ConvertColorToColor32(ColorRGBAf(channel(0), channel(1), channel(2), channel(3)));
}
} // namespace

void ShapeModule::CheckConsistency()
{
    m_Type = std::clamp(m_Type, 0, 9);
    m_PlacementMode = std::clamp(m_PlacementMode, 0, 2);
    m_Angle = m_Angle > 0.0f ? std::min(m_Angle, 90.0f) : 0.0f;
    m_Radius = m_Radius >= 0.01f ? m_Radius : 0.01f;
    m_Length = ShapePositive(m_Length);
    m_BoxX = ShapePositive(m_BoxX);
    m_BoxY = ShapePositive(m_BoxY);
    m_BoxZ = ShapePositive(m_BoxZ);
}

void ShapeModule::ResetSeed(const ParticleSystemReadOnlyState& readOnly)
{
    m_Random.Seed(readOnly.randomSeed != 0 ? readOnly.randomSeed : NextAutoRandomSeed());
}

void PlaceEmittedParticle(const Matrix4x4f& M, const Vector3f& emitterScale,
                          ParticleSystemParticles& particles, size_t i, Vector3f p, Vector3f d,
                          XorshiftRandom& random, bool randomDirection)
{
    if (randomDirection)
    {
        const float z = ShapeHeight(random);
        const float phi = ShapeAzimuth(random);
        const float q = std::sqrt(std::max(0.0f, 1.0f - z * z));
        d = Vector3f(q * std::cos(phi), q * std::sin(phi), z);
    }
    const float length = Magnitude(d);
    d = length > 0.00001f ? d / length : Vector3f(0, 0, 0);
    p = Vector3f(p.x * emitterScale.x, p.y * emitterScale.y, p.z * emitterScale.z);
    const float speed = Magnitude(particles.velocity[i]);
    particles.velocity[i] = M.MultiplyVector3(d * speed);
    const Vector3f t = M.GetPosition();
    const Vector3f offset = M.MultiplyPoint3(p) - t;
    particles.position[i] += offset;
    if (particles.UsesAxisOfRotation())
    {
        Vector3f axis(-d.y, d.x, 0.0f);
        if (double(SqrMagnitude(axis)) <= 0.01)
        {
            axis = Vector3f(-offset.y, offset.x, 0.0f);
            if (double(SqrMagnitude(axis)) <= 0.01)
                axis = Vector3f(0, 1, 0);
        }
        particles.axisOfRotation[i] = Normalize(axis);
    }
}

namespace
{
// A point of the ball of radius R, uniform in its volume; with `hemisphere` of its front half.
Vector3f SphereVolumePoint(XorshiftRandom& random, float R, bool hemisphere)
{
    const float z = ShapeHeight(random);
    const float phi = ShapeAzimuth(random);
    const float rho = std::pow(random.NextFloat01(), 0.33333334f);
    const float q = std::sqrt(std::max(0.0f, 1.0f - z * z));
    Vector3f p = Vector3f(q * std::cos(phi) * rho, q * std::sin(phi) * rho, rho * z) * R;
    if (hemisphere)
        p.z = std::fabs(p.z);
    return p;
}

// A point of the sphere of radius R, uniform on its surface; with `hemisphere` of its front half.
Vector3f SphereShellPoint(XorshiftRandom& random, float R, bool hemisphere)
{
    const float z = ShapeHeight(random);
    const float phi = ShapeAzimuth(random);
    const float q = std::sqrt(std::max(0.0f, 1.0f - z * z));
    Vector3f p = Vector3f(q * std::cos(phi), q * std::sin(phi), z) * R;
    if (hemisphere)
        p.z = std::fabs(p.z);
    return p;
}

// The direction of azimuth phi in the plane, normalised; none where it vanishes.
void UnitCircleDirection(float phi, float& cx, float& cy)
{
    cx = std::cos(phi);
    cy = std::sin(phi);
    const float l = std::sqrt(cx * cx + cy * cy);
    if (l > 0.00001f)
    {
        cx /= l;
        cy /= l;
    }
    else
        cx = cy = 0.0f;
}

// A point of the box of the given sizes around the origin, uniform in its volume.
Vector3f BoxPoint(XorshiftRandom& random, float sizeX, float sizeY, float sizeZ)
{
    const float h[3] = {sizeX * 0.5f, sizeY * 0.5f, sizeZ * 0.5f};
    float v[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        const float u = random.NextFloat01();
        v[axis] = h[axis] * (1.0f - u) - h[axis] * u;
    }
    return Vector3f(v[0], v[1], v[2]);
}
} // namespace

void ShapeModule::Start(const ParticleSystemReadOnlyState& /*readOnly*/, const ParticleSystemState& state,
                        ParticleSystemParticles& particles, const Matrix4x4f& M, size_t first)
{
    const float theta = m_Angle * kShapeTwoPi / 360.0f;
    const float s = std::sin(theta), c = std::cos(theta);
    const float R = m_Radius;
    const size_t count = particles.GetParticleCount();
    for (size_t i = first; i < count; ++i)
    {
        Vector3f p(0, 0, 0), d(0, 0, 1);
        bool passOn = m_RandomDirection;
        // From the cone's base: the direction at the point, or with a random direction one drawn
        // anew within the cone. From a volume: the point moved along its direction by a random
        // part of the length.
        const auto FinishCone = [&](bool fromBase)
        {
            if (fromBase)
            {
                if (m_RandomDirection)
                {
                    const float phi2 = ShapeAzimuth(m_Random);
                    const float rho2 = ShapeDiscRadius(m_Random);
                    d = Vector3f(s * rho2 * std::cos(phi2), s * rho2 * std::sin(phi2), c);
                }
                passOn = false;
            }
            else
            {
                const float L = m_Length * m_Random.NextFloat01();
                const float dl = Magnitude(d);
                if (dl > 0.00001f)
                    p += d * (L / dl);
            }
        };
        switch (m_Type)
        {
        case kSphere:
        case kHemisphere:
            p = d = SphereVolumePoint(m_Random, R, m_Type == kHemisphere);
            break;
        case kSphereShell:
        case kHemisphereShell:
            p = d = SphereShellPoint(m_Random, R, m_Type == kHemisphereShell);
            break;
        case kCone:
        case kConeVolume:
        {
            const float phi = ShapeAzimuth(m_Random);
            const float rho = ShapeDiscRadius(m_Random);
            p = Vector3f(std::cos(phi), std::sin(phi), 0.0f) * (R * rho);
            d = Vector3f(s * rho * std::cos(phi), s * rho * std::sin(phi), c);
            FinishCone(m_Type == kCone);
            break;
        }
        case kConeShell:
        case kConeVolumeShell:
        {
            float cx = 0.0f, cy = 0.0f;
            UnitCircleDirection(ShapeAzimuth(m_Random), cx, cy);
            p = Vector3f(cx, cy, 0.0f) * R;
            d = Vector3f(s * cx, s * cy, c);
            FinishCone(m_Type == kConeShell);
            break;
        }
        case kBox:
            p = BoxPoint(m_Random, m_BoxX, m_BoxY, m_BoxZ);
            d = Vector3f(0, 0, 1);
            break;
        case kMeshShape:
        {
            if (m_ResolvedMesh == nullptr || m_Vertices.empty() || m_Triangles.empty())
                continue; // left at the emitter, as the initial module made them
            ColorRGBA32 sampled;
            if (m_PlacementMode == 0)
            {
                const CachedVertex& vertex = m_Vertices[m_Random.Next() % uint32_t(m_Vertices.size())];
                p = vertex.position;
                d = vertex.normal;
                sampled = vertex.color;
            }
            else
                SampleMeshSurface(p, d, sampled, m_Vertices, m_Triangles, m_Random, m_TotalArea,
                                  m_PlacementMode == 1);
            PlaceEmittedParticle(M, state.emitterScale, particles, i, p, d, m_Random, m_RandomDirection);
            ColorRGBA32& color = particles.color[i];
            color = ColorRGBA32(
                uint8_t((color.r * (sampled.r + 1)) >> 8), uint8_t((color.g * (sampled.g + 1)) >> 8),
                uint8_t((color.b * (sampled.b + 1)) >> 8), uint8_t((color.a * (sampled.a + 1)) >> 8));
            continue;
        }
        default:
            continue;
        }
        PlaceEmittedParticle(M, state.emitterScale, particles, i, p, d, m_Random, passOn);
    }
}

void ShapeModule::CalculateProceduralBounds(MinMaxAABB& box, const Vector3f& scale, float a, float b) const
{
    const float theta = m_Angle * kShapeTwoPi / 360.0f;
    const float s = std::sin(theta), c = std::cos(theta);
    const float R = m_Radius;
    Vector3f low(-R, -R, -R), high(R, R, R);
    switch (m_Type)
    {
    case kHemisphere:
    case kHemisphereShell:
        low.z = 0.0f;
        break;
    case kCone:
    case kConeShell:
        low.z = -0.0f;
        high.z = 0.0f;
        break;
    case kBox:
        high = Vector3f(m_BoxX, m_BoxY, m_BoxZ) * 0.5f;
        low = -high;
        break;
    case kMeshShape:
        if (Mesh* mesh = m_ResolvedMesh)
        {
            low = mesh->GetBounds().GetMin();
            high = mesh->GetBounds().GetMax();
        }
        else
            low = high = Vector3f(0, 0, 0);
        break;
    case kConeVolume:
    case kConeVolumeShell:
    {
        // The rim's points leave at the full angle and reach the length times its cosine; the
        // volume's points near the base's centre leave straight ahead and reach the full length.
        const float r2 = R + m_Length * s;
        low = Vector3f(-r2, -r2, -0.0f);
        high = Vector3f(r2, r2, m_Type == kConeVolume ? m_Length : m_Length * c);
        break;
    }
    default:
        break;
    }
    low = Vector3f(low.x * scale.x, low.y * scale.y, low.z * scale.z);
    high = Vector3f(high.x * scale.x, high.y * scale.y, high.z * scale.z);

    const bool cone =
        m_Type == kCone || m_Type == kConeShell || m_Type == kConeVolume || m_Type == kConeVolumeShell;
    Vector3f dLow(-1, -1, -1), dHigh(1, 1, 1);
    if (m_RandomDirection)
    {
        if (m_Type == kCone || m_Type == kConeShell)
        {
            dLow = Vector3f(-s, -s, 0);
            dHigh = Vector3f(s, s, 1);
        }
        else
        {
            a = std::fabs(a);
            b = std::fabs(b);
        }
    }
    else if (m_Type == kHemisphere || m_Type == kHemisphereShell)
        dLow.z = 0.0f;
    else if (m_Type == kBox)
    {
        dLow = Vector3f(0, 0, 0);
        dHigh = Vector3f(0, 0, 1);
    }
    else if (cone)
    {
        dLow = Vector3f(-s, -s, 0);
        dHigh = Vector3f(s, s, 1);
    }
    const Vector3f farLow = low + dLow * b, farHigh = high + dHigh * b;
    const Vector3f nearLow = dLow * a, nearHigh = dHigh * a;
    box.m_Min = Min(Min(low, farLow), Min(nearLow, nearHigh));
    box.m_Max = Max(Max(high, farHigh), Max(nearHigh, nearLow));
}
} // namespace Zemra
