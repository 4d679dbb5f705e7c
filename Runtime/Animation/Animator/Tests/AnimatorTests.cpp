// The Animator over a generic controller: binding, the manager's passes moving a child and
// setting behaviour fields, triggers, Play, state queries, root motion and manager membership.

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorBindings.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Animator/AnimatorManager.h"
#include "Runtime/Animation/Animator/AnimatorOverrideController.h"
#include "Runtime/Animation/Animator/AnimatorStartup.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Animator/Tests/ControllerBuilder.h"
#include "Runtime/Animation/Clips/RendererAnimationBindings.h"
#include "Runtime/Animation/kinemot/CurveSlots.h"
#include "Runtime/Animation/kinemot/HumanBody.h"
#include "Runtime/Animation/kinemot/NodeInputRegistry.h"
#include "Runtime/Filters/FiltersStartup.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Sprite.h"
#include "Runtime/Filters/SpriteRenderer.h"
#include "Runtime/GameCode/AnimationInterface.h"
#include "Runtime/GameCode/AnimatorMoveBuiltinData.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DStartup.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/RendererPropertyBlock.h"
#include "base/Math/MatrixKernels.h"
#include "testing/LogCapture.h"
#include "testing/animation-clips/AnimationClipsFixture.h"
#include "testing/kinemot-blobs/BlobBuilder.h"
#include "testing/kinemot-blobs/HumanAvatar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using namespace Zemra;
using AnimationTesting::AnimatedFields;
using AnimatorTesting::AnimatorStandIn;

// What the stand-in component (under TextMesh's ID) heard, and whether it takes the built-in move.
int gAnimatorMoves = 0;
bool gTakeBuiltinMove = false;
AnimatorMoveBuiltinData gLastBuiltinMove;

// A test may act inside the handler (on the listener that heard it).
void (*gOnAnimatorMove)(Object& listener) = nullptr;

void HeardAnimatorMove(Object* receiver, int32_t, MessageData&)
{
    ++gAnimatorMoves;
    if (gOnAnimatorMove != nullptr)
        gOnAnimatorMove(*receiver);
}

void HeardBuiltinMove(Object*, int32_t, MessageData& data)
{
    auto& move = *static_cast<AnimatorMoveBuiltinData*>(data.data.pointerValue);
    gLastBuiltinMove = move;
    if (gTakeBuiltinMove)
        move.didApply = true;
}

// The layer indexes "OnAnimatorIK" carried, in order.
std::vector<int32_t> gHeardIK;

void HeardAnimatorIK(Object*, int32_t, MessageData& data)
{
    gHeardIK.push_back(data.data.intValue);
}

void RegisterMoveListener()
{
    gHeardIK.clear();
    AnimatorStandIn::supportedMessages = 0;
    RegisterMessageHandler(ClassID(TextMesh), kOnAnimatorIK, &HeardAnimatorIK, kMessageParameterInt);
    gAnimatorMoves = 0;
    gTakeBuiltinMove = false;
    gOnAnimatorMove = nullptr;
    RegisterMessageHandler(ClassID(TextMesh), kOnAnimatorMove, &HeardAnimatorMove, 0);
    RegisterMessageHandler(ClassID(TextMesh), kOnAnimatorMoveBuiltin, &HeardBuiltinMove,
                           kMessageParameterRootMotion);
}

GenericBinding TransformCurve(uint32_t path, uint32_t kind)
{
    GenericBinding b;
    b.path = path;
    b.attribute = kind;
    b.classID = uint16_t(ClassID(Transform));
    return b;
}

GenericBinding FieldCurve(uint32_t path, const char* field)
{
    GenericBinding b;
    b.path = path;
    b.attribute = kinemot::CRC32(field);
    b.classID = uint16_t(ClassID(AnimatedFields));
    return b;
}

// A root with a child "Child" holding AnimatedFields; an Animator on the root plays a controller
// of two layers. Layer 0: "Idle" (clip 0: the child at the origin, speed 0, flag off) and "Move"
// (clip 1: over one second the child's x runs 0 -> 2 and speed 0 -> 4; the flag is on), Idle
// going to Move on the trigger "Go". Layer 1, of weight 0, holds only "Wave" (clip 0).
class AnimatorTest : public AnimationClipsTest
{
protected:
    void ProvideAreas() override
    {
        RegisterAnimatorStartup();
        RegisterFiltersStartup();
        ProvideClassImplementation(ClassID(AnimatedFields), &AnimatedFields::RegisterClass);
        ProvideClassImplementation(ClassID(TextMesh), &AnimatorStandIn::RegisterClass, &RegisterMoveListener);
    }
    void SetUp() override
    {
        AnimationClipsTest::SetUp();
        root = NewObject("Root");
        child = NewObject("Child", root);
        fields = Add<AnimatedFields>(child);
        childPath = kinemot::CRC32("Child");
    }
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = PPtrToObject(*it))
                DestroyObjectHighLevel(object, true);
        m_Objects.clear();
        if (controller != nullptr)
            DeleteObject(controller);
        for (Avatar* avatar : m_Avatars)
            DeleteObject(avatar);
        AnimationClipsTest::TearDown();
    }

    // A generic clip (ControllerBuilder::MakeMuscleClip) deleted at the end of the test.
    AnimationClip* NewMuscleClip(const std::vector<GenericBinding>& bindings,
                                 const std::vector<std::vector<float>>& frames,
                                 const std::vector<float>& constants, int32_t motionX = -1,
                                 const std::vector<std::pair<int32_t, int32_t>>& slots = {})
    {
        AnimationClip* clip = NewClip("Clip");
        builder.MakeMuscleClip(*clip, bindings, frames, constants, motionX, slots);
        return clip;
    }

    // The controller of ControllerBuilder::NewController over the given clips (clip 0 idle,
    // clip 1 move); the last one made is deleted at the end of the test.
    AnimatorController* NewController(AnimationClip* idle, AnimationClip* move, uint32_t maskedPath = 0,
                                      kinemot::HumanPoseMask bodyMask = {},
                                      const std::vector<bool>& ikPass = {})
    {
        controller = builder.NewController(idle, move, maskedPath, bodyMask, ikPass);
        return controller;
    }

    // The Animator on the root with the two-state controller.
    Animator* NewAnimator()
    {
        AnimationClip* idle = NewMuscleClip(
            {TransformCurve(childPath, 1), FieldCurve(childPath, "m_Speed"), FieldCurve(childPath, "m_Flag")},
            {}, {0.f, 0.f, 0.f, 0.f, 0.f});
        AnimationClip* move = NewMuscleClip(
            {TransformCurve(childPath, 1), FieldCurve(childPath, "m_Speed"), FieldCurve(childPath, "m_Flag")},
            {{0.f, 0.f, 0.f, 0.f}, {2.f, 0.f, 0.f, 4.f}}, {1.f});
        auto* animator = Add<Animator>(root);
        animator->SetRuntimeAnimatorController(NewController(idle, move));
        return animator;
    }

    // An avatar over a skeleton of the given parents and node IDs (names: its name IDs, none when
    // empty) with root-motion node rootMotion (-1 for none); its default pose is defaultPose, the
    // identity when empty. humanScale above 0: a human of that scale whose skeleton is the root.
    Avatar* NewAvatar(const std::vector<int32_t>& parents, const std::vector<uint32_t>& ids,
                      int32_t rootMotion, const std::vector<uint32_t>& names = {},
                      const std::vector<kinemot::xform>& defaultPose = {}, float humanScale = 0.f)
    {
        kinemot::testing::BlobBuilder& b = constants;
        kinemot::Skeleton* skeleton = b.New<kinemot::Skeleton>();
        std::vector<kinemot::Node> nodes(parents.size());
        for (size_t i = 0; i < parents.size(); ++i)
            nodes[i].m_ParentId = parents[i];
        b.SetArray(skeleton->m_Count, skeleton->m_Node, nodes);
        uint32_t idCount = 0;
        b.SetArray(idCount, skeleton->m_ID, ids);
        kinemot::SkeletonPose* pose = b.New<kinemot::SkeletonPose>();
        b.SetArray(pose->m_Count, pose->m_X, std::vector<kinemot::xform>(parents.size()));
        kinemot::SkeletonPose* defaults = pose;
        if (!defaultPose.empty())
        {
            defaults = b.New<kinemot::SkeletonPose>();
            b.SetArray(defaults->m_Count, defaults->m_X, defaultPose);
        }
        kinemot::Human* human = nullptr;
        if (humanScale > 0.f)
        {
            human = b.New<kinemot::Human>();
            kinemot::Skeleton* body = b.New<kinemot::Skeleton>();
            b.SetArray(body->m_Count, body->m_Node, std::vector<kinemot::Node>(1));
            uint32_t bodyIDs = 0;
            b.SetArray(bodyIDs, body->m_ID, std::vector<uint32_t>{ids[0]});
            human->m_Skeleton = body;
            human->m_Scale = humanScale;
        }
        kinemot::memory::KinemotAllocator heap{kMemAnimation};
        kinemot::AvatarConstant* constant = kinemot::animation::CreateAvatarConstant(
            skeleton, pose, defaults, human, rootMotion >= 0 ? skeleton : nullptr, rootMotion,
            kinemot::xform(), heap);
        b.SetArray(constant->m_SkeletonNameIDCount, constant->m_SkeletonNameIDArray, names);
        auto* avatar = CreateObjectFromCode<Avatar>(kMemAnimation);
        EXPECT_TRUE(avatar->SetAvatarConstant(*constant));
        kinemot::animation::DestroyAvatarConstant(constant, heap);
        m_Avatars.push_back(avatar);
        return avatar;
    }

    // The T-posed humanoid of the kinemot test support as objects below top (the root when
    // null; one object per node, named as its bone, at its reference place) and as an avatar whose
    // skeleton names them by their paths; nodes[n] is the object of skeleton node n (node 0: top).
    Avatar* NewHumanAvatar(std::vector<GameObject*>& nodes, GameObject* top = nullptr)
    {
        kinemot::testing::BlobBuilder& b = constants;
        kinemot::Human* human = kinemot::testing::MakeHumanAvatar(b);
        kinemot::Skeleton* skeleton = human->m_Skeleton.Get();
        const kinemot::SkeletonPose* reference = human->m_SkeletonPose.Get();
        const auto& shapes = kinemot::testing::humanavatar::Shapes();
        std::vector<uint32_t> running(shapes.size(), kinemot::kEmptyPathHash);
        std::vector<uint32_t> ids(shapes.size(), ~kinemot::kEmptyPathHash);
        nodes.assign(shapes.size(), top != nullptr ? top : root);
        for (size_t n = 1; n < shapes.size(); ++n)
        {
            const size_t parent = size_t(shapes[n].parent);
            running[n] = kinemot::AppendPathHash(running[parent], shapes[n].name);
            ids[n] = ~running[n];
            nodes[n] = NewObject(shapes[n].name, nodes[parent]);
            const kinemot::float4 t = reference->m_X[n].t;
            nodes[n]->QueryTransform()->SetLocalPosition(Vector3f(t.x, t.y, t.z));
        }
        uint32_t idCount = 0;
        b.SetArray(idCount, skeleton->m_ID, ids);
        kinemot::memory::KinemotAllocator heap{kMemAnimation};
        kinemot::SkeletonPose* pose = human->m_SkeletonPose.Get();
        kinemot::AvatarConstant* constant = kinemot::animation::CreateAvatarConstant(
            skeleton, pose, pose, human, nullptr, -1, kinemot::xform(), heap);
        auto* avatar = CreateObjectFromCode<Avatar>(kMemAnimation);
        EXPECT_TRUE(avatar->SetAvatarConstant(*constant));
        kinemot::animation::DestroyAvatarConstant(constant, heap);
        m_Avatars.push_back(avatar);
        return avatar;
    }

    // The Animator on the root over the humanoid, playing a clip that holds muscle `muscle` at
    // `value` (radians on the test humanoid).
    Animator* NewHumanAnimator(Avatar& avatar, int32_t muscle, float value)
    {
        GenericBinding curve;
        curve.classID = uint16_t(ClassID(Animator));
        curve.customType = 8;
        AnimationClip* clip =
            NewMuscleClip({curve}, {}, {value}, -1, {{kinemot::animation::kMuscleSlot + muscle, 0}});
        auto* animator = Add<Animator>(root);
        animator->SetAvatar(&avatar);
        // Layer 0 takes the whole body.
        animator->SetRuntimeAnimatorController(
            NewController(clip, clip, 0, kinemot::HumanPoseMask{0xffffffffu, 0x07ffffffu}));
        return animator;
    }

    // The Animator on the root over avatar, with the controller's clips moving the child and the
    // move clip's fourth curve, a muscle curve of the animator, carrying its motion frame's x
    // (two units a second).
    Animator* NewMovingAnimator(Avatar& avatar, uint32_t maskedPath, kinemot::HumanPoseMask bodyMask)
    {
        AnimationClip* idle = NewMuscleClip({TransformCurve(childPath, 1)}, {}, {0.f, 0.f, 0.f});
        GenericBinding motion;
        motion.classID = uint16_t(ClassID(Animator));
        motion.customType = 8;
        AnimationClip* move = NewMuscleClip({TransformCurve(childPath, 1), motion},
                                            {{0.f, 0.f, 0.f, 0.f}, {2.f, 0.f, 0.f, 2.f}}, {}, 3);
        auto* animator = Add<Animator>(root);
        animator->SetAvatar(&avatar);
        animator->SetRuntimeAnimatorController(NewController(idle, move, maskedPath, bodyMask));
        return animator;
    }

    // One frame of the player: the clock, then both per-frame passes.
    void ManagerFrame(double time)
    {
        m_Time->SetTime(time);
        GetAnimatorManager()->UpdateFirstPass();
        GetAnimatorManager()->UpdateSecondPass();
    }
    AnimatorStateInfo State(Animator& animator, int32_t layer = 0)
    {
        AnimatorStateInfo info;
        (void)animator.GetAnimatorStateInfo(layer, info);
        return info;
    }

    GameObject* root = nullptr;
    GameObject* child = nullptr;
    AnimatedFields* fields = nullptr;
    uint32_t childPath = 0;
    AnimatorController* controller = nullptr;
    std::vector<Avatar*> m_Avatars;
    AnimatorTesting::ControllerBuilder builder;
    kinemot::testing::BlobBuilder constants;
};

TEST_F(AnimatorTest, TheClassStartUpNamesTheMuscleCurveSlots)
{
    namespace anim = kinemot::animation;
    EXPECT_STREQ(anim::GetCurveSlotName(0), "MotionT.x");
    EXPECT_STREQ(anim::GetCurveSlotName(anim::kRootFrameSlot + 6), "RootQ.w");
    EXPECT_STREQ(anim::GetCurveSlotName(anim::kGoalFrameSlot + 7 * 3 + 3), "RightHandQ.x");
    EXPECT_STREQ(anim::GetCurveSlotName(anim::kRightFingerSlot + 1), "RightHand.Thumb.Spread");
}

TEST_F(AnimatorTest, AControllerMovesAChildAndSetsFieldsThroughTheManagersPasses)
{
    Animator* animator = NewAnimator();
    ASSERT_EQ(GetAnimatorManager()->GetUpdateList().size(), 1u);
    EXPECT_EQ(animator->GetUpdateListIndex(), 0);
    ASSERT_TRUE(animator->Prepare());
    EXPECT_EQ(animator->GetDataSet().m_GenericBindings->m_TransformCurves[0].targetObject,
              child->QueryTransform());

    ManagerFrame(0.0);
    ManagerFrame(0.1);
    EXPECT_EQ(State(*animator).m_Name, Animator::StringToHash("Idle"));
    EXPECT_FLOAT_EQ(X(child), 0.f);
    EXPECT_FALSE(fields->m_Flag);

    EXPECT_EQ(animator->SetTrigger(Animator::StringToHash("Go")), Animator::kTriggerDone);
    ManagerFrame(0.2);
    ManagerFrame(0.7);
    const AnimatorStateInfo move = State(*animator);
    EXPECT_EQ(move.m_Name, Animator::StringToHash("Move"));
    EXPECT_EQ(move.m_Path, Animator::StringToHash("Base Layer.Move"));
    const float t = move.m_NormalizedTime;
    EXPECT_GT(t, 0.f);
    EXPECT_NEAR(X(child), 2.f * t, 1e-4f) << "the child follows the move clip";
    EXPECT_NEAR(fields->m_Speed, 4.f * t, 1e-4f);
    EXPECT_TRUE(fields->m_Flag);
    EXPECT_GT(fields->awakenings, 0) << "written fields wake their behaviour";

    // A frame of no time (and no real time) runs neither pass.
    const float x = X(child);
    child->QueryTransform()->SetLocalPosition(Vector3f(9.f, 0.f, 0.f));
    ManagerFrame(0.7);
    EXPECT_FLOAT_EQ(X(child), 9.f);
    ManagerFrame(0.8);
    EXPECT_GT(X(child), x);
}

TEST_F(AnimatorTest, TriggerStatusCodes)
{
    Animator* animator = NewAnimator();
    EXPECT_EQ(animator->SetTrigger(Animator::StringToHash("Go")), Animator::kTriggerUnbound)
        << "not bound yet";
    ASSERT_TRUE(animator->Prepare());
    struct Case
    {
        const char* name;
        bool reset;
        int32_t status;
    } cases[] = {
        {"Go", false, Animator::kTriggerDone},
        {"Go", true, Animator::kTriggerDone},
        {"Walk", false, Animator::kTriggerDone},
        {"Speed", false, Animator::kTriggerNotABool},
        {"Missing", false, Animator::kTriggerNoParameter},
    };
    for (const Case& c : cases)
    {
        const int32_t id = Animator::StringToHash(c.name);
        EXPECT_EQ(c.reset ? animator->ResetTrigger(id) : animator->SetTrigger(id), c.status) << c.name;
    }
    const kinemot::ValueArray& values = *animator->GetDataSet().m_AvatarMemory->m_ControllerMemory->m_Values;
    EXPECT_FALSE(values.m_BoolValues[0]) << "Go was reset";
    EXPECT_TRUE(values.m_BoolValues[1]);
    EXPECT_FLOAT_EQ(values.m_FloatValues[0], 0.f) << "a float parameter is left alone";

    // A parameter driven by a clip curve refuses: the Speed curve on the animator drives it.
    AnimationClip* driving = NewMuscleClip({FieldCurve(0, "m_Speed")}, {}, {1.f});
    driving->GetGenericBindings()[0].classID = uint16_t(ClassID(Animator));
    driving->GetGenericBindings()[0].attribute = kinemot::CRC32("Speed");
    controller->GetClipList()[0] = PPtr<AnimationClip>(driving);
    controller->ClipWasModified();
    ASSERT_TRUE(animator->Prepare());
    EXPECT_EQ(animator->SetTrigger(Animator::StringToHash("Speed")), Animator::kTriggerDrivenByCurve);
}

TEST_F(AnimatorTest, ParameterErrorsAreReportedAsWarningsByStatus)
{
    Animator* animator = NewAnimator();
    const struct
    {
        int32_t status;
        const char* message; // null: nothing reported
    } cases[] = {
        {Animator::kTriggerNoParameter, "Parameter 'Jump' does not exist."},
        {Animator::kTriggerDrivenByCurve, "Parameter 'Jump' is controlled by a curve."},
        {Animator::kTriggerNotABool, "Parameter type 'Jump' does not match."},
        {Animator::kTriggerDone, nullptr},
        {Animator::kTriggerUnbound, nullptr},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        animator->ReportParameterError(c.status, "Jump");
        if (c.message == nullptr)
        {
            EXPECT_EQ(log.Count(), 0u) << c.status;
            continue;
        }
        ASSERT_EQ(log.Count(), 1u) << c.status;
        EXPECT_TRUE(log.Contains(LogModeWarning, c.message)) << c.status;
        EXPECT_EQ(log.Entries()[0].instanceId, animator->GetInstanceID());
    }
}

TEST_F(AnimatorTest, PlayFindsTheStatesLayerOrLogs)
{
    Animator* animator = NewAnimator();
    ASSERT_TRUE(animator->Prepare());
    const kinemot::GotoStateRequest* requests = animator->GetDataSet().m_AvatarInput->m_GotoStateInfos;

    animator->GotoState(-1, Animator::StringToHash("Wave"), 0.25f, 0.f, 0.f);
    EXPECT_EQ(requests[1].m_StateID, uint32_t(Animator::StringToHash("Wave")));
    EXPECT_FLOAT_EQ(requests[1].m_StartTime, 0.25f);
    EXPECT_EQ(requests[0].m_StateID, 0u);
    {
        LogCapture log;
        animator->GotoState(-1, Animator::StringToHash("Nowhere"), 0.f, 0.f, 0.f);
        ASSERT_EQ(log.Count(), 2u);
        EXPECT_TRUE(log.Contains(LogModeError, "Animator.GotoState: State could not be found"));
        EXPECT_TRUE(log.Contains(LogModeError, "Invalid Layer Index"));
        for (const CapturedLogEntry& entry : log.Entries())
            EXPECT_EQ(entry.instanceId, animator->GetInstanceID()) << "the messages name the Animator";
    }
    {
        LogCapture log;
        AnimatorStateInfo info;
        EXPECT_FALSE(animator->GetAnimatorStateInfo(5, info));
        EXPECT_TRUE(log.Contains(LogModeError, "Invalid Layer Index"));
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].instanceId, animator->GetInstanceID());
    }

    // Play on the current state with negative infinity keeps it; two requests: the last wins.
    animator->UpdateWithDelta(0.1f);
    ASSERT_EQ(State(*animator).m_Name, Animator::StringToHash("Idle"));
    animator->GotoState(0, Animator::StringToHash("Idle"), -std::numeric_limits<float>::infinity(), 0.f, 0.f);
    EXPECT_EQ(requests[0].m_StateID, 0u);
    animator->GotoState(0, Animator::StringToHash("Idle"), 0.5f, 0.f, 0.f);
    animator->GotoState(0, Animator::StringToHash("Move"), 0.5f, 0.f, 0.f);
    animator->UpdateWithDelta(0.f);
    EXPECT_EQ(State(*animator).m_Name, Animator::StringToHash("Move"));
    EXPECT_NEAR(X(child), 1.f, 1e-4f) << "Move started half way";
}

TEST_F(AnimatorTest, RootMotionGoesToOnAnimatorMoveElseTheBodyElseTheTransform)
{
    // The clips also animate the root's own position.
    AnimationClip* idle = NewMuscleClip({TransformCurve(0, 1)}, {}, {5.f, 0.f, 0.f});
    AnimationClip* move = NewMuscleClip({TransformCurve(0, 1)}, {}, {5.f, 0.f, 0.f});
    auto* animator = Add<Animator>(root);
    animator->SetRuntimeAnimatorController(NewController(idle, move));
    animator->SetAllowConstantClipSamplingOptimization(false);
    animator->UpdateWithDelta(0.1f);
    EXPECT_FLOAT_EQ(X(root), 5.f) << "without a listener the own-transform curve moves the root";
    EXPECT_FALSE(animator->HasRootMotion());

    root->QueryTransform()->SetLocalPosition(Vector3f(0.f, 0.f, 0.f));
    Add<AnimatorStandIn>(root);
    animator->UpdateWithDelta(0.1f);
    EXPECT_EQ(gAnimatorMoves, 1);
    EXPECT_FLOAT_EQ(X(root), 0.f) << "the listener decides";

    // The built-in move: a body that takes it leaves the transform alone; else the transform
    // goes to the avatar frame.
    root->QueryTransform()->SetLocalPosition(Vector3f(3.f, 0.f, 0.f));
    EXPECT_FLOAT_EQ(animator->GetDataSet().m_AvatarMemory->m_AvatarX.t.x, 3.f) << "the avatar frame follows";
    root->QueryTransform()->SetPositionWithoutNotification(Vector3f(0.f, 0.f, 0.f));
    gTakeBuiltinMove = true;
    animator->ApplyBuiltinRootMotion();
    EXPECT_FLOAT_EQ(X(root), 0.f);
    EXPECT_FLOAT_EQ(gLastBuiltinMove.targetRotation.w, 1.f);
    gTakeBuiltinMove = false;
    animator->ApplyBuiltinRootMotion();
    EXPECT_FLOAT_EQ(X(root), 3.f);
}

// With the 2D physics and its settings in their slot.
class AnimatorBody2DTest : public AnimatorTest
{
protected:
    void ProvideAreas() override
    {
        AnimatorTest::ProvideAreas();
        RegisterPhysics2DStartup();
    }
    void SetUp() override
    {
        AnimatorTest::SetUp();
        m_Settings = static_cast<Physics2DSettings*>(CreateGameManagerFromCode(ClassID(Physics2DSettings)));
        SetGameManager(ManagerContext_Physics2DSettings, m_Settings);
    }
    void TearDown() override
    {
        SetGameManager(ManagerContext_Physics2DSettings, nullptr);
        DeleteObject(m_Settings);
        AnimatorTest::TearDown();
    }
    Physics2DSettings* m_Settings = nullptr;
};

TEST_F(AnimatorBody2DTest, TheBuiltinMoveGoesToARigidbody2DWhichTakesItInsteadOfTheTransform)
{
    AnimationClip* idle = NewMuscleClip({TransformCurve(0, 1)}, {}, {5.f, 0.f, 0.f});
    auto* animator = Add<Animator>(root);
    animator->SetRuntimeAnimatorController(NewController(idle, idle));
    auto* body = Add<Rigidbody2D>(root);
    body->Create();
    animator->UpdateWithDelta(0.1f);
    root->QueryTransform()->SetLocalPosition(Vector3f(3.f, 0.f, 0.f));
    ASSERT_FLOAT_EQ(animator->GetDataSet().m_AvatarMemory->m_AvatarX.t.x, 3.f);
    // Moved away without the body or the animator knowing: an animator writing the move onto
    // the transform would put it back at the avatar frame's 3.
    root->QueryTransform()->SetPositionWithoutNotification(Vector3f(0.f, 0.f, 0.f));
    animator->ApplyBuiltinRootMotion();
    EXPECT_FLOAT_EQ(X(root), 0.f) << "the body took the move";
    EXPECT_EQ(body->GetVelocity(), Vector2f(0.f, 0.f)) << "a move of nothing gives the body no velocity";
}

TEST_F(AnimatorTest, ManagerMembershipAndSwapRemoval)
{
    std::vector<Animator*> animators;
    for (int i = 0; i < 3; ++i)
    {
        auto* animator = Add<Animator>(NewObject("A"));
        EXPECT_EQ(animator->GetUpdateListIndex(), -1) << "no controller: never listed";
        animators.push_back(animator);
    }
    AnimatorController* shared = NewController(nullptr, nullptr);
    for (Animator* animator : animators)
        animator->SetRuntimeAnimatorController(shared);
    animators[0]->SetEnabled(false);
    EXPECT_EQ(animators[0]->GetUpdateListIndex(), -1);
    EXPECT_EQ(animators[2]->GetUpdateListIndex(), 0) << "the last entry fills the hole";
    EXPECT_EQ(animators[1]->GetUpdateListIndex(), 1);

    // Update mode 1 moves an animator to the animate-physics list at its next awake.
    animators[1]->SetUpdateMode(Animator::kUpdateAnimatePhysics);
    animators[1]->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(animators[1]->GetUpdateListIndex(), -1);
    EXPECT_EQ(animators[1]->GetPhysicsListIndex(), 0);
    EXPECT_EQ(GetAnimatorManager()->GetUpdateList().size(), 1u);
}

TEST_F(AnimatorTest, ReleasingAndRebindingTheRecords)
{
    Animator* animator = NewAnimator();
    ASSERT_TRUE(animator->Prepare());
    EXPECT_TRUE(animator->GetDataSet().m_OwnsAvatarConstant) << "no Avatar: a default constant of its own";
    EXPECT_EQ(controller->GetUserList().GetSize(), 1u);
    animator->Rebind();
    EXPECT_EQ(controller->GetUserList().GetSize(), 1u) << "linked once after two binds";

    // A changed controller releases the records; the next pass binds again.
    controller->ClipWasModified();
    EXPECT_EQ(animator->GetDataSet().m_AvatarMemory, nullptr);
    EXPECT_EQ(animator->GetSkeletonPoseOutput(), nullptr);
    EXPECT_NE(animator->GetAvatarConstant(), nullptr) << "asking for the constant binds";

    // A bound target that dies leaves an empty curve the writers skip.
    DestroyObjectHighLevel(fields, true);
    for (uint32_t i = 0; i < animator->GetDataSet().m_GenericBindings->m_FloatCount; ++i)
        EXPECT_EQ(animator->GetDataSet().m_GenericBindings->m_FloatCurves[i].kind, kBoundNone);
    animator->UpdateWithDelta(0.1f);

    root->SetActive(false);
    EXPECT_EQ(animator->GetDataSet().m_AvatarMemory, nullptr) << "deactivation releases everything";
}

// The bone whose position curve comes first dies: the other keeps reading its own values.
TEST_F(AnimatorTest, ABoneThatDiesLeavesTheOthersTheirOwnValues)
{
    GameObject* second = NewObject("Second", root);
    const uint32_t secondPath = kinemot::CRC32("Second");
    AnimationClip* clip = NewMuscleClip({TransformCurve(childPath, 1), TransformCurve(secondPath, 1)},
                                        {{1.f, 0.f, 0.f, 5.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 5.f, 0.f, 0.f}}, {});
    auto* animator = Add<Animator>(root);
    animator->SetRuntimeAnimatorController(NewController(clip, clip));
    ASSERT_TRUE(animator->Prepare());
    animator->UpdateWithDelta(0.1f);
    EXPECT_FLOAT_EQ(X(child), 1.f);
    EXPECT_FLOAT_EQ(X(second), 5.f);

    const bool childFirst = animator->GetDataSet().m_GenericBindings->m_TransformCurves[0].targetObject ==
                            child->QueryTransform();
    GameObject* survivor = childFirst ? second : child;
    DestroyObjectHighLevel(childFirst ? child : second, true);
    survivor->QueryTransform()->SetLocalPosition(Vector3f(0.f, 0.f, 0.f));
    animator->UpdateWithDelta(0.1f);
    EXPECT_FLOAT_EQ(X(survivor), childFirst ? 5.f : 1.f);
}

TEST_F(AnimatorTest, ConstantCurvesThatHoldTheirValueAreNotBound)
{
    // Idle and Move hold the child at (1, 2, 3) in both clips: a constant curve.
    AnimationClip* idle = NewMuscleClip({TransformCurve(childPath, 1)}, {}, {1.f, 2.f, 3.f});
    AnimationClip* move = NewMuscleClip({TransformCurve(childPath, 1)}, {}, {1.f, 2.f, 3.f});
    auto* animator = Add<Animator>(root);
    animator->SetRuntimeAnimatorController(NewController(idle, move));
    child->QueryTransform()->SetLocalPosition(Vector3f(1.f, 2.f, 3.f));
    ASSERT_TRUE(animator->Prepare());
    EXPECT_EQ(animator->GetDataSet().m_GenericBindings->m_TransformCount, 0u);
    EXPECT_TRUE(animator->GetDataSet().m_GenericBindings->m_UseBoundCurveCount);

    child->QueryTransform()->SetLocalPosition(Vector3f(1.f, 2.f, 4.f));
    animator->Rebind();
    ASSERT_EQ(animator->GetDataSet().m_GenericBindings->m_TransformCount, 1u) << "the scene differs: kept";
    animator->UpdateWithDelta(0.1f);
    EXPECT_FLOAT_EQ(child->QueryTransform()->GetLocalPosition().z, 3.f);
}

TEST_F(AnimatorTest, FloatWritersWakeEachTargetOncePerRun)
{
    GameObject* other = NewObject("Other", root);
    auto* second = Add<AnimatedFields>(other);
    AnimationClip* clip = NewMuscleClip({FieldCurve(childPath, "m_Speed"), FieldCurve(childPath, "m_Flag"),
                                         FieldCurve(kinemot::CRC32("Other"), "m_Speed")},
                                        {}, {1.f, 1.f, 2.f});
    auto* animator = Add<Animator>(root);
    animator->SetRuntimeAnimatorController(NewController(clip, clip));
    ASSERT_TRUE(animator->Prepare());
    const int32_t before = fields->awakenings;
    const int32_t secondBefore = second->awakenings;
    animator->UpdateWithDelta(0.1f);
    EXPECT_EQ(fields->awakenings, before + 1);
    EXPECT_EQ(second->awakenings, secondBefore + 1);
    EXPECT_FLOAT_EQ(second->m_Speed, 2.f);
    animator->UpdateWithDelta(0.1f);
    EXPECT_EQ(fields->awakenings, before + 1) << "unchanged values wake nothing";
}

TEST_F(AnimatorTest, StoredForm)
{
    auto* animator = Add<Animator>(root);
    animator->SetUpdateMode(Animator::kUpdateUnscaledTime);
    animator->SetCullingMode(Animator::kCullBasedOnRenderers);
    animator->SetApplyRootMotion(false);
    animator->SetAllowConstantClipSamplingOptimization(false);
    const std::vector<uint8_t> bytes = AnimatorTesting::WriteObject(*animator);
    auto* copy = Add<Animator>(NewObject("Copy"));
    AnimatorTesting::ReadObject(*copy, bytes);
    EXPECT_EQ(copy->GetUpdateMode(), Animator::kUpdateUnscaledTime);
    EXPECT_EQ(copy->GetCullingMode(), Animator::kCullBasedOnRenderers);
    EXPECT_FALSE(copy->GetApplyRootMotion());
    EXPECT_TRUE(copy->GetHasTransformHierarchy());
    EXPECT_EQ(AnimatorTesting::WriteObject(*copy), bytes);

    TypeTree tree;
    TypeTreeTransfer transfer(0, tree, nullptr, 0);
    transfer.BeginNode("Base", "Animator", animator, 0);
    animator->TransferTypeTree(transfer);
    transfer.EndNode();
    EXPECT_EQ(tree.m_Version, 3);
    const std::vector<std::string> tail{"m_Avatar",
                                        "m_Controller",
                                        "m_CullingMode",
                                        "m_UpdateMode",
                                        "m_ApplyRootMotion",
                                        "m_HasTransformHierarchy",
                                        "m_AllowConstantClipSamplingOptimization"};
    ASSERT_GE(tree.m_Children.size(), tail.size());
    const size_t first = tree.m_Children.size() - tail.size();
    for (size_t i = 0; i < tail.size(); ++i)
        EXPECT_EQ(tree.m_Children[first + i]->m_Name, tail[i]);
    EXPECT_EQ(tree.m_Children[first]->m_Type, "PPtr<Avatar>");
    EXPECT_EQ(tree.m_Children[first + 1]->m_Type, "PPtr<RuntimeAnimatorController>");
    EXPECT_EQ(tree.m_Children[first + 4]->m_MetaFlag & 0x800000, 0x800000);
    EXPECT_EQ(tree.m_Children[first + 6]->m_MetaFlag, 0);
}

TEST_F(AnimatorTest, AnOverrideControllerPlaysItsReplacementClips)
{
    Animator* animator = NewAnimator();
    // Idle replaced by a clip holding the child at x = 7.
    AnimationClip* held = NewMuscleClip({TransformCurve(childPath, 1)}, {}, {7.f, 0.f, 0.f});
    auto* override = CreateObjectFromCode<AnimatorOverrideController>(kMemAnimation);
    override->SetController(controller);
    override->GetOverrides().push_back({controller->GetClipList()[0], PPtr<AnimationClip>(held)});
    animator->SetRuntimeAnimatorController(override);
    animator->UpdateWithDelta(0.1f);
    EXPECT_FLOAT_EQ(X(child), 7.f);

    // The override goes: the animator is told and binds the base controller's clip again.
    override->GetOverrides().clear();
    override->DependencyWasModified();
    EXPECT_EQ(animator->GetDataSet().m_AvatarMemory, nullptr);
    animator->UpdateWithDelta(0.1f);
    EXPECT_FLOAT_EQ(X(child), 0.f);
    animator->SetRuntimeAnimatorController(nullptr);
    EXPECT_EQ(animator->GetUpdateListIndex(), -1) << "no controller: out of the list";
    DeleteObject(override);
}

TEST_F(AnimatorTest, TheFirstTransformOfAPathInHierarchyOrderIsBound)
{
    // A second "Child" below the first one's sibling: same path, later in hierarchy order.
    GameObject* twin = NewObject("Child", root);
    Animator* animator = NewAnimator();
    ASSERT_TRUE(animator->Prepare());
    animator->SetTrigger(Animator::StringToHash("Go"));
    animator->UpdateWithDelta(0.1f);
    animator->UpdateWithDelta(0.5f);
    EXPECT_GT(X(child), 0.f);
    EXPECT_FLOAT_EQ(X(twin), 0.f);
    const GenericBindingSet& set = *animator->GetDataSet().m_GenericBindings;
    ASSERT_EQ(set.m_TransformCount, 1u);
    EXPECT_EQ(set.m_TransformCurves[0].targetObject, child->QueryTransform());
    EXPECT_EQ(set.m_OwnPositionIndex, -1) << "a curve on a child is not the animator's own";
    EXPECT_FALSE(HasAnimatorTransformBindings(set));
    const TransformBindingSet& transforms = *animator->GetDataSet().m_TransformBindings;
    EXPECT_EQ(transforms.m_NodeCount, 0u) << "no avatar skeleton: no node slots";
    EXPECT_EQ(transforms.m_ChangedMask, 0u);
}

TEST_F(AnimatorTest, HumanBonesMissingFromTheSkeletonBindNoTransform)
{
    // Root -> Child -> Hand, Root -> Other; the avatar skeleton holds all four in that order.
    GameObject* hand = NewObject("Hand", child);
    GameObject* other = NewObject("Other", root);
    const uint32_t handPath =
        kinemot::AppendPathHash(kinemot::AppendPathHash(kinemot::kEmptyPathHash, "Child"), "Hand");
    kinemot::testing::BlobBuilder& b = constants;
    kinemot::Skeleton* skeleton = b.New<kinemot::Skeleton>();
    std::vector<kinemot::Node> nodes(4);
    const int32_t parents[] = {-1, 0, 1, 0};
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i].m_ParentId = parents[i];
    b.SetArray(skeleton->m_Count, skeleton->m_Node, nodes);
    uint32_t idCount = 0;
    b.SetArray(
        idCount, skeleton->m_ID,
        std::vector<uint32_t>{~kinemot::kEmptyPathHash, childPath, ~handPath, kinemot::CRC32("Other")});

    struct Case
    {
        std::vector<int32_t> humanIndex; // human node -> avatar node, -1 where the skeleton lacks it
        std::vector<Transform*> bound;   // per avatar node
    };
    Transform* rootT = root->QueryTransform();
    Transform* childT = child->QueryTransform();
    Transform* handT = hand->QueryTransform();
    Transform* otherT = other->QueryTransform();
    const Case cases[] = {
        {{2, -1}, {rootT, childT, handT, nullptr}},     // the human root, its ancestors; a missing bone
        {{-1, 3}, {nullptr, nullptr, nullptr, otherT}}, // no human root in the skeleton at all
        {{-1, -1}, {nullptr, nullptr, nullptr, nullptr}},
    };
    kinemot::memory::KinemotAllocator heap{kMemAnimation};
    for (const Case& c : cases)
    {
        kinemot::AvatarConstant* avatar = b.New<kinemot::AvatarConstant>();
        avatar->m_AvatarSkeleton = skeleton;
        b.SetArray(avatar->m_HumanSkeletonIndexCount, avatar->m_HumanSkeletonIndexArray, c.humanIndex);
        TransformBindingSet* set = CreateTransformBindings(*rootT, *avatar, heap);
        ASSERT_EQ(set->m_NodeCount, 4u);
        EXPECT_EQ(std::vector<Transform*>(set->m_NodeTransforms, set->m_NodeTransforms + 4), c.bound)
            << "human index " << c.humanIndex[0] << ", " << c.humanIndex[1];
        DestroyGenericTransformBindings(set, heap);
    }
}

TEST_F(AnimatorTest, ACulledAnimatorRunsItsStateMachinesButWritesNothing)
{
    Animator* animator = NewAnimator();
    animator->SetCullingMode(Animator::kCullBasedOnRenderers);
    animator->InitializeVisibilityCulling();
    EXPECT_FALSE(animator->IsVisible()) << "no renderer below it";
    ASSERT_TRUE(animator->Prepare());
    animator->SetTrigger(Animator::StringToHash("Go"));
    animator->UpdateWithDelta(0.1f);
    animator->UpdateWithDelta(0.5f);
    EXPECT_EQ(State(*animator).m_Name, Animator::StringToHash("Move"));
    EXPECT_FLOAT_EQ(X(child), 0.f);
    EXPECT_FLOAT_EQ(fields->m_Speed, 0.f);

    animator->SetCullingMode(Animator::kCullAlwaysAnimate);
    animator->InitializeVisibilityCulling();
    animator->UpdateWithDelta(0.f);
    EXPECT_GT(X(child), 0.f);
}

TEST_F(AnimatorTest, TheRootMotionOfAGenericAvatarMovesTheObject)
{
    // The avatar: the root and "Child", its root-motion node; layer 0's mask takes that node.
    Avatar* avatar = NewAvatar({-1, 0}, {0u, childPath}, 1);
    Animator* animator = NewMovingAnimator(*avatar, childPath, {});
    ASSERT_TRUE(animator->Prepare());
    EXPECT_TRUE(animator->HasRootMotion());
    EXPECT_EQ(avatar->GetUserList().GetSize(), 1u);

    animator->SetTrigger(Animator::StringToHash("Go"));
    animator->UpdateWithDelta(0.1f);
    const float start = X(root);
    animator->UpdateWithDelta(0.25f);
    EXPECT_NEAR(animator->GetDeltaPosition().x, 0.5f, 1e-3f) << "a quarter second of 2 units a second";
    EXPECT_NEAR(X(root) - start, 0.5f, 1e-3f) << "the root takes the move";
    EXPECT_NEAR(X(child), 0.f, 1e-3f) << "the root-motion node stays under the root";

    // Without applying root motion the object stays; the avatar frame follows the object.
    animator->SetApplyRootMotion(false);
    const float held = X(root);
    animator->UpdateWithDelta(0.25f);
    EXPECT_GT(animator->GetDeltaPosition().x, 0.f);
    EXPECT_FLOAT_EQ(X(root), held);
    EXPECT_FLOAT_EQ(animator->GetDataSet().m_AvatarMemory->m_AvatarX.t.x, held);
}

TEST_F(AnimatorTest, AHumanAvatarsRootMotionIsScaledByTheHuman)
{
    // A human of scale 2 over the root; layer 0's body mask holds the root.
    Avatar* avatar = NewAvatar({-1, 0}, {0u, childPath}, -1, {}, {}, 2.f);
    Animator* animator = NewMovingAnimator(*avatar, 0, kinemot::HumanPoseMask{1u, 0u});
    ASSERT_TRUE(animator->Prepare());
    EXPECT_TRUE(avatar->IsHuman());
    EXPECT_TRUE(animator->HasRootMotion());

    animator->SetTrigger(Animator::StringToHash("Go"));
    animator->UpdateWithDelta(0.1f);
    const float start = X(root);
    animator->UpdateWithDelta(0.25f);
    EXPECT_NEAR(animator->GetDeltaPosition().x, 1.f, 1e-3f) << "a quarter second of 2 units a second, twice";
    EXPECT_NEAR(X(root) - start, 1.f, 1e-3f);
    const kinemot::HumanPose& pose = *animator->GetDataSet().m_AvatarOutput->m_HumanPoseOutput;
    EXPECT_NEAR(pose.m_RootX.q.w, 1.f, 1e-6f) << "no body curves: the pose root stays";
}

TEST_F(AnimatorTest, OnAnimatorIKReachesHumanAnimatorsOncePerIKLayer)
{
    struct Case
    {
        const char* name;
        bool human;
        std::vector<bool> ikPass; // per layer
        bool listens;             // a component on the object takes "OnAnimatorIK"
        std::vector<int32_t> heard;
    };
    const Case cases[] = {
        {"human, IK on layers 0 and 2", true, {true, false, true}, true, {0, 2}},
        {"human, no layer asks for IK", true, {false, false, false}, true, {}},
        {"generic avatar", false, {true, false, true}, true, {}},
        {"no component takes the message", true, {true, false, true}, false, {}},
    };
    for (const Case& c : cases)
    {
        gHeardIK.clear();
        GameObject* owner = NewObject(c.name);
        AnimatorStandIn::supportedMessages = c.listens ? 128u : 0u;
        Add<AnimatorStandIn>(owner);
        AnimationClip* idle = NewMuscleClip({TransformCurve(childPath, 1)}, {}, {0.f, 0.f, 0.f});
        std::vector<GameObject*> nodes;
        Avatar* avatar = c.human ? NewHumanAvatar(nodes, owner) : NewAvatar({-1, 0}, {0u, childPath}, -1);
        auto* animator = Add<Animator>(owner);
        animator->SetAvatar(avatar);
        animator->SetRuntimeAnimatorController(NewController(idle, idle, 0, {}, c.ikPass));
        ASSERT_TRUE(animator->Prepare()) << c.name;

        animator->UpdateWithDelta(0.1f);
        EXPECT_EQ(gHeardIK, c.heard) << c.name << ": one second pass";
        animator->UpdateWithDelta(0.1f);
        std::vector<int32_t> twice = c.heard;
        twice.insert(twice.end(), c.heard.begin(), c.heard.end());
        EXPECT_EQ(gHeardIK, twice) << c.name << ": again in the next";

        DestroyObjectHighLevel(owner, true);
        DeleteObject(controller);
        controller = nullptr;
    }
}

// The angle at the middle of three objects' world positions: 0 for a straight limb.
float BendAngle(GameObject* upper, GameObject* middle, GameObject* end)
{
    const Vector3f a = middle->QueryTransform()->GetPosition() - upper->QueryTransform()->GetPosition();
    const Vector3f b = end->QueryTransform()->GetPosition() - middle->QueryTransform()->GetPosition();
    const float cosine = Dot(a, b) / (Magnitude(a) * Magnitude(b));
    return std::acos(std::clamp(cosine, -1.f, 1.f));
}

TEST_F(AnimatorTest, AHumanClipsMuscleBendsTheMappedBone)
{
    using kinemot::testing::HumanNode;
    namespace bones = kinemot::bones;
    std::vector<GameObject*> nodes;
    Avatar* avatar = NewHumanAvatar(nodes);
    // The left forearm's bend muscle.
    const int32_t muscle = kinemot::HumanBoneMuscle(bones::LeftLowerArm, 2);
    ASSERT_GE(muscle, 0);
    Animator* animator = NewHumanAnimator(*avatar, muscle, 0.5f);
    ASSERT_TRUE(animator->Prepare());
    ASSERT_TRUE(avatar->IsHuman());

    animator->UpdateWithDelta(0.1f);
    GameObject* leftUpper = nodes[HumanNode(bones::LeftUpperArm)];
    GameObject* leftLower = nodes[HumanNode(bones::LeftLowerArm)];
    GameObject* leftHand = nodes[HumanNode(bones::LeftHand)];
    EXPECT_NEAR(BendAngle(leftUpper, leftLower, leftHand), 0.5f, 1e-3f) << "the elbow bends by the muscle";
    EXPECT_NEAR(BendAngle(nodes[HumanNode(bones::RightUpperArm)], nodes[HumanNode(bones::RightLowerArm)],
                          nodes[HumanNode(bones::RightHand)]),
                0.f, 1e-3f)
        << "the other arm stays straight";
    const Vector3f forearm =
        leftHand->QueryTransform()->GetPosition() - leftLower->QueryTransform()->GetPosition();
    EXPECT_NEAR(Magnitude(forearm), 0.25f, 1e-4f) << "bones keep their length";
}

TEST_F(AnimatorTest, AWeightedHandGoalIsReachedByTheHand)
{
    using kinemot::testing::HumanNode;
    namespace bones = kinemot::bones;
    std::vector<GameObject*> nodes;
    Avatar* avatar = NewHumanAvatar(nodes);
    Animator* animator = NewHumanAnimator(*avatar, 0, 0.f);
    ASSERT_TRUE(animator->Prepare());
    animator->UpdateWithDelta(0.1f);
    const Vector3f shoulder = nodes[HumanNode(bones::LeftUpperArm)]->QueryTransform()->GetPosition();
    const Vector3f hand = nodes[HumanNode(bones::LeftHand)]->QueryTransform()->GetPosition();
    // In reach of the arm (0.55 long): 0.45 from the shoulder, out and down.
    const Vector3f target = shoulder + Normalize(hand - shoulder + Vector3f(0.f, -0.3f, 0.2f)) * 0.45f;

    // The goal is set in pose B between the passes, as an IK goal of the pose would be; the
    // controller has two layers, so the goals are taken from pose B.
    Animator* self = animator;
    Animator::BatchUpdate(&self, 1, true, false, 0.1f, 0.f);
    kinemot::HumanGoal& goal = animator->GetDataSet().m_AvatarOutput->m_HumanPoseOutput->m_GoalArray[2];
    goal.m_X.t = kinemot::float4{target.x, target.y, target.z, 0.f};
    goal.m_WeightT = 1.f;
    Animator::BatchUpdate(&self, 1, false, true, 0.1f, 0.f);
    const Vector3f reached = nodes[HumanNode(bones::LeftHand)]->QueryTransform()->GetPosition();
    EXPECT_NEAR(Magnitude(reached - target), 0.f, 1e-3f)
        << "hand at " << reached.x << ", " << reached.y << ", " << reached.z;
    EXPECT_EQ(goal.m_WeightT, 0.f) << "the weight holds for one solve";

    // Without a weight the next frame's hand is back at the straight arm's place.
    animator->UpdateWithDelta(0.1f);
    const Vector3f back = nodes[HumanNode(bones::LeftHand)]->QueryTransform()->GetPosition();
    EXPECT_NEAR(Magnitude(back - hand), 0.f, 1e-3f);
}

TEST_F(AnimatorTest, AFlattenedHierarchyFollowsTheSkeletonPose)
{
    // The avatar: the root and "Child", named by their path hashes.
    Avatar* avatar = NewAvatar({-1, 0}, {0u, childPath}, -1, {0u, childPath});

    root->QueryTransform()->SetPosition(Vector3f(0.f, 5.f, 0.f));
    Animator* animator = NewAnimator();
    animator->SetHasTransformHierarchy(false);
    animator->SetAvatar(avatar);
    ASSERT_TRUE(animator->Prepare());
    const AnimatorDataSet& data = animator->GetDataSet();
    EXPECT_EQ(data.m_GenericBindings->m_TransformCount, 0u) << "transform curves go through the skeleton";
    ASSERT_EQ(data.m_TransformBindings->m_ExposedCount, 1u);
    EXPECT_EQ(data.m_TransformBindings->m_Exposed[0].m_Transform, child->QueryTransform());
    EXPECT_EQ(animator->GetSkeletonPoseOutput(), nullptr) << "no pose before the first evaluation";

    animator->SetTrigger(Animator::StringToHash("Go"));
    animator->UpdateWithDelta(0.1f);
    animator->UpdateWithDelta(0.25f);
    const float t = State(*animator).m_NormalizedTime;
    ASSERT_NE(animator->GetSkeletonPoseOutput(), nullptr);
    const Vector3f position = child->QueryTransform()->GetPosition();
    EXPECT_NEAR(position.x, 2.f * t, 1e-4f) << "the exposed child takes its node's world pose";
    EXPECT_NEAR(position.y, 5.f, 1e-4f) << "below the root's avatar frame";
    EXPECT_NEAR(fields->m_Speed, 4.f * t, 1e-4f) << "a field of the node's transform still binds";
}

TEST_F(AnimatorTest, AnExposedSkinnedMeshFollowsItsMeshsRootBone)
{
    // The skeleton: the root, "Child" and "Child/Bone" (named "Bone", which no child of the root is).
    const uint32_t bonePath = kinemot::CRC32("Child/Bone");
    Avatar* avatar =
        NewAvatar({-1, 0, 1}, {0u, childPath, bonePath}, -1, {0u, childPath, kinemot::CRC32("Bone")});
    // Children of the root with a skinned mesh whose root bone is: the bone (Child, which the
    // avatar names, and Skin, which it does not), a bone the skeleton lacks (Lost), none (Plain);
    // without a skinned mesh Child would follow node 1.
    Mesh* toBone = CreateObjectFromCode<Mesh>(kMemResource);
    toBone->SetRootBoneNameHash(bonePath);
    Mesh* toNowhere = CreateObjectFromCode<Mesh>(kMemResource);
    toNowhere->SetRootBoneNameHash(kinemot::CRC32("Missing"));
    Mesh* noRoot = CreateObjectFromCode<Mesh>(kMemResource);
    struct Child
    {
        GameObject* object;
        Mesh* mesh;
    };
    const std::vector<Child> skinned{{child, toBone},
                                     {NewObject("Skin", root), toBone},
                                     {NewObject("Lost", root), toNowhere},
                                     {NewObject("Plain", root), noRoot}};
    for (const Child& c : skinned)
        Add<SkinnedMeshRenderer>(c.object)->SetMesh(c.mesh);

    Animator* animator = NewAnimator();
    animator->SetHasTransformHierarchy(false);
    animator->SetAvatar(avatar);
    ASSERT_TRUE(animator->Prepare());
    const TransformBindingSet& set = *animator->GetDataSet().m_TransformBindings;
    ASSERT_EQ(set.m_ExposedCount, 2u) << "Lost and Plain name no node";
    EXPECT_EQ(set.m_Exposed[0].m_Transform, child->QueryTransform());
    EXPECT_EQ(set.m_Exposed[0].m_NameIndex, 1);
    EXPECT_EQ(set.m_Exposed[0].m_SkeletonIndex, 2);
    EXPECT_EQ(set.m_Exposed[1].m_Transform, skinned[1].object->QueryTransform());
    EXPECT_EQ(set.m_Exposed[1].m_NameIndex, -1);
    EXPECT_EQ(set.m_Exposed[1].m_SkeletonIndex, 2);

    // Both take the bone's world pose.
    kinemot::memory::KinemotAllocator heap{kMemAnimation};
    kinemot::SkeletonPose* pose =
        kinemot::CreateSkeletonPose(*avatar->GetAvatarConstant()->m_AvatarSkeleton, heap);
    pose->m_X[1].t = kinemot::float4{0.f, 1.f, 0.f, 0.f};
    pose->m_X[2].t = kinemot::float4{0.f, 3.f, 0.f, 0.f};
    SetSkeletonTransformValues(set, *pose);
    EXPECT_NEAR(child->QueryTransform()->GetPosition().y, 3.f, 1e-5f);
    EXPECT_NEAR(skinned[1].object->QueryTransform()->GetPosition().y, 3.f, 1e-5f);
    kinemot::DestroySkeletonPose(pose, heap);
    for (const Child& c : skinned)
        DestroyObjectHighLevel(c.object->QueryComponent<SkinnedMeshRenderer>(), true);
    for (Mesh* mesh : {toBone, toNowhere, noRoot})
        DeleteObject(mesh);
}

TEST_F(AnimatorTest, AnAnimatePhysicsAnimatorRunsInTheFixedPassesOnly)
{
    Animator* animator = NewAnimator();
    animator->SetUpdateMode(Animator::kUpdateAnimatePhysics);
    animator->AwakeAfterLoad(kDidLoadFromDisk);
    ASSERT_EQ(animator->GetPhysicsListIndex(), 0);
    animator->SetTrigger(Animator::StringToHash("Go"));
    ManagerFrame(0.0);
    ManagerFrame(0.5);
    EXPECT_EQ(State(*animator).m_Name, Animator::StringToHash("Idle"))
        << "the per-frame passes leave it alone";

    m_Time->SetFixedDeltaTime(0.f);
    GetAnimatorManager()->FixedUpdateFirstPass();
    EXPECT_EQ(State(*animator).m_Name, Animator::StringToHash("Idle"))
        << "a fixed step of 0 skips the passes";
    m_Time->SetFixedDeltaTime(0.25f);
    GetAnimatorManager()->FixedUpdateFirstPass();
    GetAnimatorManager()->FixedUpdateSecondPass();
    GetAnimatorManager()->FixedUpdateFirstPass();
    GetAnimatorManager()->FixedUpdateSecondPass();
    EXPECT_EQ(State(*animator).m_Name, Animator::StringToHash("Move"));
    EXPECT_GT(X(child), 0.f);
}

TEST_F(AnimatorTest, TheAvatarRootIsTheBestMatchOfTheSkeleton)
{
    // Root / A / Hips / Spine and Root / B / Hips / Spine: the skeleton (root, Hips, Hips/Spine)
    // matches below A and B alike; the earlier one wins, with the score n - 1.
    const std::vector<uint32_t> names{0u, kinemot::CRC32("Hips"), kinemot::CRC32("Spine")};
    Avatar* avatar =
        NewAvatar({-1, 0, 1}, {0u, kinemot::CRC32("Hips"), kinemot::CRC32("Hips/Spine")}, -1, names);
    const kinemot::Skeleton* skeleton = avatar->GetAvatarConstant()->m_AvatarSkeleton.Get();

    GameObject* a = NewObject("A", root);
    NewObject("Spine", NewObject("Hips", a));
    GameObject* other = NewObject("B", root);
    NewObject("Spine", NewObject("Hips", other));
    Transform& start = *root->QueryTransform();
    EXPECT_EQ(FindBestAvatarRoot(*skeleton, names.data(), 3, start, true), a->QueryTransform());
    EXPECT_EQ(FindBestAvatarRoot(*skeleton, names.data(), 3, start, false), a->QueryTransform())
        << "by child names: A has Hips";
    EXPECT_EQ(FindBestAvatarRoot(*skeleton, names.data(), 3, *child->QueryTransform(), true), nullptr)
        << "nothing matches below the child";

    // An Animator with that avatar binds from A.
    auto* animator = Add<Animator>(root);
    EXPECT_EQ(animator->GetAvatarRoot(), root->QueryTransform());
    animator->SetAvatar(avatar);
    EXPECT_EQ(animator->GetAvatarRoot(), a->QueryTransform());
}
} // namespace

TEST_F(AnimatorTest, SkinnedMeshBonesMapOntoTheAvatarSkeleton)
{
    IAnimation* animation = GetAnimationInterface();
    ASSERT_NE(animation, nullptr) << "the Animator class start-up installs the interface";
    const uint32_t boneA = kinemot::CRC32("A");
    const uint32_t boneB = kinemot::CRC32("A/B");
    Avatar* avatar = NewAvatar({-1, 0, 1}, {0u, boneA, boneB}, -1);
    avatar->SetName("Body");
    auto* animator = Add<Animator>(root);
    animator->SetAvatar(avatar);

    const uint32_t hashes[] = {boneA, kinemot::CRC32("Missing"), boneB};
    int16_t indices[] = {7, 7, 7};
    EXPECT_FALSE(animation->BonesToSkeletonIndices(*animator, hashes, 3, indices))
        << "bones of game objects are not mapped";
    EXPECT_EQ(indices[0], 7);

    animator->SetHasTransformHierarchy(false);
    {
        LogCapture log;
        EXPECT_FALSE(animation->BonesToSkeletonIndices(*animator, hashes, 3, indices));
        EXPECT_EQ(indices[0], 1);
        EXPECT_EQ(indices[1], -1);
        EXPECT_EQ(indices[2], 7) << "the entries after the missing bone are left as they were";
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_TRUE(
            log.Contains(LogModeError, "The input bones do not match the skeleton of the Avatar(Body)."));
        EXPECT_EQ(log.Entries()[0].instanceId, avatar->GetInstanceID());
    }
    const uint32_t both[] = {boneB, 0u};
    EXPECT_TRUE(animation->BonesToSkeletonIndices(*animator, both, 2, indices));
    EXPECT_EQ(indices[0], 2);
    EXPECT_EQ(indices[1], 0);
    EXPECT_TRUE(animation->BonesToSkeletonIndices(*animator, hashes, 0, indices));

    animator->SetAvatar(nullptr);
    EXPECT_FALSE(animation->BonesToSkeletonIndices(*animator, hashes, 1, indices)) << "no avatar, no message";
    EXPECT_FALSE(animation->BonesToSkeletonIndices(*root->QueryTransform(), hashes, 1, indices));
}

TEST_F(AnimatorTest, SkinMatricesComeFromTheDefaultPoseUntilTheAnimatorEvaluates)
{
    IAnimation* animation = GetAnimationInterface();
    ASSERT_NE(animation, nullptr);
    // The root, and "Child" one unit above it in the default pose.
    kinemot::xform above;
    above.t = kinemot::float4{0.f, 1.f, 0.f, 0.f};
    Avatar* avatar = NewAvatar({-1, 0}, {0u, childPath}, -1, {0u, childPath}, {kinemot::xform(), above});
    root->QueryTransform()->SetPosition(Vector3f(3.f, 0.f, 0.f));
    root->QueryTransform()->SetRotation(Quaternionf(0.f, 0.f, std::sqrt(0.5f), std::sqrt(0.5f)));
    Animator* animator = NewAnimator();
    animator->SetHasTransformHierarchy(false);
    animator->SetAvatar(avatar);

    const uint16_t nodes[] = {1, 0};
    Matrix4x4f matrices[2];
    EXPECT_EQ(animation->GetGlobalSkeletonPose(*animator), nullptr);
    ASSERT_TRUE(animation->ComputeSkinMatrices(*animator, nodes, 2, matrices));
    const Vector3f lifted = matrices[0].GetPosition();
    EXPECT_NEAR(lifted.x, 2.f, 1e-4f)
        << "the default pose turned by the Animator's rotation (90 degrees about z)";
    EXPECT_NEAR(lifted.y, 0.f, 1e-4f);
    EXPECT_NEAR(matrices[1].GetPosition().x, 3.f, 1e-4f) << "the root at the Animator's position";

    // After an evaluation the Animator's world-space pose is used, by the call and by the job.
    animator->SetTrigger(Animator::StringToHash("Go"));
    animator->UpdateWithDelta(0.1f);
    animator->UpdateWithDelta(0.25f);
    const kinemot::SkeletonPose* pose = animation->GetGlobalSkeletonPose(*animator);
    ASSERT_NE(pose, nullptr);
    ASSERT_TRUE(animation->ComputeSkinMatrices(*animator, nodes, 2, matrices));
    const Vector3f moved = child->QueryTransform()->GetPosition();
    EXPECT_NEAR(moved.y, 2.f * State(*animator).m_NormalizedTime, 1e-4f)
        << "the clip's x along the turned root keeps the root's scale";
    EXPECT_NEAR(matrices[0].GetPosition().x, moved.x, 1e-4f);
    EXPECT_NEAR(matrices[0].GetPosition().y, moved.y, 1e-4f);

    Matrix4x4f bindPoses[2];
    bindPoses[0].SetTranslate(Vector3f(0.f, 0.f, -1.f));
    Matrix4x4f output[2];
    SkinMatricesJobData job;
    job.globalPose = pose;
    job.boneIndices = nodes;
    job.baseMatrix.SetTranslate(Vector3f(0.f, 10.f, 0.f));
    job.boneCount = 2;
    job.bindPoses = bindPoses;
    job.output = output;
    EXPECT_EQ(animation->GetSkinMatricesJob()(&job), nullptr);
    Matrix4x4f expected;
    MultiplyMatrices4x4(&job.baseMatrix, &matrices[0], &expected);
    Matrix4x4f expectedWithBind;
    MultiplyMatrices4x4(&expected, &bindPoses[0], &expectedWithBind);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(output[0].m_Data[i], expectedWithBind.m_Data[i], 1e-4f) << i;

    animator->SetAvatar(nullptr);
    EXPECT_FALSE(animation->ComputeSkinMatrices(*animator, nodes, 1, matrices)) << "no avatar";
}

// Set for the nesting test: the listener on this object updates the other animator.
GameObject* gNestingListenerObject = nullptr;
Animator* gNestedAnimator = nullptr;

TEST_F(AnimatorTest, AHandlerMayUpdateAnimatorsInsideAPass)
{
    Animator* animator = NewAnimator();
    GameObject* other = NewObject("Other");
    auto* nested = Add<Animator>(other);
    nested->SetRuntimeAnimatorController(controller);
    Add<AnimatorStandIn>(root);
    Add<AnimatorStandIn>(other);
    gNestingListenerObject = root;
    gNestedAnimator = nested;
    gOnAnimatorMove = [](Object& listener)
    {
        if (static_cast<Component&>(listener).GetGameObjectPtr() == gNestingListenerObject)
            gNestedAnimator->UpdateWithDelta(0.1f);
    };
    ManagerFrame(0.0);
    gAnimatorMoves = 0;
    ManagerFrame(0.1);
    EXPECT_EQ(gAnimatorMoves, 3) << "both animators of the pass, and the nested update in between";
    EXPECT_GT(State(*nested).m_NormalizedTime, State(*animator).m_NormalizedTime)
        << "the nested animator took the extra step";
    gOnAnimatorMove = nullptr;
}

// The move is delivered inside the manager's pass: a handler may not destroy the animated object
// (nor another animator's) at once, in either animator's message.
TEST_F(AnimatorTest, AHandlerOfTheMoveCannotDestroyAnAnimatedObjectAtOnce)
{
    NewAnimator();
    GameObject* other = NewObject("Other");
    Add<Animator>(other)->SetRuntimeAnimatorController(controller);
    Add<AnimatorStandIn>(root);
    Add<AnimatorStandIn>(other);
    ManagerFrame(0.0);
    gAnimatorMoves = 0;
    gOnAnimatorMove = [](Object& listener)
    { DestroyObjectHighLevel(static_cast<Component&>(listener).GetGameObjectPtr(), false); };
    LogCapture log;
    ManagerFrame(0.1);
    gOnAnimatorMove = nullptr;
    EXPECT_EQ(gAnimatorMoves, 2);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains(LogModeError, "Destroying GameObjects immediately is not permitted"));
    EXPECT_EQ(GetAnimatorManager()->GetUpdateList().size(), 2u);
    ManagerFrame(0.2);
    EXPECT_EQ(gAnimatorMoves, 4) << "both still play";
}

TEST_F(AnimatorTest, UnscaledTimeAnimatorsAdvanceWhileTheTimeScaleIsZero)
{
    Animator* scaled = NewAnimator();
    GameObject* other = NewObject("Other");
    auto* unscaled = Add<Animator>(other);
    unscaled->SetRuntimeAnimatorController(controller);
    unscaled->SetUpdateMode(Animator::kUpdateUnscaledTime);
    Animator* const both[] = {scaled, unscaled};
    Animator::BatchUpdate(both, 2, true, true, 0.f, 0.f);
    // A stopped clock (scaled delta 0) while real time runs a quarter second.
    Animator::BatchUpdate(both, 2, true, true, 0.f, 0.25f);
    EXPECT_FLOAT_EQ(State(*scaled).m_NormalizedTime, 0.f);
    EXPECT_NEAR(State(*unscaled).m_NormalizedTime, 0.25f, 1e-5f) << "the one-second Idle clip, a quarter in";
}

TEST_F(AnimatorTest, RenderersBelowTheAnimatorDecideWhetherItWrites)
{
    Animator* animator = NewAnimator();
    animator->SetCullingMode(Animator::kCullBasedOnRenderers);
    animator->InitializeVisibilityCulling();
    EXPECT_FALSE(animator->IsVisible());
    // A renderer added to the animator's object is watched from then on.
    auto* renderer = Add<MeshRenderer>(root);
    ASSERT_EQ(animator->GetCullingRenderers().size(), 1u);
    EXPECT_EQ(animator->GetCullingRenderers()[0], renderer);

    ASSERT_TRUE(animator->Prepare());
    animator->SetTrigger(Animator::StringToHash("Go"));
    animator->UpdateWithDelta(0.1f);
    animator->UpdateWithDelta(0.25f);
    EXPECT_FLOAT_EQ(X(child), 0.f) << "not seen yet";

    renderer->RendererBecameVisible();
    EXPECT_TRUE(animator->IsVisible());
    animator->UpdateWithDelta(0.f);
    const float seen = X(child);
    EXPECT_GT(seen, 0.f);

    renderer->RendererBecameInvisible();
    EXPECT_FALSE(animator->IsVisible());
    animator->UpdateWithDelta(0.25f);
    EXPECT_FLOAT_EQ(X(child), seen) << "culled again";

    renderer->RendererBecameVisible();
    DestroyObjectHighLevel(renderer, true);
    EXPECT_TRUE(animator->GetCullingRenderers().empty()) << "a destroyed renderer is let go";
    EXPECT_FALSE(animator->IsVisible());
}

TEST_F(AnimatorTest, ASkinnedMeshWithoutBonesTakesTheAnimatorsSkeleton)
{
    // The root, and "Child" one unit above it in the default pose.
    kinemot::xform above;
    above.t = kinemot::float4{0.f, 1.f, 0.f, 0.f};
    Avatar* avatar = NewAvatar({-1, 0}, {0u, childPath}, -1, {0u, childPath}, {kinemot::xform(), above});
    Animator* animator = NewAnimator();
    animator->SetHasTransformHierarchy(false);
    animator->SetAvatar(avatar);

    Mesh* mesh = CreateObjectFromCode<Mesh>(kMemResource);
    mesh->GetBindPose().assign(2, Matrix4x4f());
    mesh->SetBoneNameHashes({childPath, 0u});
    auto* renderer = Add<SkinnedMeshRenderer>(child);
    renderer->SetMesh(mesh);

    Matrix4x4f matrices[2];
    ASSERT_TRUE(renderer->GetBoneMatrices(matrices, 2));
    EXPECT_TRUE(renderer->IsBoundToAnimator());
    EXPECT_NEAR(matrices[0].GetPosition().y, 1.f, 1e-4f) << "bone 0 is the skeleton's Child node";
    EXPECT_NEAR(matrices[1].GetPosition().y, 0.f, 1e-4f);

    // The Animator dropping its bindings releases the renderer's; the next use binds again.
    animator->InvokeEvent(Animator::kBindingsReleasedEvent);
    EXPECT_FALSE(renderer->IsBoundToAnimator());
    ASSERT_TRUE(renderer->GetBoneMatrices(matrices, 2));
    EXPECT_TRUE(renderer->IsBoundToAnimator());

    // Bone names that do not match the bind poses in number bind nothing.
    mesh->SetBoneNameHashes({childPath});
    renderer->ReleaseAnimatorBinding();
    LogCapture log;
    EXPECT_FALSE(renderer->GetBoneMatrices(matrices, 2));
    EXPECT_TRUE(log.Contains(LogModeError, "Bones do not match bindpose."));
    EXPECT_EQ(log.Entries()[0].instanceId, mesh->GetInstanceID());
    DestroyObjectHighLevel(renderer, true);
    DeleteObject(mesh);
}

TEST_F(AnimatorTest, BlendShapeCurvesBindToTheChannelsOfTheRenderersMesh)
{
    Mesh* mesh = CreateObjectFromCode<Mesh>(kMemResource);
    BlendShapeData& shapes = mesh->GetBlendShapeData();
    for (const char* name : {"smile", "blink", "frown"})
    {
        MeshBlendShapeChannel channel;
        channel.name = name;
        channel.nameHash = kinemot::CRC32(name);
        shapes.channels.push_back(channel);
    }
    auto* renderer = Add<SkinnedMeshRenderer>(child);
    renderer->SetMesh(mesh);
    AnimationBindingCache& cache = *GetAnimationBindingCache();
    IAnimationBinding* binding = cache.GetCustomBinding(20);
    ASSERT_NE(binding, nullptr);

    GenericBinding generic;
    generic.path = childPath;
    generic.classID = ClassID(SkinnedMeshRenderer);
    generic.customType = 20;
    EXPECT_FALSE(binding->GenerateBinding("blendShape.blink", true, generic)) << "object-reference curve";
    EXPECT_FALSE(binding->GenerateBinding("m_Blink", false, generic));
    ASSERT_TRUE(binding->GenerateBinding("blendShape.blink", false, generic));
    EXPECT_EQ(generic.attribute, kinemot::CRC32("blink"));

    BoundCurve bound;
    ASSERT_EQ(cache.BindGeneric(generic, *child->QueryTransform(), bound), kValueClassFloat);
    binding->SetFloatValue(bound, 60.f);
    EXPECT_FLOAT_EQ(renderer->GetBlendShapeWeight(1), 60.f);
    EXPECT_FLOAT_EQ(binding->GetFloatValue(bound), 60.f);
    EXPECT_EQ(binding->CurveAttributeToSerializedPath(bound), "m_BlendShapeWeights.Array.data[1]");

    BoundCurve unbound;
    ASSERT_TRUE(binding->GenerateBinding("blendShape.wink", false, generic));
    EXPECT_EQ(cache.BindGeneric(generic, *child->QueryTransform(), unbound), -1);

    EXPECT_EQ(binding->SerializedPropertyPathToCurveAttribute(renderer, "m_BlendShapeWeights.Array.data[2]"),
              "blendShape.frown");
    EXPECT_EQ(binding->SerializedPropertyPathToCurveAttribute(renderer, "m_BlendShapeWeights.Array.data[3]"),
              "");
    EXPECT_EQ(binding->SerializedPropertyPathToCurveAttribute(renderer, "m_Materials.Array.data[0]"), "");

    // A channel the mesh lost since binding logs the renderer's out-of-bounds error.
    shapes.channels.resize(1);
    renderer->UpdateCachedMesh();
    LogCapture log;
    binding->SetFloatValue(bound, 10.f);
    EXPECT_TRUE(log.Contains(LogModeError, "Array index (1) is out of bounds (size=3)"));
    DestroyObjectHighLevel(renderer, true);
    DeleteObject(mesh);
}

TEST_F(AnimatorTest, SpriteCurvesSwapTheSpriteWithItsBoundsAndTexture)
{
    AnimationBindingCache& cache = *GetAnimationBindingCache();
    IAnimationBinding* binding = cache.GetCustomBinding(SpriteRendererAnimationBinding::kBindingType);
    ASSERT_NE(binding, nullptr);
    struct Case
    {
        const char* attribute;
        bool pptr, accepted;
    };
    for (const Case& c :
         {Case{"m_Sprite", true, true}, Case{"m_Sprite", false, false}, Case{"m_Color", true, false}})
    {
        GenericBinding out;
        out.attribute = 99;
        EXPECT_EQ(binding->GenerateBinding(c.attribute, c.pptr, out), c.accepted)
            << c.attribute << " " << c.pptr;
        EXPECT_EQ(out.attribute, c.accepted ? 0u : 99u);
    }

    auto* renderer = Add<SpriteRenderer>(child);
    GenericBinding generic;
    generic.path = childPath;
    generic.classID = ClassID(SpriteRenderer);
    generic.customType = uint8_t(SpriteRendererAnimationBinding::kBindingType);
    generic.isPPtrCurve = 1;
    BoundCurve bound;
    ASSERT_EQ(cache.BindPPtrGeneric(generic, *child->QueryTransform(), bound), ClassID(Sprite));
    EXPECT_EQ(bound.targetObject, renderer);
    EXPECT_EQ(binding->GetFloatValue(bound), 0.f);

    auto* texture = CreateObjectFromCode<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(64, 32, kTexFormatRGBA32));
    auto* sprite = CreateObjectFromCode<Sprite>();
    sprite->SetRect(Rectf{0, 0, 64, 32});
    sprite->SetPixelsToUnits(32.f);
    sprite->GetRenderData().texture = PPtr<Texture2D>(texture);
    EXPECT_FALSE(SetBoundCurveIntValue(bound, sprite->GetInstanceID())) << "custom bindings report no change";
    EXPECT_EQ(renderer->GetSprite(), PPtr<Sprite>(sprite));
    EXPECT_EQ(GetBoundCurveIntValue(bound), sprite->GetInstanceID());
    EXPECT_FLOAT_EQ(renderer->GetWorldAABB().m_Extent.x, 1.f) << "the bounds follow at once";
    EXPECT_FLOAT_EQ(renderer->GetWorldAABB().m_Extent.y, 0.5f);
    ASSERT_NE(renderer->GetCustomProperties(), nullptr);
    const float* texel =
        renderer->GetCustomProperties()->FindVector(FastPropertyName::Init("_MainTex_TexelSize"));
    ASSERT_NE(texel, nullptr);
    EXPECT_EQ(std::vector<float>(texel, texel + 4), (std::vector<float>{1 / 64.f, 1 / 32.f, 64, 32}));

    // A clip naming another class with the sprite binding's type binds nothing.
    GameObject* other = NewObject("Other", root);
    Add<MeshRenderer>(other);
    generic.path = kinemot::CRC32("Other");
    generic.classID = ClassID(MeshRenderer);
    BoundCurve untouched;
    EXPECT_EQ(cache.BindPPtrGeneric(generic, *other->QueryTransform(), untouched), -1);
    EXPECT_EQ(untouched.kind, kBoundNone);
    DestroyObjectHighLevel(renderer, true);
    DeleteObject(sprite);
    DeleteObject(texture);
}

TEST_F(AnimatorTest, AControllersClipsSwapTheSpriteOfASpriteRenderer)
{
    auto* renderer = Add<SpriteRenderer>(child);
    Sprite* sprites[2];
    for (Sprite*& sprite : sprites)
    {
        sprite = CreateObjectFromCode<Sprite>();
        sprite->SetRect(Rectf{0, 0, 32, 32});
    }
    sprites[1]->SetPixelsToUnits(16.f);
    // Each clip holds one constant object-reference key: index 0 of its own reference list.
    GenericBinding curve;
    curve.path = childPath;
    curve.classID = uint16_t(ClassID(SpriteRenderer));
    curve.customType = uint8_t(SpriteRendererAnimationBinding::kBindingType);
    curve.isPPtrCurve = 1;
    AnimationClip* idle = NewMuscleClip({curve}, {}, {0.f});
    idle->GetPPtrCurveMapping() = {PPtr<Object>(sprites[0])};
    AnimationClip* move = NewMuscleClip({curve}, {}, {0.f});
    move->GetPPtrCurveMapping() = {PPtr<Object>(sprites[1])};
    auto* animator = Add<Animator>(root);
    animator->SetRuntimeAnimatorController(NewController(idle, move));

    animator->UpdateWithDelta(0.1f);
    EXPECT_EQ(renderer->GetSprite(), PPtr<Sprite>(sprites[0]));
    EXPECT_FLOAT_EQ(renderer->GetWorldAABB().m_Extent.x, 0.16f);
    animator->SetTrigger(Animator::StringToHash("Go"));
    for (int i = 0; i < 4; ++i)
        animator->UpdateWithDelta(0.25f);
    ASSERT_EQ(State(*animator).m_Name, Animator::StringToHash("Move"));
    EXPECT_EQ(renderer->GetSprite(), PPtr<Sprite>(sprites[1]));
    EXPECT_FLOAT_EQ(renderer->GetWorldAABB().m_Extent.x, 1.f) << "the bounds follow the swap";
    DestroyObjectHighLevel(renderer, true);
    for (Sprite* sprite : sprites)
        DeleteObject(sprite);
}

TEST_F(AnimatorTest, MaterialCurvesSwapARenderersMaterials)
{
    auto* renderer = Add<MeshRenderer>(child);
    renderer->SetMaterialCount(2);
    IAnimationBinding* binding = GetAnimationBindingCache()->GetCustomBinding(21);
    ASSERT_NE(binding, nullptr);
    GenericBinding generic;
    generic.path = childPath;
    generic.classID = ClassID(Renderer);
    generic.customType = 21;
    EXPECT_FALSE(binding->GenerateBinding("m_Materials.Array.data[2]", false, generic)) << "float curve";
    EXPECT_FALSE(binding->GenerateBinding("m_Materials.Array.data[-1]", true, generic));
    EXPECT_FALSE(binding->GenerateBinding("m_Colors.Array.data[0]", true, generic));
    ASSERT_TRUE(binding->GenerateBinding("m_Materials.Array.data[2]", true, generic));
    EXPECT_EQ(generic.attribute, 2u);
    BoundCurve bound;
    ASSERT_EQ(GetAnimationBindingCache()->BindPPtrGeneric(generic, *child->QueryTransform(), bound), 21);
    binding->SetPPtrValue(bound, 1234);
    EXPECT_EQ(binding->GetPPtrValue(bound), 0) << "only two materials: nothing set";
    renderer->SetMaterialCount(3);
    binding->SetPPtrValue(bound, 1234);
    EXPECT_EQ(binding->GetPPtrValue(bound), 1234);
    EXPECT_EQ(renderer->GetMaterial(2).GetInstanceID(), 1234);
}

TEST_F(AnimatorTest, MaterialPropertyCurvesWriteTheRenderersOwnBlock)
{
    auto* renderer = Add<MeshRenderer>(child);
    IAnimationBinding* binding = GetAnimationBindingCache()->GetCustomBinding(22);
    ASSERT_NE(binding, nullptr);
    GenericBinding generic;
    generic.path = childPath;
    generic.classID = ClassID(Renderer);
    generic.customType = 22;
    for (const char* refused : {"material._Color.q", "material._Color.rg", "material._Color.", "_Color.a"})
        EXPECT_FALSE(binding->GenerateBinding(refused, false, generic)) << refused;
    EXPECT_FALSE(binding->GenerateBinding("material._Color.a", true, generic)) << "object-reference curve";

    const int colorID = FastPropertyName::Init("_Color");
    const int glossID = FastPropertyName::Init("_Gloss");
    ASSERT_TRUE(binding->GenerateBinding("material._Color.a", false, generic));
    EXPECT_EQ(generic.attribute, (1u << 30) | (3u << 28) | HashPropertyName("_Color"));
    BoundCurve alpha;
    ASSERT_EQ(GetAnimationBindingCache()->BindGeneric(generic, *child->QueryTransform(), alpha),
              kValueClassFloat);
    ASSERT_TRUE(binding->GenerateBinding("material._Gloss", false, generic));
    BoundCurve gloss;
    ASSERT_EQ(GetAnimationBindingCache()->BindGeneric(generic, *child->QueryTransform(), gloss),
              kValueClassFloat);
    ASSERT_TRUE(binding->GenerateBinding("material._Color.y", false, generic));
    BoundCurve y;
    ASSERT_EQ(GetAnimationBindingCache()->BindGeneric(generic, *child->QueryTransform(), y),
              kValueClassFloat);

    EXPECT_EQ(renderer->GetCustomProperties(), nullptr);
    EXPECT_FLOAT_EQ(binding->GetFloatValue(alpha), 0.f) << "no block and no material";
    binding->SetFloatValue(alpha, 0.25f);
    binding->SetFloatValue(gloss, 0.75f);
    ASSERT_NE(renderer->GetCustomProperties(), nullptr);
    float color[4];
    ASSERT_TRUE(renderer->GetCustomProperties()->GetColor(colorID, color));
    EXPECT_FLOAT_EQ(color[3], 0.25f);
    EXPECT_FLOAT_EQ(*renderer->GetCustomProperties()->FindFloat(glossID), 0.75f);
    EXPECT_FLOAT_EQ(binding->GetFloatValue(alpha), 0.25f);
    EXPECT_FLOAT_EQ(binding->GetFloatValue(gloss), 0.75f);
    const uint32_t hash = renderer->GetCustomPropertiesHash();
    EXPECT_NE(hash, 0u);
    binding->SetFloatValue(y, 2.f);
    EXPECT_FLOAT_EQ(binding->GetFloatValue(y), 2.f);
    EXPECT_NE(renderer->GetCustomPropertiesHash(), hash) << "the hash follows the values";
}
