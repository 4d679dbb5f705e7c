// Curve identities, their slots and what each binds to.

#include "Runtime/Animation/Clips/LegacyCurveBinding.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "testing/animation-clips/AnimationClipsFixture.h"

#include <gtest/gtest.h>

using namespace AnimationTesting;
using Zemra::Animation;
using Zemra::GameObject;
using Zemra::LegacyBoundCurve;

namespace
{
Zemra::LegacyCurveID Identity(const char* path, int32_t classID, const char* attribute, int32_t script = 0)
{
    Zemra::LegacyCurveID id;
    id.path = path;
    id.classID = classID;
    id.attribute = attribute;
    id.script = script;
    Zemra::ComputeLegacyCurveIDHash(id);
    return id;
}

TEST(LegacyCurveBinding, EqualIdentitiesShareASlot)
{
    EXPECT_EQ(Identity("", 4, "").hash, 4u);
    EXPECT_EQ(Identity("a", 4, "").hash, uint32_t('a') ^ 4u);
    Zemra::LegacyCurveIDTable table;
    const std::string samePath = "Arm";
    EXPECT_EQ(table.InsertLegacyCurveID(Identity("Arm", 4, "m_LocalPosition")), 0);
    EXPECT_EQ(table.InsertLegacyCurveID(Identity("Arm", 4, "m_LocalRotation")), 1);
    EXPECT_EQ(table.InsertLegacyCurveID(Identity(samePath.c_str(), 4, "m_LocalPosition")), 0);
    EXPECT_EQ(table.InsertLegacyCurveID(Identity("Arm", 114, "m_LocalPosition", 6)), 2)
        << "another class and script";
    EXPECT_EQ(table.GetCount(), 3);
}

} // namespace

TEST_F(AnimationClipsTest, MaterialChannelsBindBySlotPropertyAndComponent)
{
    // The renderer is only read when a value is written.
    Object& renderer = *NewObject("Root");
    struct Case
    {
        const char* attribute;
        int32_t kind;
        intptr_t slot;
        int32_t component;
        const char* property;
    };
    for (const Case& c : {Case{"[1]._Color.a", Zemra::kBindMaterialVector, 1, 3, "_Color"},
                          Case{"_Color.r", Zemra::kBindMaterialVector, 0, 0, "_Color"},
                          Case{"_Glossiness", Zemra::kBindMaterialFloat, 0, 0, "_Glossiness"},
                          Case{"_MainTex.offset.y", Zemra::kBindMaterialScaleOffset, 0, 3, "_MainTex"},
                          Case{"_MainTex.scale.x", Zemra::kBindMaterialScaleOffset, 0, 0, "_MainTex"}})
    {
        void* target = nullptr;
        int32_t kind = 0;
        ASSERT_TRUE(Zemra::BindLegacyCurveToTarget(21, renderer, c.attribute, target, kind)) << c.attribute;
        EXPECT_EQ(kind & 0xF, c.kind) << c.attribute;
        EXPECT_EQ(reinterpret_cast<intptr_t>(target), c.slot) << c.attribute;
        EXPECT_EQ(uint32_t(kind) >> 28, uint32_t(c.component)) << c.attribute;
        EXPECT_EQ((uint32_t(kind) >> 4) & 0xFFFFFF, uint32_t(FastPropertyName::Init(c.property)) & 0xFFFFFF)
            << c.attribute;
    }
    void* target = nullptr;
    int32_t kind = 5;
    EXPECT_FALSE(Zemra::BindLegacyCurveToTarget(21, renderer, "_Color.q", target, kind));
    EXPECT_EQ(kind, 0);
    // A slot past the int range names no slot; cut to 32 bits it would animate slot 0 or 1.
    for (const char* attribute :
         {"[4294967296]._Color.a", "[4294967297]._Color.a", "[99999999999999999999]._Color.a"})
        EXPECT_FALSE(Zemra::BindLegacyCurveToTarget(21, renderer, attribute, target, kind)) << attribute;
}

TEST_F(AnimationClipsTest, FieldsBindThroughTheTypeTreeAndBoolsHaveAThreshold)
{
    GameObject* go = NewObject("Root");
    auto* fields = Add<AnimatedFields>(go);
    void* target = nullptr;
    int32_t kind = 0;
    ASSERT_TRUE(Zemra::BindLegacyCurveToTarget(ClassID(AnimatedFields), *fields, "m_Flag", target, kind));
    EXPECT_EQ(kind, Zemra::kBindBool);
    LegacyBoundCurve bound;
    bound.target = target;
    bound.kind = kind;
    bound.targetObject = fields;
    for (auto [value, expected] : {std::pair{0.5f, true}, std::pair{-0.5f, true}, std::pair{0.0005f, false}})
    {
        (void)Zemra::SetLegacyBoundCurveValue(bound, value);
        EXPECT_EQ(fields->m_Flag, expected) << value;
    }
    // The behaviour's enabled byte counts as a bool.
    ASSERT_TRUE(Zemra::BindLegacyCurveToTarget(ClassID(AnimatedFields), *fields, "m_Enabled", target, kind));
    EXPECT_EQ(kind, Zemra::kBindBool);
    EXPECT_FALSE(Zemra::BindLegacyCurveToTarget(ClassID(AnimatedFields), *fields, "m_Missing", target, kind));
    // A component of the transform binds as a float field.
    Zemra::Transform& transform = *go->QueryTransform();
    ASSERT_TRUE(
        Zemra::BindLegacyCurveToTarget(ClassID(Transform), transform, "m_LocalPosition.y", target, kind));
    EXPECT_EQ(kind, Zemra::kBindFloat);
    EXPECT_EQ(target, &transform.GetLocalPosition().y);
}

TEST_F(AnimationClipsTest, OnlyTheTopmostAnimatedTransformsAreNotified)
{
    GameObject* root = NewObject("Root");
    GameObject* arm = NewObject("Arm", root);
    GameObject* hand = NewObject("Hand", arm);
    GameObject* leg = NewObject("Leg", root);
    Zemra::AnimationClip* clip = NewClip("pose");
    const AnimationCurve curve = Ramp(0, 1, 1, 2);
    clip->SetCurve("Arm", ClassID(Transform), 0, "m_LocalPosition.x", &curve);
    clip->SetCurve("Arm/Hand", ClassID(Transform), 0, "m_LocalRotation.x", &curve);
    clip->SetCurve("Leg", ClassID(Transform), 0, "m_LocalScale.x", &curve);
    clip->SetCurve("Nowhere", ClassID(Transform), 0, "m_LocalScale.x", &curve);
    Zemra::AnimationClip* second = NewClip("second");
    second->SetCurve("Arm", ClassID(Transform), 0, "m_LocalPosition.y", &curve);
    auto* animation = Add<Animation>(root);
    animation->AddClip(clip, "pose", Animation::kNoFirstFrame, Animation::kNoLastFrame, false);
    animation->AddClip(second, "second", Animation::kNoFirstFrame, Animation::kNoLastFrame, false);
    (void)animation->Play("pose", Animation::kStopSameLayer);
    animation->GetState("second")->SetEnabled(true);
    animation->GetState("second")->SetWeight(1.0f);
    Frame(0.5);

    // Arm position (both clips share it), Hand rotation, Leg scale, Nowhere scale (unbound).
    ASSERT_EQ(animation->GetBoundCurves().size(), 4u);
    EXPECT_EQ(animation->GetBoundCurves()[3].kind, Zemra::kUnbound);
    EXPECT_EQ(animation->GetAffectedTransforms(),
              (std::vector<Zemra::Transform*>{arm->QueryTransform(), leg->QueryTransform()}));
    EXPECT_NE(hand->QueryTransform()->GetLocalRotation(), Quaternionf(0, 0, 0, 1));

    // Destroying an animated child after a pass that found every target alive (the passes
    // after it look them up only when an object has gone since): the next pass binds again
    // and the rest still plays.
    Frame(0.6);
    Zemra::DestroyObjectHighLevel(leg, true);
    arm->QueryTransform()->SetLocalPosition(Vector3f(0, 0, 0));
    Frame(0.75);
    EXPECT_EQ(animation->GetAffectedTransforms(), std::vector<Zemra::Transform*>{arm->QueryTransform()});
    EXPECT_GT(X(arm), 0.0f);
}
