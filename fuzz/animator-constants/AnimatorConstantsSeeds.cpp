// A generic avatar with root motion and an empty one, T-posed human avatars (both hands, one hand,
// the optional bones unmapped and no hands), a two-layer controller with a blend tree, and a
// default muscle clip, each behind its selector byte.

#include "Runtime/Animation/kinemot/Avatar.h"
#include "Runtime/Animation/kinemot/Controller.h"
#include "Runtime/Animation/kinemot/HumanBody.h"
#include "Runtime/Animation/kinemot/MuscleClip.h"
#include "testing/kinemot-blobs/BlobBuilder.h"
#include "testing/kinemot-blobs/HumanAvatar.h"

#include "fuzz/FuzzTarget.h"
#include "fuzz/TransferSeeds.h"

using namespace kinemot;

namespace
{
std::vector<uint8_t> Selected(uint8_t selector, std::vector<uint8_t> bytes)
{
    bytes.insert(bytes.begin(), selector);
    return bytes;
}

AvatarConstant* SeedAvatar(kinemot::testing::BlobBuilder& blob)
{
    AvatarConstant* avatar = blob.New<AvatarConstant>();
    Skeleton* skeleton = blob.New<Skeleton>();
    blob.SetArray(skeleton->m_Count, skeleton->m_Node, std::vector<Node>{{-1, -1}, {0, -1}, {1, -1}});
    uint32_t idCount = 0;
    blob.SetArray(idCount, skeleton->m_ID, std::vector<uint32_t>{1, 2, 3});
    avatar->m_AvatarSkeleton = skeleton;
    for (OffsetPtr<SkeletonPose>* pose : {&avatar->m_AvatarSkeletonPose, &avatar->m_DefaultPose})
    {
        SkeletonPose* p = blob.New<SkeletonPose>();
        xform moved;
        moved.t = float4{0.f, 1.f, 0.f, 0.f};
        blob.SetArray(p->m_Count, p->m_X, std::vector<xform>{xform(), moved, moved});
        *pose = p;
    }
    blob.SetArray(avatar->m_SkeletonNameIDCount, avatar->m_SkeletonNameIDArray,
                  std::vector<uint32_t>{1, 2, 3});
    avatar->m_RootMotionBoneIndex = 1;
    return avatar;
}

// The avatar skeleton has the human skeleton's nodes without their muscle axes, each node its
// own human node.
AvatarConstant* SeedHumanAvatar(kinemot::testing::BlobBuilder& blob, const std::vector<uint32_t>& unmapped,
                                bool leftHand, bool rightHand)
{
    Human* human = kinemot::testing::MakeHumanAvatar(blob, unmapped);
    human->m_HasLeftHand = leftHand;
    human->m_HasRightHand = rightHand;
    const Skeleton& skeleton = *human->m_Skeleton;
    std::vector<Node> nodes(skeleton.m_Node.Get(), skeleton.m_Node.Get() + skeleton.m_Count);
    for (Node& node : nodes)
        node.m_AxesId = -1;
    std::vector<uint32_t> ids(skeleton.m_ID.Get(), skeleton.m_ID.Get() + skeleton.m_Count);
    Skeleton* avatarSkeleton = blob.New<Skeleton>();
    blob.SetArray(avatarSkeleton->m_Count, avatarSkeleton->m_Node, nodes);
    uint32_t idCount = 0;
    blob.SetArray(idCount, avatarSkeleton->m_ID, ids);
    AvatarConstant* avatar = blob.New<AvatarConstant>();
    avatar->m_AvatarSkeleton.Set(avatarSkeleton);
    avatar->m_AvatarSkeletonPose.Set(human->m_SkeletonPose.Get());
    avatar->m_DefaultPose.Set(human->m_SkeletonPose.Get());
    avatar->m_Human.Set(human);
    blob.SetArray(avatar->m_SkeletonNameIDCount, avatar->m_SkeletonNameIDArray, ids);
    std::vector<int32_t> identity;
    for (uint32_t node = 0; node < skeleton.m_Count; ++node)
        identity.push_back(int32_t(node));
    blob.SetArray(avatar->m_HumanSkeletonIndexCount, avatar->m_HumanSkeletonIndexArray, identity);
    blob.SetArray(avatar->m_HumanSkeletonReverseIndexCount, avatar->m_HumanSkeletonReverseIndexArray,
                  identity);
    return avatar;
}

ControllerConstant* SeedController(kinemot::testing::BlobBuilder& blob)
{
    ValueArrayConstant* values = blob.Values({{"Speed", kFloatType}, {"Go", kTriggerType}});
    StateConstant* idle =
        blob.State("Idle", {blob.Transition(1, {blob.Condition(kConditionIf, "Go")}, 0.25f)},
                   blob.Tree({blob.Leaf(0, 2.f)}), {0}, 0);
    StateConstant* move = blob.State(
        "Move", {blob.Transition(0, {blob.ExitTime(0.9f)})},
        blob.Tree({blob.Node1d("Speed", {1, 2}, {0.f, 1.f}), blob.Leaf(1), blob.Leaf(2)}), {1, 2}, 1);
    ControllerConstant* c = blob.New<ControllerConstant>();
    LayerConstant* base = blob.New<LayerConstant>();
    base->m_DefaultWeight = 1.f;
    LayerConstant* additive = blob.New<LayerConstant>();
    additive->m_StateMachineIndex = kNoStateMachine;
    additive->m_LayerBlendingMode = kLayerBlendingAdditive;
    blob.SetPointerArray(c->m_LayerCount, c->m_LayerArray, std::vector<LayerConstant*>{base, additive});
    blob.SetPointerArray(c->m_StateMachineCount, c->m_StateMachineArray,
                         std::vector<StateMachineConstant*>{blob.Machine({idle, move})});
    c->m_Values = values;
    c->m_DefaultValues = CreateValueArray(*values, blob.Allocator());
    return c;
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    kinemot::testing::BlobBuilder blob;
    seeds.Add(
        "avatar-generic",
        Selected(0, WriteFuzzTransfer([&](WriteTransfer& t)
                                      { TransferAvatarConstant(*SeedAvatar(blob), t, blob.Allocator()); })));
    seeds.Add("avatar-empty", Selected(0, WriteFuzzTransfer(
                                              [&](WriteTransfer& t)
                                              {
                                                  AvatarConstant empty;
                                                  TransferAvatarConstant(empty, t, blob.Allocator());
                                              })));
    const auto addHuman =
        [&](const char* name, const std::vector<uint32_t>& unmapped, bool leftHand, bool rightHand)
    {
        AvatarConstant* avatar = SeedHumanAvatar(blob, unmapped, leftHand, rightHand);
        seeds.Add(name,
                  Selected(0, WriteFuzzTransfer([&](WriteTransfer& t)
                                                { TransferAvatarConstant(*avatar, t, blob.Allocator()); })));
    };
    addHuman("avatar-human", {}, true, true);
    addHuman("avatar-human-left-hand", {}, true, false);
    addHuman("avatar-human-optional-unmapped",
             {bones::Chest, bones::Neck, bones::LeftShoulder, bones::RightShoulder, bones::LeftToes,
              bones::RightToes, bones::LeftEye, bones::RightEye, bones::Jaw},
             false, false);
    seeds.Add("controller-two-layers",
              Selected(1, WriteFuzzTransfer(
                              [&](WriteTransfer& t)
                              { TransferControllerConstant(*SeedController(blob), t, blob.Allocator()); })));
    seeds.Add("muscle-clip-default", Selected(2, WriteFuzzTransfer(
                                                     [&](WriteTransfer& t)
                                                     {
                                                         ClipMuscleConstant constant;
                                                         TransferClipMuscleConstant(constant, t,
                                                                                    blob.Allocator());
                                                     })));
}
