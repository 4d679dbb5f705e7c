// Generic curves on script fields: the per-script-class tables of animatable fields, shared by
// behaviours of one class, and the animation clean-up callback that frees them.

#include "Runtime/Animation/Clips/AnimationBinding.h"
#include "Runtime/Animation/Clips/AnimationClipsStartup.h"
#include "Runtime/Animation/kinemot/NodeInputRegistry.h"
#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "testing/script-bridge/MonoTestFixture.h"
#include "testing/script-classes/EngineScriptClasses.h"

#include <gtest/gtest.h>

namespace ScriptFieldBindingTesting
{
class Glider : public EngineImage::MonoBehaviour
{
    ZRT_CLASS(Glider, EngineImage::MonoBehaviour)
public:
    float speed;
    bool gliding;
};
} // namespace ScriptFieldBindingTesting

ZRT_BEGIN_CLASS(ScriptFieldBindingTesting::Glider, zrt::kGameAssemblyName, "")
    ZRT_FIELD(speed);
    ZRT_FIELD(gliding);
ZRT_END_CLASS()

namespace
{
using ScriptFieldBindingTesting::Glider;
using Zemra::BoundCurve;
using Zemra::GenericBinding;

class ScriptFieldBindingTest : public MonoTest
{
protected:
    void SetUp() override
    {
        Zemra::RegisterAnimationClipsStartup();
        MonoTest::SetUp();
        zrt::RegisterClasses<Glider>();
        LoadMonoManager();
    }
    void TearDown() override { MonoTest::TearDown(); }

    // A game object with a behaviour of the Glider script.
    MonoBehaviour* NewGlider(const char* name)
    {
        if (m_Script == nullptr)
        {
            m_Script = CreateObjectFromCode<MonoScript>();
            m_Script->InitFromClass(zrt::ClassOf<Glider>());
            m_Script->Rebuild();
        }
        Zemra::GameObject* go = Zemra::CreateGameObjectWithComponents(name, {"Transform"});
        std::string error;
        auto* behaviour =
            static_cast<MonoBehaviour*>(Zemra::AddComponent(*go, ClassID(MonoBehaviour), nullptr, error));
        EXPECT_NE(behaviour, nullptr) << error;
        behaviour->SetScript(m_Script->GetInstanceID());
        EXPECT_NE(behaviour->GetInstance(), nullptr);
        return behaviour;
    }
    static GenericBinding FieldOf(MonoBehaviour& behaviour, const char* field, bool pptr = false)
    {
        GenericBinding binding;
        binding.attribute = kinemot::CRC32(field);
        binding.classID = uint16_t(ClassID(MonoBehaviour));
        binding.script = PPtr<Object>(behaviour.GetScript());
        binding.isPPtrCurve = pptr ? 1 : 0;
        return binding;
    }
    static int32_t Bind(MonoBehaviour& behaviour, const GenericBinding& binding, BoundCurve& out)
    {
        Zemra::Transform& transform = *behaviour.GetGameObject().QueryTransform();
        return binding.isPPtrCurve != 0
                   ? Zemra::GetAnimationBindingCache()->BindPPtrGeneric(binding, transform, out)
                   : Zemra::GetAnimationBindingCache()->BindGeneric(binding, transform, out);
    }

    MonoScript* m_Script = nullptr;
};

TEST_F(ScriptFieldBindingTest, BehavioursOfOneScriptShareATableThatTheCleanUpCallbackFrees)
{
    Zemra::AnimationBindingCache& cache = *Zemra::GetAnimationBindingCache();
    MonoBehaviour* first = NewGlider("First");
    MonoBehaviour* second = NewGlider("Second");

    BoundCurve speed;
    ASSERT_EQ(Bind(*first, FieldOf(*first, "speed"), speed), Zemra::kValueClassFloat);
    EXPECT_EQ(speed.targetObject, first);
    EXPECT_TRUE(Zemra::SetBoundCurveFloatValue(speed, 2.5f));
    EXPECT_EQ(static_cast<Glider*>(first->GetInstance())->speed, 2.5f);
    BoundCurve gliding;
    ASSERT_EQ(Bind(*second, FieldOf(*second, "gliding"), gliding), Zemra::kValueClassBool);
    EXPECT_TRUE(Zemra::SetBoundCurveFloatValue(gliding, 1.0f));
    EXPECT_TRUE(static_cast<Glider*>(second->GetInstance())->gliding);
    EXPECT_EQ(cache.GetScriptTableCount(), 1u);

    BoundCurve refused;
    EXPECT_EQ(Bind(*first, FieldOf(*first, "speed", true), refused), -1) << "an object-reference curve";
    EXPECT_EQ(Bind(*first, FieldOf(*first, "missing"), refused), -1);
    EXPECT_EQ(refused.kind, Zemra::kBoundNone);

    // The clean-up group frees the tables; curves bound before keep working and the next
    // binding builds the table again.
    GetGlobalCallbacks()[kAnimationCleanupCallbacks].Invoke();
    EXPECT_EQ(cache.GetScriptTableCount(), 0u);
    EXPECT_TRUE(Zemra::SetBoundCurveFloatValue(speed, 3.0f));
    EXPECT_EQ(static_cast<Glider*>(first->GetInstance())->speed, 3.0f);
    BoundCurve again;
    EXPECT_EQ(Bind(*second, FieldOf(*second, "speed"), again), Zemra::kValueClassFloat);
    EXPECT_EQ(cache.GetScriptTableCount(), 1u);
}
} // namespace
