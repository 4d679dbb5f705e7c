#include "Runtime/Dynamics/SkinnedCloth.h"

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Quaternion.h"
#include "platform/physics-kit/PhysicsKit.h"

#include <algorithm>
#include <cstring>

namespace Zemra
{
namespace
{
constexpr float kSkinnedClothBlendTime = 0.1f;
} // namespace

template <class TransferFunction> void ClothConstrainCoefficients::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(maxDistance, "maxDistance");
    transfer.Transfer(maxDistanceBias, "maxDistanceBias");
    transfer.Transfer(collisionSphereRadius, "collisionSphereRadius");
    transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
}

SkinnedCloth::SkinnedCloth(MemoryLabel label, ObjectCreationMode mode)
    : Cloth(label, mode), m_WorldVelocityScale(0.5f), m_WorldAccelerationScale(1.0f), m_CurrentBlend(0.0f),
      m_TargetBlend(1.0f), m_BlendTime(kSkinnedClothBlendTime), m_Teleport(true), m_SkinPositions(nullptr),
      m_SkinNormals(nullptr), m_SkinTangents(nullptr), m_SkinStride(0), m_LateNode(this)
{
}

SkinnedCloth::~SkinnedCloth()
{
    m_LateNode.RemoveFromList();
    // The renderer may be gone already (its game object is being destroyed): only a live one
    // is unlinked. The base destructor releases the kit cloth.
    Unlink();
}

void SkinnedCloth::Link(SkinnedMeshRenderer* renderer)
{
    renderer->SetCloth(this);
    m_LinkedRenderer = renderer;
}

void SkinnedCloth::Unlink()
{
    SkinnedMeshRenderer* renderer = m_LinkedRenderer;
    if (renderer != nullptr && renderer->GetCloth() == this)
        renderer->SetCloth(nullptr);
    m_LinkedRenderer = nullptr;
}

template <class TransferFunction> void SkinnedCloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_WorldVelocityScale, "m_WorldVelocityScale");
    transfer.Transfer(m_WorldAccelerationScale, "m_WorldAccelerationScale");
    transfer.Transfer(m_Coefficients, "m_Coefficients", 1);
}

void SkinnedCloth::Reset()
{
    Super::Reset();
    m_WorldVelocityScale = 0.5f;
    m_WorldAccelerationScale = 1.0f;
}

void SkinnedCloth::AddToManager()
{
    GetLateBehaviourManager().AddBehaviour(m_LateNode, 0);
}

void SkinnedCloth::RemoveFromManager()
{
    m_LateNode.RemoveFromList();
}

SkinnedMeshRenderer* SkinnedCloth::FindRenderer() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<SkinnedMeshRenderer>() : nullptr;
}

Vector3f SkinnedCloth::RootPosition() const
{
    SkinnedMeshRenderer* renderer = FindRenderer();
    Transform* root = renderer != nullptr ? renderer->GetActualRootBone() : nullptr;
    return root != nullptr ? root->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

void SkinnedCloth::ReleaseKitCloth()
{
    Super::ReleaseKitCloth();
    Unlink();
}

void SkinnedCloth::Create()
{
    ReleaseKitCloth();
    // Without a skinned mesh renderer or its mesh there is nothing to simulate.
    SkinnedMeshRenderer* renderer = FindRenderer();
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr)
        return;
    m_LastRootPosition = RootPosition();
    m_LastRootVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    Link(renderer);
    SetMesh(mesh);

    // A failed build goes on with what the arrays hold.
    (void)BuildClothMesh(false, true, 1);
    PhysicsKit::ClothDesc desc;
    FillClothDescriptor(desc, false);
    desc.flags |= PhysicsKit::kClothDisableCollision;

    PhysicsManager* manager = GetPhysicsManagerPtr();
    m_ClothScene = manager != nullptr && GetPhysicsSDK() != nullptr ? manager->GetClothScene() : nullptr;
    m_KitCloth =
        m_ClothScene != nullptr && desc.clothMesh != nullptr ? m_ClothScene->createCloth(desc) : nullptr;
    if (m_KitCloth == nullptr)
    {
        if (desc.clothMesh != nullptr)
            if (PhysicsKit::PhysicsSDK* sdk = GetPhysicsSDK())
                sdk->releaseClothMesh(*desc.clothMesh);
        m_ClothScene = nullptr;
    }
    else
        m_KitCloth->userData = this;
    UploadConstrainCoefficients();
    m_SkinPositions = m_SkinNormals = m_SkinTangents = nullptr;
    m_SkinStride = 0;
}

void SkinnedCloth::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    Super::SetEnabled(enabled);
    SkinnedMeshRenderer* renderer = FindRenderer();
    if (enabled)
    {
        m_CurrentBlend = 0.0f;
        m_TargetBlend = 1.0f;
        m_BlendTime = kSkinnedClothBlendTime;
        m_Teleport = true;
        if (renderer != nullptr)
            Link(renderer);
        m_LastRootPosition = RootPosition();
        m_LastRootVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    }
    else
        Unlink();
}

void SkinnedCloth::LateUpdate()
{
    const TimeManager& time = GetTimeManager();
    if (m_KitCloth != nullptr)
    {
        const Vector3f base = NextAcceleration();
        const Vector3f position = RootPosition();
        const float inverse = time.GetInvDeltaTime();
        const Vector3f velocity = (m_LastRootPosition - position) * inverse;
        const float speed = Magnitude(velocity);
        const Vector3f acceleration = base + velocity * speed * m_WorldVelocityScale -
                                      (m_LastRootVelocity - velocity) * inverse * m_WorldAccelerationScale;
        m_LastRootPosition = position;
        m_LastRootVelocity = velocity;
        m_KitCloth->setExternalAcceleration(acceleration);
    }
    if (m_CurrentBlend < m_TargetBlend)
    {
        m_CurrentBlend = std::min(m_CurrentBlend + time.GetDeltaTime() / m_BlendTime, m_TargetBlend);
        UploadConstrainCoefficients();
    }
}

void SkinnedCloth::UploadConstrainCoefficients()
{
    m_Coefficients.resize(m_ProcessedVertexCount);
    if (m_KitCloth == nullptr)
        return;
    if (m_CurrentBlend == 1.0f)
    {
        m_KitCloth->setConstrainCoefficients(m_Coefficients.data(), sizeof(ClothConstrainCoefficients));
        return;
    }
    std::vector<ClothConstrainCoefficients> blended(m_Coefficients);
    for (ClothConstrainCoefficients& c : blended)
        c.maxDistance *= m_CurrentBlend;
    m_KitCloth->setConstrainCoefficients(blended.data(), sizeof(ClothConstrainCoefficients));
}

void SkinnedCloth::SetSkinnedVertices(float* positions, float* normals, float* tangents, int32_t stride)
{
    SkinnedMeshRenderer* renderer = FindRenderer();
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if ((mesh != nullptr ? mesh->GetInstanceID() : 0) != m_Mesh.GetInstanceID() ||
        (mesh != nullptr && mesh->GetVertexCount() != m_VertexMap.size()))
        Create();
    if (positions == nullptr || stride <= 0)
        return;
    Transform* root = renderer != nullptr ? renderer->GetActualRootBone() : nullptr;
    QuaternionToMatrix3x3(root != nullptr ? Conjugate(root->GetRotation()) : Quaternionf(0, 0, 0, 1),
                          m_RootRotation);

    const auto* positionBytes = reinterpret_cast<const uint8_t*>(positions);
    const auto* normalBytes = reinterpret_cast<const uint8_t*>(normals);
    for (size_t j = 0; j < m_VertexMap.size(); ++j)
    {
        const size_t target = m_VertexMap[j];
        if (target >= m_Vertices.size())
            continue;
        std::memcpy(&m_Vertices[target], positionBytes + j * size_t(stride), sizeof(Vector3f));
        if (normals != nullptr)
            std::memcpy(&m_Normals[target], normalBytes + j * size_t(stride), sizeof(Vector3f));
    }
    if (m_KitCloth != nullptr)
    {
        if (m_Teleport)
        {
            m_Teleport = false;
            m_KitCloth->setPositions(m_Vertices.data(), sizeof(Vector3f));
        }
        m_KitCloth->setConstrainPositions(m_Vertices.data(), sizeof(Vector3f));
        if (normals != nullptr)
            m_KitCloth->setConstrainNormals(m_Normals.data(), sizeof(Vector3f));
    }
    m_SkinPositions = positions;
    m_SkinNormals = normals;
    m_SkinTangents = tangents;
    m_SkinStride = stride;
}

void SkinnedCloth::WriteBackSkinnedVertices()
{
    if (m_SkinPositions == nullptr)
        return;
    Matrix4x4f rotation;
    rotation.FromMatrix3x3(m_RootRotation);
    const size_t count =
        std::min<size_t>(m_ProcessedVertexCount, std::min(m_Vertices.size(), m_Normals.size()));
    TransformDirectionsArray(rotation, m_Vertices.data(), m_Vertices.data(), count);
    TransformDirectionsArray(rotation, m_Normals.data(), m_Normals.data(), count);
    auto* positionBytes = reinterpret_cast<uint8_t*>(m_SkinPositions);
    auto* normalBytes = reinterpret_cast<uint8_t*>(m_SkinNormals);
    auto* tangentBytes = reinterpret_cast<uint8_t*>(m_SkinTangents);
    const size_t stride = size_t(m_SkinStride);
    for (size_t j = 0; j < m_VertexMap.size(); ++j)
    {
        const size_t source = m_VertexMap[j];
        if (source >= m_Vertices.size())
            continue;
        std::memcpy(positionBytes + j * stride, &m_Vertices[source], sizeof(Vector3f));
        if (normalBytes != nullptr)
            std::memcpy(normalBytes + j * stride, &m_Normals[source], sizeof(Vector3f));
        if (tangentBytes != nullptr)
        {
            Vector3f tangent;
            std::memcpy(&tangent, tangentBytes + j * stride, sizeof(Vector3f));
            tangent = m_RootRotation.MultiplyVector3(tangent);
            std::memcpy(tangentBytes + j * stride, &tangent, sizeof(Vector3f));
        }
    }
}

ZEMRA_IMPLEMENT_SERIALIZE(SkinnedCloth)
} // namespace Zemra
