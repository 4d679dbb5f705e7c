#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Animator/AnimatorStartup.h"
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/kinemot-blobs/BlobBuilder.h"
#include "testing/object-model/ObjectModelFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using AnimatorTesting::ReadObject;
using AnimatorTesting::WriteObject;
using Zemra::AnimationClip;
using Zemra::AnimatorController;

using AnimatorTesting::AnimatorStandIn;

// The controller a test destroys, and whether it still had its constant at the first notice.
AnimatorController* gDying = nullptr;
bool gSawConstant = false;

void NoteConstantAtFirstNotice(AnimatorStandIn& user)
{
    // Only the first notice looks at the controller: a later one may come from the base part's
    // destructor, when the controller is no longer whole.
    if (user.notices == 1 && gDying != nullptr)
        gSawConstant = gDying->GetStoredConstant() != nullptr;
}

class AnimatorControllerTest : public ObjectModelTest
{
protected:
    void ProvideAreas() override
    {
        Zemra::RegisterAnimatorStartup();
        ProvideClassImplementation(ClassID(TextMesh), &AnimatorStandIn::RegisterClass,
                                   &AnimatorTesting::RegisterAnimatorStandInMessages);
    }
    StartupLevel TopLevel() const override { return StartupLevel::GameCode; }
    AnimatorController* NewController()
    {
        return static_cast<AnimatorController*>(Create(ClassID(AnimatorController)));
    }
    AnimatorStandIn* NewUser(AnimatorController& controller)
    {
        auto* user = static_cast<AnimatorStandIn*>(Create(ClassID(TextMesh)));
        controller.GetUserList().Add(user->node);
        return user;
    }
};

TEST_F(AnimatorControllerTest, AControllerNeverReadStoresAnEmptyConstant)
{
    AnimatorController* controller = NewController();
    EXPECT_EQ(controller->GetAsset(), nullptr);
    controller->GetTOS()[5] = "Base Layer.Idle";
    const std::vector<uint8_t> bytes = WriteObject(*controller);
    const kinemot::ControllerConstant* constant = controller->GetAsset();
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->m_LayerCount, 0u);
    EXPECT_EQ(constant->m_StateMachineCount, 0u);
    ASSERT_FALSE(constant->m_DefaultValues.IsNull());
    EXPECT_EQ(constant->m_DefaultValues->m_FloatCount, 0u);
    // name 4 + size 4 + layers 4 + machines 4 + values 4 + six default arrays 24 + table entry
    // (count 4, key 4, text 4 + 15 + 1 pad) + clips 4.
    EXPECT_EQ(bytes.size(), 4u + 4 + 4 + 4 + 4 + 24 + 4 + 4 + 4 + 16 + 4);

    AnimatorController* copy = NewController();
    ReadObject(*copy, bytes);
    copy->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(copy->StringFromID(5), "Base Layer.Idle");
    EXPECT_EQ(copy->StringFromID(6), "");
    EXPECT_EQ(WriteObject(*copy), bytes);
}

TEST_F(AnimatorControllerTest, ReadsAStoredControllerAndRefusesABrokenOne)
{
    kinemot::testing::BlobBuilder blob;
    kinemot::ControllerConstant* constant = blob.New<kinemot::ControllerConstant>();
    kinemot::LayerConstant* layer = blob.New<kinemot::LayerConstant>();
    blob.SetPointerArray(constant->m_LayerCount, constant->m_LayerArray,
                         std::vector<kinemot::LayerConstant*>{layer});
    blob.SetPointerArray(constant->m_StateMachineCount, constant->m_StateMachineArray,
                         std::vector<kinemot::StateMachineConstant*>{
                             blob.Machine({blob.State("Idle", {}, blob.Tree({blob.Leaf(0)}), {0}, 0)})});
    AnimatorController* controller = NewController();
    ReadObject(*controller, AnimatorTesting::StoredController(*constant, blob.Allocator()));
    controller->AwakeAfterLoad(kDidLoadFromDisk);
    ASSERT_NE(controller->GetAsset(), nullptr);
    ASSERT_EQ(controller->GetAsset()->m_StateMachineCount, 1u);
    EXPECT_EQ(controller->GetAsset()->m_StateMachineArray[0]->m_StateConstantCount, 1u);

    // A layer naming a machine that is not there: kept for storing, never evaluated.
    layer->m_StateMachineIndex = 4;
    AnimatorController* broken = NewController();
    broken->SetName("Broken");
    ReadObject(*broken, AnimatorTesting::StoredController(*constant, blob.Allocator()));
    LogCapture log;
    broken->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(broken->GetAsset(), nullptr);
    EXPECT_NE(broken->GetStoredConstant(), nullptr);
    EXPECT_TRUE(log.Contains(LogModeError, "holds an invalid controller"));

    // A constant handed over in code is checked the same way; a sound one replaces it.
    log.Clear();
    EXPECT_FALSE(controller->SetControllerConstant(*constant, {}));
    EXPECT_EQ(controller->GetAsset(), nullptr);
    EXPECT_TRUE(log.Contains(LogModeError, "holds an invalid controller"));
    layer->m_StateMachineIndex = 0;
    EXPECT_TRUE(broken->SetControllerConstant(*constant, {}));
    ASSERT_NE(broken->GetAsset(), nullptr);
    EXPECT_EQ(broken->GetAsset()->m_StateMachineArray[0]->m_StateConstantCount, 1u);
}

TEST_F(AnimatorControllerTest, ClipChangesReachTheAnimators)
{
    auto* clip = CreateObjectFromCode<AnimationClip>(kMemAnimation);
    clip->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    AnimatorController* controller = NewController();
    controller->GetClipList() = {PPtr<AnimationClip>(clip), PPtr<AnimationClip>(), PPtr<AnimationClip>(clip)};
    WriteObject(*controller);
    controller->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(controller->GetClipLinks().GetSize(), 2u)
        << "the empty entry is skipped, the repeated clip linked twice";
    EXPECT_EQ(controller->GetAnimationClips().size(), 3u);

    AnimatorStandIn* user = NewUser(*controller);
    clip->ClipWasModified(false);
    EXPECT_GE(user->notices, 1);
    DeleteObject(clip);
    EXPECT_EQ(controller->GetClipLinks().GetSize(), 0u) << "a dead clip leaves no link behind";
}

TEST_F(AnimatorControllerTest, DestructionTellsTheAnimatorsTwiceFirstWithTheConstant)
{
    auto* controller = CreateObjectFromCode<AnimatorController>(kMemAnimation);
    WriteObject(*controller);
    AnimatorStandIn* user = NewUser(*controller);
    gDying = controller;
    gSawConstant = false;
    AnimatorStandIn::onNotice = &NoteConstantAtFirstNotice;
    DeleteObject(controller);
    AnimatorStandIn::onNotice = nullptr;
    gDying = nullptr;
    EXPECT_EQ(user->notices, 2);
    EXPECT_TRUE(gSawConstant);
    EXPECT_FALSE(user->node.IsLinked());
}

TEST_F(AnimatorControllerTest, TypeTree)
{
    AnimatorController* controller = NewController();
    TypeTree root;
    TypeTreeTransfer transfer(0, root, nullptr, 0);
    transfer.BeginNode("Base", "AnimatorController", controller, 0);
    controller->TransferTypeTree(transfer);
    transfer.EndNode();
    EXPECT_EQ(root.m_Version, 2);
    ASSERT_EQ(root.m_Children.size(), 5u);
    EXPECT_EQ(root.m_Children[1]->m_Name, "m_ControllerSize");
    EXPECT_EQ(root.m_Children[2]->m_Type, "ControllerConstant");
    EXPECT_EQ(root.m_Children[3]->m_Name, "m_TOS");
    EXPECT_EQ(root.m_Children[4]->m_Name, "m_AnimationClips");
    EXPECT_NE(root.m_Children[4]->m_MetaFlag & kAlignBytesFlag, 0);
    EXPECT_EQ(controller->GetStoredConstant(), nullptr);
}
} // namespace
