// Generic curve bindings: component fields through the class tables, active states, the
// animator's own values and custom bindings, and the bound values' change tests.

#include "Runtime/Animation/Clips/AnimationBinding.h"
#include "Runtime/Animation/kinemot/NodeInputRegistry.h"
#include "testing/animation-clips/AnimationClipsFixture.h"

#include <gtest/gtest.h>

using namespace AnimationTesting;
using Zemra::BoundCurve;
using Zemra::GenericBinding;

namespace
{
GenericBinding Binding(int32_t classID, const char* attribute, uint32_t path = 0, bool pptr = false)
{
    GenericBinding binding;
    binding.path = path;
    binding.attribute = kinemot::CRC32(attribute);
    binding.classID = uint16_t(classID);
    binding.isPPtrCurve = pptr ? 1 : 0;
    return binding;
}

// Binds to fields behaviours of one class by an index given as the attribute; index 7 is
// refused.
class IndexBinding : public Zemra::IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& bound) const override
    {
        return float(reinterpret_cast<intptr_t>(bound.target));
    }
    void SetFloatValue(const BoundCurve&, float value) const override { last = value; }
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const std::string&, bool, GenericBinding&) const override { return false; }
    int32_t BindValue(Object&, const GenericBinding& binding, BoundCurve& out) const override
    {
        if (binding.attribute == 7)
            return -1;
        out.target = reinterpret_cast<void*>(intptr_t(binding.attribute));
        return Zemra::kValueClassFloat;
    }
    mutable float last = 0.0f;
};
} // namespace

TEST_F(AnimationClipsTest, GenericFieldsBindThroughTheClassTable)
{
    Zemra::AnimationBindingCache& cache = *Zemra::GetAnimationBindingCache();
    Zemra::GameObject* go = NewObject("Root");
    auto* fields = Add<AnimatedFields>(go);
    Zemra::Transform& transform = *go->QueryTransform();

    BoundCurve speed;
    EXPECT_EQ(cache.BindGeneric(Binding(ClassID(AnimatedFields), "m_Speed"), transform, speed),
              Zemra::kValueClassFloat);
    EXPECT_EQ(speed.target, &fields->m_Speed);
    EXPECT_EQ(speed.targetObject, fields);
    EXPECT_TRUE(Zemra::SetBoundCurveFloatValue(speed, 2.5f));
    EXPECT_FALSE(Zemra::SetBoundCurveFloatValue(speed, 2.5f));
    EXPECT_EQ(Zemra::GetBoundCurveFloatValue(speed), 2.5f);

    // A bool is true beyond 0.001 either way and reports a change only when the byte flips.
    BoundCurve flag;
    ASSERT_EQ(cache.BindGeneric(Binding(ClassID(AnimatedFields), "m_Flag"), transform, flag),
              Zemra::kValueClassBool);
    struct Case
    {
        float value;
        bool stored;
        bool changed;
    };
    for (const Case& c : {Case{0.5f, true, true}, Case{-0.5f, true, false}, Case{0.0005f, false, true},
                          Case{-0.0005f, false, false}})
    {
        EXPECT_EQ(Zemra::SetBoundCurveFloatValue(flag, c.value), c.changed) << c.value;
        EXPECT_EQ(fields->m_Flag, c.stored) << c.value;
        EXPECT_EQ(Zemra::GetBoundCurveFloatValue(flag), c.stored ? 1.0f : 0.0f) << c.value;
    }

    // Nested fields hash by their dotted path.
    BoundCurve y;
    EXPECT_EQ(cache.BindGeneric(Binding(ClassID(Transform), "m_LocalPosition.y"), transform, y),
              Zemra::kValueClassFloat);
    EXPECT_EQ(y.target, &transform.GetLocalPosition().y);

    // Missing fields, object-reference curves on float fields and absent components do not bind.
    for (const GenericBinding& binding :
         {Binding(ClassID(AnimatedFields), "m_Missing"), Binding(ClassID(AnimatedFields), "m_Speed", 0, true),
          Binding(ClassID(Camera), "m_Depth")})
    {
        BoundCurve bound;
        EXPECT_EQ(binding.isPPtrCurve ? cache.BindPPtrGeneric(binding, transform, bound)
                                      : cache.BindGeneric(binding, transform, bound),
                  -1);
        EXPECT_EQ(bound.kind, Zemra::kBoundNone);
        EXPECT_EQ(bound.target, nullptr);
    }
    // The animator's own values bind as floats but take no target.
    BoundCurve animatorValue;
    EXPECT_EQ(cache.BindGeneric(Binding(ClassID(Animator), "Speed"), transform, animatorValue),
              Zemra::kValueClassFloat);
    EXPECT_EQ(animatorValue.kind, Zemra::kBoundNone);
}

TEST_F(AnimationClipsTest, OnlyAChildsActiveStateBinds)
{
    Zemra::AnimationBindingCache& cache = *Zemra::GetAnimationBindingCache();
    Zemra::GameObject* root = NewObject("Root");
    Zemra::GameObject* child = NewObject("Child", root);
    BoundCurve bound;
    EXPECT_EQ(cache.BindGeneric(Binding(ClassID(GameObject), "m_IsActive"), *root->QueryTransform(), bound),
              -1);
    EXPECT_EQ(bound.kind, Zemra::kBoundNone);
    ASSERT_EQ(cache.BindGeneric(Binding(ClassID(GameObject), "m_IsActive", kinemot::CRC32("Child")),
                                *child->QueryTransform(), bound),
              Zemra::kValueClassBool);
    EXPECT_EQ(bound.kind, Zemra::kBoundGameObjectActive);
    EXPECT_FALSE(Zemra::SetBoundCurveFloatValue(bound, 0.0f));
    EXPECT_FALSE(child->IsSelfActive());
    EXPECT_EQ(Zemra::GetBoundCurveFloatValue(bound), 0.0f);
    (void)Zemra::SetBoundCurveFloatValue(bound, 1.0f);
    EXPECT_TRUE(child->IsSelfActive());
}

TEST_F(AnimationClipsTest, CustomBindingsWriteTheirPayloadOrLeaveTheCurveAlone)
{
    Zemra::AnimationBindingCache& cache = *Zemra::GetAnimationBindingCache();
    IndexBinding custom;
    cache.RegisterBinding(ClassID(AnimatedFields), 22, &custom);
    Zemra::GameObject* go = NewObject("Root");
    auto* fields = Add<AnimatedFields>(go);
    GenericBinding binding;
    binding.classID = ClassID(AnimatedFields);
    binding.customType = 22;
    binding.attribute = 3;
    BoundCurve bound;
    ASSERT_EQ(cache.BindGeneric(binding, *go->QueryTransform(), bound), Zemra::kValueClassFloat);
    EXPECT_EQ(bound.kind, 22);
    EXPECT_EQ(bound.customBinding, &custom);
    EXPECT_EQ(bound.targetObject, fields);
    EXPECT_EQ(Zemra::GetBoundCurveFloatValue(bound), 3.0f);
    EXPECT_FALSE(Zemra::SetBoundCurveFloatValue(bound, 4.0f));
    EXPECT_EQ(custom.last, 4.0f);

    // A refusal, an empty slot or a missing component leave the output as it was.
    BoundCurve untouched;
    untouched.kind = 99;
    binding.attribute = 7;
    EXPECT_EQ(cache.BindGeneric(binding, *go->QueryTransform(), untouched), -1);
    binding.attribute = 3;
    binding.customType = 21;
    EXPECT_EQ(cache.BindGeneric(binding, *go->QueryTransform(), untouched), -1);
    binding.customType = 22;
    binding.classID = ClassID(Camera);
    EXPECT_EQ(cache.BindGeneric(binding, *go->QueryTransform(), untouched), -1);
    EXPECT_EQ(untouched.kind, 99);
    cache.RegisterBinding(ClassID(AnimatedFields), 22, nullptr);
}
