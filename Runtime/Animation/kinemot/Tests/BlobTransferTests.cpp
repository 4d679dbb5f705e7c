#include "Runtime/Animation/kinemot/BlobTransfer.h"
#include "Runtime/Animation/kinemot/ValueArray.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "testing/LogCapture.h"
#include "testing/kinemot-blobs/BlobBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kinemot
{
namespace
{
using memory::ChainedAllocator;

// A record with an inline staticvector, a blob array of numbers, one of records
// and an offset pointer, as the clip and controller blobs hold them.
struct Sample
{
    static const char* GetTypeString() { return "Sample"; }
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_Floats;
    uint32_t m_ValueCount = 0;
    OffsetPtr<ValueConstant> m_Values;
    OffsetPtr<xform> m_Root;
    staticvector<float, 52> m_Muscles;
    uint32_t m_After = 0;

    template <class TransferFunction> void Transfer(TransferFunction& transfer, memory::Allocator& alloc)
    {
        TransferBlobArray(m_FloatCount, m_Floats, "m_Floats", transfer, alloc);
        TransferBlobArray(m_ValueCount, m_Values, "m_Values", transfer, alloc);
        TransferOffsetPtr(m_Root, "m_Root", transfer, alloc);
        TransferStaticVector(m_Muscles, "m_Muscles", transfer);
        transfer.Transfer(m_After, "m_After");
    }
};

std::vector<uint8_t> Write(Sample& sample, memory::Allocator& alloc)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer;
    transfer.SetOutput(&sink);
    sample.Transfer(transfer, alloc);
    EXPECT_TRUE(transfer.CompleteWriting());
    return bytes;
}

bool Read(const std::vector<uint8_t>& bytes, Sample& sample, memory::Allocator& alloc)
{
    MemoryCacheReader source(bytes);
    ReadTransfer transfer;
    transfer.SetInput(&source, 0, bytes.size());
    sample.Transfer(transfer, alloc);
    const bool ok = !transfer.HasFailed();
    transfer.EndReading();
    return ok;
}

template <class T> void Append(std::vector<uint8_t>& bytes, T value)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
}

float FloatAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    float f;
    std::memcpy(&f, bytes.data() + offset, 4);
    return f;
}

TEST(BlobTransfer, StoredSizesAndTheIdentityXform)
{
    ChainedAllocator alloc(4096);
    Sample empty;
    const std::vector<uint8_t> bytes = Write(empty, alloc);
    // 4 (no floats) + 4 (no values) + 48 (the root, made on write) + 4 + 52 * 4 + 4
    EXPECT_EQ(bytes.size(), 4u + 4u + 48u + 212u + 4u);
    ASSERT_FALSE(empty.m_Root.IsNull()); // writing a null pointer creates its target
    const float identity[12] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(FloatAt(bytes, 8 + 4 * i), identity[i]) << i;

    testing::BlobBuilder blob;
    Sample filled;
    blob.SetArray(filled.m_FloatCount, filled.m_Floats, std::vector<float>{1, 2, 3});
    blob.SetArray(filled.m_ValueCount, filled.m_Values,
                  std::vector<ValueConstant>{{7, 0, 1, 0}, {8, 0, 3, 0}});
    EXPECT_EQ(Write(filled, alloc).size(), (4u + 3 * 4u) + (4u + 2 * 16u) + 48u + 212u + 4u);
}

TEST(BlobTransfer, RoundTripAllocatesFromTheBlobAllocator)
{
    testing::BlobBuilder blob;
    Sample original;
    blob.SetArray(original.m_FloatCount, original.m_Floats, std::vector<float>{1.5f, -2.f});
    blob.SetArray(original.m_ValueCount, original.m_Values,
                  std::vector<ValueConstant>{{7, 9, 1, 0}, {8, 0, 3, 1}});
    original.m_Root = blob.New<xform>();
    original.m_Root->t = {1, 2, 3, 4};
    original.m_Muscles[51] = 0.5f;
    original.m_After = 77;
    ChainedAllocator alloc(4096);
    const std::vector<uint8_t> bytes = Write(original, alloc);

    ChainedAllocator readAlloc(4096);
    Sample copy;
    ASSERT_TRUE(Read(bytes, copy, readAlloc));
    ASSERT_EQ(copy.m_FloatCount, 2u);
    EXPECT_EQ(copy.m_Floats[1], -2.f);
    EXPECT_TRUE(readAlloc.IsInBlock(copy.m_Floats.Get(), 0));
    ASSERT_EQ(copy.m_ValueCount, 2u);
    EXPECT_EQ(copy.m_Values[0].m_TypeID, 9u);
    EXPECT_EQ(copy.m_Values[1].m_Index, 1u);
    ASSERT_FALSE(copy.m_Root.IsNull());
    EXPECT_EQ(copy.m_Root->t.w, 4.f);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy.m_Root.Get()) % 16, 0u);
    EXPECT_EQ(copy.m_Muscles[51], 0.5f);
    EXPECT_EQ(copy.m_After, 77u);

    // An existing target is read into in place; an empty array reads back null.
    xform* existing = copy.m_Root.Get();
    Sample empty;
    empty.m_Root = existing;
    const std::vector<uint8_t> emptyBytes = Write(empty, alloc);
    copy.m_FloatCount = 5;
    ASSERT_TRUE(Read(emptyBytes, copy, readAlloc));
    EXPECT_EQ(copy.m_Root.Get(), existing);
    EXPECT_EQ(copy.m_FloatCount, 0u);
    EXPECT_TRUE(copy.m_Floats.IsNull());
}

TEST(BlobTransfer, StaticVectorReadsClampTheCountAndConsumeExcessElements)
{
    struct Case
    {
        int32_t storedCount;
        int32_t elementsInStream;
        uint32_t expectedSet; // elements that took the stored value 9
    };
    const Case cases[] = {{3, 3, 3}, {60, 60, 52}, {52, 52, 52}, {0, 0, 0}, {-1, 52, 52}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes;
        Append<uint32_t>(bytes, 0); // no floats
        Append<uint32_t>(bytes, 0); // no values
        for (int i = 0; i < 12; ++i)
            Append<float>(bytes, 0.f); // root
        Append<int32_t>(bytes, c.storedCount);
        for (int i = 0; i < c.elementsInStream; ++i)
            Append<float>(bytes, 9.f);
        Append<uint32_t>(bytes, 1234); // the field after the vector

        ChainedAllocator alloc(4096);
        Sample sample;
        for (float& m : sample.m_Muscles)
            m = -1.f;
        ASSERT_TRUE(Read(bytes, sample, alloc)) << c.storedCount;
        for (uint32_t i = 0; i < 52; ++i)
            EXPECT_EQ(sample.m_Muscles[i], i < c.expectedSet ? 9.f : -1.f) << c.storedCount << " " << i;
        EXPECT_EQ(sample.m_After, 1234u) << c.storedCount;
    }
}

TEST(BlobTransfer, ArrayCountBeyondTheStreamFailsTheRead)
{
    std::vector<uint8_t> bytes;
    Append<uint32_t>(bytes, 1000000);
    Append<float>(bytes, 1.f);
    ChainedAllocator alloc(4096);
    Sample sample;
    LogCapture log;
    EXPECT_FALSE(Read(bytes, sample, alloc));
    EXPECT_EQ(sample.m_FloatCount, 0u);
    EXPECT_TRUE(sample.m_Floats.IsNull());
    EXPECT_GT(log.Count(), 0u);
}

TEST(BlobTransfer, TypeTreeNodes)
{
    ChainedAllocator alloc(4096);
    Sample sample;
    TypeTree root;
    TypeTreeTransfer transfer(0, root, &sample, sizeof(Sample));
    transfer.BeginNode("Base", "Sample", &sample, 0);
    sample.Transfer(transfer, alloc);
    transfer.EndNode();
    EXPECT_TRUE(sample.m_Root.IsNull()); // describing allocates nothing

    const TypeTree* floats = root.FindChild("m_Floats");
    ASSERT_NE(floats, nullptr);
    EXPECT_EQ(floats->m_Type, "vector");
    EXPECT_EQ(floats->m_ByteSize, -1);
    const TypeTree* rootNode = root.FindChild("m_Root");
    ASSERT_NE(rootNode, nullptr);
    EXPECT_EQ(rootNode->m_Type, "OffsetPtr");
    const TypeTree* data = rootNode->FindChild("data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_Type, "xform");
    EXPECT_EQ(data->m_ByteSize, 48);
    EXPECT_EQ(data->FindChild("q")->m_Type, "float4");
    EXPECT_EQ(data->FindChild("q")->m_ByteSize, 16);
    const TypeTree* muscles = root.FindChild("m_Muscles");
    ASSERT_NE(muscles, nullptr);
    EXPECT_EQ(muscles->m_Type, "staticvector");
    EXPECT_EQ(muscles->m_ByteSize, -1);
    const TypeTree* values = root.FindChild("m_Values");
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->m_Children[0]->FindChild("data")->m_Type, "ValueConstant");
    EXPECT_EQ(root.m_ByteSize, -1);
}

} // namespace
} // namespace kinemot
