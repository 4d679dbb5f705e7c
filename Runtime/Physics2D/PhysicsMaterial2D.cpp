#include "Runtime/Physics2D/PhysicsMaterial2D.h"

#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Serialize/Transfers.h"

#include <algorithm>

namespace Zemra
{
namespace
{
float ClampMaterialValue(float value)
{
    // NaN fails both comparisons: it becomes 0.
    return value > 0.0f ? std::min(value, PhysicsMaterial2D::kMaxValue) : 0.0f;
}

PhysicsMaterial2D* ResolveMaterial2D(int32_t instanceID)
{
    return instanceID != 0 ? static_cast<PhysicsMaterial2D*>(PPtr<PhysicsMaterial2D>(instanceID)) : nullptr;
}
} // namespace

void PhysicsMaterial2D::Reset()
{
    Super::Reset();
    friction = 0.4f;
    bounciness = 0.0f;
}

void PhysicsMaterial2D::CheckConsistency()
{
    Super::CheckConsistency();
    friction = ClampMaterialValue(friction);
    bounciness = ClampMaterialValue(bounciness);
}

template <class TransferFunction> void PhysicsMaterial2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(friction, "friction", kSimpleEditorMask);
    transfer.Transfer(bounciness, "bounciness", kSimpleEditorMask);
}

ZEMRA_IMPLEMENT_SERIALIZE(PhysicsMaterial2D)

SurfaceValues2D ResolveSurfaceValues2D(int32_t materialInstanceID)
{
    PhysicsMaterial2D* material = ResolveMaterial2D(materialInstanceID);
    if (material == nullptr)
        if (Physics2DSettings* settings = GetPhysics2DSettingsPtr())
            material = ResolveMaterial2D(settings->m_DefaultMaterial.GetInstanceID());
    SurfaceValues2D values;
    if (material != nullptr)
    {
        values.friction = ClampMaterialValue(material->friction);
        values.restitution = ClampMaterialValue(material->bounciness);
    }
    return values;
}
} // namespace Zemra
