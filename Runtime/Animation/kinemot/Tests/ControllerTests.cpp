#include "Runtime/Animation/kinemot/Controller.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/kinemot-blobs/BlobBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace kinemot
{
namespace
{
using memory::ChainedAllocator;

std::vector<uint8_t> WriteController(ControllerConstant& constant, memory::Allocator& alloc)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer;
    transfer.SetOutput(&sink);
    TransferControllerConstant(constant, transfer, alloc);
    EXPECT_TRUE(transfer.CompleteWriting());
    return bytes;
}

bool ReadController(const std::vector<uint8_t>& bytes, ControllerConstant& constant, memory::Allocator& alloc)
{
    MemoryCacheReader source(bytes);
    ReadTransfer transfer;
    transfer.SetInput(&source, 0, bytes.size());
    TransferControllerConstant(constant, transfer, alloc);
    const bool ok = !transfer.HasFailed();
    transfer.EndReading();
    return ok;
}

// Two layers over one machine: Idle, and a 1D blend of Walk and Run on "Speed", reached by
// the "Go" trigger; the second layer is additive and has no machine.
ControllerConstant* TwoLayerController(testing::BlobBuilder& blob)
{
    using testing::BlobBuilder;
    ValueArrayConstant* values =
        blob.Values({{"Speed", kFloatType}, {"Go", kTriggerType}, {"Grounded", kBoolType}});
    BlendTreeConstant* walkRun =
        blob.Tree({blob.Node1d("Speed", {1, 2}, {0.f, 1.f}), blob.Leaf(1, 0.8f), blob.Leaf(2, 0.5f, 0.25f)});
    StateConstant* idle =
        blob.State("Idle", {blob.Transition(1, {blob.Condition(kConditionIf, "Go")}, 0.25f)},
                   blob.Tree({blob.Leaf(0, 2.f)}), {0}, 0);
    StateConstant* move =
        blob.State("Move", {blob.Transition(0, {blob.ExitTime(0.9f)})}, walkRun, {1, 2}, 1, 1.5f);
    StateMachineConstant* machine = blob.Machine({idle, move});

    ControllerConstant* c = blob.New<ControllerConstant>();
    LayerConstant* base = blob.New<LayerConstant>();
    base->m_DefaultWeight = 1.f;
    base->m_BodyMask = HumanPoseMask{0xFFFFFFFFu, 0x3u};
    LayerConstant* additive = blob.New<LayerConstant>();
    additive->m_StateMachineIndex = kNoStateMachine;
    additive->m_LayerBlendingMode = kLayerBlendingAdditive;
    SkeletonMask* mask = blob.New<SkeletonMask>();
    blob.SetArray(mask->m_Count, mask->m_Data, std::vector<SkeletonMaskElement>{{0x1234u, 0.5f}});
    additive->m_SkeletonMask = mask;
    blob.SetPointerArray(c->m_LayerCount, c->m_LayerArray, std::vector<LayerConstant*>{base, additive});
    blob.SetPointerArray(c->m_StateMachineCount, c->m_StateMachineArray,
                         std::vector<StateMachineConstant*>{machine});
    c->m_Values = values;
    ValueArray* defaults = CreateValueArray(*values, blob.Allocator());
    defaults->m_FloatValues[0] = 0.5f;
    defaults->m_BoolValues[1] = true;
    c->m_DefaultValues = defaults;
    return c;
}

TEST(ControllerConstant, ATwoLayerControllerReadsBackEqual)
{
    testing::BlobBuilder blob;
    ControllerConstant* written = TwoLayerController(blob);
    ASSERT_TRUE(ValidateControllerConstant(*written));
    const std::vector<uint8_t> bytes = WriteController(*written, blob.Allocator());

    ChainedAllocator alloc(16 * 1024);
    ControllerConstant read;
    ASSERT_TRUE(ReadController(bytes, read, alloc));
    EXPECT_TRUE(ValidateControllerConstant(read));
    ASSERT_EQ(read.m_LayerCount, 2u);
    EXPECT_EQ(read.m_LayerArray[0]->m_BodyMask.word1, 0x3u);
    EXPECT_EQ(read.m_LayerArray[1]->m_StateMachineIndex, kNoStateMachine)
        << "a layer without a machine stays";
    EXPECT_EQ(read.m_LayerArray[1]->m_LayerBlendingMode, kLayerBlendingAdditive);
    EXPECT_EQ(read.m_LayerArray[1]->m_SkeletonMask->m_Data[0].m_Weight, 0.5f);
    const StateMachineConstant& machine = *read.m_StateMachineArray[0];
    ASSERT_EQ(machine.m_StateConstantCount, 2u);
    const StateConstant& move = *machine.m_StateConstantArray[1];
    EXPECT_EQ(move.m_Speed, 1.5f);
    EXPECT_EQ(move.m_LeafInfoArray[0].m_IDArray[1], 2u);
    const BlendTreeNodeConstant& root = *move.m_BlendTreeConstantArray[0]->m_NodeArray[0];
    EXPECT_EQ(root.m_Blend1dData->m_ChildThresholdArray[1], 1.f);
    EXPECT_EQ(move.m_BlendTreeConstantArray[0]->m_NodeArray[2]->m_CycleOffset, 0.25f);
    EXPECT_EQ(machine.m_StateConstantArray[0]->m_TransitionConstantArray[0]->m_TransitionDuration, 0.25f);
    EXPECT_EQ(read.m_Values->m_Count, 3u);
    EXPECT_EQ(read.m_DefaultValues->m_FloatValues[0], 0.5f);
    EXPECT_TRUE(read.m_DefaultValues->m_BoolValues[1]);
    EXPECT_EQ(WriteController(read, alloc), bytes) << "a second write stores the same bytes";
}

TEST(ControllerConstant, AlignPointsPadTheStream)
{
    // A condition-free transition: count, three IDs, two floats and two bools padded to 4.
    ChainedAllocator alloc(4096);
    ControllerConstant c;
    TransitionConstant* t = alloc.Construct<TransitionConstant>();
    StateConstant* s = alloc.Construct<StateConstant>();
    s->m_TransitionConstantCount = 1;
    s->m_TransitionConstantArray = alloc.ConstructArray<OffsetPtr<TransitionConstant>>(1);
    s->m_TransitionConstantArray[0] = t;
    StateMachineConstant* m = alloc.Construct<StateMachineConstant>();
    m->m_StateConstantCount = 1;
    m->m_StateConstantArray = alloc.ConstructArray<OffsetPtr<StateConstant>>(1);
    m->m_StateConstantArray[0] = s;
    c.m_StateMachineCount = 1;
    c.m_StateMachineArray = alloc.ConstructArray<OffsetPtr<StateMachineConstant>>(1);
    c.m_StateMachineArray[0] = m;
    const std::vector<uint8_t> bytes = WriteController(c, alloc);
    // layers 4; machines 4, states 4; state: transitions 4 + transition 28, three empty arrays 12, three
    // IDs 12, two floats 8, three bools padded 4; any-state 4, two numbers 8; values 4; defaults:
    // bools 4 (nothing to pad), five arrays 20.
    EXPECT_EQ(bytes.size(), 4u + 4 + 4 + 4 + 28 + 12 + 12 + 8 + 4 + 4 + 8 + 4 + 4 + 20);
}

TEST(ControllerConstant, ValidationRefusesLayersOutsideTheMachines)
{
    testing::BlobBuilder blob;
    struct Case
    {
        const char* name;
        void (*spoil)(ControllerConstant&);
        std::vector<const char*> said; // the errors the refusal logs
    };
    const Case cases[] = {
        {"machine",
         [](ControllerConstant& c) { c.m_LayerArray[0]->m_StateMachineIndex = 1; },
         {"Controller layer 0 names state machine 1 motion set 0, which do not exist"}},
        {"motion set",
         [](ControllerConstant& c) { c.m_LayerArray[0]->m_StateMachineMotionSetIndex = 1; },
         {"Controller layer 0 names state machine 0 motion set 1, which do not exist"}},
        {"default state",
         [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_DefaultState = 2; },
         {"State machine default state 2 is outside its 2 states",
          "Controller state machine 0 is missing or invalid"}},
        {"missing layer",
         [](ControllerConstant& c) { c.m_LayerArray[1] = nullptr; },
         {"Controller layer 1 is missing"}},
        {"motion sets past the layers",
         [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_MotionSetCount = 3; },
         {"Controller state machine 0 has 3 motion sets, more than the 2 layers"}},
    };
    for (const Case& k : cases)
    {
        ControllerConstant* c = TwoLayerController(blob);
        k.spoil(*c);
        LogCapture log;
        EXPECT_FALSE(ValidateControllerConstant(*c)) << k.name;
        for (const char* said : k.said)
            EXPECT_TRUE(log.Contains(LogModeError, said)) << k.name << ": " << said;
        EXPECT_EQ(log.Count(), k.said.size()) << k.name;
    }
}

// The record node of an array of records: vector, Array, its "data" OffsetPtr, the record.
const TypeTree* RecordOf(const TypeTree* owner, const char* arrayName)
{
    return owner->FindChild(arrayName)->m_Children[0]->m_Children[1]->m_Children[0].get();
}

TEST(ControllerConstant, TypeTreeAndRenames)
{
    ChainedAllocator alloc(4096);
    ControllerConstant constant;
    TypeTree root;
    TypeTreeTransfer transfer(0, root, nullptr, 0);
    transfer.BeginNode("m_Controller", "ControllerConstant", &constant, 0);
    TransferControllerConstant(constant, transfer, alloc);
    transfer.EndNode();
    ASSERT_EQ(root.m_Children.size(), 4u);
    const TypeTree* layer = RecordOf(&root, "m_LayerArray");
    EXPECT_EQ(layer->m_Type, "LayerConstant");
    ASSERT_NE(layer->FindChild("(int&)m_LayerBlendingMode"), nullptr);
    EXPECT_NE(layer->FindChild("m_SyncedLayerAffectsTiming")->m_MetaFlag & kAlignBytesFlag, 0);
    const TypeTree* state = RecordOf(RecordOf(&root, "m_StateMachineArray"), "m_StateConstantArray");
    EXPECT_EQ(state->m_Type, "StateConstant");
    const TypeTree* node = RecordOf(RecordOf(state, "m_BlendTreeConstantArray"), "m_NodeArray");
    EXPECT_EQ(node->m_Type, "BlendTreeNodeConstant");
    EXPECT_EQ(node->m_Version, 2);
    EXPECT_EQ(node->FindChild("m_Blend1dData")->m_Children[0]->m_Type, "Blend2dDataConstant");
    const TypeTree* positions = node->FindChild("m_Blend2dData")
                                    ->m_Children[0]
                                    ->FindChild("m_ChildPositionArray")
                                    ->m_Children[0]
                                    ->m_Children[1]
                                    .get();
    ASSERT_NE(positions, nullptr);
    EXPECT_EQ(positions->m_Type, "Vector2f");
    EXPECT_EQ(positions->m_MetaFlag, kLocalTransformValueMask);
    const TypeTree* defaults = root.FindChild("m_DefaultValues")->m_Children[0].get();
    EXPECT_NE(defaults->FindChild("m_BoolValues")->m_MetaFlag & kAlignBytesFlag, 0);
    EXPECT_TRUE(constant.m_Values.IsNull()) << "describing allocates nothing";

    RegisterControllerConstantRenames();
    const std::vector<const char*> former = GetFormerFieldNames("ControllerConstant", "m_LayerArray");
    ASSERT_EQ(former.size(), 1u);
    EXPECT_STREQ(former[0], "m_HumanLayerArray");
    EXPECT_EQ(GetFormerFieldNames("StateConstant", "m_PathID").size(), 1u);
    ClearFieldRenames();
}
} // namespace
} // namespace kinemot
