#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/PersistentManagerInterface.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "testing/object-model/ObjectModelFixture.h"

#include <cstring>

namespace
{
// A named asset with references, standing in for the classes later areas add.
class RefHolder : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(RefHolder, TextAsset, NamedObject, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    RefHolder(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    PPtr<Object> m_Target;
    std::vector<PPtr<NamedObject>> m_Others;
    LazyObjectPtr<Object> m_Direct;
};

template <class TransferFunction> void RefHolder::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Target, "m_Target");
    transfer.Transfer(m_Others, "m_Others");
    transfer.Transfer(m_Direct, "m_Direct");
}
ZEMRA_IMPLEMENT_SERIALIZE(RefHolder)

// Maps instance IDs to (1, ID / 2) and back.
class PairMapping : public PersistentManagerInterface
{
public:
    Object* ReadObject(int32_t) override { return nullptr; }
    Object* LoadObject(int32_t) override { return nullptr; }
    bool IsObjectAvailable(int32_t) override { return false; }
    void DetachObject(int32_t, int32_t) override {}
    void InstanceIdToSerializedId(int32_t id, SerializedObjectIdentifier& out) override
    {
        out.fileID = 1;
        out.pathID = id / 2;
    }
    void SerializedIdToInstanceId(const SerializedObjectIdentifier& in, int32_t& out) override
    {
        out = in.fileID == 1 ? in.pathID * 2 : 0;
    }
};

class ObjectSerializationTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ProvideClassImplementation(ClassID(TextAsset), &RefHolder::RegisterClass);
        ObjectModelTest::SetUp();
    }

    std::vector<uint8_t> WriteObject(Object& object, int32_t flags)
    {
        std::vector<uint8_t> bytes;
        MemoryCacheWriter sink(bytes);
        WriteTransfer transfer(flags);
        transfer.SetOutput(&sink);
        object.TransferWrite(transfer);
        (void)transfer.CompleteWriting();
        return bytes;
    }
    void ReadObject(Object& object, const std::vector<uint8_t>& bytes, int32_t flags)
    {
        MemoryCacheReader source(bytes);
        ReadTransfer transfer(flags);
        transfer.SetInput(&source, 0, bytes.size());
        object.TransferRead(transfer);
        EXPECT_EQ(transfer.EndReading(), bytes.size());
    }
};
} // namespace

TEST_F(ObjectSerializationTest, NamedObjectWritesItsNamePadded)
{
    NamedObject* named = static_cast<NamedObject*>(Create(ClassID(Mesh)));
    named->SetName("abc");
    const std::vector<uint8_t> bytes = WriteObject(*named, 0);
    const uint8_t golden[] = {3, 0, 0, 0, 'a', 'b', 'c', 0};
    ASSERT_EQ(bytes.size(), sizeof(golden));
    EXPECT_EQ(0, std::memcmp(bytes.data(), golden, sizeof(golden)));

    NamedObject* other = static_cast<NamedObject*>(Create(ClassID(Mesh)));
    ReadObject(*other, bytes, 0);
    EXPECT_STREQ(other->GetName(), "abc");
}

TEST_F(ObjectSerializationTest, ReferencesTravelAsIdsOrFileLocalPairs)
{
    RefHolder* holder = static_cast<RefHolder*>(Create(ClassID(TextAsset)));
    ASSERT_NE(holder, nullptr);
    holder->SetName("refs");
    holder->m_Target = PPtr<Object>(40);
    holder->m_Others = {PPtr<NamedObject>(42), PPtr<NamedObject>(44)};
    holder->m_Direct.SetInstanceID(46);

    // Without the file flag: raw instance IDs followed by a zero word.
    std::vector<uint8_t> raw = WriteObject(*holder, 0);
    ASSERT_EQ(raw.size(), 8u + 8u + 4u + 16u + 8u);
    int32_t words[2];
    std::memcpy(words, raw.data() + 8, 8);
    EXPECT_EQ(words[0], 40);
    EXPECT_EQ(words[1], 0);

    // With it: (m_FileID, m_PathID) through the persistent manager, and back.
    PairMapping mapping;
    SetPersistentManagerInterface(&mapping);
    std::vector<uint8_t> mapped = WriteObject(*holder, kReadWriteFromSerializedFile);
    std::memcpy(words, mapped.data() + 8, 8);
    EXPECT_EQ(words[0], 1);
    EXPECT_EQ(words[1], 20);

    RefHolder* copy = static_cast<RefHolder*>(Create(ClassID(TextAsset)));
    ReadObject(*copy, mapped, kReadWriteFromSerializedFile);
    SetPersistentManagerInterface(nullptr);
    EXPECT_STREQ(copy->GetName(), "refs");
    EXPECT_EQ(copy->m_Target.GetInstanceID(), 40);
    ASSERT_EQ(copy->m_Others.size(), 2u);
    EXPECT_EQ(copy->m_Others[1].GetInstanceID(), 44);
    EXPECT_TRUE(copy->m_Direct.HoldsInstanceID());
    EXPECT_EQ(copy->m_Direct.GetInstanceID(), 46);
}

namespace
{
class PlusOne : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceId, int32_t) override { return instanceId + 100; }
};
} // namespace

TEST_F(ObjectSerializationTest, RemapRewritesEveryReferenceAndTypeTreeNamesThem)
{
    RefHolder* holder = static_cast<RefHolder*>(Create(ClassID(TextAsset)));
    holder->m_Target = PPtr<Object>(2);
    holder->m_Others = {PPtr<NamedObject>(4)};
    holder->m_Direct.SetInstanceID(6);
    PlusOne functor;
    RemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    holder->TransferRemap(remap);
    EXPECT_EQ(holder->m_Target.GetInstanceID(), 102);
    EXPECT_EQ(holder->m_Others[0].GetInstanceID(), 104);
    EXPECT_EQ(holder->m_Direct.GetInstanceID(), 106);

    TypeTree root;
    TypeTreeTransfer typeTree(0, root, holder, static_cast<int32_t>(sizeof(RefHolder)));
    typeTree.BeginNode("Base", "TextAsset", holder, 0);
    holder->TransferTypeTree(typeTree);
    typeTree.EndNode();
    const TypeTree* target = root.FindChild("m_Target");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->m_Type, "PPtr<Object>");
    EXPECT_EQ(target->m_ByteSize, 8);
    EXPECT_EQ(target->m_Children[0]->m_Name, "m_FileID");
    EXPECT_EQ(target->m_Children[1]->m_MetaFlag, kHideInEditorMask);
    EXPECT_EQ(root.FindChild("m_Others")->m_Children[0]->FindChild("data")->m_Type, "PPtr<NamedObject>");
    EXPECT_EQ(root.FindChild("m_Name")->m_Type, "string");
}
