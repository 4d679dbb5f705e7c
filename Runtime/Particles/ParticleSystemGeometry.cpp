#include "Runtime/Particles/ParticleSystemGeometry.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
namespace
{
struct SheetCorners
{
    float u0 = 0, u1 = 1, vB = 0, vT = 1;
    float nu0 = 0, nu1 = 1, nvB = 0, nvT = 1;
    float blend = 0;
};

SheetCorners ComputeSheetCorners(const ParticleRenderSetup& setup, const ParticleRenderArrays& arrays,
                                 size_t i)
{
    SheetCorners corners;
    if (!setup.hasFrames || arrays.frames == nullptr)
        return corners;
    const float F = setup.frameCount * arrays.frames[i];
    // Negative or undefined frame values count as frame 0.
    const uint32_t frame = F > 0.0f ? (F < 4294967040.0f ? uint32_t(F) : 4294967040u) : 0u;
    corners.blend = F - float(frame);
    auto place = [&](uint32_t index, float& u0, float& u1, float& vB, float& vT)
    {
        const uint32_t column = index % uint32_t(setup.tilesX);
        const uint32_t row = index / uint32_t(setup.tilesX);
        u0 = float(column) * setup.invTilesX;
        u1 = u0 + setup.invTilesX;
        vB = (1.0f - setup.invTilesY) - float(row) * setup.invTilesY;
        vT = vB + setup.invTilesY;
    };
    place(frame, corners.u0, corners.u1, corners.vB, corners.vT);
    place(frame + 1, corners.nu0, corners.nu1, corners.nvB, corners.nvT);
    return corners;
}

void WriteBillboardVertex(ParticleBillboardVertex& vertex, const Vector3f& position, const Vector3f& normal,
                          ColorRGBA32 color, float u, float v, float nu, float nv, float blend)
{
    vertex.position = position;
    vertex.normal = normal;
    vertex.color = color;
    vertex.uv[0] = u;
    vertex.uv[1] = v;
    vertex.tangent[0] = nu;
    vertex.tangent[1] = nv;
    vertex.tangent[2] = blend;
    vertex.tangent[3] = 0.0f;
}

// Writes the quad's four vertices: positions in order, the normals from the corner
// directions e0 and e1 (vertices 2 and 3 take their negatives).
void WriteQuad(ParticleBillboardVertex* out, const Vector3f corners[4], const Vector3f& n0,
               const Vector3f& n1, const Vector3f& n2, const Vector3f& n3, ColorRGBA32 color,
               const SheetCorners& s)
{
    WriteBillboardVertex(out[0], corners[0], n0, color, s.u0, s.vT, s.nu0, s.nvT, s.blend);
    WriteBillboardVertex(out[1], corners[1], n1, color, s.u1, s.vT, s.nu1, s.nvT, s.blend);
    WriteBillboardVertex(out[2], corners[2], n2, color, s.u1, s.vB, s.nu1, s.nvB, s.blend);
    WriteBillboardVertex(out[3], corners[3], n3, color, s.u0, s.vB, s.nu0, s.nvB, s.blend);
}

float ClampedHalfSize(const ParticleRenderSetup& setup, float z, float size)
{
    const float limit = setup.sizeLimitConstant + setup.sizeLimitFactor * z;
    return 0.5f * (limit < size ? limit : size);
}

void GenerateBillboardQuads(const ParticleRenderSetup& setup, const Matrix4x4f& M, const Matrix4x4f& C,
                            const ParticleSystemParticles& particles, const ParticleRenderArrays& arrays,
                            ParticleBillboardVertex* out, size_t first, size_t count)
{
    const float k = setup.cornerNormalWeight;
    for (size_t n = 0; n < count; ++n, out += 4)
    {
        const size_t i = first + n;
        const Vector3f p = M.MultiplyPoint3(particles.position[i]);
        const float hs = ClampedHalfSize(setup, p.z, arrays.sizes[i]);
        const float theta = particles.rotation[i];
        const float s = std::sin(theta), c = std::cos(theta);
        const Vector3f e0(s - c, s + c, 0.0f), e1(s + c, c - s, 0.0f);
        const Vector3f corners[4] = {p + e0 * hs, p + e1 * hs, p - e0 * hs, p - e1 * hs};
        const Vector3f c0 = C.MultiplyVector3(e0) * k, c1 = C.MultiplyVector3(e1) * k;
        WriteQuad(out, corners, setup.baseNormal + c0, setup.baseNormal + c1, setup.baseNormal - c0,
                  setup.baseNormal - c1, arrays.colors[i], ComputeSheetCorners(setup, arrays, i));
    }
}

void GenerateStretchedQuads(const ParticleRenderSetup& setup, const ParticleRendererSettings& settings,
                            const Matrix4x4f& M, const Matrix4x4f& C,
                            const ParticleSystemParticles& particles, const ParticleRenderArrays& arrays,
                            ParticleBillboardVertex* out, size_t first, size_t count)
{
    const float k = setup.cornerNormalWeight;
    for (size_t n = 0; n < count; ++n, out += 4)
    {
        const size_t i = first + n;
        const Vector3f p = M.MultiplyPoint3(particles.position[i]);
        const float size = arrays.sizes[i];
        const float hs = ClampedHalfSize(setup, p.z, size);
        const Vector3f v = M.MultiplyVector3(particles.velocity[i] + particles.animatedVelocity[i]) -
                           setup.cameraVelocity * settings.cameraVelocityScale;
        const float squared = SqrMagnitude(v);
        Vector3f tail = p;
        float sideX = 1.0f, sideY = 0.0f;
        if (squared > 1e-5f)
        {
            const float L = settings.velocityScale + settings.lengthScale * size / std::sqrt(squared);
            tail = p - v * L;
            sideX = p.z * tail.y - p.y * tail.z;
            sideY = p.x * tail.z - p.z * tail.x;
            const float length = std::sqrt(sideX * sideX + sideY * sideY);
            if (length > 0.0f)
            {
                sideX /= length;
                sideY /= length;
            }
        }
        const Vector3f e(sideX, sideY, 0.0f);
        const Vector3f corners[4] = {p + e * hs, tail + e * hs, tail - e * hs, p - e * hs};
        const Vector3f ce = C.MultiplyVector3(e) * k;
        WriteQuad(out, corners, setup.baseNormal + ce, setup.baseNormal + ce, setup.baseNormal - ce,
                  setup.baseNormal - ce, arrays.colors[i], ComputeSheetCorners(setup, arrays, i));
    }
}

void GenerateAxisAlignedQuads(const ParticleRenderSetup& setup, const Matrix4x4f& M, const Matrix4x4f& C,
                              const ParticleSystemParticles& particles, const ParticleRenderArrays& arrays,
                              ParticleBillboardVertex* out, size_t first, size_t count)
{
    const float k = setup.cornerNormalWeight;
    for (size_t n = 0; n < count; ++n, out += 4)
    {
        const size_t i = first + n;
        const Vector3f p = M.MultiplyPoint3(particles.position[i]);
        const float hs = ClampedHalfSize(setup, p.z, arrays.sizes[i]);
        const float theta = particles.rotation[i] + 0.785398185f;
        const float s = std::sin(theta), c = std::cos(theta);
        const Vector3f e0 = setup.up * s + setup.right * c, e1 = setup.up * c - setup.right * s;
        const Vector3f corners[4] = {p + e0 * hs, p + e1 * hs, p - e0 * hs, p - e1 * hs};
        const Vector3f c0 = C.MultiplyVector3(e0) * k, c1 = C.MultiplyVector3(e1) * k;
        WriteQuad(out, corners, setup.baseNormal + c0, setup.baseNormal + c1, setup.baseNormal - c0,
                  setup.baseNormal - c1, arrays.colors[i], ComputeSheetCorners(setup, arrays, i));
    }
}
} // namespace

void SetupParticleRender(ParticleRenderSetup& setup, const ParticleRendererSettings& settings,
                         const Matrix4x4f& V, const Vector3f& cameraVelocity, bool orthographic,
                         float farPlaneWidth, float farClip, int tilesX, int tilesY, bool hasFrames)
{
    setup.view = V;
    Matrix4x4f& C = setup.inverseView;
    (void)V.Invert3D(C);
    if (orthographic)
    {
        setup.sizeLimitConstant = farPlaneWidth * settings.maxParticleSize;
        setup.sizeLimitFactor = 0.0f;
    }
    else
    {
        setup.sizeLimitConstant = 0.0f;
        setup.sizeLimitFactor =
            farClip != 0.0f ? -(farPlaneWidth * settings.maxParticleSize) / farClip : 0.0f;
    }
    setup.cameraVelocity = V.MultiplyVector3(cameraVelocity);
    setup.tilesX = std::max(tilesX, 1);
    setup.tilesY = std::max(tilesY, 1);
    setup.frameCount = float(setup.tilesX) * float(setup.tilesY);
    setup.invTilesX = 1.0f / float(setup.tilesX);
    setup.invTilesY = 1.0f / float(setup.tilesY);

    Vector3f rightWorld(-1, 0, 0), upWorld(0, 0, 1);
    if (settings.renderMode == kParticleSystemRenderVerticalBillboard)
    {
        upWorld = Vector3f(0, 1, 0);
        const Vector3f f(V.Get(0, 2), V.Get(1, 2), V.Get(2, 2));
        const Vector3f side(f.z, 0.0f, -f.x);
        const float length = Magnitude(side);
        rightWorld = length > 1e-5f ? side / length : Vector3f(0, 0, 0);
    }
    setup.right = V.MultiplyVector3(rightWorld);
    setup.up = V.MultiplyVector3(upWorld);
    setup.hasFrames = hasFrames;

    const float phi = 90.0f * settings.normalDirection * 0.017453292f;
    setup.cornerNormalWeight =
        (settings.renderMode == kParticleSystemRenderBillboard ? 0.70710677f : 1.0f) * std::cos(phi);
    Vector3f dir(0, 0, 1);
    if (settings.renderMode == kParticleSystemRenderHorizontalBillboard ||
        settings.renderMode == kParticleSystemRenderVerticalBillboard)
    {
        const Vector3f n = Cross(setup.right, setup.up);
        const float length = Magnitude(n);
        dir = V.MultiplyVector3(length > 1e-5f ? n / length : Vector3f(0, 0, 0));
    }
    setup.baseNormal = C.MultiplyVector3(dir) * std::sin(phi);
}

void GenerateParticleQuads(const ParticleRenderSetup& setup, const ParticleRendererSettings& settings,
                           const Matrix4x4f& M, const Matrix4x4f& C, const ParticleSystemParticles& particles,
                           const ParticleRenderArrays& arrays, ParticleBillboardVertex* output, size_t first,
                           size_t count)
{
    switch (settings.renderMode)
    {
    case kParticleSystemRenderBillboard:
        GenerateBillboardQuads(setup, M, C, particles, arrays, output, first, count);
        break;
    case kParticleSystemRenderStretched:
        GenerateStretchedQuads(setup, settings, M, C, particles, arrays, output, first, count);
        break;
    case kParticleSystemRenderHorizontalBillboard:
    case kParticleSystemRenderVerticalBillboard:
        GenerateAxisAlignedQuads(setup, M, C, particles, arrays, output, first, count);
        break;
    default:
        break;
    }
}
} // namespace Zemra
