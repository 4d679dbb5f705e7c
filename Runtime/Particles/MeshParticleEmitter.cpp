#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Runtime/Particles/ParticlesState.h"

#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Serialize/Transfers.h"

namespace Zemra
{
namespace
{

// A channel read as three floats, or a null iterator when the mesh stores it otherwise.
StrideIterator<Vector3f> FloatVectorChannel(const VertexData& data, int channel)
{
    const ChannelInfo& info = data.GetChannel(channel);
    if (info.format != kChannelFormatFloat || info.dimension < 3)
        return {};
    return data.MakeStrideIterator<Vector3f>(channel);
}

// Normalised, or left as it is when it has no length.
Vector3f NormalizeIfLong(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : v;
}

// The three indices of the strip triangle ending at i all differ.
bool IsProperStripTriangle(const uint16_t* indices, uint32_t i)
{
    const uint16_t a = indices[i - 2], b = indices[i - 1], c = indices[i];
    return a != b && b != c && a != c;
}
} // namespace

// What one emission reads of the mesh and the frame.
struct MeshParticleEmitter::Source
{
    StrideIterator<Vector3f> positions;
    StrideIterator<Vector3f> normals; // null: the mesh has none
    Matrix3x3f scale;                 // the emitter's world scale
    Matrix3x3f normalMatrix;          // inverse transpose of rotation x scale
    Vector3f baseVelocity;
    Matrix3x3f rotation;
    float deltaTime = 0.0f;
};

template <class TransferFunction> void MeshParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_InterpolateTriangles, "m_InterpolateTriangles");
    transfer.Transfer(m_Systematic, "m_Systematic");
    transfer.Align();
    transfer.Transfer(m_MinNormalVelocity, "m_MinNormalVelocity");
    transfer.Transfer(m_MaxNormalVelocity, "m_MaxNormalVelocity");
    transfer.Transfer(m_Mesh, "m_Mesh");
}

ZEMRA_IMPLEMENT_SERIALIZE(MeshParticleEmitter)

XorshiftRandom& MeshParticleEmitter::GetRandom()
{
    return GetParticlesState().meshEmitterRandom;
}

void MeshParticleEmitter::ResetRandom()
{
    GetParticlesState().meshEmitterRandom.Seed(4);
}

void MeshParticleEmitter::InitializeClass()
{
    ResetRandom();
    GetGlobalCallbacks()[kAfterLevelLoadedCallbacks].Register(&ResetRandom);
}

void MeshParticleEmitter::CleanupClass()
{
    GetGlobalCallbacks()[kAfterLevelLoadedCallbacks].Unregister(&ResetRandom);
}

void MeshParticleEmitter::Reset()
{
    Super::Reset();
    m_InterpolateTriangles = false;
    m_Systematic = false;
    m_MinNormalVelocity = 0.0f;
    m_MaxNormalVelocity = 0.0f;
}

void MeshParticleEmitter::InitializeNewParticles(ParticleArray& particles, const Vector3f& baseVelocity,
                                                 const Matrix3x3f& rotation, size_t firstIndex)
{
    Source source;
    source.baseVelocity = baseVelocity;
    source.rotation = rotation;
    source.deltaTime = GetParticleDeltaTime();
    GameObject* go = GetGameObjectPtr();
    if (Transform* transform = go != nullptr ? go->QueryTransform() : nullptr)
        source.scale = transform->GetWorldScaleMatrix();
    source.normalMatrix = rotation;
    source.normalMatrix.MultiplyInPlace(source.scale);
    (void)source.normalMatrix.InvertTranspose();

    const Mesh* mesh = m_Mesh;
    const bool usable = mesh != nullptr && mesh->GetSubMeshCount() > 0 &&
                        mesh->GetSubMesh(0).indexCount != 0 && mesh->HasVertexData();
    if (usable)
    {
        source.positions = FloatVectorChannel(mesh->GetVertexData(), kShaderChannelVertex);
        source.normals = FloatVectorChannel(mesh->GetVertexData(), kShaderChannelNormal);
    }
    const uint32_t vertexCount = usable ? mesh->GetVertexCount() : 0;
    const SubMesh* submesh = usable ? &mesh->GetSubMesh(0) : nullptr;
    const uint16_t* indices = usable ? mesh->GetSubMeshIndices16(0) : nullptr;

    // Where triangles are asked for, the ones there are: at least one whole triangle of a
    // list, or a strip triangle of three different vertices. A mesh without them (or without
    // positions as floats) emits like a point rather than dividing by zero or searching a
    // strip for ever.
    uint32_t triangles = 0;
    bool strip = false;
    bool pointEmission = !usable || source.positions.IsNull();
    if (!pointEmission && m_InterpolateTriangles && !m_Systematic)
    {
        if (submesh->topology == kPrimitiveTriangles)
        {
            triangles = submesh->indexCount / 3;
            pointEmission = triangles == 0;
        }
        else if (submesh->topology == kPrimitiveTriangleStripDeprecated)
        {
            strip = true;
            bool proper = false;
            for (uint32_t i = 2; i < submesh->indexCount && !proper; ++i)
                proper = IsProperStripTriangle(indices, i);
            pointEmission = !proper;
        }
    }

    if (pointEmission)
    {
        // One vertex at the origin without a normal: the particles start at the emitter.
        Vector3f origin(0, 0, 0);
        source.positions = {reinterpret_cast<uint8_t*>(&origin), int(sizeof(Vector3f))};
        source.normals = {};
        for (size_t i = firstIndex; i < particles.size(); ++i)
        {
            InitializeFromVertex(source, 0, particles[i]);
            ExtendBounds(particles[i].position);
        }
        return;
    }

    XorshiftRandom& random = GetRandom();
    for (size_t i = firstIndex; i < particles.size(); ++i)
    {
        EmitterParticle& particle = particles[i];
        if (m_Systematic)
        {
            if (vertexCount == 0)
                continue;
            if (m_SystematicCounter < 0 || uint32_t(m_SystematicCounter) >= vertexCount)
                m_SystematicCounter = 0;
            InitializeFromVertex(source, uint32_t(m_SystematicCounter), particle);
            m_SystematicCounter =
                uint32_t(m_SystematicCounter) + 1 == vertexCount ? 0 : m_SystematicCounter + 1;
        }
        else if (m_InterpolateTriangles)
        {
            if (triangles != 0)
            {
                AssignEnergy(random, particle, source.deltaTime);
                const uint32_t triangle = random.Next() % triangles;
                InitializeFromTriangle(source, indices + size_t(triangle) * 3, particle);
            }
            else if (strip)
            {
                AssignEnergy(random, particle, source.deltaTime);
                const uint32_t length = submesh->indexCount;
                uint32_t end = 2 + random.Next() % (length - 2);
                // A triangle with a repeated vertex: from a new start, forward to the first
                // one of three different vertices; past the strip's end, start again.
                while (!IsProperStripTriangle(indices, end))
                {
                    end = 2 + random.Next() % (length - 2);
                    while (end + 1 < length && !IsProperStripTriangle(indices, end))
                        ++end;
                }
                InitializeFromTriangle(source, indices + end - 2, particle);
            }
            // Other topologies start nothing: the particle keeps energy 0 and dies at once.
        }
        else
        {
            if (vertexCount == 0)
                continue;
            const uint32_t vertex = random.Next() % vertexCount;
            InitializeFromVertex(source, vertex, particle);
        }
        ExtendBounds(particle.position);
    }
}

void MeshParticleEmitter::InitializeFromVertex(const Source& source, uint32_t vertex,
                                               EmitterParticle& particle) const
{
    AssignEnergy(GetRandom(), particle, source.deltaTime);
    const Vector3f point = source.scale.MultiplyVector3(source.positions[vertex]);
    const Vector3f normal =
        source.normals.IsNull()
            ? Vector3f(0, 0, 0)
            : NormalizeIfLong(source.normalMatrix.MultiplyVector3(source.normals[vertex]));
    InitializeAtPoint(source, point, normal, particle);
}

void MeshParticleEmitter::InitializeFromTriangle(const Source& source, const uint16_t* corners,
                                                 EmitterParticle& particle) const
{
    // A uniform point of the triangle: a point of the square folded onto it.
    float a = GetRandom().NextFloat01();
    float b = GetRandom().NextFloat01();
    if (a + b > 1.0f)
    {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    const float c = 1.0f - a - b;
    const Vector3f point =
        source.scale.MultiplyVector3(source.positions[corners[0]] * a + source.positions[corners[1]] * b +
                                     source.positions[corners[2]] * c);
    Vector3f normal(0, 0, 0);
    if (!source.normals.IsNull())
        normal = NormalizeIfLong(source.normalMatrix.MultiplyVector3(source.normals[corners[0]] * a +
                                                                     source.normals[corners[1]] * b +
                                                                     source.normals[corners[2]] * c));
    InitializeAtPoint(source, point, normal, particle);
}

void MeshParticleEmitter::InitializeAtPoint(const Source& source, const Vector3f& point,
                                            const Vector3f& normal, EmitterParticle& particle) const
{
    XorshiftRandom& random = GetRandom();
    particle.position =
        PointOnPath(random, source.baseVelocity, source.deltaTime) + source.rotation.MultiplyVector3(point);
    const float r = random.NextFloat01();
    // The normal is in particle space already: it is not turned again.
    const float speed = m_MinNormalVelocity * r + m_MaxNormalVelocity * (1.0f - r);
    particle.velocity = source.baseVelocity + normal * speed;
    AssignRandomStart(random, particle, source.rotation);
}

void FollowMeshFilter(GameObject& gameObject, PPtr<Mesh> mesh)
{
    auto* emitter = static_cast<MeshParticleEmitter*>(
        gameObject.QueryComponentByExactClassId(ClassID(MeshParticleEmitter)));
    if (emitter != nullptr && emitter->GetMesh() != mesh)
        emitter->SetMesh(mesh);
}
} // namespace Zemra
