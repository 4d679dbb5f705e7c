// Stored forms: each class's bytes typed by hand from the documented layout, read into a fresh
// object and written back byte for byte, and the type trees' names, versions and flags.

#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/FixedJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/InteractiveCloth.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Dynamics/Tests/PhysicsFixture.h"
#include "Runtime/SerializedFile/SerializeUtility.h"

#include <string>

namespace Zemra
{

namespace
{
class Bytes
{
public:
    template <class T> Bytes& Add(const T& value)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        m_Bytes.insert(m_Bytes.end(), p, p + sizeof(T));
        return *this;
    }
    Bytes& Floats(std::initializer_list<float> values)
    {
        for (float value : values)
            Add(value);
        return *this;
    }
    Bytes& Pad()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    // m_GameObject of an unattached component, or a reference to nothing.
    Bytes& NoReference() { return Add(int32_t(0)).Add(int32_t(0)); }
    const std::vector<uint8_t>& Get() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

// Reads the stored form into a fresh object of the class and writes it back.
std::vector<uint8_t> RoundTrip(int32_t classId, const std::vector<uint8_t>& stored)
{
    Object* object = CreateObjectByClassId(classId, 0, kMemBaseObject, CreateDefault);
    ReadObjectFromVector(*object, stored, 0);
    std::vector<uint8_t> written = WriteBytes(*object);
    DeleteObject(object);
    return written;
}

const TypeTree& Child(const TypeTree& tree, const char* name)
{
    const TypeTree* child = FindChildByPath(tree, name);
    EXPECT_NE(child, nullptr) << name;
    static const TypeTree kMissing;
    return child != nullptr ? *child : kMissing;
}
} // namespace

TEST_F(PhysicsTest, StoredFormsRoundTripByteForByte)
{
    struct Case
    {
        int32_t classId;
        std::vector<uint8_t> stored;
    };
    const Case cases[] = {
        {ClassID(PhysicsManager), Bytes()
                                      .Floats({0.0f, -20.0f, 1.0f})
                                      .NoReference()
                                      .Floats({1.5f, 0.25f, 0.5f, 9.0f, 0.02f})
                                      .Add(int32_t(12))
                                      .Add(uint8_t(0))
                                      .Pad()
                                      .Add(int32_t(32))
                                      .Add(0xFFFFFFF0u)
                                      .Get()},
        {ClassID(Rigidbody), Bytes()
                                 .NoReference()
                                 .Floats({2.5f, 0.1f, 0.2f})
                                 .Add(uint8_t(0))
                                 .Add(uint8_t(1))
                                 .Add(uint8_t(2))
                                 .Pad()
                                 .Add(int32_t(0x12))
                                 .Add(int32_t(1))
                                 .Get()},
        {ClassID(BoxCollider), Bytes()
                                   .NoReference()
                                   .NoReference()
                                   .Add(uint8_t(1))
                                   .Add(uint8_t(0))
                                   .Pad()
                                   .Floats({1, 2, 3, 0.5f, -0.5f, 4})
                                   .Get()},
        {ClassID(MeshCollider), Bytes()
                                    .NoReference()
                                    .NoReference()
                                    .Add(uint8_t(0))
                                    .Add(uint8_t(1))
                                    .Pad()
                                    .Add(uint8_t(1))
                                    .Add(uint8_t(1))
                                    .Pad()
                                    .NoReference()
                                    .Get()},
        {ClassID(RaycastCollider), Bytes()
                                       .NoReference()
                                       .NoReference()
                                       .Add(uint8_t(1))
                                       .Add(uint8_t(0))
                                       .Pad()
                                       .Floats({0, 0.5f, 0, -2})
                                       .Get()},
        {ClassID(CharacterController),
         Bytes().NoReference().Floats({1.8f, 0.4f, 50, 0.25f, 0.05f, 0.01f, 0, 0.9f, 0}).Get()},
        // No material and no trigger flag; the enabled flag comes last.
        {ClassID(WheelCollider), Bytes()
                                     .NoReference()
                                     .Floats({0, -0.5f, 1, 0.4f, 0.2f, 35, 4.5f, 0.5f, 20})
                                     .Floats({1, 20000, 2, 10000, 1, 0.5f, 10000, 1, 5000, 2})
                                     .Add(uint8_t(1))
                                     .Pad()
                                     .Get()},
        {ClassID(SphereCollider), Bytes()
                                      .NoReference()
                                      .NoReference()
                                      .Add(uint8_t(0))
                                      .Add(uint8_t(1))
                                      .Pad()
                                      .Floats({0.75f, 1, -2, 3})
                                      .Get()},
        {ClassID(CapsuleCollider), Bytes()
                                       .NoReference()
                                       .NoReference()
                                       .Add(uint8_t(1))
                                       .Add(uint8_t(1))
                                       .Pad()
                                       .Floats({0.25f, 3.0f})
                                       .Add(int32_t(2))
                                       .Floats({0, 0.5f, 0})
                                       .Get()},
        {ClassID(PhysicMaterial), Bytes()
                                      .Add(int32_t(3))
                                      .Add('i')
                                      .Add('c')
                                      .Add('e')
                                      .Pad()
                                      .Floats({0.05f, 0.1f, 0.8f})
                                      .Add(int32_t(1))
                                      .Add(int32_t(3))
                                      .Floats({0, 1, 0, 0.2f, 0.3f})
                                      .Get()},
        {ClassID(ConstantForce),
         Bytes().NoReference().Add(uint8_t(1)).Pad().Floats({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).Get()},
        // Joints: the connected body, the frame, the class's own fields, then the breaking
        // limits and the collision switch with no padding after it.
        {ClassID(HingeJoint), Bytes()
                                  .NoReference()
                                  .NoReference()
                                  .Floats({0, 1, 0, 0, 0, 1})
                                  .Add(uint8_t(0))
                                  .Pad()
                                  .Floats({2, 3, 4})
                                  .Add(uint8_t(1))
                                  .Pad()
                                  .Floats({10, 1, 45})
                                  .Add(uint8_t(1))
                                  .Pad()
                                  .Floats({90, 5})
                                  .Add(int32_t(1))
                                  .Add(uint8_t(1))
                                  .Pad()
                                  .Floats({-30, 60, 0.25f, 0.5f, 100, 200})
                                  .Add(uint8_t(1))
                                  .Get()},
        {ClassID(FixedJoint), Bytes().NoReference().NoReference().Floats({7, 8}).Add(uint8_t(0)).Get()},
        // A cloth: the parameters, two accelerations, the mesh, and attachments of 10 bytes each.
        {ClassID(InteractiveCloth), Bytes()
                                        .NoReference()
                                        .Add(uint8_t(1))
                                        .Pad()
                                        .Floats({0.5f, 0.9f, 0.1f, 0.3f})
                                        .Add(uint8_t(1))
                                        .Add(uint8_t(1))
                                        .Pad()
                                        .Floats({0, -9.8f, 0, 1, 2, 3})
                                        .NoReference()
                                        .Floats({0.4f, 2, 1.5f, 0.3f, 0.6f, 0.25f, 0.75f})
                                        .Add(int32_t(2))
                                        .NoReference()
                                        .Add(uint8_t(1))
                                        .Add(uint8_t(0))
                                        .NoReference()
                                        .Add(uint8_t(0))
                                        .Add(uint8_t(1))
                                        .Get()},
        {ClassID(SpringJoint), Bytes()
                                   .NoReference()
                                   .NoReference()
                                   .Floats({0, 0.5f, 0})
                                   .Add(uint8_t(1))
                                   .Pad()
                                   .Floats({1, 2, 3, 2, 0.2f, 0, 0.5f, 50, 60})
                                   .Add(uint8_t(1))
                                   .Get()},
        {ClassID(CharacterJoint),
         Bytes()
             .NoReference()
             .NoReference()
             .Floats({0, 1, 0, 1, 0, 0})
             .Add(uint8_t(1))
             .Pad()
             .Floats({0, 0, 0, 0, 1, 0})
             .Floats({-20, 0.1f, 1, 2, 70, 0.2f, 3, 4, 40, 0.3f, 5, 6, 0, 0.4f, 7, 8})
             .Floats({1e9f, 1e8f})
             .Add(uint8_t(0))
             .Get()},
        {ClassID(ConfigurableJoint),
         Bytes()
             .NoReference()
             .NoReference()
             .Floats({0, 0, 0, 1, 0, 0})
             .Add(uint8_t(1))
             .Pad()
             .Floats({0, 2, 0, 0, 1, 0})
             .Add(int32_t(0))
             .Add(int32_t(1))
             .Add(int32_t(2))
             .Add(int32_t(2))
             .Add(int32_t(1))
             .Add(int32_t(0))
             .Floats({0.5f, 0, 0, 0, -30, 0, 0, 0, 45, 0, 0, 0, 20, 0, 0, 0, 10, 0, 0, 0})
             .Floats({1, 2, 3, 4, 5, 6})
             .Add(int32_t(1))
             .Floats({10, 1, 100})
             .Add(int32_t(2))
             .Floats({20, 2, 200})
             .Add(int32_t(3))
             .Floats({30, 3, 300})
             .Floats({0, 0, 0.70710677f, 0.70710677f, 7, 8, 9})
             .Add(int32_t(1))
             .Add(int32_t(0))
             .Floats({0, 0, 3.4028235e38f})
             .Add(int32_t(1))
             .Floats({40, 4, 400})
             .Add(int32_t(2))
             .Floats({50, 5, 500})
             .Add(int32_t(1))
             .Floats({0.1f, 5})
             .Add(uint8_t(1))
             .Add(uint8_t(1))
             .Pad()
             .Floats({1000, 2000})
             .Add(uint8_t(1))
             .Get()},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> stored = c.stored;
        if (c.classId == ClassID(PhysicsManager))
        {
            // 31 more rows after the first.
            stored.resize(stored.size() + 31 * 4, 0xFF);
        }
        EXPECT_EQ(RoundTrip(c.classId, stored), stored) << ClassIdToString(c.classId);
    }
}

TEST_F(PhysicsTest, TypeTreesNameTheFieldsWithTheirVersionsAndFlags)
{
    struct Case
    {
        int32_t classId;
        int32_t version;
        const char* field;
        const char* type;
        int32_t metaFlags;
    };
    const Case cases[] = {
        {ClassID(PhysicsManager), 1, "m_Gravity", "Vector3f", 0x800 | 0x200000},
        {ClassID(PhysicsManager), 1, "m_DefaultMaterial", "PPtr<PhysicMaterial>", 0x800},
        {ClassID(PhysicsManager), 1, "m_BounceThreshold", "float", 0},
        {ClassID(PhysicsManager), 1, "m_RaycastsHitTriggers", "bool", 0x4000},
        {ClassID(PhysicsManager), 1, "m_LayerCollisionMatrix", "vector", 1},
        {ClassID(Rigidbody), 2, "m_Mass", "float", 0x800},
        {ClassID(Rigidbody), 2, "m_Interpolate", "UInt8", 0x4000},
        {ClassID(Rigidbody), 2, "m_Constraints", "int", 0x400001},
        {ClassID(BoxCollider), 2, "m_Material", "PPtr<PhysicMaterial>", 0x800},
        {ClassID(BoxCollider), 2, "m_Enabled", "bool", 0x101 | 0x4000},
        {ClassID(BoxCollider), 2, "m_Size", "Vector3f", 0x800 | 0x200000},
        {ClassID(BoxCollider), 2, "m_Center", "Vector3f", 0x200000},
        {ClassID(MeshCollider), 2, "m_Convex", "bool", 0x4000},
        {ClassID(MeshCollider), 2, "m_Mesh", "PPtr<Mesh>", 0},
        {ClassID(RaycastCollider), 1, "m_Center", "Vector3f", 0x800 | 0x200000},
        {ClassID(RaycastCollider), 1, "m_Length", "float", 0x800},
        {ClassID(WheelCollider), 1, "m_SuspensionSpring", "JointSpring", 0x800},
        {ClassID(WheelCollider), 1, "m_SidewaysFriction", "WheelFrictionCurve", 0},
        {ClassID(WheelCollider), 1, "m_Enabled", "bool", 0x101 | 0x4000},
        {ClassID(CharacterController), 2, "m_SkinWidth", "float", 0x800},
        {ClassID(CharacterController), 2, "m_MinMoveDistance", "float", 0},
        {ClassID(SphereCollider), 2, "m_Radius", "float", 0x800},
        {ClassID(SphereCollider), 2, "m_Center", "Vector3f", 0x200000},
        {ClassID(CapsuleCollider), 1, "m_Height", "float", 0x800},
        {ClassID(CapsuleCollider), 1, "m_Direction", "int", 0},
        {ClassID(CapsuleCollider), 1, "m_Center", "Vector3f", 0x200000},
        {ClassID(PhysicMaterial), 1, "bounciness", "float", 0x800},
        {ClassID(PhysicMaterial), 1, "frictionDirection2", "Vector3f", 0x200000},
        {ClassID(ConstantForce), 1, "m_RelativeTorque", "Vector3f", 0x200000},
        {ClassID(HingeJoint), 1, "m_ConnectedBody", "PPtr<Rigidbody>", 0x800},
        {ClassID(HingeJoint), 1, "m_Axis", "Vector3f", 0x800 | 0x200000},
        {ClassID(HingeJoint), 1, "m_AutoConfigureConnectedAnchor", "bool", 0x800 | 0x4000},
        {ClassID(HingeJoint), 1, "m_UseMotor", "bool", 0x4000},
        {ClassID(HingeJoint), 1, "m_Motor.force", "float", 0},
        {ClassID(HingeJoint), 1, "m_Motor.freeSpin", "int", 0x100},
        {ClassID(HingeJoint), 1, "m_Limits.maxBounce", "float", 0x800},
        {ClassID(HingeJoint), 1, "m_EnableCollision", "bool", 0},
        {ClassID(SpringJoint), 1, "m_MaxDistance", "float", 0x800},
        {ClassID(FixedJoint), 1, "m_BreakTorque", "float", 0},
        {ClassID(CharacterJoint), 1, "m_Swing2Limit", "SoftJointLimit", 0},
        {ClassID(CharacterJoint), 1, "m_Swing2Limit.damper", "float", 0x800},
        {ClassID(ConfigurableJoint), 1, "m_SlerpDrive", "JointDrive", 0},
        {ClassID(ConfigurableJoint), 1, "m_SlerpDrive.mode", "int", 0x800},
        {ClassID(ConfigurableJoint), 1, "m_TargetRotation", "Quaternionf", 0x200000},
        {ClassID(ConfigurableJoint), 1, "m_SwapBodies", "bool", 0x4000},
        {ClassID(InteractiveCloth), 1, "m_SelfCollision", "bool", 0x4000},
        {ClassID(InteractiveCloth), 1, "m_RandomAcceleration", "Vector3f", 0x200000},
        {ClassID(InteractiveCloth), 1, "m_Mesh", "PPtr<Mesh>", 0},
        {ClassID(InteractiveCloth), 1, "m_AttachedColliders.Array.data", "ClothAttachment", 0},
        {ClassID(InteractiveCloth), 1, "m_AttachedColliders.Array.data.m_Tearable", "bool", 0},
    };
    for (const Case& c : cases)
    {
        Object* object = CreateObjectByClassId(c.classId, 0, kMemBaseObject, CreateDefault);
        TypeTree tree;
        BuildTypeTree(*object, tree, 0);
        EXPECT_EQ(tree.m_Name, "Base");
        EXPECT_EQ(tree.m_Type, ClassIdToString(c.classId));
        EXPECT_EQ(tree.m_Version, c.version) << tree.m_Type;
        const TypeTree& field = Child(tree, c.field);
        EXPECT_EQ(field.m_Type, c.type) << c.field;
        EXPECT_EQ(field.m_MetaFlag & ~0x8000, c.metaFlags) << tree.m_Type << "." << c.field;
        if (field.m_Type == "JointDrive")
            EXPECT_EQ(field.m_Version, 2);
        DeleteObject(object);
    }
}
} // namespace Zemra
