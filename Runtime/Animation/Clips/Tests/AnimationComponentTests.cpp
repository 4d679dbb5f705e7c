// The legacy Animation component: playing clips onto a hierarchy, blending by weight and
// layer, cross-fades, the end of a clip, queued clones, added clips, the manager's lists and
// the network provider.

#include "Runtime/GameCode/AnimationNetworkProvider.h"
#include "testing/LogCapture.h"
#include "testing/animation-clips/AnimationClipsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace AnimationTesting;
using Zemra::Animation;
using Zemra::AnimationClip;
using Zemra::AnimationState;
using Zemra::GameObject;

namespace
{
class AnimationComponentTest : public AnimationClipsTest
{
protected:
    Animation* NewAnimation(GameObject* go, std::initializer_list<AnimationClip*> clips)
    {
        auto* animation = Add<Animation>(go);
        for (AnimationClip* clip : clips)
            animation->AddClip(clip, clip->GetName(), Animation::kNoFirstFrame, Animation::kNoLastFrame,
                               false);
        return animation;
    }
    // A clip holding the root's local x at a constant value.
    AnimationClip* Hold(const char* name, float value) { return NewPositionClip(name, value, value); }
};

TEST_F(AnimationComponentTest, AClipPlaysItsCurvesOntoAHierarchy)
{
    GameObject* root = NewObject("Root");
    GameObject* child = NewObject("Child", root);
    auto* fields = Add<AnimatedFields>(child);
    AnimationClip* clip = NewClip("wave");
    // x: a rising key pair with slopes, y and z flat, w of the rotation, a float and a bool.
    const AnimationCurve x = Curve({Keyframe<float>(0, 0, 0, 2), Keyframe<float>(2, 1, 0.5f, 0)});
    clip->SetCurve("Child", ClassID(Transform), 0, "localPosition.x", &x);
    const AnimationCurve y = Ramp(0, 3, 2, 3);
    clip->SetCurve("Child", ClassID(Transform), 0, "localPosition.y", &y);
    const AnimationCurve z = Ramp(0, -1, 2, 1);
    clip->SetCurve("Child", ClassID(Transform), 0, "localPosition.z", &z);
    const AnimationCurve w = Ramp(0, 1, 2, 1);
    clip->SetCurve("Child", ClassID(Transform), 0, "localRotation.w", &w);
    const AnimationCurve speed = Ramp(0, 10, 2, 20);
    clip->SetCurve("Child", ClassID(AnimatedFields), 0, "m_Speed", &speed);
    const AnimationCurve flag = Ramp(0, 0, 2, 1);
    clip->SetCurve("Child", ClassID(AnimatedFields), 0, "m_Flag", &flag);
    Animation* animation = NewAnimation(root, {clip});
    EXPECT_TRUE(animation->Play("wave", Animation::kStopSameLayer));

    const int32_t awakeningsBefore = fields->awakenings;
    Frame(0.5);
    const Vector3f p = child->QueryTransform()->GetLocalPosition();
    EXPECT_NEAR(p.x, Hermite(0, 0, 2, 2, 1, 0.5f, 0.5f), 1e-5f);
    EXPECT_FLOAT_EQ(p.y, 3.0f);
    EXPECT_NEAR(p.z, Hermite(0, -1, 0, 2, 1, 0, 0.5f), 1e-5f);
    EXPECT_EQ(child->QueryTransform()->GetLocalRotation(), Quaternionf(0, 0, 0, 1));
    EXPECT_NEAR(fields->m_Speed, Hermite(0, 10, 0, 2, 20, 0, 0.5f), 1e-4f);
    EXPECT_TRUE(fields->m_Flag) << "0.156 is above 0.001";
    EXPECT_EQ(fields->awakenings, awakeningsBefore + 1) << "two fields of one component: one wake-up";
    EXPECT_EQ(animation->GetAffectedTransforms(), std::vector<Zemra::Transform*>{child->QueryTransform()});

    Frame(1.5);
    EXPECT_NEAR(X(child), Hermite(0, 0, 2, 2, 1, 0.5f, 1.5f), 1e-5f);
    EXPECT_NEAR(fields->m_Speed, Hermite(0, 10, 0, 2, 20, 0, 1.5f), 1e-4f);
    EXPECT_EQ(X(root), 0.0f);
}

TEST_F(AnimationComponentTest, LayerWeightsAreNormalisedPerLayer)
{
    GameObject* go = NewObject("Root");
    Animation* animation = NewAnimation(go, {Hold("one", 1.0f), Hold("zero", 0.0f)});
    AnimationState* one = animation->GetState("one");
    AnimationState* zero = animation->GetState("zero");
    struct Case
    {
        float weightOne;
        int32_t layerOne;
        float weightZero;
        float expected;
    };
    for (const Case& c : {Case{0.3f, 0, 0.1f, 0.75f}, Case{0.4f, 1, 1.0f, 0.4f}, Case{1.0f, 1, 1.0f, 1.0f},
                          // A lone state at half weight moves its objects fully.
                          Case{0.5f, 0, 0.0f, 1.0f}})
    {
        one->SetEnabled(true);
        one->SetWeight(c.weightOne);
        one->SetLayer(c.layerOne);
        zero->SetEnabled(c.weightZero > 0.0f);
        zero->SetWeight(c.weightZero);
        go->QueryTransform()->SetLocalPosition(Vector3f(-7, 0, 0));
        animation->Sample();
        EXPECT_NEAR(X(go), c.expected, 1e-6f)
            << c.weightOne << " on layer " << c.layerOne << ", " << c.weightZero;
    }
}

TEST_F(AnimationComponentTest, OppositeSignedRotationsBlendToTheirOrientation)
{
    GameObject* go = NewObject("Root");
    const float s = std::sqrt(0.5f);
    AnimationClip* plus = NewClip("plus");
    AnimationClip* minus = NewClip("minus");
    for (auto [clip, sign] : {std::pair{plus, 1.0f}, std::pair{minus, -1.0f}})
    {
        const AnimationCurve y = Ramp(0, sign * s, 1, sign * s);
        const AnimationCurve w = Ramp(0, sign * s, 1, sign * s);
        clip->SetCurve("", ClassID(Transform), 0, "localRotation.y", &y);
        clip->SetCurve("", ClassID(Transform), 0, "localRotation.w", &w);
    }
    Animation* animation = NewAnimation(go, {plus, minus});
    for (const char* name : {"plus", "minus"})
    {
        animation->GetState(name)->SetEnabled(true);
        animation->GetState(name)->SetWeight(0.5f);
    }
    animation->Sample();
    const Quaternionf q = go->QueryTransform()->GetLocalRotation();
    EXPECT_NEAR(std::fabs(q.y), s, 1e-6f);
    EXPECT_NEAR(std::fabs(q.w), s, 1e-6f);
}

TEST_F(AnimationComponentTest, CrossFadeFadesOnItsLayerAndStopsWhatFadedOut)
{
    GameObject* go = NewObject("Root");
    AnimationClip* walk = Hold("walk", 0.0f);
    AnimationClip* run = Hold("run", 1.0f);
    AnimationClip* wave = Hold("wave", 2.0f);
    for (AnimationClip* clip : {walk, run, wave})
        clip->SetWrapMode(Zemra::AnimationState::kLoop);
    Animation* animation = NewAnimation(go, {walk, run, wave});
    animation->GetState("wave")->SetLayer(1);
    (void)animation->Play("wave", Animation::kStopSameLayer);
    animation->GetState("wave")->SetWeight(0.0f);
    (void)animation->Play("walk", Animation::kStopSameLayer);
    (void)animation->Play("walk", Animation::kStopSameLayer);
    EXPECT_EQ(animation->GetState("walk")->GetWeight(), 1.0f) << "playing again fades nothing";

    animation->CrossFade("run", 0.5f, Animation::kStopSameLayer);
    AnimationState* runState = animation->GetState("run");
    AnimationState* walkState = animation->GetState("walk");
    EXPECT_FLOAT_EQ(runState->GetFadeRate(), 2.0f);
    EXPECT_FLOAT_EQ(walkState->GetFadeRate(), -2.0f);
    EXPECT_TRUE(walkState->ShouldStopWhenFaded());
    EXPECT_TRUE(animation->GetState("wave")->IsEnabled()) << "another layer is not touched";

    Frame(0.25);
    EXPECT_FLOAT_EQ(runState->GetWeight(), 0.5f);
    EXPECT_TRUE(walkState->IsEnabled());
    Frame(0.6);
    EXPECT_FALSE(walkState->IsEnabled()) << "faded out and stopped";
    EXPECT_EQ(runState->GetWeight(), 1.0f);
    // walk's last sample next to run contributes next to nothing.
    EXPECT_NEAR(X(go), 1.0f, 2e-4f);

    // StopAll reaches every layer; a fade of 0.001 or less stops at once.
    animation->CrossFade("walk", 0.001f, Animation::kStopAll);
    EXPECT_FALSE(animation->GetState("wave")->IsEnabled());
    EXPECT_FALSE(runState->IsEnabled());
    EXPECT_EQ(runState->GetWeight(), 0.0f);
}

TEST_F(AnimationComponentTest, AOnceClipLeavesItsLastPoseThenWritesNothing)
{
    GameObject* go = NewObject("Root");
    AnimationClip* clip = NewPositionClip("jump", 0.0f, 4.0f);
    clip->SetWrapMode(Zemra::AnimationState::kOnce);
    Animation* animation = NewAnimation(go, {clip});
    (void)animation->Play("jump", Animation::kStopSameLayer);
    Frame(0.5);
    EXPECT_FLOAT_EQ(X(go), 2.0f);
    Frame(1.2);
    EXPECT_FALSE(animation->IsPlaying("jump"));
    EXPECT_EQ(X(go), 4.0f) << "the final sample at the range stop";
    go->QueryTransform()->SetLocalPosition(Vector3f(9, 0, 0));
    Frame(1.4);
    EXPECT_EQ(X(go), 9.0f);
}

TEST_F(AnimationComponentTest, APlayQueuedCloneStartsWhenTheStateBeforeItEnds)
{
    GameObject* go = NewObject("Root");
    AnimationClip* clip = NewPositionClip("walk", 0.0f, 1.0f);
    clip->SetWrapMode(Zemra::AnimationState::kOnce);
    Animation* animation = NewAnimation(go, {clip});
    (void)animation->Play("walk", Animation::kStopSameLayer);
    EXPECT_TRUE(animation->Play("walk", Animation::kQueueAfterOthers));
    ASSERT_EQ(animation->GetStateCount(), 2);
    AnimationState* clone = animation->GetState("walk - Queued Clone");
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetParentName(), "walk");
    EXPECT_EQ(animation->GetQueuedCount(), 1);

    Frame(0.5);
    EXPECT_FALSE(clone->IsEnabled());
    Frame(1.1);
    EXPECT_FALSE(animation->GetState("walk")->IsEnabled());
    EXPECT_TRUE(clone->IsEnabled()) << "started in the update in which walk stopped";
    EXPECT_TRUE(animation->IsPlaying("walk")) << "through its clone";
    EXPECT_EQ(animation->GetQueuedCount(), 0);
    Frame(1.6);
    EXPECT_FLOAT_EQ(X(go), 0.5f);
    Frame(2.2);
    Frame(2.3);
    EXPECT_EQ(animation->GetStateCount(), 1) << "the clone went once it stopped";

    // A clone queued behind a looping state on its layer waits; a later cross-fade drops it.
    animation->GetState("walk")->SetWrapMode(Zemra::AnimationState::kLoop);
    (void)animation->Play("walk", Animation::kStopSameLayer);
    (void)animation->Play("walk", Animation::kQueueAfterOthers);
    Frame(3.5);
    EXPECT_EQ(animation->GetQueuedCount(), 1);
    animation->CrossFade("walk", 0.0f, Animation::kStopSameLayer);
    EXPECT_EQ(animation->GetQueuedCount(), 0);
    Frame(3.6);
    EXPECT_EQ(animation->GetStateCount(), 1);
}

TEST_F(AnimationComponentTest, AddedClipsReplaceByNameAndCutFrameRanges)
{
    GameObject* go = NewObject("Root");
    AnimationClip* clip = NewPositionClip("walk", 0.0f, 3.0f);
    clip->SetSampleRate(30.0f);
    Animation* animation = NewAnimation(go, {clip});
    animation->AddClip(clip, "part", 10, 20, false);
    AnimationState* part = animation->GetState("part");
    ASSERT_NE(part, nullptr);
    AnimationClip* copy = part->GetClip();
    ASSERT_NE(copy, clip);
    m_Clips.push_back(copy->GetInstanceID());
    EXPECT_STREQ(copy->GetName(), "part");
    const AnimationCurveVector3& cut = copy->GetPositionCurves()[0].curve;
    ASSERT_EQ(cut.GetKeyCount(), 2);
    EXPECT_NEAR(cut.GetKey(1).time, 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(cut.GetKey(0).value.x, Hermite(0, 0, 0, 1, 3, 0, 1.0f / 3.0f), 1e-5f);
    EXPECT_NEAR(cut.GetKey(1).value.x, Hermite(0, 0, 0, 1, 3, 0, 2.0f / 3.0f), 1e-5f);

    // The same name again replaces the clip in the list and in the states.
    AnimationClip* other = Hold("other", 5.0f);
    animation->AddClip(other, "part", Animation::kNoFirstFrame, Animation::kNoLastFrame, false);
    EXPECT_EQ(animation->GetClips().size(), 2u);
    EXPECT_EQ(animation->GetStateCount(), 2);
    AnimationClip* renamed = animation->GetState("part")->GetClip();
    m_Clips.push_back(renamed->GetInstanceID());
    EXPECT_EQ(renamed->GetPositionCurves()[0].curve.GetKey(0).value.x, 5.0f);

    LogCapture log;
    (void)animation->Play("missing", Animation::kStopSameLayer);
    EXPECT_TRUE(log.Contains(LogModeError,
                             "The animation state missing could not be played because it couldn't be "
                             "found!\nPlease attach an animation clip with the name 'missing'"));
    AnimationClip* generic = NewClip("generic");
    generic->SetAnimationType(AnimationClip::kGeneric);
    animation->AddClip(generic, "generic", Animation::kNoFirstFrame, Animation::kNoLastFrame, false);
    EXPECT_TRUE(log.Contains(LogModeWarning,
                             "The AnimationClip 'generic' used by the Animation component 'Root' must "
                             "be marked as Legacy."));
    EXPECT_EQ(animation->GetState("generic"), nullptr);
}

TEST_F(AnimationComponentTest, TheManagerUpdatesEachListAtItsMoment)
{
    Zemra::LegacyAnimationManager& manager = *Zemra::LegacyAnimationManager::Get();
    GameObject* empty = NewObject("Empty");
    Animation* none = Add<Animation>(empty);
    EXPECT_EQ(none->GetStateCount(), 0);
    EXPECT_FALSE(none->GetManagerNode().IsInList()) << "no clips: no states, no list";

    GameObject* frameObject = NewObject("Frame");
    AnimationClip* clip = NewPositionClip("move", 0.0f, 1.0f, 10.0f);
    Animation* perFrame = NewAnimation(frameObject, {clip});
    (void)perFrame->Play("move", Animation::kStopSameLayer);
    GameObject* physicsObject = NewObject("Physics");
    Animation* fixed = NewAnimation(physicsObject, {clip});
    fixed->SetAnimatePhysics(true);
    (void)fixed->Play("move", Animation::kStopSameLayer);
    EXPECT_EQ(manager.GetPerFrameCount(), 1);
    EXPECT_EQ(manager.GetFixedStepCount(), 1);

    // A frame without a fixed step leaves the physics list alone.
    Frame(1.0);
    EXPECT_GT(X(frameObject), 0.0f);
    EXPECT_EQ(X(physicsObject), 0.0f);

    // Three fixed steps update it three times, at the fixed times.
    m_Time->SetFixedDeltaTime(0.5f);
    m_Time->SetTime(1.5);
    int32_t steps = 0;
    while (m_Time->StepFixedTime())
    {
        Zemra::LegacyAnimationManager::Update();
        EXPECT_FLOAT_EQ(fixed->GetState("move")->GetTime(), float(m_Time->GetCurTime()));
        ++steps;
    }
    EXPECT_GE(steps, 3);

    // A culled component without renderers never joins a list.
    GameObject* culledObject = NewObject("Culled");
    Animation* culled = NewAnimation(culledObject, {clip});
    culled->SetCullingType(Animation::kBasedOnRenderers);
    (void)culled->Play("move", Animation::kStopSameLayer);
    EXPECT_FALSE(culled->GetManagerNode().IsInList());
}

TEST_F(AnimationComponentTest, TheNetworkProviderRoundTripsTwelveByteRecords)
{
    GameObject* go = NewObject("Root");
    Animation* animation = NewAnimation(go, {Hold("a", 0.0f), Hold("b", 1.0f)});
    Zemra::IAnimationStateNetworkProvider* provider = Zemra::GetAnimationNetworkProvider();
    ASSERT_NE(provider, nullptr);
    ASSERT_EQ(provider->GetStateCount(*animation), 2);
    animation->GetState("b")->SetEnabled(true);
    animation->GetState("b")->SetWeight(0.25f);
    animation->GetState("b")->SetTime(0.75f);

    std::vector<uint8_t> buffer(24, 0xAB);
    provider->GetStates(*animation, buffer.data(), 2);
    const uint8_t expectedB[12] = {1, 0, 0, 0, 0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x40, 0x3F};
    EXPECT_EQ(std::memcmp(buffer.data() + 12, expectedB, 12), 0);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1] | buffer[2] | buffer[3], 0) << "padding goes out as zeros";

    // A peer's records: weights clamped, records that are no numbers not applied.
    std::vector<uint8_t> received(24, 0);
    const float values[4] = {2.0f, 0.5f, NAN, 0.1f};
    received[0] = 1;
    std::memcpy(received.data() + 4, &values[0], 8);
    received[12] = 0;
    std::memcpy(received.data() + 16, &values[2], 8);
    m_Time->SetTime(4.0);
    provider->SetStates(*animation, received.data(), 2);
    AnimationState* a = animation->GetState("a");
    EXPECT_TRUE(a->IsEnabled());
    EXPECT_EQ(a->GetWeight(), 1.0f);
    EXPECT_EQ(a->GetTime(), 0.5f);
    EXPECT_TRUE(animation->GetState("b")->IsEnabled())
        << "a record with a weight that is no number is dropped";
    EXPECT_EQ(animation->GetState("b")->GetWeight(), 0.25f);
    // Enabled from a stopped state at 4 s: it does not play the time it was stopped.
    (void)a->UpdateTime(4.25, *animation);
    EXPECT_FLOAT_EQ(a->GetTime(), 0.75f);
}
} // namespace

// Clips and states valid to store but degenerate to play: a clip of one key (length 0) or of
// keys a hair apart, every wrap mode, speeds of 0, a huge one and NaN, a fade of no length,
// a weight of 0. Each frame writes a finite x (or leaves it) and never loops or asserts.
TEST_F(AnimationComponentTest, DegenerateClipsAndStatesPlayFiniteValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        AnimationCurve curve;
        int32_t wrapMode;
        float speed, fadeLength, weight;
        float time = 0;
    };
    const Case cases[] = {
        {"one key, looping", Curve({Keyframe<float>(0.5f, 3)}), AnimationState::kLoop, 1, 0.3f, 1},
        {"one key, ping-pong", Curve({Keyframe<float>(0, 3)}), AnimationState::kPingPong, 1, 0.3f, 1},
        {"one key, clamp forever", Curve({Keyframe<float>(0, 3)}), AnimationState::kClampForever, 1, 0.3f, 1},
        {"keys a hair apart, looping", Ramp(1, 0, 1.0000001f, 1), AnimationState::kLoop, 1, 0.3f, 1},
        {"keys a hair apart, ping-pong", Ramp(1, 0, 1.0000001f, 1), AnimationState::kPingPong, 1, 0.3f, 1},
        {"speed 0", Ramp(0, 0, 1, 1), AnimationState::kLoop, 0, 0.3f, 1},
        {"speed 1e30", Ramp(0, 0, 1, 1), AnimationState::kLoop, 1e30f, 0.3f, 1},
        {"speed -1e30, ping-pong", Ramp(0, 0, 1, 1), AnimationState::kPingPong, -1e30f, 0.3f, 1},
        {"speed NaN", Ramp(0, 0, 1, 1), AnimationState::kLoop, nan, 0.3f, 1},
        {"time NaN", Ramp(0, 0, 1, 1), AnimationState::kLoop, 1, 0.3f, 1, nan},
        {"time infinite", Ramp(0, 0, 1, 1), AnimationState::kLoop, 1, 0.3f, 1, inf},
        {"time infinite, clamp forever", Ramp(0, 0, 1, 1), AnimationState::kClampForever, 1, 0.3f, 1, inf},
        {"speed infinite", Ramp(0, 0, 1, 1), AnimationState::kLoop, inf, 0.3f, 1},
        {"speed infinite, once", Ramp(0, 0, 1, 1), AnimationState::kOnce, inf, 0.3f, 1},
        {"speed -infinite, clamp forever", Ramp(0, 0, 1, 1), AnimationState::kClampForever, -inf, 0.3f, 1},
        {"a fade of no length", Ramp(0, 0, 1, 1), AnimationState::kLoop, 1, 0, 1},
        {"a fade of NaN", Ramp(0, 0, 1, 1), AnimationState::kLoop, 1, nan, 1},
        {"weight 0", Ramp(0, 0, 1, 1), AnimationState::kLoop, 1, 0.3f, 0},
    };
    double time = 0;
    for (const Case& c : cases)
    {
        GameObject* root = NewObject(c.what);
        AnimationClip* clip = NewClip(c.what);
        clip->SetCurve("", ClassID(Transform), 0, "localPosition.x", &c.curve);
        Animation* animation = NewAnimation(root, {clip});
        AnimationState* state = animation->GetState(c.what);
        ASSERT_NE(state, nullptr) << c.what;
        state->SetWrapMode(c.wrapMode);
        state->SetSpeed(c.speed);
        animation->CrossFade(c.what, c.fadeLength, Animation::kStopSameLayer);
        state->SetWeight(c.weight);
        if (c.time != 0)
            state->SetTime(c.time);
        for (int frame = 0; frame < 20; ++frame)
        {
            time += 0.37;
            Frame(time);
            EXPECT_TRUE(std::isfinite(X(root))) << c.what << ", frame " << frame;
            EXPECT_TRUE(std::isfinite(state->GetTime())) << c.what << ", frame " << frame;
        }
        root->SetActive(false);
    }
}
