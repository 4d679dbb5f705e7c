#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/ParticlesState.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Serialize/Transfers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace Zemra
{
namespace
{
constexpr int kParticleChannels = (1 << kShaderChannelVertex) | (1 << kShaderChannelNormal) |
                                  (1 << kShaderChannelColor) | (1 << kShaderChannelTexCoord0);
constexpr float kHalfDiagonal = 0.70710677f;

// Non-negative, NaN as 0.
float NonNegative(float value)
{
    return value > 0.0f ? value : 0.0f;
}

void SetCorner(ParticleVertex& vertex, const Vector3f& position, ColorRGBA32 color, float u, float v)
{
    vertex.position = position;
    vertex.normal = Vector3f(0, 0, 1);
    vertex.color = color;
    vertex.u = u;
    vertex.v = v;
}

// float(int(value)) without leaving int's range.
float WholeFrames(double value)
{
    if (!(value > double(INT_MIN)))
        return value < 0.0 ? float(INT_MIN) : 0.0f;
    if (value >= double(INT_MAX))
        return float(INT_MAX);
    return float(int(value));
}
} // namespace

template <class TransferFunction> void UVAnimation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(xTile, "x Tile", kSimpleEditorMask);
    transfer.Transfer(yTile, "y Tile", kSimpleEditorMask);
    transfer.Transfer(cycles, "cycles", kSimpleEditorMask);
}

void GetUVFrame(int32_t xTile, int32_t yTile, uint64_t frame, float out[4])
{
    const uint64_t columns = uint64_t(xTile);
    out[0] = float(frame % columns) / float(xTile);
    out[1] = 1.0f - 1.0f / float(yTile) - float(frame / columns) / float(yTile);
    out[2] = 1.0f / float(xTile);
    out[3] = 1.0f / float(yTile);
}

namespace
{
// What the quads of one draw read besides the particles, taken out of the settings once: the
// vertex stores could otherwise alias the settings and have every value read again for every
// particle. Each value is the one the per-particle expressions computed (the same operands in
// the same order), so the quads do not change by a bit.
struct QuadConstants
{
    explicit QuadConstants(const ParticleQuadSettings& settings)
        : view(settings.view), right(settings.right), up(settings.up),
          cameraMotion(settings.cameraVelocity * settings.cameraVelocityScale),
          orthographic(settings.orthographic), sizeLimit(settings.sizeLimit),
          limitPerDepth(-settings.sizeLimit / settings.farClip), velocityScale(settings.velocityScale),
          lengthScale(settings.lengthScale), xTile(settings.xTile), yTile(settings.yTile),
          frameCount(settings.frameCount), totalFrames(settings.totalFrames)
    {
    }
    // The half size of a quad whose depth is z: the particle's size, at most the size limit.
    float HalfSize(float z, float size) const
    {
        const float limit = orthographic ? sizeLimit : limitPerDepth * z;
        return std::min(limit, size) * 0.5f;
    }
    // The stretch factor of modes 1 and 3: length per unit of the relative velocity w.
    float StretchFactor(const Vector3f& w, float size) const
    {
        const float squared = SqrMagnitude(w);
        if (!(squared > 0.00001f))
            return 0.0f;
        return velocityScale + lengthScale * size / std::sqrt(squared);
    }

    Matrix4x4f view;
    Vector3f right, up;
    Vector3f cameraMotion; // the camera's velocity times its share
    bool orthographic;
    float sizeLimit, limitPerDepth;
    float velocityScale, lengthScale;
    int32_t xTile, yTile;
    uint64_t frameCount;
    float totalFrames;
};

// The sprite sheet's frame of the particle's age.
void SheetFrameOf(const QuadConstants& k, const EmitterParticle& particle, float rect[4])
{
    const float ratio = particle.energy / particle.startEnergy;
    const float rest = ratio > 0.0f ? std::min(ratio, 1.0f) : 0.0f;
    const uint64_t frame = uint64_t(TruncateToUnsigned(k.totalFrames * (1.0f - rest))) % k.frameCount;
    GetUVFrame(k.xTile, k.yTile, frame, rect);
}

// The quads of one mode; `Sheet` when the sprite sheet animates.
template <int32_t Mode, bool Sheet>
void WriteQuadsOfMode(const QuadConstants& k, const EmitterParticle* particles, size_t count,
                      ParticleVertex* out)
{
    for (size_t i = 0; i < count; ++i, out += 4)
    {
        const EmitterParticle& particle = particles[i];
        const Vector3f& p = particle.position;
        const Vector3f P = k.view.MultiplyPoint3(p);
        Vector3f c1 = P, c2 = P, c3 = P, c4 = P;
        if constexpr (Mode == kParticleBillboard)
        {
            const float h = k.HalfSize(P.z, particle.size);
            if (particle.rotation != 0.0f)
            {
                const float s = std::sin(particle.rotation), c = std::cos(particle.rotation);
                c1 = P + Vector3f(s - c, s + c, 0) * h;
                c2 = P + Vector3f(s + c, c - s, 0) * h;
                c3 = P + Vector3f(c - s, -s - c, 0) * h;
                c4 = P + Vector3f(-s - c, s - c, 0) * h;
            }
            else
            {
                c1 = P + Vector3f(-h, h, 0);
                c2 = P + Vector3f(h, h, 0);
                c3 = P + Vector3f(h, -h, 0);
                c4 = P + Vector3f(-h, -h, 0);
            }
        }
        else if constexpr (Mode == kParticleStretchedForward)
        {
            const Vector3f w = particle.velocity - k.cameraMotion;
            const Vector3f Q = k.view.MultiplyPoint3(p + w * k.StretchFactor(w, particle.size));
            float dx = Q.x - P.x, dy = Q.y - P.y;
            if (dx * dx + dy * dy < 0.00001f)
            {
                dx = 1.0f;
                dy = 0.0f;
            }
            const float h = k.HalfSize(Q.z, particle.size);
            const Vector3f side = Vector3f(-dy, dx, 0) * h / std::sqrt(dx * dx + dy * dy);
            c1 = P + side;
            c2 = Q + side;
            c3 = Q - side;
            c4 = P - side;
        }
        else if constexpr (Mode == kParticleStretched)
        {
            const Vector3f w = particle.velocity - k.cameraMotion;
            const Vector3f Q = k.view.MultiplyPoint3(p - w * k.StretchFactor(w, particle.size));
            const Vector3f D = P - Q;
            // Across the view ray: the x and y of P x D, normalised in the screen's plane.
            float sx = P.y * D.z - P.z * D.y, sy = P.z * D.x - P.x * D.z;
            const float length = std::sqrt(sx * sx + sy * sy);
            if (length > 0.0f)
            {
                sx /= length;
                sy /= length;
            }
            const float h = k.HalfSize(Q.z, particle.size);
            const Vector3f side(sx * h, sy * h, 0);
            c1 = P + side;
            c2 = Q + side;
            c3 = Q - side;
            c4 = P - side;
        }
        else if constexpr (Mode == kParticleHorizontalBillboard)
        {
            const Vector3f& right = k.right;
            const Vector3f& up = k.up;
            if (particle.rotation != 0.0f)
            {
                const float h = k.HalfSize(P.z, particle.size);
                const float s = std::sin(particle.rotation), c = std::cos(particle.rotation);
                c1 = k.view.MultiplyPoint3(p + (right * c + up * s) * h);
                c2 = k.view.MultiplyPoint3(p + (up * c - right * s) * h);
                c3 = k.view.MultiplyPoint3(p - (right * c + up * s) * h);
                c4 = k.view.MultiplyPoint3(p + (right * s - up * c) * h);
            }
            else
            {
                const float h = k.HalfSize(P.z - particle.size * kHalfDiagonal, particle.size);
                c1 = k.view.MultiplyPoint3(p - right * h + up * h);
                c2 = k.view.MultiplyPoint3(p + right * h + up * h);
                c3 = k.view.MultiplyPoint3(p + right * h - up * h);
                c4 = k.view.MultiplyPoint3(p - right * h - up * h);
            }
        }
        // Unknown modes: quads of no area.

        // The sheet's frame as u, v, width and height; the whole texture without a sheet.
        float rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        if constexpr (Sheet)
            SheetFrameOf(k, particle, rect);
        SetCorner(out[0], c1, particle.color, rect[0], rect[1] + rect[3]);
        SetCorner(out[1], c2, particle.color, rect[0] + rect[2], rect[1] + rect[3]);
        SetCorner(out[2], c3, particle.color, rect[0] + rect[2], rect[1]);
        SetCorner(out[3], c4, particle.color, rect[0], rect[1]);
    }
}

template <int32_t Mode>
void WriteQuadsOfMode(const QuadConstants& k, const EmitterParticle* particles, size_t count,
                      ParticleVertex* out)
{
    if (k.frameCount != 0)
        WriteQuadsOfMode<Mode, true>(k, particles, count, out);
    else
        WriteQuadsOfMode<Mode, false>(k, particles, count, out);
}
} // namespace

void WriteParticleQuads(const ParticleQuadSettings& settings, const EmitterParticle* particles, size_t count,
                        ParticleVertex* out)
{
    const QuadConstants k(settings);
    switch (settings.mode)
    {
    case kParticleBillboard:
        return WriteQuadsOfMode<kParticleBillboard>(k, particles, count, out);
    case kParticleStretchedForward:
        return WriteQuadsOfMode<kParticleStretchedForward>(k, particles, count, out);
    case kParticleStretched:
        return WriteQuadsOfMode<kParticleStretched>(k, particles, count, out);
    case kParticleHorizontalBillboard:
        return WriteQuadsOfMode<kParticleHorizontalBillboard>(k, particles, count, out);
    default:
        return WriteQuadsOfMode<-1>(k, particles, count, out);
    }
}

void SortParticlesByDepth(ParticleArray& particles, const Matrix4x4f& view)
{
    // A stable sort by depth gives what the exchange sort of neighbours gives (farthest
    // first, equal depths in their order), in n log n whatever the order was.
    // The running area's scratch (it only grows); a sort outside a run uses one of its own.
    ParticlesState* state = FindParticlesState();
    ParticlesState::SortScratch own;
    ParticlesState::SortScratch& scratch = state != nullptr ? state->sortScratch : own;
    const size_t count = particles.size();
    scratch.keys.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f& p = particles[i].position;
        const float depth = view.Get(2, 0) * p.x + view.Get(2, 1) * p.y + view.Get(2, 2) * p.z;
        scratch.keys[i] = {depth == depth ? depth : INFINITY, uint32_t(i)};
    }
    std::stable_sort(scratch.keys.begin(), scratch.keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    scratch.particles.assign(particles.begin(), particles.end());
    for (size_t i = 0; i < count; ++i)
        particles[i] = scratch.particles[scratch.keys[i].second];
}

ParticleRenderer::ParticleRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererLegacyParticle)
{
    SetVisible(false);
}

template <class TransferFunction> void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_StretchParticles, "m_StretchParticles", kSimpleEditorMask);
    transfer.Transfer(m_LengthScale, "m_LengthScale", kSimpleEditorMask);
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_UVAnimation, "UV Animation");
}

ZEMRA_IMPLEMENT_SERIALIZE(ParticleRenderer)

void ParticleRenderer::Reset()
{
    Super::Reset();
    m_CameraVelocityScale = 0.0f;
    m_StretchParticles = kParticleBillboard;
    m_LengthScale = 2.0f;
    m_VelocityScale = 0.0f;
    m_MaxParticleSize = 0.25f;
    m_UVAnimation = UVAnimation();
}

void ParticleRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    m_MaxParticleSize = NonNegative(m_MaxParticleSize);
    if (m_UVAnimation.xTile < 2)
        m_UVAnimation.xTile = 1;
    if (m_UVAnimation.yTile < 2)
        m_UVAnimation.yTile = 1;
    m_UVAnimation.cycles = NonNegative(m_UVAnimation.cycles);
}

void ParticleRenderer::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    BuildUVFrames();
}

void ParticleRenderer::BuildUVFrames()
{
    m_UVAnimation.xTile = std::max(m_UVAnimation.xTile, 1);
    m_UVAnimation.yTile = std::max(m_UVAnimation.yTile, 1);
    // Frames are computed where they are drawn, so a large sheet costs no table.
    m_FrameCount = uint64_t(m_UVAnimation.xTile) * uint64_t(m_UVAnimation.yTile);
    if (m_FrameCount == 1)
        m_FrameCount = 0;
}

ParticleEmitter* ParticleRenderer::GetEmitter() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr
               ? static_cast<ParticleEmitter*>(go->QueryComponentDerivedFrom(ClassID(ParticleEmitter)))
               : nullptr;
}

void ParticleRenderer::UpdateRenderer()
{
    if (ParticleEmitter* emitter = GetEmitter())
    {
        const bool hasParticles = !emitter->GetParticles().empty();
        SetVisible(hasParticles);
        if (hasParticles)
            BoundsChanged();
    }
    else
        SetNeedsUpdateEachFrame(false);
    Super::UpdateRenderer();
}

void ParticleRenderer::UpdateTransformInfo()
{
    Transform* transform = GetTransform();
    if (m_TransformDirty != 0)
    {
        m_InverseScale = 1.0f;
        if (transform != nullptr)
            m_TransformType = int(transform->CalculateLocalToWorldMatrix(m_WorldMatrix));
        else
        {
            m_WorldMatrix.SetIdentity();
            m_TransformType = 0;
        }
    }
    if (m_BoundsDirty != 0)
    {
        ParticleEmitter* emitter = GetEmitter();
        if (emitter == nullptr)
        {
            m_LocalAABB = m_WorldAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        }
        else
        {
            const EmitterParticleInfo& info = emitter->GetInfo();
            MinMaxAABB box = info.bounds;
            if (m_StretchParticles == kParticleStretched)
            {
                // The tails reach back along the velocities.
                for (const EmitterParticle& particle : emitter->GetParticles())
                {
                    const float squared = SqrMagnitude(particle.velocity);
                    if (squared > 0.00001f)
                        box.Encapsulate(particle.position -
                                        particle.velocity * (m_VelocityScale + m_LengthScale * particle.size /
                                                                                   std::sqrt(squared)));
                }
            }
            const Vector3f margin = Vector3f(1, 1, 1) * (info.maxParticleSize * kHalfDiagonal);
            const Vector3f low = box.m_Min - margin, high = box.m_Max + margin;
            const AABB bounds((low + high) * 0.5f, (high - low) * 0.5f);
            Vector3f position(0, 0, 0);
            Quaternionf rotation;
            if (transform != nullptr)
                transform->GetPositionAndRotation(position, rotation);
            // Scale plays no part either way.
            if (info.useWorldSpace)
            {
                m_WorldAABB = bounds;
                m_LocalAABB = InverseTransformAABBByPositionRotation(bounds, position, rotation);
            }
            else
            {
                m_LocalAABB = bounds;
                m_WorldAABB = TransformAABBByPositionRotation(bounds, position, rotation);
            }
        }
    }
    m_TransformDirty = 0;
    m_BoundsDirty = 0;
}

void ParticleRenderer::Render(int /*subsetIndex*/, const VertexChannelMap& channels)
{
    ParticleEmitter* emitter = GetEmitter();
    if (emitter == nullptr || emitter->GetParticles().empty())
        return;
    Camera* camera = GetRenderManager().GetCurrentCamera();
    if (camera == nullptr)
        return;
    GameObject& go = GetGameObject();
    Transform* transform = go.QueryTransform();
    const bool local = !emitter->GetUseWorldSpace() && transform != nullptr;
    GfxDevice& device = GetGfxDevice();

    ParticleQuadSettings settings;
    settings.mode = m_StretchParticles;
    if (settings.mode == kParticleHorizontalBillboard)
    {
        settings.right = Vector3f(1, 0, 0);
        settings.up = Vector3f(0, 0, 1);
    }
    else if (settings.mode == kParticleVerticalBillboard)
    {
        // Upright, turned to face the camera's heading (from its world rotation even for a
        // local-space emitter).
        settings.up = Vector3f(0, 1, 0);
        GameObject* cameraObject = camera->GetGameObjectPtr();
        Transform* cameraTransform = cameraObject != nullptr ? cameraObject->QueryTransform() : nullptr;
        const Vector3f forward = cameraTransform != nullptr
                                     ? cameraTransform->TransformDirection(Vector3f(0, 0, 1))
                                     : Vector3f(0, 0, 1);
        const Vector3f side(forward.z, 0, -forward.x);
        const float length = Magnitude(side);
        settings.right = length > 0.00001f ? side / length : Vector3f(0, 0, 0);
    }
    settings.view = Matrix4x4f(device.GetViewMatrix());
    settings.cameraVelocity = camera->GetVelocity();
    if (local)
    {
        settings.view.MultiplyInPlace(transform->GetLocalToWorldMatrixNoScale());
        settings.cameraVelocity = transform->InverseTransformDirection(settings.cameraVelocity);
    }
    settings.orthographic = camera->GetOrthographic();
    settings.farClip = camera->GetFar();
    settings.sizeLimit = camera->GetFarPlaneWorldWidth() * m_MaxParticleSize;
    settings.cameraVelocityScale = m_CameraVelocityScale;
    settings.velocityScale = m_VelocityScale;
    settings.lengthScale = m_LengthScale;

    ParticleArray& particles = emitter->GetParticles();
    if (settings.mode == kParticleSortedBillboard)
    {
        SortParticlesByDepth(particles, settings.view);
        settings.mode = kParticleBillboard;
    }
    else if (settings.mode == kParticleVerticalBillboard)
        settings.mode = kParticleHorizontalBillboard;

    settings.xTile = m_UVAnimation.xTile;
    settings.yTile = m_UVAnimation.yTile;
    settings.frameCount = m_FrameCount;
    settings.totalFrames = WholeFrames(double(float(m_FrameCount) * m_UVAnimation.cycles));

    DynamicVBO& vbo = device.GetDynamicVBO();
    const int vertexCount = int(particles.size() * 4);
    void* vertices = nullptr;
    uint16_t* noIndices = nullptr;
    if (!vbo.GetChunk(kParticleChannels, vertexCount, 0, kDrawQuads, &vertices, &noIndices))
        return;
    WriteParticleQuads(settings, particles.data(), particles.size(), static_cast<ParticleVertex*>(vertices));
    vbo.ReleaseChunk(vertexCount, 0);

    // The quads are in camera space already.
    const Matrix4x4f savedView(device.GetViewMatrix());
    const Matrix4x4f identity;
    device.SetViewMatrix(identity.GetPtr());
    ApplyCustomPropertiesToDevice();
    vbo.DrawChunk(channels);
    device.SetViewMatrix(savedView.GetPtr());
}
} // namespace Zemra
