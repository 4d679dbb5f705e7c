// The cloth's arrays: the simulation mesh and render side built from a Mesh, the kit's output
// buffers, the cooked kit cloth mesh, the common cloth descriptor and the vertices torn off
// by the kit.

#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/MeshCooking.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/VBO.h"
#include "base/Math/Matrix4x4.h"
#include "base/Utilities/Log.h"
#include "platform/physics-kit/MemoryStream.h"
#include "platform/physics-kit/PhysicsKit.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
namespace
{
// The mesh's values of one channel, empty when it lacks the channel.
template <class T> std::vector<T> ChannelOf(const Mesh& mesh, int channel)
{
    std::vector<T> values;
    auto it = mesh.GetVertexData().template MakeStrideIterator<T>(channel);
    if (!it.IsNull())
        for (uint32_t v = 0; v < mesh.GetVertexCount(); ++v)
            values.push_back(it[v]);
    return values;
}

template <class T> bool DiffersAt(const std::vector<T>& values, size_t a, size_t b)
{
    return !values.empty() && std::memcmp(&values[a], &values[b], sizeof(T)) != 0;
}

// The first `count` values into an array of `capacity` entries; a lacking channel stays empty.
template <class T>
void CopyChannel(const std::vector<T>& values, uint32_t count, size_t capacity, std::vector<T>& out)
{
    out.clear();
    if (values.empty())
        return;
    out.resize(std::max<size_t>(capacity, count));
    std::copy_n(values.begin(), std::min<size_t>(count, values.size()), out.begin());
}

// Whether a welded duplicate among the mesh's vertices [first, count) has texture coordinates
// or a colour other than its vertex's.
bool HasSeams(const std::vector<uint16_t>& vertexMap, uint32_t first, uint32_t count,
              const std::vector<Vector2f>& uvs, const std::vector<Vector2f>& uv2s,
              const std::vector<ColorRGBA32>& colors)
{
    for (uint32_t i = first; i < count && i < vertexMap.size(); ++i)
    {
        const size_t welded = vertexMap[i];
        if (DiffersAt(uvs, i, welded) || DiffersAt(uv2s, i, welded) || DiffersAt(colors, i, welded))
            return true;
    }
    return false;
}

// Turns the first `count` tangents by the rotation, each kept of unit length (zero when it
// vanishes); their w stays.
void RotateTangents(const Matrix4x4f& rotation, std::vector<Vector4f>& tangents, size_t count)
{
    for (size_t i = 0; i < tangents.size() && i < count; ++i)
    {
        Vector4f& tangent = tangents[i];
        Vector3f direction = rotation.MultiplyVector3(Vector3f(tangent.x, tangent.y, tangent.z));
        const float length = Magnitude(direction);
        direction = length > 1e-5f ? direction / length : Vector3f(0.0f, 0.0f, 0.0f);
        tangent = Vector4f{direction.x, direction.y, direction.z, tangent.w};
    }
}
} // namespace

bool Cloth::BuildClothMesh(bool worldSpace, bool share, int tearCapacity)
{
    const Mesh* mesh = m_Mesh;
    std::vector<int32_t> remap;
    if (mesh == nullptr || !ExtractCollisionData(*mesh, m_Vertices, m_Indices, &remap))
        return false;
    const uint32_t simulationCount = static_cast<uint32_t>(m_Vertices.size());
    const uint32_t indexCount = static_cast<uint32_t>(m_Indices.size());
    const uint32_t meshCount = mesh->GetVertexCount();
    m_VertexMap.assign(remap.begin(), remap.end());
    m_ProcessedVertexCount = m_BuiltVertexCount = simulationCount;
    m_ProcessedIndexCount = indexCount;

    const std::vector<Vector2f> uvs = ChannelOf<Vector2f>(*mesh, kShaderChannelTexCoord0);
    const std::vector<Vector2f> uv2s = ChannelOf<Vector2f>(*mesh, kShaderChannelTexCoord1);
    const std::vector<ColorRGBA32> colors = ChannelOf<ColorRGBA32>(*mesh, kShaderChannelColor);
    const std::vector<Vector3f> normals = ChannelOf<Vector3f>(*mesh, kShaderChannelNormal);
    const std::vector<Vector4f> tangents = ChannelOf<Vector4f>(*mesh, kShaderChannelTangent);

    // Seams: a welded duplicate whose texture coordinates or colour differ from its vertex's.
    bool seams = false;
    if (!share)
    {
        seams = HasSeams(m_VertexMap, simulationCount, meshCount, uvs, uv2s, colors);
        if (!seams)
            m_VertexMap.clear();
    }

    const uint32_t k = static_cast<uint32_t>(std::max(tearCapacity, 1));
    const size_t capacity =
        std::max({size_t(simulationCount), size_t(m_KitVertexCount), size_t(k) * simulationCount});
    m_Vertices.resize(capacity);
    m_Normals.assign(capacity, Vector3f(0.0f, 0.0f, 0.0f));
    m_Indices.resize(std::max(size_t(indexCount), size_t(k) * indexCount), 0);
    if (k >= 2)
        m_ParentIndices.assign(capacity, 0);
    else
        m_ParentIndices.clear();

    if (!seams || share)
    {
        m_RenderVertexArray = &m_Vertices;
        m_RenderNormalArray = &m_Normals;
        m_RenderIndexArray = &m_Indices;
        m_RenderVertices.clear();
        m_RenderNormals.clear();
        m_RenderIndices.clear();
        m_RenderVertexCount = m_ProcessedVertexCount;
        m_RenderIndexCount = m_ProcessedIndexCount;
        m_TakenIndices.clear();
    }
    else
    {
        std::vector<int32_t> triangles;
        mesh->GetTriangles(triangles);
        m_RenderIndices.assign(triangles.begin(), triangles.end());
        m_RenderIndices.resize(triangles.size() + size_t(k - 1) * indexCount, 0);
        m_RenderVertices.assign(meshCount + size_t(k - 1) * simulationCount, Vector3f(0.0f, 0.0f, 0.0f));
        m_RenderNormals.assign(m_RenderVertices.size(), Vector3f(0.0f, 0.0f, 0.0f));
        m_RenderVertexArray = &m_RenderVertices;
        m_RenderNormalArray = &m_RenderNormals;
        m_RenderIndexArray = &m_RenderIndices;
        m_RenderVertexCount = meshCount;
        m_RenderIndexCount = static_cast<uint32_t>(triangles.size());
        m_TakenIndices.assign(m_Indices.begin(), m_Indices.begin() + indexCount);
    }

    if (normals.empty())
        WarningString("Cloth simulation requires normals!");
    else if (seams || share)
    {
        for (size_t i = 0; i < m_VertexMap.size() && i < normals.size(); ++i)
            m_Normals[m_VertexMap[i]] = normals[i];
    }
    else
        std::copy_n(normals.begin(), std::min<size_t>(m_ProcessedVertexCount, normals.size()),
                    m_Normals.begin());

    if (!share)
    {
        const size_t renderCapacity = m_RenderVertexArray->size();
        CopyChannel(uvs, m_RenderVertexCount, renderCapacity, m_UVs);
        CopyChannel(uv2s, m_RenderVertexCount, renderCapacity, m_UV2s);
        CopyChannel(colors, m_RenderVertexCount, renderCapacity, m_Colors);
        CopyChannel(tangents, m_RenderVertexCount, renderCapacity, m_Tangents);
    }

    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryTransform() : nullptr;
    if (worldSpace && transform != nullptr)
    {
        TransformPointsArray(transform->GetLocalToWorldMatrix(), m_Vertices.data(), m_Vertices.data(),
                             m_ProcessedVertexCount);
        const Matrix4x4f rotation = transform->GetLocalToWorldMatrixNoScale();
        if (!normals.empty())
            TransformDirectionsArray(rotation, m_Normals.data(), m_Normals.data(), m_ProcessedVertexCount);
        RotateTangents(rotation, m_Tangents, m_ProcessedVertexCount);
        m_KitVertexCount = m_ProcessedVertexCount;
    }
    return true;
}

void Cloth::FillMeshData(PhysicsKit::MeshData& data)
{
    data.verticesPosBegin = m_Vertices.data();
    data.verticesNormalBegin = m_Normals.empty() ? nullptr : m_Normals.data();
    data.verticesPosByteStride = data.verticesNormalByteStride = sizeof(Vector3f);
    data.maxVertices = static_cast<uint32_t>(m_Vertices.size());
    data.numVerticesPtr = &m_KitVertexCount;
    data.indicesBegin = m_Indices.data();
    data.indicesByteStride = sizeof(uint16_t);
    data.maxIndices = static_cast<uint32_t>(m_Indices.size());
    data.numIndicesPtr = &m_KitIndexCount;
    data.flags = 1; // 16-bit indices
    if (!m_ParentIndices.empty())
    {
        data.parentIndicesBegin = m_ParentIndices.data();
        data.parentIndicesByteStride = sizeof(uint16_t);
        data.maxParentIndices = static_cast<uint32_t>(m_ParentIndices.size());
        data.numParentIndicesPtr = &m_KitParentIndexCount;
    }
}

PhysicsKit::ClothMesh* Cloth::CookClothMesh(bool tearable)
{
    PhysicsKit::ClothMeshDesc desc;
    desc.numVertices = m_ProcessedVertexCount;
    desc.numTriangles = m_ProcessedIndexCount / 3;
    desc.pointStrideBytes = sizeof(Vector3f);
    desc.triangleStrideBytes = 3 * sizeof(uint16_t);
    desc.points = m_Vertices.data();
    desc.triangles = m_Indices.data();
    desc.flags = PhysicsKit::kMesh16BitIndices | (tearable ? PhysicsKit::kClothMeshTearable : 0u);
    PhysicsKit::MemoryStream stream;
    PhysicsKit::PhysicsSDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr || !PhysicsKit::CookClothMesh(desc, stream))
    {
        ErrorString("Failed cooking cloth");
        return nullptr;
    }
    return sdk->createClothMesh(stream);
}

void Cloth::FillClothDescriptor(PhysicsKit::ClothDesc& desc, bool tearable)
{
    FillMeshData(desc.meshData);
    desc.collisionGroup =
        static_cast<uint16_t>(GetGameObjectPtr() != nullptr ? GetGameObject().GetLayer() : 0);
    desc.clothMesh = CookClothMesh(tearable);
    desc.bendingStiffness = m_BendingStiffness;
    desc.stretchingStiffness = m_StretchingStiffness;
    desc.dampingCoefficient = m_Damping;
    desc.thickness = desc.selfCollisionThickness = m_Thickness;
    desc.userData = static_cast<Object*>(this);
    const auto setFlag = [&desc](uint32_t flag, bool on)
    { desc.flags = on ? desc.flags | flag : desc.flags & ~flag; };
    setFlag(PhysicsKit::kClothBending, m_BendingStiffness > 0.0f);
    setFlag(PhysicsKit::kClothDamping, m_Damping > 0.0f);
    setFlag(PhysicsKit::kClothGravity, m_UseGravity);
    setFlag(PhysicsKit::kClothSelfCollision, m_SelfCollision);
}

void Cloth::UpdateRenderMesh()
{
    if (m_KitVertexCount > m_ProcessedVertexCount)
    {
        const uint32_t added = m_KitVertexCount - m_ProcessedVertexCount;
        uint32_t firstRender = m_ProcessedVertexCount;
        if (!m_VertexMap.empty())
        {
            firstRender = static_cast<uint32_t>(m_VertexMap.size());
            for (uint32_t j = 0; j < added; ++j)
                m_VertexMap.push_back(static_cast<uint16_t>(m_ProcessedVertexCount + j));
        }
        // A torn vertex shows its parent's texture coordinates, colour and tangent.
        for (uint32_t j = 0; j < added; ++j)
        {
            const size_t target = firstRender + j;
            const size_t simulation = m_ProcessedVertexCount + j;
            if (simulation >= m_ParentIndices.size())
                continue;
            const size_t parent = m_ParentIndices[simulation];
            const auto copy = [&](auto& values)
            {
                if (target < values.size() && parent < values.size())
                    values[target] = values[parent];
            };
            copy(m_UVs);
            copy(m_UV2s);
            copy(m_Colors);
            copy(m_Tangents);
        }
        m_ProcessedVertexCount = m_KitVertexCount;
        m_RenderVertexCount += added;
    }
    if (m_VertexMap.empty())
    {
        if (m_KitIndexCount > m_ProcessedIndexCount)
            m_ProcessedIndexCount = m_RenderIndexCount = m_KitIndexCount;
        return;
    }
    for (size_t r = 0; r < m_VertexMap.size() && r < m_RenderVertices.size(); ++r)
    {
        const size_t simulation = m_VertexMap[r];
        if (simulation < m_Vertices.size())
        {
            m_RenderVertices[r] = m_Vertices[simulation];
            m_RenderNormals[r] = m_Normals[simulation];
        }
    }
    // A torn simulation vertex is shown by the render vertex appended for it, the others by
    // the render vertex of the same number.
    const auto renderVertexOf = [this](uint16_t index)
    {
        if (index >= m_BuiltVertexCount)
        {
            const auto found = std::find(m_VertexMap.rbegin(), m_VertexMap.rend(), index);
            if (found != m_VertexMap.rend())
                return static_cast<uint16_t>(m_VertexMap.rend() - found - 1);
        }
        return index;
    };
    // The kit splits a torn particle off in place: a corner of a simulation triangle then
    // names the new particle, and the render triangle of the same number (both are the mesh's
    // triangles in order) shows it.
    const size_t taken =
        std::min({m_TakenIndices.size(), size_t(m_ProcessedIndexCount), m_RenderIndices.size()});
    for (size_t i = 0; i < taken; ++i)
        if (m_Indices[i] != m_TakenIndices[i])
        {
            m_TakenIndices[i] = m_Indices[i];
            if (m_Indices[i] >= m_BuiltVertexCount)
                m_RenderIndices[i] = renderVertexOf(m_Indices[i]);
        }
    // Triangles a kit appends are appended to the render side too.
    for (uint32_t i = m_ProcessedIndexCount; i < m_KitIndexCount && i < m_Indices.size(); ++i)
        if (m_RenderIndexCount < m_RenderIndices.size())
            m_RenderIndices[m_RenderIndexCount++] = renderVertexOf(m_Indices[i]);
    if (m_KitIndexCount > m_ProcessedIndexCount)
        m_ProcessedIndexCount = m_KitIndexCount;
}
} // namespace Zemra
