// The heightmap's physics side: the kit height field made from its samples and the list of
// terrain colliders whose shapes are re-created when it changes.

#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/GameCode/PhysicsModuleInterface.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "platform/physics-kit/PhysicsKit.h"

namespace Zemra
{
void HeightmapColliderLink::Unlink()
{
    if (!IsLinked())
        return;
    previous->next = next;
    next->previous = previous;
    previous = nullptr;
    next = nullptr;
}

Heightmap::~Heightmap()
{
    if (m_HeightField != nullptr)
        if (IPhysics* physics = GetPhysicsModuleInterface())
            physics->ReleaseHeightField(*m_HeightField);
    m_HeightField = nullptr;
    while (m_Colliders.next != &m_Colliders)
        m_Colliders.next->Unlink();
}

void Heightmap::AddCollider(HeightmapColliderLink& link)
{
    for (const HeightmapColliderLink* node = m_Colliders.next; node != &m_Colliders; node = node->next)
        if (node == &link)
            return;
    link.Unlink();
    link.previous = m_Colliders.previous;
    link.next = &m_Colliders;
    m_Colliders.previous->next = &link;
    m_Colliders.previous = &link;
}

int32_t Heightmap::GetPhysicMaterialIndex() const
{
    const PhysicMaterial* material = m_DefaultPhysicMaterial;
    return material != nullptr && material->GetMaterialIndex() > 0 ? material->GetMaterialIndex() : 0;
}

bool Heightmap::HasEverySample() const
{
    return m_Width > 0 && m_Height > 0 && m_Heights.size() == size_t(m_Width) * size_t(m_Height);
}

std::vector<uint32_t> Heightmap::BuildPhysicsSamples() const
{
    if (!HasEverySample())
        return {};
    const uint32_t material = uint32_t(GetPhysicMaterialIndex()) & 0x7Fu;
    const uint32_t flags = material << 16 | PhysicsKit::kHeightFieldTessellationBit | material << 24;
    std::vector<uint32_t> samples(m_Heights.size());
    // The stored order (x * height + y) is already row x, column y.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint32_t(uint16_t(m_Heights[i])) | flags;
    return samples;
}

void Heightmap::CreateOrReloadHeightField()
{
    IPhysics* physics = GetPhysicsModuleInterface();
    // A heightmap never given samples (or fewer than its edges claim) has no height field.
    if (physics == nullptr || !HasEverySample() || m_Width < 2 || m_Height < 2)
        return;
    const std::vector<uint32_t> samples = BuildPhysicsSamples();
    PhysicsKit::HeightFieldDesc desc;
    desc.nbRows = uint32_t(m_Width);
    desc.nbColumns = uint32_t(m_Height);
    desc.format = PhysicsKit::kHeightFieldS16TM;
    desc.sampleStride = 4;
    desc.packedSamples = samples.empty() ? nullptr : samples.data();
    desc.verticalExtent = 0.0f;
    desc.thickness = 0.0f;
    desc.convexEdgeThreshold = 4.0f;
    desc.flags = 0;
    if (m_HeightField != nullptr)
        (void)m_HeightField->loadFromDesc(desc);
    else
        m_HeightField = physics->CreateHeightField(desc);
}

PhysicsKit::HeightField* Heightmap::GetHeightField()
{
    if (m_HeightField == nullptr)
        CreateOrReloadHeightField();
    return m_HeightField;
}

void Heightmap::RebuildHeightFieldAndNotify()
{
    CreateOrReloadHeightField();
    // Re-creating a collider moves its link to the back: the walk goes over a copy.
    std::vector<TerrainCollider*> colliders;
    for (const HeightmapColliderLink* node = m_Colliders.next; node != &m_Colliders; node = node->next)
        colliders.push_back(node->collider);
    for (TerrainCollider* collider : colliders)
        collider->Create(nullptr);
}
} // namespace Zemra
