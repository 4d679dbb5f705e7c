#include "Runtime/Particles/ParticleSystemRenderer.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/TriStripper.h"
#include "Runtime/Filters/VertexData.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/RendererPropertyBlock.h"
#include "base/Math/Matrix3x3.h"
#include "base/Math/Quaternion.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

namespace Zemra
{
namespace
{
constexpr int kBillboardChannels = (1 << kShaderChannelVertex) | (1 << kShaderChannelNormal) |
                                   (1 << kShaderChannelColor) | (1 << kShaderChannelTexCoord0) |
                                   (1 << kShaderChannelTangent);
// Repeated requests for a refused billboard chunk before this renderer gives up the draw.
constexpr int kChunkAttempts = 2;

ParticleSystem* FindParticleSystem(GameObject* go)
{
    return go != nullptr
               ? static_cast<ParticleSystem*>(go->QueryComponentDerivedFrom(ClassID(ParticleSystem)))
               : nullptr;
}

bool HasOwnRenderer(GameObject& go)
{
    return go.QueryComponentDerivedFrom(ClassID(ParticleSystemRenderer)) != nullptr;
}

// Calls visit(system) for every system drawn with `system`'s renderer, in walk order.
template <class Visit> void WalkDrawnSystems(ParticleSystem& system, bool first, Visit&& visit)
{
    visit(system);
    (void)first;
    Transform* transform = system.GetGameObject().QueryTransform();
    if (transform == nullptr)
        return;
    for (int c = 0; c < transform->GetChildrenCount(); ++c)
    {
        Transform* child = transform->GetChild(c);
        GameObject* go = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        ParticleSystem* childSystem = FindParticleSystem(go);
        if (childSystem == nullptr || HasOwnRenderer(*go))
            continue;
        WalkDrawnSystems(*childSystem, false, visit);
    }
}

void HandleRendererBecameVisible(Object* receiver, int32_t, MessageData&)
{
    auto* renderer = static_cast<ParticleSystemRenderer*>(receiver);
    if (ParticleSystem* system = FindParticleSystem(renderer->GetGameObjectPtr()))
        system->RendererBecameVisible();
}

void HandleRendererMeshDeleted(Object* receiver, int32_t, MessageData& data)
{
    auto* object = static_cast<Object*>(data.data.pointerValue);
    Mesh* mesh = object != nullptr && object->IsDerivedFromClassID(ClassID(Mesh)) ? static_cast<Mesh*>(object)
                                                                                  : nullptr;
    static_cast<ParticleSystemRenderer*>(receiver)->OnMeshDeleted(mesh);
}

void HandleRendererBecameInvisible(Object* receiver, int32_t, MessageData&)
{
    auto* renderer = static_cast<ParticleSystemRenderer*>(receiver);
    if (ParticleSystem* system = FindParticleSystem(renderer->GetGameObjectPtr()))
        system->RendererBecameInvisible();
}

// The renderer of a batch node: the render loop hands this routine renderers of type 8 only.
ParticleSystemRenderer* NodeRenderer(const BatchInstanceData& node)
{
    return node.renderer != nullptr && node.renderer->GetRendererType() == kRendererParticleSystem
               ? static_cast<ParticleSystemRenderer*>(node.renderer)
               : nullptr;
}

// Temporary per-draw memory, freed when the scope ends.
struct TempBlock
{
    explicit TempBlock(size_t bytes) : pointer(bytes > 0 ? ZEMRA_MALLOC(kMemTempAlloc, bytes) : nullptr) {}
    ~TempBlock()
    {
        if (pointer != nullptr)
            ZEMRA_FREE(kMemTempAlloc, pointer);
    }
    TempBlock(const TempBlock&) = delete;
    TempBlock& operator=(const TempBlock&) = delete;
    void* pointer;
};
} // namespace

ParticleSystemRenderer::ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererParticleSystem)
{
}

template <class TransferFunction> void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_NormalDirection, "m_NormalDirection");
    transfer.Transfer(m_SortMode, "m_SortMode");
    transfer.Transfer(m_Mesh[0], "m_Mesh");
    transfer.Transfer(m_Mesh[1], "m_Mesh1");
    transfer.Transfer(m_Mesh[2], "m_Mesh2");
    transfer.Transfer(m_Mesh[3], "m_Mesh3");
}

ZEMRA_IMPLEMENT_SERIALIZE(ParticleSystemRenderer)

void ParticleSystemRenderer::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnBecameVisible, &HandleRendererBecameVisible, 0);
    RegisterMessageHandler(kClassID, kOnBecameInvisible, &HandleRendererBecameInvisible, 0);
    RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &HandleRendererMeshDeleted, ClassID(Mesh));
    SetRendererBatchRoutine(kRendererParticleSystem, &RenderMultiple);
}

void ParticleSystemRenderer::CleanupClass()
{
    SetRendererBatchRoutine(kRendererParticleSystem, nullptr);
}

void ParticleSystemRenderer::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateCachedMeshes();
}

void ParticleSystemRenderer::UpdateCachedMeshes()
{
    for (int j = 0; j < 4; ++j)
    {
        m_CachedMeshes[j] = nullptr;
        m_CachedIndices[j].clear();
        m_MeshUsers[j].Clear();
    }
    int cached = 0;
    for (int j = 0; j < 4; ++j)
    {
        Mesh* mesh = m_Mesh[j];
        if (mesh == nullptr || mesh->GetSubMeshCount() != 1)
            continue;
        const int i = cached++;
        m_CachedMeshes[i] = mesh;
        const uint16_t* indices = mesh->GetSubMeshIndices16(0);
        const SubMesh& submesh = mesh->GetSubMesh(0);
        std::vector<uint16_t>& list = m_CachedIndices[i];
        if (indices != nullptr && submesh.topology == 0)
            list.assign(indices, indices + submesh.indexCount);
        else if (indices != nullptr && submesh.topology == 1)
        {
            list.assign(size_t(3) * CountTrianglesInStrip(indices, submesh.indexCount), 0);
            Destripify(indices, submesh.indexCount, list.data());
        }
        UserList& users = mesh->GetUserList();
        bool listed = false;
        for (size_t k = 0; k < users.GetSize() && !listed; ++k)
            listed = users.GetTargetOwner(k) == this;
        if (!listed)
            users.Add(m_MeshUsers[i]);
    }
}

void ParticleSystemRenderer::OnMeshDeleted(Mesh* mesh)
{
    if (mesh == nullptr)
        return;
    for (int j = 0; j < 4; ++j)
        if (m_CachedMeshes[j] == mesh)
        {
            m_CachedMeshes[j] = nullptr;
            m_MeshUsers[j].Clear();
        }
}

Mesh* ParticleSystemRenderer::GetCachedMesh(int slot) const
{
    return m_CachedMeshes[slot];
}

int ParticleSystemRenderer::GetCachedMeshCount() const
{
    int count = 0;
    for (const Mesh* mesh : m_CachedMeshes)
        count += mesh != nullptr ? 1 : 0;
    return count;
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    m_MaxParticleSize = m_MaxParticleSize > 0.0f ? m_MaxParticleSize : 0.0f;
    m_NormalDirection = m_NormalDirection > 0.0f ? std::min(m_NormalDirection, 1.0f) : 0.0f;
}

void ParticleSystemRenderer::Reset()
{
    Super::Reset();
    m_RenderMode = kParticleSystemRenderBillboard;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_NormalDirection = 1.0f;
    m_SortMode = kParticleSortNone;
    for (PPtr<Mesh>& mesh : m_Mesh)
        mesh = PPtr<Mesh>();
    m_ParticleBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

ParticleRendererSettings ParticleSystemRenderer::GetSettings() const
{
    ParticleRendererSettings settings;
    settings.renderMode = m_RenderMode;
    settings.maxParticleSize = m_MaxParticleSize;
    settings.cameraVelocityScale = m_CameraVelocityScale;
    settings.velocityScale = m_VelocityScale;
    settings.lengthScale = m_LengthScale;
    settings.normalDirection = m_NormalDirection;
    return settings;
}

// The particle bounds are kept without the transform's scale, as the particles are drawn; the
// Renderer part turns its local bounds by the whole world matrix, scale included, into the box
// that culling tests. So the scale is taken out of them here, and a scaled system's particles
// are not culled while in sight (a collapsed scale leaves the bounds as they are).
void ParticleSystemRenderer::UpdateLocalAABB()
{
    m_LocalAABB = m_ParticleBounds;
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryTransform() : nullptr;
    if (transform == nullptr)
        return;
    Matrix3x3f unscale = transform->GetWorldScaleMatrix();
    if (unscale.Invert())
        m_LocalAABB = TransformAABB(m_ParticleBounds, Matrix4x4f(unscale));
}

void ParticleSystemRenderer::UpdateRenderer()
{
    if (FindParticleSystem(GetGameObjectPtr()) != nullptr)
    {
        SetVisible(true);
        BoundsChanged();
    }
    else
        SetNeedsUpdateEachFrame(false);
    Super::UpdateRenderer();
}

void ParticleSystemRenderer::SetLocalAABB(const AABB& box)
{
    m_ParticleBounds = box;
    BoundsChanged();
    SetNeedsUpdateEachFrame(true);
}

void ParticleSystemRenderer::GetWorldAABB(AABB& out)
{
    Vector3f position(0, 0, 0);
    Quaternionf rotation;
    if (Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryTransform() : nullptr)
        transform->GetPositionAndRotation(position, rotation);
    out = TransformAABBByPositionRotation(m_ParticleBounds, position, rotation);
}

// ---- walks --------------------------------------------------------------------------------

size_t ParticleSystemRenderer::CountRenderedParticles(ParticleSystem& system, bool first)
{
    size_t total = 0;
    WalkDrawnSystems(system, first, [&](ParticleSystem& s) { total += s.GetParticleCount(); });
    return total;
}

void ParticleSystemRenderer::GatherRenderedParticles(size_t& offset, ParticleSystemParticles& buffer,
                                                     ParticleRenderArrays& arrays, ParticleSystem& system,
                                                     bool first, bool meshMode)
{
    WalkDrawnSystems(system, first,
                     [&](ParticleSystem& s)
                     {
                         const ParticleSystemParticles& source = s.GetParticles();
                         const size_t count = source.GetParticleCount();
                         if (count == 0)
                             return;
                         buffer.AppendCopy(source, offset, meshMode, false);
                         Transform* transform = s.GetGameObject().QueryTransform();
                         if (s.GetReadOnlyState().moveWithTransform && transform != nullptr)
                         {
                             const Matrix4x4f toWorld = transform->GetLocalToWorldMatrixNoScale();
                             for (size_t i = offset; i < offset + count; ++i)
                             {
                                 buffer.position[i] = toWorld.MultiplyPoint3(buffer.position[i]);
                                 buffer.velocity[i] = toWorld.MultiplyVector3(buffer.velocity[i]);
                                 buffer.animatedVelocity[i] =
                                     toWorld.MultiplyVector3(buffer.animatedVelocity[i]);
                                 if (meshMode)
                                     buffer.axisOfRotation[i] =
                                         toWorld.MultiplyVector3(buffer.axisOfRotation[i]);
                             }
                         }
                         s.FillRenderArrays(buffer, arrays, offset, offset + count);
                         offset += count;
                     });
}

void ParticleSystemRenderer::EnableAxisOfRotationInHierarchy(ParticleSystem& system, bool first)
{
    WalkDrawnSystems(system, first, [](ParticleSystem& s) { s.EnableAxisOfRotation(); });
}

void ParticleSystemRenderer::CombineHierarchyBounds(ParticleSystem& system, MinMaxAABB& box, bool first)
{
    Vector3f position(0, 0, 0);
    Quaternionf rotation;
    if (Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryTransform() : nullptr)
        transform->GetPositionAndRotation(position, rotation);
    bool any = false;
    WalkDrawnSystems(system, first,
                     [&](ParticleSystem& s)
                     {
                         const ParticleSystemState& state = s.GetState();
                         AABB part((state.minParticleBounds + state.maxParticleBounds) * 0.5f,
                                   (state.maxParticleBounds - state.minParticleBounds) * 0.5f);
                         if (!s.GetReadOnlyState().moveWithTransform)
                             part = InverseTransformAABBByPositionRotation(part, position, rotation);
                         else if (&s != &system)
                         {
                             // A descendant keeps its particles in its own space, which is drawn
                             // where its transform is: its box goes through the world into ours.
                             Vector3f ownPosition(0, 0, 0);
                             Quaternionf ownRotation;
                             if (Transform* own = s.GetGameObject().QueryTransform())
                                 own->GetPositionAndRotation(ownPosition, ownRotation);
                             part = InverseTransformAABBByPositionRotation(
                                 TransformAABBByPositionRotation(part, ownPosition, ownRotation), position,
                                 rotation);
                         }
                         const Vector3f low = part.GetMin();
                         const Vector3f high = part.GetMax();
                         if (!any)
                         {
                             box = MinMaxAABB(low, high);
                             any = true;
                         }
                         else
                         {
                             box.m_Min = Min(box.m_Min, low);
                             box.m_Max = Max(box.m_Max, high);
                         }
                     });
}

// ---- sorting ------------------------------------------------------------------------------

void ParticleSystemRenderer::SortParticles(const Matrix4x4f& matrix, ParticleSystemParticles& particles,
                                           int sortMode, ParticleRenderArrays* arrays)
{
    if (sortMode < kParticleSortByDistance || sortMode > kParticleSortOldestFirst)
        return;
    const size_t count = particles.GetParticleCount();
    const Vector3f d(matrix.Get(2, 0), matrix.Get(2, 1), matrix.Get(2, 2));
    std::vector<std::pair<int32_t, int32_t>> keys(count); // {key, index}
    for (size_t i = 0; i < count; ++i)
    {
        float key;
        const float age = particles.startLifetime[i] - particles.lifetime[i];
        if (sortMode == kParticleSortByDistance)
            key = 40000.0f * Dot(d, particles.position[i]);
        else if (sortMode == kParticleSortYoungestFirst)
            key = 40000.0f * age;
        else
            key = -40000.0f * age;
        // Keys beyond the 32-bit range (or undefined) are held at its ends.
        const int32_t value = key >= 2147483520.0f   ? INT32_MAX
                              : key > -2147483520.0f ? int32_t(key)
                                                     : INT32_MIN;
        keys[i] = {value, int32_t(i)};
    }
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // destination[particle] = its place after sorting; then the permutation is applied in
    // place along its cycles.
    std::vector<size_t> destination(count);
    for (size_t i = 0; i < count; ++i)
        destination[size_t(keys[i].second)] = i;
    for (size_t i = 0; i < count; ++i)
    {
        while (destination[i] != i)
        {
            const size_t j = destination[i];
            particles.SwapParticles(i, j);
            if (arrays != nullptr)
                arrays->Swap(i, j);
            std::swap(destination[i], destination[j]);
        }
    }
}

// ---- drawing ------------------------------------------------------------------------------

void ParticleSystemRenderer::Render(int /*subsetIndex*/, const VertexChannelMap& channels)
{
    ParticleSystem::SyncJobs();
    ParticleSystem* system = FindParticleSystem(GetGameObjectPtr());
    if (system == nullptr || GetRenderManager().GetCurrentCamera() == nullptr)
        return;
    const size_t total = CountRenderedParticles(*system, true);
    if (total == 0)
        return;
    RenderSystem(*system, *this, channels, nullptr, total);
}

namespace
{
// Draws the particles' quads in chunks of the dynamic buffer, in view space; the view matrix
// is V again after each chunk. Stops at the first chunk the buffer does not grant.
void DrawParticleQuads(GfxDevice& device, const ParticleSystemRenderer& renderer,
                       const ParticleRenderSetup& setup, const ParticleRendererSettings& settings,
                       const Matrix4x4f& M, const Matrix4x4f& V, const ParticleSystemParticles& particles,
                       const ParticleRenderArrays& arrays, size_t count, const VertexChannelMap& channels)
{
    const Matrix4x4f identity;
    for (size_t first = 0; first < count;)
    {
        const size_t n = std::min(count - first, kMaxParticlesPerChunk);
        void* vertices = nullptr;
        uint16_t* noIndices = nullptr;
        bool granted = false;
        for (int attempt = 0; attempt < kChunkAttempts && !granted; ++attempt)
            granted = device.GetDynamicVBO().GetChunk(kBillboardChannels, int(4 * n), 0, kDrawQuads,
                                                      &vertices, &noIndices);
        if (!granted)
            break;
        GenerateParticleQuads(setup, settings, M, setup.inverseView, particles, arrays,
                              static_cast<ParticleBillboardVertex*>(vertices), first, n);
        DynamicVBO& vbo = device.GetDynamicVBO();
        vbo.ReleaseChunk(int(4 * n), 0);
        device.SetViewMatrix(identity.GetPtr());
        renderer.ApplyCustomPropertiesToDevice();
        vbo.DrawChunk(channels);
        device.SetViewMatrix(V.GetPtr());
        first += n;
    }
}
} // namespace

void ParticleSystemRenderer::RenderSystem(ParticleSystem& system, ParticleSystemRenderer& renderer,
                                          const VertexChannelMap& channels, ParticleBillboardVertex* target,
                                          size_t total)
{
    Camera* camera = GetRenderManager().GetCurrentCamera();
    if (camera == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f V(device.GetViewMatrix());
    const bool meshMode = renderer.m_RenderMode == kParticleSystemRenderMesh;

    ParticleSystemParticles* particles = &system.GetParticles();
    ParticleSystemParticles combined;
    TempBlock combinedBlock(particles->GetParticleCount() < total
                                ? total * ParticleSystemParticles::GetMaxBytesPerParticle()
                                : 0);
    const bool useCombined = combinedBlock.pointer != nullptr;
    if (useCombined)
    {
        if (particles->UsesRotationalSpeed())
            combined.EnableRotationalSpeed();
        if (meshMode)
            combined.EnableAxisOfRotation();
        combined.AssignExternal(combinedBlock.pointer, total);
        particles = &combined;
    }
    if (meshMode)
        EnableAxisOfRotationInHierarchy(system, true);

    Matrix4x4f W;
    Transform* transform = system.GetGameObject().QueryTransform();
    if (!useCombined && system.GetReadOnlyState().moveWithTransform && transform != nullptr)
        W = transform->GetLocalToWorldMatrixNoScale();

    const size_t count = particles->GetParticleCount();
    TempBlock colors(count * sizeof(ColorRGBA32));
    TempBlock sizes(count * sizeof(float));
    ParticleRenderArrays arrays;
    arrays.colors = static_cast<ColorRGBA32*>(colors.pointer);
    arrays.sizes = static_cast<float*>(sizes.pointer);
    arrays.count = count;
    if (useCombined)
    {
        size_t offset = 0;
        GatherRenderedParticles(offset, combined, arrays, system, true, meshMode);
        if (renderer.m_SortMode != kParticleSortNone)
            SortParticles(V, combined, renderer.m_SortMode, &arrays);
    }
    else
    {
        if (renderer.m_SortMode != kParticleSortNone)
        {
            Matrix4x4f VW = V;
            VW.MultiplyInPlace(W);
            SortParticles(VW, *particles, renderer.m_SortMode, nullptr);
        }
        system.FillRenderArrays(*particles, arrays, 0, count);
    }

    if (meshMode)
        RenderMeshParticles(renderer, *particles, arrays, channels, V, W);
    else
    {
        int tilesX = 1, tilesY = 1;
        system.GetSheetTiles(tilesX, tilesY);
        ParticleRenderSetup setup;
        const ParticleRendererSettings settings = renderer.GetSettings();
        SetupParticleRender(setup, settings, V, camera->GetVelocity(), camera->GetOrthographic(),
                            camera->GetFarPlaneWorldWidth(), camera->GetFar(), tilesX, tilesY,
                            arrays.frames != nullptr);
        Matrix4x4f M = V;
        M.MultiplyInPlace(W);
        if (target != nullptr)
            GenerateParticleQuads(setup, settings, M, setup.inverseView, *particles, arrays, target, 0,
                                  count);
        else
            DrawParticleQuads(device, renderer, setup, settings, M, V, *particles, arrays, count, channels);
    }
    if (arrays.frames != nullptr)
        ZEMRA_FREE(kMemTempAlloc, arrays.frames);
}

namespace
{
struct MeshParticleSource
{
    uint32_t vertexCount = 0;
    StrideIterator<Vector3f> positions, normals;
    StrideIterator<ColorRGBA32> colors;
    StrideIterator<Vector2f> uvs;
    StrideIterator<Vector4f> tangents;
    const std::vector<uint16_t>* indices = nullptr;
};

// A stream, or its one default value with stride 0 when the mesh lacks the channel.
template <class T> StrideIterator<T> StreamOrDefault(const VertexData& data, int channel, const T& fallback)
{
    StrideIterator<T> it = data.MakeStrideIterator<T>(channel);
    if (!it.IsNull())
        return it;
    it.pointer = reinterpret_cast<uint8_t*>(const_cast<T*>(&fallback));
    it.stride = 0;
    return it;
}

template <class T> const T& StreamAt(const StrideIterator<T>& it, uint32_t v)
{
    return *reinterpret_cast<const T*>(it.pointer + size_t(it.stride) * v);
}

// A mesh particle's placement: R turns it about its axis and moves it to its position, S
// also scales it by its size.
void MeshParticleMatrices(const ParticleSystemParticles& particles, size_t i, float size, Matrix4x4f& R,
                          Matrix4x4f& S)
{
    Vector3f axis = particles.UsesAxisOfRotation() ? particles.axisOfRotation[i] : Vector3f(0, 1, 0);
    const float length = Magnitude(axis);
    axis = length > 1e-5f ? axis / length : Vector3f(0, 1, 0);
    const float half = 0.5f * particles.rotation[i];
    const float sine = std::sin(half);
    R.SetTR(particles.position[i], Quaternionf(axis.x * sine, axis.y * sine, axis.z * sine, std::cos(half)));
    S = R;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            S.Get(row, column) *= size;
}

// Writes the mesh's vertices for one particle; the normal and tangent only when the layout
// holds them.
uint8_t* WriteMeshParticleVertices(const MeshParticleSource& source, ColorRGBA32 color, const Matrix4x4f& S,
                                   const Matrix4x4f& R, uint8_t* out, bool withNormal, bool withTangent)
{
    for (uint32_t v = 0; v < source.vertexCount; ++v)
    {
        const Vector3f position = S.MultiplyPoint3(StreamAt(source.positions, v));
        std::memcpy(out, &position, sizeof(position));
        out += sizeof(position);
        if (withNormal)
        {
            const Vector3f normal = R.MultiplyVector3(StreamAt(source.normals, v));
            std::memcpy(out, &normal, sizeof(normal));
            out += sizeof(normal);
        }
        const ColorRGBA32 mesh = StreamAt(source.colors, v);
        const ColorRGBA32 blended(
            uint8_t((color.r * (mesh.r + 1)) >> 8), uint8_t((color.g * (mesh.g + 1)) >> 8),
            uint8_t((color.b * (mesh.b + 1)) >> 8), uint8_t((color.a * (mesh.a + 1)) >> 8));
        std::memcpy(out, &blended, sizeof(blended));
        out += sizeof(blended);
        const Vector2f uv = StreamAt(source.uvs, v);
        std::memcpy(out, &uv, sizeof(uv));
        out += sizeof(uv);
        if (withTangent)
        {
            const Vector4f t = StreamAt(source.tangents, v);
            const Vector3f turned = R.MultiplyVector3(Vector3f(t.x, t.y, t.z));
            const float tangent[4] = {turned.x, turned.y, turned.z, t.w};
            std::memcpy(out, tangent, sizeof(tangent));
            out += sizeof(tangent);
        }
    }
    return out;
}
} // namespace

void ParticleSystemRenderer::RenderMeshParticles(ParticleSystemRenderer& renderer,
                                                 const ParticleSystemParticles& particles,
                                                 const ParticleRenderArrays& arrays,
                                                 const VertexChannelMap& channels, const Matrix4x4f& V,
                                                 const Matrix4x4f& W)
{
    static const Vector3f kZero3(0, 0, 0);
    static const ColorRGBA32 kWhite(255, 255, 255, 255);
    static const Vector2f kZero2(0, 0);
    static const Vector4f kZero4(0, 0, 0, 0);
    MeshParticleSource sources[4];
    int n = 0;
    for (; n < 4; ++n)
    {
        Mesh* mesh = renderer.m_CachedMeshes[n];
        if (mesh == nullptr || renderer.m_CachedIndices[n].empty() || !mesh->HasVertexData())
            break;
        const VertexData& data = mesh->GetVertexData();
        MeshParticleSource& source = sources[n];
        source.vertexCount = mesh->GetVertexCount();
        source.positions = StreamOrDefault(data, kShaderChannelVertex, kZero3);
        source.normals = StreamOrDefault(data, kShaderChannelNormal, kZero3);
        source.colors = StreamOrDefault(data, kShaderChannelColor, kWhite);
        source.uvs = StreamOrDefault(data, kShaderChannelTexCoord0, kZero2);
        source.tangents = StreamOrDefault(data, kShaderChannelTangent, kZero4);
        source.indices = &renderer.m_CachedIndices[n];
        // Indices past the mesh's vertices would read outside it: such a mesh ends the list.
        if (*std::max_element(source.indices->begin(), source.indices->end()) >= source.vertexCount)
            break;
    }
    if (n == 0)
        return;
    const size_t count = particles.GetParticleCount();
    std::vector<int> choice(count);
    const float share = 1.0f / float(n);
    for (size_t i = 0; i < count; ++i)
    {
        const float r = ParticleRandom01(particles.randomSeed[i], 0u - 1135456673u);
        int k = 0;
        while (k < n - 1 && !(float(k) * share <= r && r <= float(k + 1) * share))
            ++k;
        choice[i] = k;
    }
    const int needs = channels.m_SourceMap;
    int mask = needs & ((1 << kShaderChannelNormal) | (1 << kShaderChannelTangent));
    if ((needs & (1 << kShaderChannelTangent)) != 0)
        mask |= 1 << kShaderChannelNormal;
    const bool withNormal = (mask & (1 << kShaderChannelNormal)) != 0;
    const bool withTangent = (mask & (1 << kShaderChannelTangent)) != 0;
    mask |= (1 << kShaderChannelVertex) | (1 << kShaderChannelColor) | (1 << kShaderChannelTexCoord0);

    GfxDevice& device = GetGfxDevice();
    for (size_t first = 0; first < count;)
    {
        // A batch stays addressable by 16-bit indices: a particle that would take it past
        // 65536 vertices starts the next one (a batch always holds one particle).
        size_t end = first, vertices = 0, indices = 0;
        while (end < count)
        {
            const MeshParticleSource& source = sources[choice[end]];
            if (end > first && (vertices + source.vertexCount > 65536 || indices > 31999))
                break;
            vertices += source.vertexCount;
            indices += source.indices->size();
            ++end;
        }
        void* vertexOut = nullptr;
        uint16_t* indexOut = nullptr;
        DynamicVBO& vbo = device.GetDynamicVBO();
        if (!vbo.GetChunk(mask, int(vertices), int(indices), kDrawIndexedTriangles, &vertexOut, &indexOut))
            return;
        uint8_t* cursor = static_cast<uint8_t*>(vertexOut);
        uint32_t base = 0;
        for (size_t i = first; i < end; ++i)
        {
            const MeshParticleSource& source = sources[choice[i]];
            Matrix4x4f R, S;
            MeshParticleMatrices(particles, i, arrays.sizes[i], R, S);
            cursor =
                WriteMeshParticleVertices(source, arrays.colors[i], S, R, cursor, withNormal, withTangent);
            for (uint16_t index : *source.indices)
                *indexOut++ = uint16_t(index + base);
            base += source.vertexCount;
        }
        vbo.ReleaseChunk(int(vertices), int(indices));
        device.SetViewMatrix(V.GetPtr());
        device.SetWorldMatrix(W.GetPtr());
        renderer.ApplyCustomPropertiesToDevice();
        vbo.DrawChunk(channels);
        first = end;
    }
}

void ParticleSystemRenderer::RenderBatch(const BatchInstanceData* nodes, size_t n, size_t total,
                                         const VertexChannelMap& channels)
{
    GfxDevice& device = GetGfxDevice();
    if (const ParticleSystemRenderer* first = n > 0 ? NodeRenderer(nodes[0]) : nullptr)
        first->ApplyCustomPropertiesToDevice();
    const Matrix4x4f V(device.GetViewMatrix());
    ParticleBillboardVertex* chunk = nullptr;
    if (total <= kMaxParticlesPerChunk)
    {
        void* vertices = nullptr;
        uint16_t* noIndices = nullptr;
        if (!device.GetDynamicVBO().GetChunk(kBillboardChannels, int(4 * total), 0, kDrawQuads, &vertices,
                                             &noIndices))
            return;
        chunk = static_cast<ParticleBillboardVertex*>(vertices);
    }
    size_t placed = 0;
    for (size_t i = 0; i < n; ++i)
    {
        ParticleSystemRenderer* renderer = NodeRenderer(nodes[i]);
        ParticleSystem* system =
            renderer != nullptr ? FindParticleSystem(renderer->GetGameObjectPtr()) : nullptr;
        if (system == nullptr)
            continue;
        const size_t c = CountRenderedParticles(*system, true);
        if (c == 0)
            continue;
        RenderSystem(*system, *renderer, channels, chunk != nullptr ? chunk + 4 * placed : nullptr, c);
        placed += c;
    }
    if (chunk == nullptr)
        return;
    DynamicVBO& vbo = device.GetDynamicVBO();
    vbo.ReleaseChunk(int(4 * total), 0);
    const Matrix4x4f identity;
    device.SetViewMatrix(identity.GetPtr());
    vbo.DrawChunk(channels);
    if (n >= 2)
        device.AddBatchingStats(int(2 * total), int(4 * total), int(n));
    device.SetViewMatrix(V.GetPtr());
}

void ParticleSystemRenderer::RenderMultiple(const BatchInstanceData* nodes, size_t count,
                                            const VertexChannelMap& channels)
{
    ParticleSystem::SyncJobs();
    size_t runStart = 0, runTotal = 0;
    for (size_t i = 0; i < count;)
    {
        ParticleSystemRenderer* renderer = NodeRenderer(nodes[i]);
        ParticleSystem* system =
            renderer != nullptr ? FindParticleSystem(renderer->GetGameObjectPtr()) : nullptr;
        if (system == nullptr)
        {
            ++i;
            continue;
        }
        const size_t c = CountRenderedParticles(*system, true);
        if (runTotal + c <= kMaxParticlesPerChunk)
        {
            runTotal += c;
            ++i;
            continue;
        }
        if (runTotal > 0)
        {
            RenderBatch(nodes + runStart, i - runStart, runTotal, channels);
            runStart = i;
            runTotal = 0;
            continue;
        }
        RenderBatch(nodes + i, 1, c, channels);
        ++i;
        runStart = i;
    }
    if (runTotal > 0)
        RenderBatch(nodes + runStart, count - runStart, runTotal, channels);
}
} // namespace Zemra
