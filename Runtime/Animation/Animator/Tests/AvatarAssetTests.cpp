#include "Runtime/Animation/Animator/AnimatorStartup.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/object-model/ObjectModelFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using AnimatorTesting::ReadObject;
using AnimatorTesting::WriteObject;
using Zemra::Avatar;

using AnimatorTesting::AnimatorStandIn;

// The order in which the stand-ins hear the avatar, while a test watches.
std::vector<int32_t>* gHeardOrder = nullptr;

void RecordHeardOrder(AnimatorStandIn& user)
{
    if (gHeardOrder != nullptr)
        gHeardOrder->push_back(user.GetInstanceID());
}

class AvatarAssetTest : public ObjectModelTest
{
protected:
    void ProvideAreas() override
    {
        Zemra::RegisterAnimatorStartup();
        ProvideClassImplementation(ClassID(TextMesh), &AnimatorStandIn::RegisterClass,
                                   &AnimatorTesting::RegisterAnimatorStandInMessages);
    }
    StartupLevel TopLevel() const override { return StartupLevel::GameCode; }
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        gHeardOrder = &m_Heard;
        AnimatorStandIn::onNotice = &RecordHeardOrder;
    }
    void TearDown() override
    {
        gHeardOrder = nullptr;
        AnimatorStandIn::onNotice = nullptr;
        ObjectModelTest::TearDown();
    }
    Avatar* NewAvatar() { return static_cast<Avatar*>(Create(ClassID(Avatar))); }

    std::vector<int32_t> m_Heard;
};

TEST_F(AvatarAssetTest, AFreshAvatarStoresTheDefaultConstant)
{
    Avatar* avatar = NewAvatar();
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->GetAvatarConstant(), nullptr);
    EXPECT_FALSE(avatar->IsHuman());
    avatar->GetTOS()[7] = "Hips";
    const std::vector<uint8_t> bytes = WriteObject(*avatar);
    const kinemot::AvatarConstant* written = avatar->GetAvatarConstant();
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->m_RootMotionBoneIndex, -1);
    EXPECT_EQ(written->m_RootMotionBoneX.q.w, 1.f);
    EXPECT_FALSE(written->m_Human.IsNull()) << "a default human is stored in place";
    EXPECT_FALSE(avatar->IsHuman()) << "its skeleton has no nodes";

    Avatar* copy = NewAvatar();
    ReadObject(*copy, bytes);
    ASSERT_NE(copy->GetAvatarConstant(), nullptr);
    EXPECT_EQ(copy->GetAvatarConstant()->m_Human->m_Scale, 1.f);
    ASSERT_EQ(copy->GetTOS().size(), 1u);
    EXPECT_EQ(copy->GetTOS().at(7), "Hips");
    EXPECT_EQ(WriteObject(*copy), bytes);
}

TEST_F(AvatarAssetTest, TheTableOfStringsKeepsTheFirstTextOfAKey)
{
    Avatar* avatar = NewAvatar();
    std::vector<uint8_t> bytes = WriteObject(*avatar);
    // Replace the empty table at the end with two entries of key 5.
    bytes.resize(bytes.size() - 4);
    const auto append = [&](const void* p, size_t n)
    { bytes.insert(bytes.end(), (const uint8_t*)p, (const uint8_t*)p + n); };
    const int32_t count = 2;
    append(&count, 4);
    for (const char* text : {"Hips", "Spine"})
    {
        const uint32_t key = 5;
        const int32_t length = static_cast<int32_t>(std::strlen(text));
        append(&key, 4);
        append(&length, 4);
        append(text, std::strlen(text));
        bytes.resize((bytes.size() + 3) & ~size_t(3), 0);
    }
    Avatar* read = NewAvatar();
    ReadObject(*read, bytes);
    ASSERT_EQ(read->GetTOS().size(), 1u);
    EXPECT_EQ(read->GetTOS().at(5), "Hips");
}

TEST_F(AvatarAssetTest, CheckConsistencyRebuildsTheHumanIndex)
{
    Avatar* avatar = NewAvatar();
    WriteObject(*avatar); // makes the default constant
    kinemot::AvatarConstant& c = *avatar->GetAvatarConstant();
    kinemot::memory::ChainedAllocator parts(4096);
    const auto chain = [&](std::initializer_list<uint32_t> ids)
    {
        auto* skeleton = parts.Construct<kinemot::Skeleton>();
        skeleton->m_Count = static_cast<uint32_t>(ids.size());
        skeleton->m_Node = parts.ConstructArray<kinemot::Node>(ids.size());
        skeleton->m_ID = parts.ConstructArray<uint32_t>(ids.size());
        uint32_t i = 0;
        for (uint32_t id : ids)
        {
            skeleton->m_Node[i].m_ParentId = static_cast<int32_t>(i) - 1;
            skeleton->m_ID[i++] = id;
        }
        return skeleton;
    };
    c.m_AvatarSkeleton = chain({10, 20, 30, 40});
    c.m_Human->m_Skeleton = chain({20, 40, 99, 10, 30});
    c.m_HumanSkeletonIndexCount = 3;
    c.m_HumanSkeletonIndexArray = parts.ConstructArray<int32_t>(3);
    EXPECT_TRUE(avatar->IsHuman());

    avatar->CheckConsistency();
    ASSERT_EQ(c.m_HumanSkeletonIndexCount, 5u);
    const std::vector<int32_t> expected{1, 3, -1, 0, 2};
    EXPECT_EQ(std::vector<int32_t>(c.m_HumanSkeletonIndexArray.Get(), c.m_HumanSkeletonIndexArray.Get() + 5),
              expected);
    const int32_t* array = c.m_HumanSkeletonIndexArray.Get();
    avatar->CheckConsistency();
    EXPECT_EQ(c.m_HumanSkeletonIndexArray.Get(), array) << "a consistent avatar is left alone";
    c.m_Human->m_Skeleton = nullptr; // the parts die with this test's allocator
    c.m_AvatarSkeleton = nullptr;
}

TEST_F(AvatarAssetTest, UsersHearLoadsAndDestructionLastFirst)
{
    // Deleted by the test itself, so not one of the fixture's objects.
    Avatar* avatar = CreateObjectFromCode<Avatar>();
    auto* first = static_cast<AnimatorStandIn*>(Create(ClassID(TextMesh)));
    auto* second = static_cast<AnimatorStandIn*>(Create(ClassID(TextMesh)));
    avatar->AddObjectUser(first->node);
    avatar->AddObjectUser(second->node);

    const std::vector<uint8_t> bytes = WriteObject(*avatar);
    const kinemot::AvatarConstant* constant = avatar->GetAvatarConstant();
    ReadObject(*avatar, bytes);
    EXPECT_EQ(avatar->GetAvatarConstant(), constant) << "a reload reads into the same constant";
    avatar->AwakeAfterLoad(kDidLoadFromDisk);
    const std::vector<int32_t> order{second->GetInstanceID(), first->GetInstanceID()};
    EXPECT_EQ(m_Heard, order);

    m_Heard.clear();
    DeleteObject(avatar);
    EXPECT_EQ(m_Heard, order);
    EXPECT_FALSE(first->node.IsLinked());
    EXPECT_FALSE(second->node.IsLinked());
}

TEST_F(AvatarAssetTest, ALoadedAvatarItsCheckRefusesIsNotOffered)
{
    Avatar* avatar = NewAvatar();
    avatar->SetName("Broken");
    WriteObject(*avatar);
    avatar->GetAvatarConstant()->m_RootMotionBoneIndex = 3; // no skeleton has node 3
    const std::vector<uint8_t> bytes = WriteObject(*avatar);
    Avatar* read = NewAvatar();
    ReadObject(*read, bytes);
    LogCapture log;
    read->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(read->GetAvatarConstant(), nullptr);
    EXPECT_FALSE(read->IsHuman());
    EXPECT_TRUE(log.Contains(LogModeError, "holds an invalid avatar"));
    EXPECT_EQ(WriteObject(*read), bytes) << "kept as stored";
}

TEST_F(AvatarAssetTest, TypeTreeAndHumanNames)
{
    Avatar* avatar = NewAvatar();
    TypeTree root;
    TypeTreeTransfer transfer(0, root, nullptr, 0);
    transfer.BeginNode("Base", "Avatar", avatar, 0);
    avatar->TransferTypeTree(transfer);
    transfer.EndNode();
    ASSERT_EQ(root.m_Children.size(), 4u);
    EXPECT_EQ(root.m_Children[1]->m_Name, "m_AvatarSize");
    EXPECT_EQ(root.m_Children[2]->m_Type, "AvatarConstant");
    EXPECT_EQ(root.m_Children[2]->m_Version, 3);
    EXPECT_EQ(root.m_Children[3]->m_Type, "map");
    EXPECT_EQ(avatar->GetAvatarConstant(), nullptr);

    const std::vector<std::string>& muscles = Zemra::GetHumanMuscleNames();
    const std::vector<std::string>& bones = Zemra::GetHumanBoneNames();
    ASSERT_EQ(muscles.size(), 92u);
    ASSERT_EQ(bones.size(), 54u);
    struct Case
    {
        const std::vector<std::string>& names;
        size_t index;
        const char* text;
    };
    for (const Case& k :
         {Case{muscles, 0, "Spine Front-Back"}, Case{muscles, 18, "Left Upper Leg Front-Back"},
          Case{muscles, 34, "Left Shoulder Down-Up"}, Case{muscles, 51, "Right Hand In-Out"},
          Case{muscles, 52, "Left Thumb 1 Stretched"}, Case{muscles, 71, "Left Little 3 Stretched"},
          Case{muscles, 91, "Right Little 3 Stretched"}, Case{bones, 23, "Jaw"},
          Case{bones, 24, "Left Thumb Proximal"}, Case{bones, 38, "Left Little Distal"},
          Case{bones, 39, "Right Thumb Proximal"}, Case{bones, 53, "Right Little Distal"}})
        EXPECT_EQ(k.names[k.index], k.text) << k.index;
}
} // namespace
