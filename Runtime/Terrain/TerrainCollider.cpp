#include "Runtime/Terrain/TerrainCollider.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Terrain/TerrainData.h"
#include "platform/physics-kit/PhysicsKit.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
TerrainCollider::TerrainCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode)
{
    m_Link.collider = this;
}

TerrainCollider::~TerrainCollider()
{
    ReleaseTreeColliders();
    m_Link.Unlink();
}

void TerrainCollider::InitializeClass()
{
    RegisterMessageHandler(
        ClassID(TerrainCollider), kOnTerrainChanged,
        [](Object* receiver, int32_t, MessageData& data)
        {
            if (data.data.intValue == kTerrainChangedWillBeDestroyed)
                static_cast<TerrainCollider*>(receiver)->Cleanup();
        },
        kOnTerrainChanged.parameterClassId);
}

template <class TransferFunction> void TerrainCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_TerrainData, "m_TerrainData");
    transfer.Transfer(m_CreateTreeColliders, "m_CreateTreeColliders");
}

ZEMRA_IMPLEMENT_SERIALIZE(TerrainCollider)

void TerrainCollider::SetTerrainData(PPtr<TerrainData> terrainData)
{
    if (terrainData == m_TerrainData)
        return;
    m_TerrainData = terrainData;
    Create(nullptr);
}

void TerrainCollider::Create(Rigidbody* ignore)
{
    Cleanup();
    TerrainData* terrainData = m_TerrainData;
    if (terrainData == nullptr)
        return;
    Heightmap& heightmap = terrainData->GetHeightmap();
    PhysicsKit::HeightField* heightField = heightmap.GetHeightField();
    if (heightField == nullptr)
        return;
    PhysicsKit::HeightFieldShapeDesc desc;
    desc.heightField = heightField;
    desc.heightScale = heightmap.GetScale().y / Heightmap::kMaxHeight;
    desc.rowScale = heightmap.GetScale().x;
    desc.columnScale = heightmap.GetScale().z;
    desc.holeMaterial = 1;
    desc.meshFlags = 1;
    desc.materialIndexHighBits = uint16_t(heightmap.GetPhysicMaterialIndex() >> 7);
    const Vector3f size = heightmap.GetTerrainSize();
    m_InverseTerrainSize = Vector3f(1.0f / size.x, 1.0f / size.y, 1.0f / size.z);
    CreateShapeOnActor(desc, false, ignore);
    if (GetShape() == nullptr)
        return;
    UpdatePoseFromTransform();
    heightmap.AddCollider(m_Link);
    if (m_CreateTreeColliders && IsWorldPlaying())
        CreateTreeColliders();
}

void TerrainCollider::Cleanup()
{
    Super::Cleanup();
    ReleaseTreeColliders();
    m_Link.Unlink();
}

void TerrainCollider::CreateTreeColliders()
{
    TerrainData* terrainData = m_TerrainData;
    PhysicsKit::Scene* scene = GetDynamicsScene();
    const Transform* transform = GetTransform();
    if (terrainData == nullptr || scene == nullptr || transform == nullptr)
        return;
    const TreeDatabase& trees = terrainData->GetTreeDatabase();
    const std::vector<TreePrototype>& prototypes = trees.GetTreePrototypes();
    GameObject& terrainObject = GetGameObject();
    const uint32_t messages = terrainObject.GetSupportedMessages();
    PhysicsKit::CapsuleShapeDesc capsule;
    capsule.group = uint16_t(terrainObject.GetLayer());
    capsule.materialIndex = uint16_t(GetMaterialIndex());
    capsule.userData = this;
    PhysicsKit::ActorDesc actor;
    actor.group = (messages & 1u) != 0 ? 2 : (messages & 2u) != 0 ? 1 : 0;
    actor.shapes.push_back(&capsule);
    const Vector3f origin = transform->GetPosition();
    const Vector3f size = terrainData->GetHeightmap().GetTerrainSize();
    for (const TreeInstance& tree : trees.GetInstances())
    {
        // Validation keeps indices in range; an instance outside the list is skipped all the same.
        if (tree.index < 0 || size_t(tree.index) >= prototypes.size())
            continue;
        GameObject* prefab = prototypes[size_t(tree.index)].prefab;
        const auto* collider = prefab != nullptr
                                   ? static_cast<const CapsuleCollider*>(
                                         prefab->QueryComponentDerivedFrom(ClassID(CapsuleCollider)))
                                   : nullptr;
        if (collider == nullptr)
            continue;
        const float width = std::fabs(tree.widthScale);
        const float radius = collider->GetRadius();
        capsule.radius = std::max(width * radius, kMinimumColliderSize);
        capsule.height =
            std::max(std::max(std::fabs(collider->GetHeight() * tree.heightScale), kMinimumColliderSize) -
                         2.0f * width * radius,
                     kMinimumColliderSize);
        capsule.group = uint16_t(prefab->GetLayer());
        const Vector3f& center = collider->GetCenter();
        actor.globalPose.position =
            Vector3f(origin.x + size.x * tree.position.x + center.x * tree.widthScale,
                     origin.y + size.y * tree.position.y + center.y * tree.heightScale,
                     origin.z + size.z * tree.position.z + center.z * tree.widthScale);
        PhysicsKit::Actor* created = scene->createActor(actor);
        if (created == nullptr)
        {
            ErrorString("Could not create tree colliders. Maybe there are more Trees then PhysX can handle?");
            ReleaseTreeColliders();
            return;
        }
        m_TreeShapes.push_back(created->getShapes()[0]);
    }
}

void TerrainCollider::ReleaseTreeColliders()
{
    for (PhysicsKit::Shape* shape : m_TreeShapes)
        shape->getActor().getScene().releaseActor(shape->getActor());
    m_TreeShapes.clear();
}

void TerrainCollider::TransformChanged(uint32_t mask)
{
    Super::TransformChanged(mask);
    if (GetShape() != nullptr)
        UpdatePoseFromTransform();
}

void TerrainCollider::UpdatePoseFromTransform()
{
    const Transform* transform = GetTransform();
    if (GetShape() == nullptr || transform == nullptr)
        return;
    PhysicsKit::Pose pose;
    pose.position = transform->GetPosition();
    GetShape()->setGlobalPose(pose);
}
} // namespace Zemra
