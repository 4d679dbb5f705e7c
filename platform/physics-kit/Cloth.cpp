// Cloth: the kit keeps each cloth's descriptor, parameters, attachments and constraint
// buffers and writes the rest pose into the output buffers at creation. It does not
// simulate cloth: particles stay where they were put.

#include "platform/physics-kit/KitInternal.h"

#include <algorithm>
#include <cstring>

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
    // The rest pose goes to the output buffers once, so a renderer has something to draw.
    const MeshData& out = desc.meshData;
    const uint32_t vertices =
        std::min<uint32_t>(static_cast<uint32_t>(cloth->m_Positions.size()), out.maxVertices);
    if (out.verticesPosBegin)
        for (uint32_t i = 0; i < vertices; ++i)
            std::memcpy(static_cast<char*>(out.verticesPosBegin) +
                            static_cast<size_t>(i) * out.verticesPosByteStride,
                        &cloth->m_Positions[i], sizeof(Vector3f));
    if (out.numVerticesPtr)
        *out.numVerticesPtr = out.verticesPosBegin ? vertices : 0;
    const uint32_t indices = std::min<uint32_t>(static_cast<uint32_t>(mesh.m_Indices.size()), out.maxIndices);
    if (out.indicesBegin)
        for (uint32_t i = 0; i < indices; ++i)
        {
            char* target =
                static_cast<char*>(out.indicesBegin) + static_cast<size_t>(i) * out.indicesByteStride;
            if (out.flags & 1)
            {
                const uint16_t index = static_cast<uint16_t>(mesh.m_Indices[i]);
                std::memcpy(target, &index, 2);
            }
            else
                std::memcpy(target, &mesh.m_Indices[i], 4);
        }
    if (out.numIndicesPtr)
        *out.numIndicesPtr = out.indicesBegin ? indices : 0;
    if (out.numParentIndicesPtr)
        *out.numParentIndicesPtr = 0;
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

uint32_t Cloth::getNumberOfParticles() const
{
    return static_cast<uint32_t>(m_Positions.size());
}

void Cloth::attachToShape(const Shape* shape, uint32_t attachmentFlags)
{
    if (!shape)
        return;
    m_Attachments.push_back({shape, attachmentFlags});
}

void Cloth::setPositions(const void* buffer, uint32_t byteStride)
{
    CopyStrided(m_Positions, buffer, byteStride, getNumberOfParticles());
}

void Cloth::setConstrainPositions(const void* buffer, uint32_t byteStride)
{
    CopyStrided(m_ConstrainPositions, buffer, byteStride, getNumberOfParticles());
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

void Cloth::wakeUp(float wakeCounterValue)
{
    m_Sleeping = false;
    m_WakeCounter = wakeCounterValue;
}

} // namespace PhysicsKit
