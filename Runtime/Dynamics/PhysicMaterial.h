#pragma once
// The friction and bounciness asset. Each awake material owns one kit material in the main
// scene; colliders give their shapes its index, and the physics manager copies its default
// material into scene material 0, which every shape without a material uses.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "base/Math/Vector3.h"

#include <cstdint>

namespace PhysicsKit
{
class Material;
struct MaterialDesc;
} // namespace PhysicsKit

namespace Zemra
{
class PhysicMaterial : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(PhysicMaterial, PhysicMaterial, NamedObject, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    PhysicMaterial(MemoryLabel label, ObjectCreationMode mode);
    ~PhysicMaterial() override;

    // Releases the kit material from its scene.
    [[nodiscard]] bool ReleaseResources() override;
    // Creates the kit material (or loads the settings into it); needs the main scene.
    void AwakeAfterLoad(int32_t mode) override;
    void Reset() override;

    static void InitializeClass();

    // The kit's index of the kit material; -1 before the first awake.
    int32_t GetMaterialIndex() const { return m_MaterialIndex; }
    PhysicsKit::Material* GetKitMaterial() const { return m_Material; }
    // Used by the scene rebuild, which releases and re-creates the kit material.
    void SetKitMaterial(PhysicsKit::Material* material, int32_t index)
    {
        m_Material = material;
        m_MaterialIndex = index;
    }
    // Loads the kit material's settings into the main scene's material 0.
    void CopyToDefaultMaterial() const;

    float GetDynamicFriction() const { return m_DynamicFriction; }
    void SetDynamicFriction(float value) { m_DynamicFriction = value; }
    float GetStaticFriction() const { return m_StaticFriction; }
    void SetStaticFriction(float value) { m_StaticFriction = value; }
    float GetBounciness() const { return m_Bounciness; }
    void SetBounciness(float value) { m_Bounciness = value; }
    const Vector3f& GetFrictionDirection2() const { return m_FrictionDirection2; }
    void SetFrictionDirection2(const Vector3f& value) { m_FrictionDirection2 = value; }
    // The frictions along frictionDirection2.
    float GetDynamicFriction2() const { return m_DynamicFriction2; }
    void SetDynamicFriction2(float value) { m_DynamicFriction2 = value; }
    float GetStaticFriction2() const { return m_StaticFriction2; }
    void SetStaticFriction2(float value) { m_StaticFriction2 = value; }
    // The kit's combine mode numbers.
    int32_t GetFrictionCombine() const { return m_FrictionCombine; }
    void SetFrictionCombine(int32_t mode) { m_FrictionCombine = mode; }

private:
    void FillDesc(PhysicsKit::MaterialDesc& desc) const;
    void UpdateAnisotropy();

    Vector3f m_FrictionDirection2;
    int32_t m_FrictionCombine;
    int32_t m_BounceCombine;
    float m_DynamicFriction;
    float m_StaticFriction;
    float m_Bounciness;
    float m_DynamicFriction2;
    float m_StaticFriction2;
    int32_t m_MaterialIndex;
    PhysicsKit::Material* m_Material;
};
} // namespace Zemra
