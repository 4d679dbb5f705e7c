#include "Runtime/Animation/kinemot/BlobTransfer.h"
#include "Runtime/Animation/kinemot/Controller.h"
#include "Runtime/Animation/kinemot/MuscleClip.h"
#include "Runtime/Animation/kinemot/Skeleton.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/kinemot-blobs/BlobBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

namespace kinemot
{
namespace
{
using memory::ChainedAllocator;

// Hands out heap blocks and remembers what it was asked for.
class WholeRecordingAllocator : public memory::Allocator
{
public:
    ~WholeRecordingAllocator() override
    {
        for (void* block : m_Blocks)
            ::operator delete(block, std::align_val_t(16));
    }
    void* Allocate(size_t size, size_t alignment) override
    {
        m_LastSize = size;
        m_LastAlignment = alignment;
        m_Blocks.push_back(::operator new(size, std::align_val_t(16)));
        return m_Blocks.back();
    }
    void Deallocate(void*) override {}

    std::vector<void*> m_Blocks;
    size_t m_LastSize = 0;
    size_t m_LastAlignment = 0;
};

// The record's stored bytes: equal bytes mean every stored field is equal, however the records
// are placed. A null pointer gets its default record from defaults first.
template <class T, class TransferRecord>
std::vector<uint8_t> WholeStoredBytes(T& record, memory::Allocator& defaults, TransferRecord transferRecord)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer;
    transfer.SetOutput(&sink);
    transferRecord(record, transfer, defaults);
    EXPECT_TRUE(transfer.CompleteWriting());
    return bytes;
}

// The record built as a blob stores the same bytes as the original and as the stored form's copy
// of it, the original's stored bytes read back (a null pointer gets its default record from alloc
// when stored).
template <class T, class TransferRecord>
void WholeExpectStoredAlike(T& original, T& built, memory::Allocator& alloc, TransferRecord transferRecord)
{
    const std::vector<uint8_t> bytes = WholeStoredBytes(original, alloc, transferRecord);
    T copy;
    MemoryCacheReader input(bytes);
    ReadTransfer read;
    read.SetInput(&input, 0, bytes.size());
    transferRecord(copy, read, alloc);
    EXPECT_FALSE(read.HasFailed());
    read.EndReading();
    EXPECT_EQ(WholeStoredBytes(built, alloc, transferRecord), bytes);
    EXPECT_EQ(WholeStoredBytes(copy, alloc, transferRecord), bytes);
}

const auto kWholeSkeleton = [](auto& record, auto& transfer, memory::Allocator& a)
{ record.Transfer(transfer, a); };
const auto kWholeMuscleClip = [](auto& record, auto& transfer, memory::Allocator& a)
{ TransferClipMuscleConstant(record, transfer, a); };
const auto kWholeController = [](auto& record, auto& transfer, memory::Allocator& a)
{ TransferControllerConstant(record, transfer, a); };

// The record built as a blob, its block checked: exactly the blob's size, 16-byte aligned.
template <class T, class TransferRecord>
T* WholeBuilt(T& record, WholeRecordingAllocator& heap, size_t& size, TransferRecord transferRecord)
{
    T* built = BuildBlob(record, heap, size, transferRecord);
    EXPECT_EQ(heap.m_LastSize, size) << "one block of exactly the blob's size";
    EXPECT_EQ(heap.m_LastAlignment, 16u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(built) % 16, 0u);
    return built;
}

bool WholeBlockHolds(const void* block, size_t size, const void* p)
{
    const uint8_t* b = static_cast<const uint8_t*>(block);
    return static_cast<const uint8_t*>(p) >= b && static_cast<const uint8_t*>(p) < b + size;
}

// The block moved to a fresh 16-byte aligned buffer, which the caller frees; the old one is
// cleared, so nothing can still be read through it.
template <class T> T* WholeMoved(T* block, size_t size)
{
    void* moved = ::operator new(size, std::align_val_t(16));
    std::memcpy(moved, static_cast<void*>(block), size);
    std::memset(static_cast<void*>(block), 0, size);
    return static_cast<T*>(moved);
}
void WholeFree(void* block)
{
    ::operator delete(block, std::align_val_t(16));
}

TEST(WholeBlob, ASkeletonIsLaidOutAsInMemoryAndMovesAsOneBlock)
{
    testing::BlobBuilder blob;
    Skeleton* skeleton = blob.New<Skeleton>();
    blob.SetArray(skeleton->m_Count, skeleton->m_Node, std::vector<Node>{{-1, -1}, {0, 0}, {1, 1}});
    uint32_t idCount = 0;
    blob.SetArray(idCount, skeleton->m_ID, std::vector<uint32_t>{11, 22, 33});
    Axes axes;
    axes.m_Limit.m_Max = {1.f, 2.f, 3.f, 0.f};
    axes.m_Length = 0.25f;
    blob.SetArray(skeleton->m_AxesCount, skeleton->m_AxesArray, std::vector<Axes>{Axes(), axes});

    WholeRecordingAllocator heap;
    size_t size = 0;
    Skeleton* built = WholeBuilt(*skeleton, heap, size, kWholeSkeleton);
    ASSERT_NE(built, nullptr);
    // The 64-byte record (count at 0, nodes' pointer at 8, IDs' at 24, axes count at 40 and
    // pointer at 48), then the three 8-byte nodes at 64, their IDs at 88 and the two 96-byte axes
    // at the next 16-byte boundary, 112.
    static_assert(sizeof(Skeleton) == 64 && sizeof(Axes) == 96);
    EXPECT_EQ(size, 304u);
    EXPECT_EQ(built->m_Node.GetOffset(), 64 - 8);
    EXPECT_EQ(built->m_ID.GetOffset(), 88 - 24);
    EXPECT_EQ(built->m_AxesArray.GetOffset(), 112 - 48);
    EXPECT_EQ(built->m_Count, 3u);
    EXPECT_EQ(built->m_Node[2].m_ParentId, 1);
    EXPECT_EQ(built->m_ID[2], 33u) << "the IDs share the nodes' count";
    EXPECT_EQ(built->m_AxesArray[1].m_Limit.m_Max.y, 2.f);
    EXPECT_EQ(built->m_AxesArray[1].m_Length, 0.25f);
    EXPECT_TRUE(ValidateSkeleton(*built));

    ChainedAllocator copies(4096);
    WholeExpectStoredAlike(*skeleton, *built, copies, kWholeSkeleton);

    Skeleton* moved = WholeMoved(built, size);
    EXPECT_TRUE(WholeBlockHolds(moved, size, &moved->m_ID[0]));
    EXPECT_EQ(moved->m_ID[1], 22u);
    WholeExpectStoredAlike(*skeleton, *moved, copies, kWholeSkeleton);
    WholeFree(moved);
}

TEST(WholeBlob, AClipsConstantResolvesToEqualRecordsInOneBlock)
{
    using testing::BlobBuilder;
    BlobBuilder blob;
    ClipMuscleConstant* constant = blob.New<ClipMuscleConstant>();
    Clip* clip = blob.MakeClip(BlobBuilder::StreamWords({{0.f, {{0, 0.f, 0.f, 1.f, 0.5f}}}}), 1,
                               {{1.f, 2.f}, {3.f, 4.f}}, 30.f, 0.f, {7.f});
    blob.SetArray(
        clip->m_Binding.m_Count, clip->m_Binding.m_ValueArray,
        std::vector<ValueConstant>{
            {5, 0, kFloatType, 0}, {6, 0, kFloatType, 1}, {7, 0, kFloatType, 2}, {8, 0, kFloatType, 3}});
    constant->m_Clip = clip;
    blob.SetArray(constant->m_ValueArrayDeltaCount, constant->m_ValueArrayDelta,
                  std::vector<ValueDelta>{{0.f, 1.f}, {2.f, 3.f}});
    constant->m_DeltaPose.m_DoFArray[7] = 0.5f;
    constant->m_DeltaPose.m_GoalArray[2].m_WeightT = 0.75f;
    constant->m_DeltaPose.m_RightHandPose.m_Grab = 0.25f;
    constant->m_AverageSpeed = {1.f, 0.f, 2.f, 0.f};
    constant->m_StartTime = 0.25f;
    constant->m_IndexArray[3] = 1;
    constant->m_LoopTime = true;
    constant->m_HeightFromFeet = true;

    WholeRecordingAllocator heap;
    size_t size = 0;
    ClipMuscleConstant* built = WholeBuilt(*constant, heap, size, kWholeMuscleClip);
    ASSERT_NE(built, nullptr);
    ASSERT_TRUE(WholeBlockHolds(built, size, built->m_Clip.Get()));
    EXPECT_TRUE(WholeBlockHolds(built, size, &built->m_Clip->m_Binding.m_ValueArray[3]));
    EXPECT_TRUE(ValidateClip(*built->m_Clip));
    EXPECT_EQ(built->m_Clip->m_DenseClip.m_SampleArray[3], 4.f);
    EXPECT_EQ(built->m_Clip->m_ConstantClip.data[0], 7.f);
    EXPECT_EQ(built->m_ValueArrayDelta[1].m_Stop, 3.f);
    EXPECT_EQ(built->m_DeltaPose.m_GoalArray[2].m_WeightT, 0.75f);
    EXPECT_TRUE(built->m_HeightFromFeet);

    ChainedAllocator copies(4096);
    WholeExpectStoredAlike(*constant, *built, copies, kWholeMuscleClip);

    ClipMuscleConstant* moved = WholeMoved(built, size);
    EXPECT_EQ(moved->m_Clip->m_StreamedClip.data[1], 1u) << "the stream's first block holds one key";
    WholeExpectStoredAlike(*constant, *moved, copies, kWholeMuscleClip);
    WholeFree(moved);
}

TEST(WholeBlob, AControllerKeepsNullPointersAndEmptyArraysAsOffsetZero)
{
    testing::BlobBuilder blob;
    ValueArrayConstant* values = blob.Values({{"Speed", kFloatType}, {"Go", kTriggerType}});
    BlendTreeConstant* tree =
        blob.Tree({blob.Node1d("Speed", {1, 2}, {0.f, 1.f}), blob.Leaf(0), blob.Leaf(1, 0.5f)});
    StateConstant* idle =
        blob.State("Idle", {blob.Transition(1, {blob.Condition(kConditionIf, "Go")}, 0.25f)}, nullptr, {}, 0);
    StateConstant* move = blob.State("Move", {}, tree, {0, 1}, 0, 1.5f);
    // An empty array whose pointer is left set.
    idle->m_LeafInfoArray[0].m_IDArray = blob.New<uint32_t>(9u);
    ControllerConstant* controller = blob.New<ControllerConstant>();
    LayerConstant* layer = blob.New<LayerConstant>();
    layer->m_DefaultWeight = 1.f;
    blob.SetPointerArray(controller->m_LayerCount, controller->m_LayerArray,
                         std::vector<LayerConstant*>{layer});
    blob.SetPointerArray(controller->m_StateMachineCount, controller->m_StateMachineArray,
                         std::vector<StateMachineConstant*>{blob.Machine({idle, move})});
    controller->m_Values = values;
    ASSERT_TRUE(layer->m_SkeletonMask.IsNull());
    ASSERT_TRUE(controller->m_DefaultValues.IsNull());

    WholeRecordingAllocator heap;
    size_t size = 0;
    ControllerConstant* built = WholeBuilt(*controller, heap, size, kWholeController);
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(ValidateControllerConstant(*built));
    EXPECT_EQ(built->m_DefaultValues.GetOffset(), 0) << "a null pointer";
    EXPECT_EQ(built->m_LayerArray[0]->m_SkeletonMask.GetOffset(), 0);
    const StateMachineConstant& machine = *built->m_StateMachineArray[0];
    EXPECT_EQ(machine.m_AnyStateTransitionConstantArray.GetOffset(), 0) << "an empty array";
    EXPECT_EQ(machine.m_StateConstantArray[1]->m_TransitionConstantArray.GetOffset(), 0);
    EXPECT_EQ(machine.m_StateConstantArray[0]->m_LeafInfoArray[0].m_IDArray.GetOffset(), 0)
        << "empty, pointer set";
    EXPECT_TRUE(
        WholeBlockHolds(built, size, machine.m_StateConstantArray[1]->m_BlendTreeConstantArray[0].Get()));
    EXPECT_EQ(machine.m_StateConstantArray[1]->m_BlendTreeConstantArray[0]->m_NodeArray[2]->m_Duration, 0.5f);
    EXPECT_EQ(machine.m_StateConstantArray[0]->m_TransitionConstantArray[0]->m_TransitionDuration, 0.25f);
    EXPECT_EQ(built->m_Values->m_ValueArray[1].m_Type, uint32_t(kTriggerType));

    ControllerConstant* moved = WholeMoved(built, size);
    EXPECT_TRUE(ValidateControllerConstant(*moved));
    EXPECT_EQ(moved->m_StateMachineArray[0]->m_StateConstantArray[1]->m_Speed, 1.5f);

    // The stored form gives every null pointer a default record, so the three agree once the
    // original and the copy are stored.
    ChainedAllocator copies(16 * 1024);
    WholeExpectStoredAlike(*controller, *moved, copies, kWholeController);
    WholeFree(moved);
}

// Records whose walk does not follow their layout: a member out of order, and a member left out
// at the end.
struct WholeOutOfOrder
{
    uint32_t m_A = 1;
    float m_B = 2.f;
    template <class TransferFunction> void Transfer(TransferFunction& transfer, memory::Allocator&)
    {
        transfer.Transfer(m_B, "m_B");
        transfer.Transfer(m_A, "m_A");
    }
};
struct WholeShortWalk
{
    uint32_t m_A = 1;
    uint32_t m_Left = 2;
    template <class TransferFunction> void Transfer(TransferFunction& transfer, memory::Allocator&)
    {
        transfer.Transfer(m_A, "m_A");
    }
};

TEST(WholeBlob, AWalkThatDisagreesWithTheLayoutBuildsNothing)
{
    const auto refused = [](auto record, const char* message)
    {
        LogCapture log;
        WholeRecordingAllocator heap;
        size_t size = 1;
        EXPECT_EQ(BuildBlob(record, heap, size, kWholeSkeleton), nullptr) << message;
        EXPECT_EQ(size, 0u);
        EXPECT_TRUE(heap.m_Blocks.empty());
        EXPECT_TRUE(log.Contains(LogModeError, message)) << message;
    };
    refused(WholeOutOfOrder(), "Blob layout: member \"m_B\" is not where its record holds it");
    refused(WholeShortWalk(), "Blob layout: member \"root\" walks to a size other than its record's");
}

} // namespace
} // namespace kinemot
