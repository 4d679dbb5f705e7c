// Stored forms of the legacy particle components, byte for byte: field order, the alignment
// after the emitter's m_Emit and before each subclass's own fields, the unaligned booleans,
// the type trees' names, versions and flags; what is read is written back unchanged.

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/Pipeline.h"
#include "Runtime/Particles/Tests/ParticleFixture.h"
#include "Runtime/Particles/WorldParticleCollider.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "testing/serialized-file-builder/SerializedFileBuilder.h"

#include <cstring>
#include <string>
#include <vector>

using namespace Zemra;

namespace
{
using ParticleTransferTest = ParticleTest;

template <class T> T* Fresh()
{
    return static_cast<T*>(CreateObjectByClassId(T::kClassID, 0, kMemBaseObject, CreateDefault));
}

std::vector<uint8_t> Bytes(Object& object)
{
    std::vector<uint8_t> bytes;
    WriteObjectToVector(object, bytes, 0);
    return bytes;
}

// The emitter's part of the stream with the field values the tests set: every value distinct.
ByteStreamBuilder& EmitterPart(ByteStreamBuilder& b)
{
    b.PPtr(0, 0).Bool(false).Bool(true).Align4();
    for (float value : {0.25f, 0.5f, 1.5f, 2.5f, 7.0f, 9.0f})
        b.F32(value);
    for (float value : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f})
        b.F32(value); // world, local and random velocity
    b.F32(0.125f);
    b.F32(10.0f).F32(11.0f).F32(12.0f);
    b.F32(30.0f).F32(45.0f);
    return b.Bool(true).Bool(false).Bool(true); // rndRotation, world space, one shot: no alignment
}

void SetEmitterFields(ParticleEmitter& emitter)
{
    emitter.m_Enabled = false;
    emitter.m_MinSize = 0.25f;
    emitter.m_MaxSize = 0.5f;
    emitter.m_MinEnergy = 1.5f;
    emitter.m_MaxEnergy = 2.5f;
    emitter.m_MinEmission = 7.0f;
    emitter.m_MaxEmission = 9.0f;
    emitter.m_WorldVelocity = Vector3f(1, 2, 3);
    emitter.m_LocalVelocity = Vector3f(4, 5, 6);
    emitter.m_RndVelocity = Vector3f(7, 8, 9);
    emitter.m_EmitterVelocityScale = 0.125f;
    emitter.m_TangentVelocity = Vector3f(10, 11, 12);
    emitter.m_AngularVelocity = 30.0f;
    emitter.m_RndAngularVelocity = 45.0f;
    emitter.m_RndRotation = true;
    emitter.m_UseWorldSpace = false;
    emitter.m_OneShot = true;
}

// Reads the bytes into a fresh object of the class and answers what it writes back.
template <class T> std::vector<uint8_t> ReadAndWrite(const std::vector<uint8_t>& bytes)
{
    T* read = Fresh<T>();
    ReadObjectFromVector(*read, bytes, 0);
    std::vector<uint8_t> written = Bytes(*read);
    DeleteObject(read);
    return written;
}

const TypeTree* Child(const TypeTree& tree, const std::string& name)
{
    for (const auto& child : tree.m_Children)
        if (child->m_Name == name)
            return child.get();
    return nullptr;
}
} // namespace

TEST_F(ParticleTransferTest, EmittersStoreTheBaseFieldsThenTheirOwnAfterAnAlignment)
{
    auto* ellipsoid = Fresh<EllipsoidParticleEmitter>();
    SetEmitterFields(*ellipsoid);
    ellipsoid->m_Ellipsoid = Vector3f(0.5f, 1.5f, 2.5f);
    ellipsoid->m_MinEmitterRange = 0.75f;
    ByteStreamBuilder expected;
    EmitterPart(expected).Align4().F32(0.5f).F32(1.5f).F32(2.5f).F32(0.75f);
    const std::vector<uint8_t> bytes = Bytes(*ellipsoid);
    EXPECT_EQ(bytes, expected.Data());
    EXPECT_EQ(ReadAndWrite<EllipsoidParticleEmitter>(bytes), bytes);
    DeleteObject(ellipsoid);

    auto* mesh = Fresh<MeshParticleEmitter>();
    SetEmitterFields(*mesh);
    mesh->m_InterpolateTriangles = true;
    mesh->m_MinNormalVelocity = 0.5f;
    mesh->m_MaxNormalVelocity = 4.0f;
    ByteStreamBuilder meshExpected;
    EmitterPart(meshExpected).Bool(true).Bool(false).Align4().F32(0.5f).F32(4.0f).PPtr(0, 0);
    const std::vector<uint8_t> meshBytes = Bytes(*mesh);
    EXPECT_EQ(meshBytes, meshExpected.Data());
    EXPECT_EQ(ReadAndWrite<MeshParticleEmitter>(meshBytes), meshBytes);
    DeleteObject(mesh);
}

TEST_F(ParticleTransferTest, TheEmittersTypeTreeCarriesItsVersionNamesAndFlags)
{
    auto* emitter = Fresh<EllipsoidParticleEmitter>();
    TypeTree tree;
    BuildTypeTree(*emitter, tree, 0);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "EllipsoidParticleEmitter");
    EXPECT_EQ(tree.m_Version, 2);
    std::vector<std::string> names;
    for (const auto& child : tree.m_Children)
        names.push_back(child->m_Name);
    EXPECT_EQ(names, (std::vector<std::string>{"m_GameObject",
                                               "m_Enabled",
                                               "m_Emit",
                                               "minSize",
                                               "maxSize",
                                               "minEnergy",
                                               "maxEnergy",
                                               "minEmission",
                                               "maxEmission",
                                               "worldVelocity",
                                               "localVelocity",
                                               "rndVelocity",
                                               "emitterVelocityScale",
                                               "tangentVelocity",
                                               "angularVelocity",
                                               "rndAngularVelocity",
                                               "rndRotation",
                                               "Simulate in Worldspace?",
                                               "m_OneShot",
                                               "m_Ellipsoid",
                                               "m_MinEmitterRange"}));
    struct Flag
    {
        const char* name;
        int32_t flags;
    };
    for (const Flag& field :
         {Flag{"m_Enabled", 0x1}, Flag{"m_Emit", 0x800 | 0x4000}, Flag{"minSize", 0x800},
          Flag{"worldVelocity", 0x200800}, Flag{"emitterVelocityScale", 0}, Flag{"tangentVelocity", 0x200000},
          Flag{"Simulate in Worldspace?", 0}, Flag{"m_OneShot", 0x4000}, Flag{"m_Ellipsoid", 0x200800}})
    {
        const TypeTree* node = Child(tree, field.name);
        ASSERT_NE(node, nullptr) << field.name;
        EXPECT_EQ(node->m_MetaFlag, field.flags) << field.name;
    }
    const TypeTree* velocity = Child(tree, "worldVelocity");
    ASSERT_EQ(velocity->m_Children.size(), 3u);
    EXPECT_EQ(velocity->m_Children[2]->m_Name, "z");
    EXPECT_EQ(velocity->m_Children[2]->m_Type, "float");
    DeleteObject(emitter);
}

TEST_F(ParticleTransferTest, TheAnimatorStoresItsKeysAsWordsAndClampsDampingOnEveryPass)
{
    auto* animator = Fresh<ParticleAnimator>();
    animator->m_DoesAnimateColor = false;
    animator->m_ColorAnimation[0] = ColorRGBA32(1, 2, 3, 4);
    animator->m_WorldRotationAxis = Vector3f(0, 3, 0);
    animator->m_SizeGrow = 0.5f;
    animator->m_Force = Vector3f(0, -9.5f, 0);
    animator->m_Damping = 0.25f;
    animator->m_StopSimulation = true;
    animator->SetAutodestruct(true);
    ByteStreamBuilder expected;
    expected.PPtr(0, 0).Bool(false).Align4().U32(0x04030201u);
    for (uint32_t alpha : {180u, 255u, 180u, 10u})
        expected.U32(0x00FFFFFFu | (alpha << 24));
    expected.F32(0).F32(3).F32(0).F32(0).F32(0).F32(0); // world and local axis
    expected.F32(0.5f);
    expected.F32(0).F32(0).F32(0).F32(0).F32(-9.5f).F32(0); // random and constant force
    expected.F32(0.25f).Bool(true).Bool(true);
    const std::vector<uint8_t> bytes = Bytes(*animator);
    EXPECT_EQ(bytes, expected.Data());
    EXPECT_EQ(ReadAndWrite<ParticleAnimator>(bytes), bytes);

    // A damping outside [0, 1] in stored data is clamped when read.
    std::vector<uint8_t> strong = bytes;
    const float two = 2.0f;
    std::memcpy(strong.data() + strong.size() - 6, &two, 4);
    ReadObjectFromVector(*animator, strong, 0);
    EXPECT_EQ(animator->m_Damping, 1.0f);
    TypeTree tree;
    BuildTypeTree(*animator, tree, 0);
    ASSERT_NE(Child(tree, "colorAnimation[2]"), nullptr);
    EXPECT_EQ(Child(tree, "colorAnimation[2]")->m_Children.at(0)->m_Name, "rgba");
    EXPECT_EQ(Child(tree, "colorAnimation[2]")->m_Children.at(0)->m_Type, "unsigned int");
    EXPECT_EQ(Child(tree, "stopSimulation")->m_MetaFlag, 0x1);
    DeleteObject(animator);
}

TEST_F(ParticleTransferTest, ColliderRendererAndPipelineStoreTheirFieldsAfterTheBase)
{
    auto* collider = Fresh<WorldParticleCollider>();
    collider->Reset();
    collider->m_CollidesWith = 0x00000F0Fu;
    collider->m_SendCollisionMessage = true;
    collider->m_MinKillVelocity = 3.0f;
    ByteStreamBuilder expected;
    expected.PPtr(0, 0).F32(0.5f).F32(0.0f).U32(0x00000F0Fu).Bool(true).Align4().F32(3.0f);
    const std::vector<uint8_t> bytes = Bytes(*collider);
    EXPECT_EQ(bytes, expected.Data());
    EXPECT_EQ(ReadAndWrite<WorldParticleCollider>(bytes), bytes);
    DeleteObject(collider);

    auto* pipeline = Fresh<Pipeline>();
    EXPECT_EQ(Bytes(*pipeline), ByteStreamBuilder().PPtr(0, 0).Data());
    DeleteObject(pipeline);

    // The renderer's own fields close its stream, after the Renderer's.
    auto* renderer = Fresh<ParticleRenderer>();
    renderer->Reset();
    renderer->m_StretchParticles = kParticleStretched;
    renderer->m_UVAnimation.xTile = 4;
    renderer->m_UVAnimation.yTile = 2;
    renderer->m_UVAnimation.cycles = 3.0f;
    const std::vector<uint8_t> rendererBytes = Bytes(*renderer);
    ByteStreamBuilder tail;
    tail.F32(0.0f).I32(3).F32(2.0f).F32(0.0f).F32(0.25f).I32(4).I32(2).F32(3.0f);
    ASSERT_GT(rendererBytes.size(), tail.Size());
    EXPECT_EQ(std::vector<uint8_t>(rendererBytes.end() - long(tail.Size()), rendererBytes.end()),
              tail.Data());
    EXPECT_EQ(ReadAndWrite<ParticleRenderer>(rendererBytes), rendererBytes);
    TypeTree tree;
    BuildTypeTree(*renderer, tree, 0);
    EXPECT_EQ(tree.m_Version, 2);
    const TypeTree* sheet = Child(tree, "UV Animation");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->m_Type, "UVAnimation");
    ASSERT_EQ(sheet->m_Children.size(), 3u);
    EXPECT_EQ(sheet->m_Children[0]->m_Name, "x Tile");
    EXPECT_EQ(sheet->m_Children[2]->m_Name, "cycles");
    DeleteObject(renderer);
}
