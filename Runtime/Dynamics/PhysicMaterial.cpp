#include "Runtime/Dynamics/PhysicMaterial.h"

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Serialize/Transfers.h"
#include "platform/physics-kit/PhysicsKit.h"

#include <algorithm>

namespace Zemra
{
namespace
{
// Shorter friction directions mean no anisotropic friction.
constexpr float kMinimumAnisotropyDirection = 0.1f;
} // namespace

PhysicMaterial::PhysicMaterial(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_FrictionCombine(0), m_BounceCombine(0), m_DynamicFriction(0.4f),
      m_StaticFriction(0.4f), m_Bounciness(0.0f), m_DynamicFriction2(0.0f), m_StaticFriction2(0.0f),
      m_MaterialIndex(-1), m_Material(nullptr)
{
}

PhysicMaterial::~PhysicMaterial()
{
    (void)ReleaseResources();
}

void PhysicMaterial::InitializeClass()
{
    RegisterFieldRename("PhysicMaterial", "bouncyness", "bounciness");
}

template <class TransferFunction> void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DynamicFriction, "dynamicFriction", kSimpleEditorMask);
    transfer.Transfer(m_StaticFriction, "staticFriction", kSimpleEditorMask);
    transfer.Transfer(m_Bounciness, "bounciness", kSimpleEditorMask);
    CheckedTransfer(transfer, m_FrictionCombine, "frictionCombine", int32_t(PhysicsKit::kCombineAverage),
                    int32_t(PhysicsKit::kCombineMax));
    CheckedTransfer(transfer, m_BounceCombine, "bounceCombine", int32_t(PhysicsKit::kCombineAverage),
                    int32_t(PhysicsKit::kCombineMax));
    transfer.Transfer(m_FrictionDirection2, "frictionDirection2", kVectorValueMetaFlag);
    transfer.Transfer(m_DynamicFriction2, "dynamicFriction2");
    transfer.Transfer(m_StaticFriction2, "staticFriction2");
}

bool PhysicMaterial::ReleaseResources()
{
    if (m_Material == nullptr)
        return false;
    m_Material->getScene().releaseMaterial(*m_Material);
    m_Material = nullptr;
    return true;
}

void PhysicMaterial::Reset()
{
    Super::Reset();
    m_FrictionDirection2 = Vector3f(0.0f, 0.0f, 0.0f);
    m_FrictionCombine = 0;
    m_BounceCombine = 0;
    m_DynamicFriction = 0.4f;
    m_StaticFriction = 0.4f;
    m_Bounciness = 0.0f;
    m_DynamicFriction2 = 0.0f;
    m_StaticFriction2 = 0.0f;
}

void PhysicMaterial::FillDesc(PhysicsKit::MaterialDesc& desc) const
{
    desc.dynamicFriction = m_DynamicFriction;
    desc.staticFriction = m_StaticFriction;
    desc.restitution = std::clamp(m_Bounciness, 0.0f, 1.0f);
    desc.dynamicFrictionV = m_DynamicFriction2;
    desc.staticFrictionV = m_StaticFriction2;
    desc.dirOfAnisotropy = Vector3f(1.0f, 0.0f, 0.0f);
    desc.flags = 0;
    desc.frictionCombineMode = m_FrictionCombine;
    desc.restitutionCombineMode = m_BounceCombine;
}

void PhysicMaterial::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    PhysicsKit::MaterialDesc desc;
    FillDesc(desc);
    if (m_Material != nullptr)
        m_Material->loadFromDesc(desc);
    else if ((m_Material = scene->createMaterial(desc)) != nullptr)
        m_MaterialIndex = m_Material->getMaterialIndex();
    if (m_Material == nullptr)
        return;
    UpdateAnisotropy();
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && manager->GetCurrentDefaultMaterialID() == GetInstanceID())
        CopyToDefaultMaterial();
}

void PhysicMaterial::UpdateAnisotropy()
{
    const float length = Magnitude(m_FrictionDirection2);
    if (length < kMinimumAnisotropyDirection)
    {
        m_Material->setDirOfAnisotropy(Vector3f(0.0f, 0.0f, 0.0f));
        m_Material->setFlags(m_Material->getFlags() & ~uint32_t(PhysicsKit::kMaterialAnisotropic));
        return;
    }
    m_Material->setDirOfAnisotropy(m_FrictionDirection2 / length);
    m_Material->setFlags(m_Material->getFlags() | PhysicsKit::kMaterialAnisotropic);
}

void PhysicMaterial::CopyToDefaultMaterial() const
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (m_Material == nullptr || scene == nullptr)
        return;
    PhysicsKit::MaterialDesc desc;
    m_Material->saveToDesc(desc);
    scene->getMaterialFromIndex(0)->loadFromDesc(desc);
}

ZEMRA_IMPLEMENT_SERIALIZE(PhysicMaterial)
} // namespace Zemra
