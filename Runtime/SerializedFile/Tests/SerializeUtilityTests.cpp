// Type trees of live objects, object copies and reference collection.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "Runtime/SerializedFile/Tests/SerializedFileTestClasses.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
class SerializeUtilityTest : public SerializedFileTest
{
protected:
    template <class T> T* Make(int32_t classId)
    {
        return static_cast<T*>(CreateObjectByClassId(classId, 0, kMemBaseObject, CreateDefault));
    }
};

TEST_F(SerializeUtilityTest, TypeTreesCopyCompareAndFindByPath)
{
    TestTexture* texture = Make<TestTexture>(ClassID(Texture2D));
    TypeTree tree;
    BuildTypeTree(*texture, tree, 0);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "Texture2D");
    ASSERT_NE(FindChildByPath(tree, "m_Width"), nullptr);
    EXPECT_EQ(FindChildByPath(tree, "m_Width")->m_ByteSize, 4);
    const TypeTree* data = FindChildByPath(tree, "m_ImageData.Array.data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_Type, "UInt8");
    EXPECT_EQ(FindChildByPath(tree, "m_Nothing.Array"), nullptr);
    EXPECT_EQ(FindChildByPath(tree, "m_Widt"), nullptr); // whole components only

    TypeTree copy;
    copy.AddChild().m_Name = "stale";
    copy.AddChild();
    for (int i = 0; i < 10; ++i)
        copy.AddChild();
    CopyTypeTree(copy, tree);
    EXPECT_EQ(copy.Dump(), tree.Dump());
    EXPECT_TRUE(IsTypeTreeEqual(copy, tree));

    // Index and byte offset are not compared; the alignment flag is.
    copy.m_Children[1]->m_Index = 77;
    copy.m_Children[1]->m_ByteOffset = 1234;
    EXPECT_TRUE(IsTypeTreeEqual(copy, tree));
    // A string carries its alignment flag on its character array.
    TypeTree* name = const_cast<TypeTree*>(FindChildByPath(copy, "m_Name.Array"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(name->m_MetaFlag & kAlignBytesFlag, 0);
    name->m_MetaFlag &= ~kAlignBytesFlag;
    EXPECT_FALSE(IsTypeTreeEqual(copy, tree));
    name->m_MetaFlag |= kAlignBytesFlag;
    copy.m_Children.pop_back();
    EXPECT_FALSE(IsTypeTreeEqual(copy, tree));
    DeleteObject(texture);
}

TEST_F(SerializeUtilityTest, DottedPathsAndEmptyComponents)
{
    TypeTree root;
    TypeTree& rotation = root.AddChild();
    rotation.m_Name = "m_LocalRotation";
    rotation.AddChild().m_Name = "w";
    rotation.AddChild().m_Name = "x";
    TypeTree& unnamed = root.AddChild();
    unnamed.AddChild().m_Name = "inner";
    EXPECT_EQ(FindChildByPath(root, "m_LocalRotation.x"), rotation.m_Children[1].get());
    EXPECT_EQ(FindChildByPath(root, "m_LocalPosition.x"), nullptr);
    EXPECT_EQ(FindChildByPath(root, ".inner"), unnamed.m_Children[0].get());
}

TEST_F(SerializeUtilityTest, CopySerializedObjectCopiesStateAndAwakes)
{
    TestMaterial* source = Make<TestMaterial>(ClassID(Material));
    source->SetName("original");
    source->m_Value = 31;
    source->m_Strong.SetInstanceID(12345); // references travel as raw IDs
    TestMaterial* destination = Make<TestMaterial>(ClassID(Material));
    CopySerializedObject(*source, *destination);
    EXPECT_STREQ(destination->GetName(), "original");
    EXPECT_EQ(destination->m_Value, 31);
    EXPECT_EQ(destination->m_Strong.GetInstanceID(), 12345);
    ASSERT_EQ(AwakeLog().size(), 1u);
    EXPECT_EQ(AwakeLog()[0].instanceId, destination->GetInstanceID());
    EXPECT_EQ(AwakeLog()[0].mode, kInstantiateOrCreateFromCodeAwakeFromLoad);

    LogCapture log;
    TestMesh* mesh = Make<TestMesh>(ClassID(Mesh));
    mesh->m_A = 1;
    TestTexture* texture = Make<TestTexture>(ClassID(Texture2D));
    texture->m_Width = 64;
    CopySerializedObject(*mesh, *texture);
    EXPECT_TRUE(log.Contains(LogModeError, "Source and Destination Types do not match"));
    EXPECT_EQ(texture->m_Width, 64);
    EXPECT_EQ(AwakeLog().size(), 1u);
    for (Object* object : std::initializer_list<Object*>{source, destination, mesh, texture})
        DeleteObject(object);
}

TEST_F(SerializeUtilityTest, PerInstanceLayoutsMustMatchToCopy)
{
    TestBehaviour* source = Make<TestBehaviour>(ClassID(MonoBehaviour));
    source->m_Value = 8;
    TestBehaviour* same = Make<TestBehaviour>(ClassID(MonoBehaviour));
    CopySerializedObject(*source, *same);
    EXPECT_EQ(same->m_Value, 8);

    TestBehaviour* other = Make<TestBehaviour>(ClassID(MonoBehaviour));
    other->m_ExtraField = true; // another script layout
    LogCapture log;
    CopySerializedObject(*source, *other);
    EXPECT_TRUE(log.Contains(LogModeError, "Source and Destination Types do not match"));
    EXPECT_EQ(other->m_Value, 0);
    for (Object* object : std::initializer_list<Object*>{source, same, other})
        DeleteObject(object);
}

TEST_F(SerializeUtilityTest, BytesRoundTripAndReadErrors)
{
    TestMesh* mesh = Make<TestMesh>(ClassID(Mesh));
    mesh->m_A = 1;
    mesh->m_B = 2;
    mesh->m_C = 3;
    std::vector<uint8_t> bytes(100, 0xFF);
    WriteObjectToVector(*mesh, bytes, 0);
    EXPECT_EQ(bytes.size(), 12u);

    TestMesh* copy = Make<TestMesh>(ClassID(Mesh));
    {
        // Four bytes left over: not reported.
        LogCapture log;
        std::vector<uint8_t> longer = bytes;
        longer.resize(16, 0);
        ReadObjectFromVector(*copy, longer, 0);
        EXPECT_EQ(copy->m_C, 3);
        EXPECT_TRUE(log.Entries().empty());
    }
    {
        LogCapture log;
        std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + 8);
        ReadObjectFromVector(*copy, shorter, 0);
        EXPECT_TRUE(log.Contains(LogModeError, "Error while reading serialized data."));
    }
    DeleteObject(mesh);
    DeleteObject(copy);
}

TEST_F(SerializeUtilityTest, CollectorFollowsOnlyStrongReferencesAndVisitsCyclesOnce)
{
    TestMaterial* a = Make<TestMaterial>(ClassID(Material));
    TestMaterial* b = Make<TestMaterial>(ClassID(Material));
    TestMaterial* c = Make<TestMaterial>(ClassID(Material));
    TestTexture* weakOnly = Make<TestTexture>(ClassID(Texture2D));
    a->m_Strong = b;
    b->m_Strong = c;
    c->m_Strong = a; // a cycle
    a->m_Weak = weakOnly;
    std::set<int32_t> collected;
    CollectReferencedInstanceIDs(*a, collected);
    EXPECT_EQ(collected, (std::set<int32_t>{a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID()}));

    // Only a weak reference: the object alone. IDs already present are not followed.
    TestMaterial* lone = Make<TestMaterial>(ClassID(Material));
    lone->m_Weak = a;
    std::set<int32_t> alone;
    CollectReferencedInstanceIDs(*lone, alone);
    EXPECT_EQ(alone, (std::set<int32_t>{lone->GetInstanceID()}));
    std::set<int32_t> preset = {b->GetInstanceID()};
    CollectReferencedInstanceIDs(*a, preset);
    EXPECT_EQ(preset, (std::set<int32_t>{a->GetInstanceID(), b->GetInstanceID()}));

    // A reference to an object that cannot be loaded is not followed.
    c->m_Strong.SetInstanceID(424242);
    std::set<int32_t> missing;
    CollectReferencedInstanceIDs(*c, missing);
    EXPECT_EQ(missing, (std::set<int32_t>{c->GetInstanceID()}));
    for (Object* object : std::initializer_list<Object*>{a, b, c, weakOnly, lone})
        DeleteObject(object);
}

TEST_F(SerializeUtilityTest, CollectorLoadsReferencedObjectsFromTheirFiles)
{
    SerializedFileBuilder shared;
    shared.AddObject(1, ClassID(Material), MaterialBytes("a", 0, 2, 0, 3, 0));
    shared.AddObject(2, ClassID(Texture2D), TextureBytes("strong", 1, 1));
    shared.AddObject(3, ClassID(Texture2D), TextureBytes("weak", 1, 1));
    ASSERT_TRUE(shared.WriteToFile(DataPath("sharedassets0.assets")));
    Object* material = PPtrToObject(Manager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 1));
    ASSERT_NE(material, nullptr);
    std::set<int32_t> collected;
    CollectReferencedInstanceIDs(*material, collected);
    const int32_t strongId = Manager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 2);
    const int32_t weakId = Manager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 3);
    EXPECT_EQ(collected, (std::set<int32_t>{material->GetInstanceID(), strongId}));
    EXPECT_NE(FindObjectNoLock(strongId), nullptr);
    EXPECT_EQ(FindObjectNoLock(weakId), nullptr); // never loaded
}
} // namespace
