#include "Runtime/Animation/kinemot/Blob.h"
#include "Runtime/Animation/kinemot/Memory.h"
#include "testing/kinemot-blobs/BlobBuilder.h"

#include <gtest/gtest.h>

namespace kinemot
{
namespace
{
using memory::ChainedAllocator;

bool Aligned16(const void* p)
{
    return (reinterpret_cast<uintptr_t>(p) & 15) == 0;
}

struct Holder
{
    uint32_t m_Count = 0;
    OffsetPtr<float> m_Values;
    OffsetPtr<Holder> m_Next;
};

TEST(OffsetPtr, NullIsZeroOffsetAndRecordsResolveAfterTheBlobIsCopied)
{
    testing::BlobBuilder blob;
    Holder* head = blob.New<Holder>();
    EXPECT_TRUE(head->m_Next.IsNull());
    EXPECT_EQ(head->m_Next.GetOffset(), 0);
    EXPECT_EQ(head->m_Next.Get(), nullptr);

    Holder* tail = blob.New<Holder>();
    head->m_Next = tail;
    blob.SetArray(tail->m_Count, tail->m_Values, std::vector<float>{1.f, 2.f, 3.f});
    EXPECT_EQ(head->m_Next.Get(), tail);
    EXPECT_EQ(head->m_Next.GetOffset(),
              reinterpret_cast<intptr_t>(tail) - reinterpret_cast<intptr_t>(&head->m_Next));

    testing::BlobBuilder copy;
    Holder* moved = blob.Relocate(copy, head);
    ASSERT_NE(moved, head);
    ASSERT_NE(moved->m_Next.Get(), tail);
    EXPECT_GE(reinterpret_cast<uint8_t*>(moved->m_Next.Get()), copy.Data());
    EXPECT_LT(reinterpret_cast<uint8_t*>(moved->m_Next.Get()), copy.Data() + copy.UsedSize());
    ASSERT_EQ(moved->m_Next->m_Count, 3u);
    EXPECT_EQ(moved->m_Next->m_Values[2], 3.f);
}

TEST(OffsetPtr, CopyingAPointerKeepsItsTarget)
{
    float target = 5.f;
    OffsetPtr<float> a;
    a = &target;
    OffsetPtr<float> b(a);
    OffsetPtr<float> c;
    c = a;
    EXPECT_EQ(b.Get(), &target);
    EXPECT_EQ(c.Get(), &target);
    EXPECT_NE(b.GetOffset(), a.GetOffset());
}

TEST(BlobRecords, Float4AndXformAre16ByteAlignedFromEveryAllocator)
{
    static_assert(sizeof(float4) == 16 && alignof(float4) == 16);
    static_assert(sizeof(xform) == 48 && alignof(xform) == 16);
    const xform identity;
    EXPECT_EQ(identity.t.w, 0.f);
    EXPECT_EQ(identity.q.w, 1.f);
    EXPECT_EQ(identity.s.x, 1.f);
    EXPECT_EQ(identity.s.w, 1.f);

    ChainedAllocator chained(4096);
    memory::KinemotAllocator heap(kMemAnimation);
    testing::BlobBuilder blob;
    memory::Allocator* allocators[] = {&chained, &heap, &blob.Allocator()};
    for (memory::Allocator* alloc : allocators)
    {
        alloc->Allocate(3, 1); // leave the cursor of bump allocators unaligned
        xform* x = alloc->ConstructArray<xform>(3);
        float4* f = alloc->ConstructArray<float4>(2);
        ASSERT_NE(x, nullptr);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(Aligned16(x) && Aligned16(x + 1) && Aligned16(f) && Aligned16(f + 1));
        alloc->Deallocate(x);
        alloc->Deallocate(f);
    }
}

TEST(BlobRecords, StaticVectorHoldsItsCapacityInPlace)
{
    struct Record
    {
        uint32_t before;
        staticvector<float, 52> values;
        uint32_t after;
    };
    static_assert(sizeof(staticvector<float, 52>) == 52 * sizeof(float));
    Record r{};
    EXPECT_EQ(r.values.size(), 52u);
    EXPECT_EQ(r.values[51], 0.f);
    r.values[51] = 2.f;
    EXPECT_EQ(*(r.values.end() - 1), 2.f);
}

TEST(ChainedAllocator, SmallAllocationsShareOneBlockAndLargeOnesGetTheirOwn)
{
    ChainedAllocator chain(4096);
    EXPECT_EQ(chain.GetBlockCount(), 0u);
    for (int i = 0; i < 100; ++i)
    {
        void* p = chain.Allocate(16, 16);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(Aligned16(p));
    }
    EXPECT_EQ(chain.GetBlockCount(), 1u);
    void* big = chain.Allocate(10000, 16);
    EXPECT_EQ(chain.GetBlockCount(), 2u);
    EXPECT_EQ(chain.GetBlockCapacity(1), 10000u);
    EXPECT_TRUE(chain.IsInBlock(big, 1));
}

TEST(ChainedAllocator, AlignmentSlackCountsInTheFitTest)
{
    ChainedAllocator chain(4096);
    chain.Allocate(16, 16);
    // 4080 bytes remain and the cursor is aligned, but 4080 + 15 bytes of slack do not fit.
    void* p = chain.Allocate(4080, 16);
    EXPECT_EQ(chain.GetBlockCount(), 2u);
    EXPECT_TRUE(chain.IsInBlock(p, 1));
    // One byte less with alignment 1 fits the first block's rest exactly.
    ChainedAllocator other(4096);
    other.Allocate(16, 16);
    void* q = other.Allocate(4080, 1);
    EXPECT_EQ(other.GetBlockCount(), 1u);
    EXPECT_TRUE(other.IsInBlock(q, 0));
}

TEST(ChainedAllocator, ReserveOpensABlockOfExactlyTheSizeOnAnEmptyChain)
{
    ChainedAllocator chain(4096);
    chain.Reserve(0);
    EXPECT_EQ(chain.GetBlockCount(), 0u);

    chain.Reserve(1000);
    ASSERT_EQ(chain.GetBlockCount(), 1u);
    EXPECT_EQ(chain.GetBlockCapacity(0), 1000u);
    void* p = chain.Allocate(1000 - 15, 16);
    EXPECT_TRUE(chain.IsInBlock(p, 0));
    EXPECT_EQ(chain.GetBlockCount(), 1u);

    ChainedAllocator exact(4096);
    exact.Reserve(1000);
    void* q = exact.Allocate(1000, 16);
    EXPECT_EQ(exact.GetBlockCount(), 2u);
    EXPECT_TRUE(exact.IsInBlock(q, 1));

    // On a chain with blocks, Reserve appends max(block size, size).
    exact.Reserve(10);
    EXPECT_EQ(exact.GetBlockCapacity(2), 4096u);
}

TEST(ChainedAllocator, FirstOversizedAllocationLeavesAnEmptyFirstBlock)
{
    ChainedAllocator chain(4096);
    void* p = chain.Allocate(5000, 16);
    ASSERT_EQ(chain.GetBlockCount(), 2u);
    EXPECT_EQ(chain.GetBlockCapacity(0), 4096u);
    EXPECT_EQ(chain.GetBlockCapacity(1), 5000u);
    EXPECT_TRUE(chain.IsInBlock(p, 1));
}

TEST(ChainedAllocator, DeallocateChangesNothingAndResetStartsANewChain)
{
    ChainedAllocator chain(256);
    void* a = chain.Allocate(32, 16);
    chain.Deallocate(a);
    void* b = chain.Allocate(32, 16);
    EXPECT_NE(a, b);
    EXPECT_EQ(static_cast<uint8_t*>(b) - static_cast<uint8_t*>(a), 32);
    chain.Reset();
    EXPECT_EQ(chain.GetBlockCount(), 0u);
    EXPECT_EQ(chain.GetBlockSize(), 256u);
    EXPECT_NE(chain.Allocate(32, 16), nullptr);
    EXPECT_EQ(chain.GetBlockCount(), 1u);
}

TEST(KinemotAllocator, AllocatesAlignedBlocksWithItsLabelAndFreesThem)
{
    memory::KinemotAllocator alloc(kMemAnimation);
    EXPECT_EQ(alloc.GetLabel(), kMemAnimation);
    void* p = alloc.Allocate(100, 64);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
    alloc.Deallocate(p);
    alloc.Deallocate(nullptr);
}

TEST(InPlaceAllocator, ReturnsNullOnceTheBufferIsFull)
{
    alignas(16) uint8_t buffer[64];
    memory::InPlaceAllocator alloc(buffer, sizeof(buffer));
    EXPECT_EQ(alloc.Allocate(48, 16), buffer);
    EXPECT_EQ(alloc.Allocate(32, 16), nullptr);
    EXPECT_EQ(alloc.Allocate(16, 16), buffer + 48);
    EXPECT_EQ(alloc.GetUsedSize(), 64u);
}

} // namespace
} // namespace kinemot
