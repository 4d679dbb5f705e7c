// The Animator through the engine API in the real player loop: a controller's states moving a
// child and driving a script's float and bool fields, triggers and Play by name, state queries
// and the calls' errors.

#include "scripting-api/ZemraEngine/Animation.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Animator/AnimatorInternalCalls.h"
#include "Runtime/Animation/Animator/AnimatorStartup.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Clips/AnimationInternalCalls.h"
#include "Runtime/Animation/kinemot/NodeInputRegistry.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "testing/LogCapture.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/kinemot-blobs/BlobBuilder.h"
#include "testing/script-player/ScriptPlayerFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZemraEngine;

namespace
{
// Script fields the controller's clips drive.
class Strider : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(Strider, ZemraEngine::MonoBehaviour)
public:
    // An animation event of the move clip.
    void Step(float value)
    {
        ++steps;
        lastStep = value;
    }

    float m_Speed = 0.0f;
    bool m_Flag = false;
    int32_t steps = 0;
    float lastStep = 0.0f;
};
ZRT_BEGIN_CLASS(Strider, zrt::kGameAssemblyName, "")
    ZRT_FIELD(m_Speed);
    ZRT_FIELD(m_Flag);
    ZRT_METHOD(Step);
ZRT_END_CLASS()

// Root with an Animator, child "Child" with a Strider. Layer 0: "Idle" (child at the origin,
// speed 0, flag off) going to "Move" on the trigger "Go" (over one second the child's x runs
// 0 -> 2 and speed 0 -> 4, the flag on). Layer 1, of weight 0, holds only "Wave".
class AnimatorScriptTest : public ScriptPlayerTest
{
protected:
    void SetUp() override
    {
        // The calls must be in the table before the runtime starts (once per process).
        Zemra::AddAnimationInternalCalls();
        Zemra::AddAnimatorInternalCalls();
        ScriptPlayerTest::SetUp();
    }
    void TearDown() override
    {
        if (m_Root != nullptr)
            Zemra::DestroyObjectHighLevel(ScriptingWrapperToNative<::Object>(m_Root), true);
        if (m_Controller != nullptr)
            DeleteObject(m_Controller);
        for (Zemra::AnimationClip* clip : m_Clips)
            DeleteObject(clip);
        ScriptPlayerTest::TearDown();
    }
    void RegisterScriptClasses() override { zrt::RegisterClasses<Strider>(); }
    void SetUpGfxDevice() override
    {
        m_RegisterAreas = []
        {
            RegisterRecordingGfxDeviceStartup();
            Zemra::RegisterAnimatorStartup();
        };
    }

    Zemra::AnimationClip* NewClip(const std::vector<Zemra::GenericBinding>& bindings,
                                  const std::vector<std::vector<float>>& frames,
                                  const std::vector<float>& constants)
    {
        auto* clip = CreateObjectFromCode<Zemra::AnimationClip>(kMemAnimation);
        m_Clips.push_back(clip);
        clip->SetAnimationType(Zemra::AnimationClip::kGeneric);
        kinemot::ClipMuscleConstant constant;
        constant.m_Clip = m_Blob.MakeClip({}, 0, frames, 1.f, 0.f, constants);
        EXPECT_TRUE(clip->SetMuscleClip(constant, bindings));
        return clip;
    }

    Animator* NewAnimatedHierarchy()
    {
        m_Root = GameObject::New("Root");
        GameObject* child = GameObject::New("Child");
        child->transform()->SetParent(m_Root->transform());
        m_Child = child->transform();
        m_Strider = child->AddComponent<Strider>();
        // Animation events go to the Animator's own game object.
        m_Listener = m_Root->AddComponent<Strider>();

        const uint32_t path = kinemot::CRC32("Child");
        Zemra::GenericBinding position;
        position.path = path;
        position.attribute = 1;
        position.classID = uint16_t(ClassID(Transform));
        const int32_t script = ScriptingWrapperToNative<::MonoBehaviour>(m_Strider)->GetScriptInstanceID();
        std::vector<Zemra::GenericBinding> bindings{position};
        for (const char* field : {"m_Speed", "m_Flag"})
        {
            Zemra::GenericBinding binding;
            binding.path = path;
            binding.attribute = kinemot::CRC32(field);
            binding.classID = uint16_t(ClassID(MonoBehaviour));
            binding.script = PPtr<::Object>(script);
            bindings.push_back(binding);
        }
        Zemra::AnimationClip* idle = NewClip(bindings, {}, {0.f, 0.f, 0.f, 0.f, 0.f});
        Zemra::AnimationClip* move = NewClip(bindings, {{0.f, 0.f, 0.f, 0.f}, {2.f, 0.f, 0.f, 4.f}}, {1.f});
        Zemra::AnimationEvent step;
        step.time = 0.1f;
        step.functionName = "Step";
        step.floatParameter = 0.5f;
        move->GetEvents().push_back(step);
        move->ClipWasModified(false);

        kinemot::testing::BlobBuilder& b = m_Blob;
        kinemot::ControllerConstant* constant = b.New<kinemot::ControllerConstant>();
        constant->m_Values = b.Values({{"Go", kinemot::kTriggerType}});
        constant->m_DefaultValues = kinemot::CreateValueArray(*constant->m_Values, b.Allocator());
        kinemot::TransitionConstant* go = b.Transition(1, {b.Condition(kinemot::kConditionIf, "Go")});
        std::vector<kinemot::StateMachineConstant*> machines{
            b.Machine({b.State("Idle", {go}, b.Tree({b.Leaf(0)}), {0}, 0),
                       b.State("Move", {}, b.Tree({b.Leaf(1)}), {1}, 1)}),
            b.Machine({b.State("Wave", {}, b.Tree({b.Leaf(0)}), {0}, 0)})};
        std::vector<kinemot::LayerConstant*> layers;
        for (uint32_t l = 0; l < 2; ++l)
        {
            kinemot::LayerConstant* layer = b.New<kinemot::LayerConstant>();
            layer->m_StateMachineIndex = l;
            layer->m_DefaultWeight = l == 0 ? 1.f : 0.f;
            layers.push_back(layer);
        }
        b.SetPointerArray(constant->m_LayerCount, constant->m_LayerArray, layers);
        b.SetPointerArray(constant->m_StateMachineCount, constant->m_StateMachineArray, machines);
        m_Controller = CreateObjectFromCode<Zemra::AnimatorController>(kMemAnimation);
        EXPECT_TRUE(m_Controller->SetControllerConstant(
            *constant, {PPtr<Zemra::AnimationClip>(idle), PPtr<Zemra::AnimationClip>(move)}));

        Animator* animator = m_Root->AddComponent<Animator>();
        ScriptingWrapperToNative<Zemra::Animator>(animator)->SetRuntimeAnimatorController(m_Controller);
        return animator;
    }

    kinemot::testing::BlobBuilder m_Blob;
    GameObject* m_Root = nullptr;
    Transform* m_Child = nullptr;
    Strider* m_Strider = nullptr;
    Strider* m_Listener = nullptr;
    Zemra::AnimatorController* m_Controller = nullptr;
    std::vector<Zemra::AnimationClip*> m_Clips;
};

TEST_F(AnimatorScriptTest, TheManagersPassesMoveTheChildAndSetTheScriptsFields)
{
    Animator* animator = NewAnimatedHierarchy();
    EXPECT_NE(animator->runtimeAnimatorController(), nullptr);
    Frames(2, 0.25);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).m_Name, Animator::StringToHash("Idle"));
    EXPECT_FALSE(m_Strider->m_Flag);

    animator->SetTrigger("Go");
    Frames(2, 0.25);
    const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.m_Name, Animator::StringToHash("Move"));
    EXPECT_EQ(info.m_Path, Animator::StringToHash("Base Layer.Move"));
    const float t = info.m_NormalizedTime;
    ASSERT_GT(t, 0.f);
    EXPECT_NEAR(m_Child->localPosition().x, 2.f * t, 1e-4f);
    EXPECT_NEAR(m_Strider->m_Speed, 4.f * t, 1e-4f);
    EXPECT_TRUE(m_Strider->m_Flag);
    EXPECT_EQ(m_Listener->steps, 1) << "the move clip's event fired once on the way";
    EXPECT_EQ(m_Listener->lastStep, 0.5f);
    EXPECT_EQ(m_Strider->steps, 0);

    // Play by name jumps back without blending; Update evaluates at once.
    animator->Play("Idle", 0, 0.f);
    animator->Update(0.f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).m_Name, Animator::StringToHash("Idle"));
    EXPECT_FLOAT_EQ(m_Child->localPosition().x, 0.f);
    EXPECT_FALSE(m_Strider->m_Flag);
}

TEST_F(AnimatorScriptTest, NamesHashesAndErrors)
{
    EXPECT_EQ(Animator::StringToHash("123456789"), int32_t(0xCBF43926u));
    EXPECT_EQ(Animator::StringToHash(""), 0);

    Animator* animator = NewAnimatedHierarchy();
    Frame(0.25);
    {
        LogCapture log;
        const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(5);
        EXPECT_EQ(info.m_Name, 0);
        EXPECT_EQ(info.m_Length, 0.f);
        EXPECT_TRUE(log.Contains(LogModeError, "Invalid Layer Index"));
    }
    {
        // A name that is no parameter changes nothing and is reported by name; a known one
        // reports nothing.
        LogCapture log;
        animator->SetTrigger("Missing");
        animator->ResetTrigger("Go");
        animator->ResetTrigger("");
        ASSERT_EQ(log.Count(), 2u);
        EXPECT_TRUE(log.Contains(LogModeWarning, "Parameter 'Missing' does not exist."));
        EXPECT_TRUE(log.Contains(LogModeWarning, "Parameter '' does not exist."));
        EXPECT_EQ(log.Entries()[0].instanceId, ScriptingWrapperToNative<::Object>(animator)->GetInstanceID());
    }
    {
        LogCapture log;
        animator->Play("Nowhere");
        EXPECT_TRUE(log.Contains(LogModeError, "Animator.GotoState: State could not be found"));
        EXPECT_TRUE(log.Contains(LogModeError, "Invalid Layer Index"));
    }
}
} // namespace
