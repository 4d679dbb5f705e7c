// Cloth: creation from a cooked cloth mesh, the particles' state and constraints, attachments
// to shapes, and the output written into the descriptor's buffers. The step is in
// ClothSolver.cpp, the contacts with shapes in ClothCollision.cpp.

#include "platform/physics-kit/KitInternal.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_map>

namespace PhysicsKit
{

namespace
{
template <class T>
void CopyStrided(std::vector<T>& out, const void* buffer, uint32_t byteStride, uint32_t count)
{
    out.resize(count);
    if (!buffer)
        return;
    const uint32_t stride = byteStride ? byteStride : static_cast<uint32_t>(sizeof(T));
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(&out[i], static_cast<const char*>(buffer) + static_cast<size_t>(i) * stride, sizeof(T));
}

// Writes `count` indices of 16 (two-byte stride) or 32 bits.
void WriteIndices(void* begin, uint32_t byteStride, const std::vector<uint32_t>& values, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        char* target = static_cast<char*>(begin) + static_cast<size_t>(i) * byteStride;
        if (byteStride == 2)
        {
            const uint16_t index = static_cast<uint16_t>(values[i]);
            std::memcpy(target, &index, 2);
        }
        else
            std::memcpy(target, &values[i], 4);
    }
}

void WriteVectors(void* begin, uint32_t byteStride, const std::vector<Vector3f>& values, uint32_t count)
{
    const uint32_t stride = byteStride ? byteStride : static_cast<uint32_t>(sizeof(Vector3f));
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(static_cast<char*>(begin) + static_cast<size_t>(i) * stride, &values[i],
                    sizeof(Vector3f));
}

// The distance within which a particle counts as touching a shape it is attached to.
constexpr float kAttachSlack = 1e-4f;
} // namespace

Cloth* Scene::createCloth(const ClothDesc& desc)
{
    if (!desc.isValid())
    {
        KitReport(kErrorInvalidParameter, "Scene::createCloth: invalid cloth descriptor");
        return nullptr;
    }
    Cloth* cloth = new Cloth();
    cloth->m_Desc = desc;
    cloth->m_Scene = this;
    cloth->userData = desc.userData;
    cloth->m_WakeCounter = desc.wakeUpCounter;
    cloth->m_Sleeping = desc.wakeUpCounter <= 0.0f;
    ClothMesh& mesh = *desc.clothMesh;
    ++mesh.m_References;
    for (const Vector3f& v : mesh.m_Vertices)
        cloth->m_Positions.push_back(desc.globalPose.transformPoint(v));
    const size_t count = cloth->m_Positions.size();
    cloth->m_Rest = cloth->m_Positions;
    cloth->m_Velocities.assign(count, Vector3f());
    cloth->m_Normals.assign(count, Vector3f());
    cloth->m_Triangles = mesh.m_Indices;
    cloth->m_Parents.resize(count);
    std::iota(cloth->m_Parents.begin(), cloth->m_Parents.end(), 0u);
    cloth->build();
    // The rest pose goes to the output buffers at once, so a renderer has something to draw;
    // the normals stay those the caller put there (its mesh's).
    cloth->writeOutput(false);
    m_Cloths.push_back(cloth);
    return cloth;
}

void Scene::releaseCloth(Cloth& cloth)
{
    auto it = std::find(m_Cloths.begin(), m_Cloths.end(), &cloth);
    if (it == m_Cloths.end())
    {
        KitReport(kErrorInvalidParameter, "Scene::releaseCloth: the cloth is not in this scene");
        return;
    }
    --cloth.m_Desc.clothMesh->m_References;
    m_Cloths.erase(it);
    delete &cloth;
}

void Cloth::build()
{
    const size_t count = m_Positions.size();
    m_Stretch.clear();
    m_Bend.clear();
    m_Mass.assign(count, 0.0f);
    // Each edge once, in the order the triangles name them; a second triangle on an edge
    // makes it a hinge.
    struct EdgeUse
    {
        uint32_t opposite;
        bool shared;
    };
    const auto hingeRest = [this](uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    { return Magnitude((m_Rest[c] + m_Rest[d] - m_Rest[a] - m_Rest[b]) * 0.5f); };
    std::unordered_map<uint64_t, EdgeUse> edges;
    const auto rest = [this](uint32_t a, uint32_t b) { return Magnitude(m_Rest[a] - m_Rest[b]); };
    for (size_t t = 0; t + 2 < m_Triangles.size(); t += 3)
    {
        const uint32_t corners[3] = {m_Triangles[t], m_Triangles[t + 1], m_Triangles[t + 2]};
        if (corners[0] >= count || corners[1] >= count || corners[2] >= count)
            continue;
        for (int e = 0; e < 3; ++e)
        {
            const uint32_t a = corners[e], b = corners[(e + 1) % 3], o = corners[(e + 2) % 3];
            const uint64_t key = (uint64_t(std::min(a, b)) << 32) | std::max(a, b);
            auto [it, added] = edges.try_emplace(key, EdgeUse{o, false});
            if (added)
                m_Stretch.push_back({a, b, rest(a, b)});
            else if (!it->second.shared && it->second.opposite != o)
            {
                it->second.shared = true;
                m_Bend.push_back({a, b, it->second.opposite, o, hingeRest(a, b, it->second.opposite, o)});
            }
        }
        const float area = 0.5f * Magnitude(Cross(m_Rest[corners[1]] - m_Rest[corners[0]],
                                                  m_Rest[corners[2]] - m_Rest[corners[0]]));
        for (uint32_t corner : corners)
            m_Mass[corner] += m_Desc.density * area / 3.0f;
    }
    m_InverseMass.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        // A particle no triangle holds still weighs something, so that it falls.
        if (!(m_Mass[i] > 1e-6f))
            m_Mass[i] = 1e-6f;
        m_InverseMass[i] = 1.0f / m_Mass[i];
    }
    for (const Attachment& attachment : m_Attachments)
        for (uint32_t particle : attachment.particles)
            m_InverseMass[particle] = 0.0f;
    m_RestVolume = VolumeOf(m_Rest);
}

float Cloth::VolumeOf(const std::vector<Vector3f>& points) const
{
    // Signed: the sign follows the triangles' winding; pressure keeps whichever it is.
    float volume = 0.0f;
    for (size_t t = 0; t + 2 < m_Triangles.size(); t += 3)
        volume += Dot(points[m_Triangles[t]], Cross(points[m_Triangles[t + 1]], points[m_Triangles[t + 2]]));
    return volume / 6.0f;
}

float Cloth::getVolume() const
{
    return VolumeOf(m_Positions);
}

void Cloth::computeNormals()
{
    m_Normals.assign(m_Positions.size(), Vector3f());
    for (size_t t = 0; t + 2 < m_Triangles.size(); t += 3)
    {
        const uint32_t a = m_Triangles[t], b = m_Triangles[t + 1], c = m_Triangles[t + 2];
        // Front faces wind clockwise seen from the front, as the engine's meshes do: in the
        // engine's left-handed space (b - a) x (c - a) points out of the front.
        const Vector3f n = Cross(m_Positions[b] - m_Positions[a], m_Positions[c] - m_Positions[a]);
        m_Normals[a] += n;
        m_Normals[b] += n;
        m_Normals[c] += n;
    }
    for (Vector3f& n : m_Normals)
    {
        const float length = Magnitude(n);
        n = length > 1e-12f ? n / length : Vector3f();
    }
}

void Cloth::writeOutput(bool normals)
{
    const MeshData& out = m_Desc.meshData;
    const uint32_t vertices = std::min<uint32_t>(static_cast<uint32_t>(m_Positions.size()), out.maxVertices);
    if (out.verticesPosBegin)
        WriteVectors(out.verticesPosBegin, out.verticesPosByteStride, m_Positions, vertices);
    if (normals && out.verticesNormalBegin)
        WriteVectors(out.verticesNormalBegin, out.verticesNormalByteStride, m_Normals, vertices);
    if (out.numVerticesPtr)
        *out.numVerticesPtr = out.verticesPosBegin ? vertices : 0;
    const uint32_t indices = std::min<uint32_t>(static_cast<uint32_t>(m_Triangles.size()), out.maxIndices);
    if (out.indicesBegin)
        WriteIndices(out.indicesBegin, (out.flags & 1) ? 2 : std::max(out.indicesByteStride, 4u), m_Triangles,
                     indices);
    if (out.numIndicesPtr)
        *out.numIndicesPtr = out.indicesBegin ? indices : 0;
    const uint32_t parents =
        std::min<uint32_t>(static_cast<uint32_t>(m_Parents.size()), out.maxParentIndices);
    if (out.parentIndicesBegin)
        WriteIndices(out.parentIndicesBegin, out.parentIndicesByteStride == 2 ? 2 : 4, m_Parents, parents);
    if (out.numParentIndicesPtr)
        *out.numParentIndicesPtr = out.parentIndicesBegin ? parents : 0;
}

uint32_t Cloth::capacity() const
{
    const MeshData& out = m_Desc.meshData;
    uint32_t limit = out.verticesPosBegin ? out.maxVertices : 2 * m_Desc.clothMesh->getVertexCount();
    if (out.parentIndicesBegin)
        limit = std::min(limit, out.maxParentIndices);
    if (out.flags & 1)
        limit = std::min<uint32_t>(limit, 0xFFFF);
    return limit;
}

uint32_t Cloth::getNumberOfParticles() const
{
    return static_cast<uint32_t>(m_Positions.size());
}

void Cloth::attachToShape(const Shape* shape, uint32_t attachmentFlags)
{
    if (!shape)
        return;
    Attachment attachment{shape, attachmentFlags, {}, {}};
    const Pose inverse = shape->getGlobalPose().inverse();
    const float reach = std::max(m_Desc.thickness, 0.0f) + kAttachSlack;
    for (uint32_t i = 0; i < m_Positions.size(); ++i)
    {
        if (isAttached(i))
            continue;
        ClothContact contact;
        if (!SphereShapeContact(*shape, m_Positions[i], reach, contact))
            continue;
        attachment.particles.push_back(i);
        attachment.local.push_back(inverse.transformPoint(m_Positions[i]));
        m_InverseMass[i] = 0.0f;
        m_Velocities[i] = Vector3f();
    }
    if (!attachment.particles.empty())
        m_Attachments.push_back(std::move(attachment));
}

uint32_t Cloth::getNbAttachments() const
{
    return static_cast<uint32_t>(m_Attachments.size());
}

bool Cloth::isAttached(uint32_t particle) const
{
    for (const Attachment& attachment : m_Attachments)
        if (std::find(attachment.particles.begin(), attachment.particles.end(), particle) !=
            attachment.particles.end())
            return true;
    return false;
}

void Cloth::detach(size_t attachment, size_t slot)
{
    Attachment& a = m_Attachments[attachment];
    m_InverseMass[a.particles[slot]] = 1.0f / m_Mass[a.particles[slot]];
    a.particles.erase(a.particles.begin() + ptrdiff_t(slot));
    a.local.erase(a.local.begin() + ptrdiff_t(slot));
    if (a.particles.empty())
        m_Attachments.erase(m_Attachments.begin() + ptrdiff_t(attachment));
}

void Cloth::forgetShape(const Shape& shape)
{
    for (size_t a = m_Attachments.size(); a-- > 0;)
        if (m_Attachments[a].shape == &shape)
            while (a < m_Attachments.size() && m_Attachments[a].shape == &shape)
                detach(a, m_Attachments[a].particles.size() - 1);
}

void Cloth::setPositions(const void* buffer, uint32_t byteStride)
{
    CopyStrided(m_Positions, buffer, byteStride, getNumberOfParticles());
}

void Cloth::setConstrainPositions(const void* buffer, uint32_t byteStride)
{
    const std::vector<Vector3f> before = m_ConstrainPositions;
    CopyStrided(m_ConstrainPositions, buffer, byteStride, getNumberOfParticles());
    // A skin that moves wakes its cloth.
    if (m_Sleeping && !before.empty() && before != m_ConstrainPositions)
        wakeUp(m_Desc.wakeUpCounter > 0.0f ? m_Desc.wakeUpCounter : kDefaultWakeCounter);
}

void Cloth::setConstrainNormals(const void* buffer, uint32_t byteStride)
{
    CopyStrided(m_ConstrainNormals, buffer, byteStride, getNumberOfParticles());
}

void Cloth::setConstrainCoefficients(const void* buffer, uint32_t byteStride)
{
    // Four floats per particle: maximum distance, its bias, collision sphere radius and
    // distance.
    struct Coefficients
    {
        float values[4];
    };
    std::vector<Coefficients> copied;
    CopyStrided(copied, buffer, byteStride, getNumberOfParticles());
    m_ConstrainCoefficients.clear();
    for (const Coefficients& c : copied)
        m_ConstrainCoefficients.insert(m_ConstrainCoefficients.end(), c.values, c.values + 4);
}

void Cloth::setExternalAcceleration(const Vector3f& a)
{
    if (!IsFinite(a))
    {
        KitReport(kErrorInvalidParameter, "Cloth::setExternalAcceleration: the acceleration must be finite");
        return;
    }
    m_Desc.externalAcceleration = a;
}

void Cloth::wakeUp(float wakeCounterValue)
{
    m_Sleeping = false;
    m_WakeCounter = wakeCounterValue;
}

} // namespace PhysicsKit
