// The tween starter and the panel spring's finish callback: Begin<T> reuses a tween outside
// any group or adds one, resetting it to play once on a straight curve; the progress per second
// follows the duration; finish handlers run in the order they were added.

#include "testing/script-player/ScriptPlayerFixture.h"
#include "toolkit/Interaction/ToolkitInteractionStartup.h"
#include "toolkit/Interaction/Tweens/SpringPanel.h"
#include "toolkit/Interaction/Tweens/TweenAlpha.h"
#include "toolkit/Interaction/Tweens/UITweener.h"

#include <string>
#include <vector>

namespace
{
using ZemraEngine::GameObject;

// Remembers the order in which its handlers ran.
class Listener : public zrt::Object
{
    ZRT_CLASS(Listener, zrt::Object)
public:
    zrt::String* name = nullptr;
    void Heard() { Order().push_back(zrt::String::ToUTF8(name)); }
    static std::vector<std::string>& Order()
    {
        static std::vector<std::string> order;
        return order;
    }
};
} // namespace

ZRT_BEGIN_CLASS(Listener, zrt::kGameAssemblyName, "")
    ZRT_FIELD(name);
ZRT_END_CLASS()

namespace
{
class TweenerSpringTest : public ScriptPlayerTest
{
protected:
    void RegisterScriptClasses() override { zrt::RegisterClasses<Listener>(); }
    void RegisterStartup() override { RegisterToolkitInteractionStartup(); }
    void TearDown() override
    {
        ScriptPlayerTest::TearDown();
        // The curves the tweens dropped, and those of the destroyed tweens, go with their
        // finalizers.
        zrt::Collect();
        zrt::RunFinalizers();
    }
};

void ExpectStraightCurve(ZemraEngine::AnimationCurve* curve)
{
    ASSERT_NE(curve, nullptr);
    zrt::Array<ZemraEngine::Keyframe>* keys = curve->keys();
    ASSERT_EQ(keys->Length(), 2);
    const ZemraEngine::Keyframe& first = (*keys)[0];
    const ZemraEngine::Keyframe& last = (*keys)[1];
    EXPECT_TRUE(first.m_Time == 0 && first.m_Value == 0 && first.m_InTangent == 0 && first.m_OutTangent == 1);
    EXPECT_TRUE(last.m_Time == 1 && last.m_Value == 1 && last.m_InTangent == 1 && last.m_OutTangent == 0);
    EXPECT_FLOAT_EQ(curve->Evaluate(0.25f), 0.25f);
}

TEST_F(TweenerSpringTest, BeginAddsATweenBesideGroupedOnesAndResetsIt)
{
    GameObject* go = GameObject::New("Faded");
    TweenAlpha* grouped = go->AddComponent<TweenAlpha>();
    ExpectStraightCurve(grouped->animationCurve);
    grouped->tweenGroup = 3;
    grouped->duration = 9.0f;

    TweenAlpha* started = UITweener::Begin<TweenAlpha>(go, 0.5f);
    ASSERT_NE(started, grouped);
    EXPECT_EQ(go->GetComponents<TweenAlpha>().size(), 2u);
    EXPECT_EQ(grouped->duration, 9.0f) << "the grouped tween is left alone";
    EXPECT_EQ(started->duration, 0.5f);
    EXPECT_EQ(started->mAmountPerDelta, 2.0f);
    EXPECT_EQ(started->style, UITweener::Style::Once);
    ExpectStraightCurve(started->animationCurve);

    // Begun again, the same tween is reset; its delay and time-scale setting stay.
    started->style = UITweener::Style::PingPong;
    started->delay = 1.5f;
    started->ignoreTimeScale = false;
    started->mFactor = 0.7f;
    started->mStarted = true;
    started->callWhenFinished = zrt::String::New("Done");
    started->eventReceiver = go;
    started->set_enabled(false);
    EXPECT_EQ(UITweener::Begin<TweenAlpha>(go, 0.0f), started);
    EXPECT_EQ(started->style, UITweener::Style::Once);
    EXPECT_EQ(started->mFactor, 0.0f);
    EXPECT_FALSE(started->mStarted);
    EXPECT_EQ(started->callWhenFinished, nullptr);
    EXPECT_EQ(started->eventReceiver, nullptr);
    EXPECT_TRUE(started->enabled());
    EXPECT_EQ(started->mAmountPerDelta, 1000.0f) << "a duration of 0 or less";
    EXPECT_EQ(started->delay, 1.5f);
    EXPECT_FALSE(started->ignoreTimeScale);

    // Playing backwards keeps its direction when the duration changes.
    started->mAmountPerDelta = -1.0f;
    started->duration = 4.0f;
    EXPECT_EQ(started->amountPerDelta(), -0.25f);
}

TEST_F(TweenerSpringTest, FinishHandlersRunInTheOrderTheyWereAdded)
{
    Listener::Order().clear();
    auto listener = [](const char* name)
    {
        Listener* made = zrt::New<Listener>();
        made->name = zrt::String::New(name);
        return made;
    };
    SpringPanel* spring = GameObject::New("Scrolled")->AddComponent<SpringPanel>();
    EXPECT_EQ(spring->onFinished, nullptr);
    for (const char* name : {"first", "second", "third"})
        spring->onFinished = SpringPanel::OnFinished::Combine(
            spring->onFinished, SpringPanel::OnFinished::Bind<&Listener::Heard>(listener(name)));
    SpringPanel::OnFinished* kept = spring->onFinished;
    spring->onFinished = SpringPanel::OnFinished::Combine(
        spring->onFinished,
        SpringPanel::OnFinished::New([](zrt::Object*) { Listener::Order().push_back("free"); }));
    EXPECT_EQ(spring->onFinished->HandlerCount(), 4);
    spring->onFinished->Invoke();
    EXPECT_EQ(Listener::Order(), (std::vector<std::string>{"first", "second", "third", "free"}));

    // Combining made a new callback: the one kept before still runs its three.
    Listener::Order().clear();
    zrt::Collect();
    kept->Invoke();
    EXPECT_EQ(Listener::Order(), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_TRUE(kept->GetClass()->IsSubclassOf(zrt::GetCoreClasses().multicastDelegate));
}
} // namespace
