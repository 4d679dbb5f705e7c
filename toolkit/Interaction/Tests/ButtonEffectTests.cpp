// The button effects: the scale, offset and rotation tweens toward their hovered and pressed
// values and back to the rest value, a disable in the middle of a press, and the message
// sender's triggers and its children.

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "toolkit/Interaction/Controls/UIButtonActivate.h"
#include "toolkit/Interaction/Controls/UIButtonMessage.h"
#include "toolkit/Interaction/Controls/UIButtonOffset.h"
#include "toolkit/Interaction/Controls/UIButtonRotation.h"
#include "toolkit/Interaction/Controls/UIButtonScale.h"
#include "toolkit/Interaction/Tests/ControlTestFixture.h"

#include <string>
#include <vector>

namespace
{
using ZemraEngine::GameObject;
using ZemraEngine::Quaternion;
using ZemraEngine::Vector3;

std::vector<std::string>& Received()
{
    static std::vector<std::string> received;
    return received;
}

// Writes "receiver<-sender" for each "Ping" it gets.
class PingRecorder : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(PingRecorder, ZemraEngine::MonoBehaviour)
public:
    void Ping(GameObject* sender) { Received().push_back(gameObject()->name() + "<-" + sender->name()); }
};
} // namespace

ZRT_BEGIN_CLASS(PingRecorder, "ToolkitButtonEffectTests.dll", "")
    ZRT_METHOD(Ping);
ZRT_END_CLASS()

namespace
{
class ButtonEffectTest : public ControlTest
{
protected:
    void RegisterScriptClasses() override { zrt::RegisterClasses<PingRecorder>(); }
    void SetUp() override
    {
        ControlTest::SetUp();
        Received().clear();
    }
    void TearDown() override
    {
        UICamera::hoveredObject() = nullptr;
        UICamera::currentScheme() = UICamera::ControlScheme::Touch;
        ControlTest::TearDown();
    }
    // Longer than the 0.2 s tweens.
    void Settle() { InputFrames(5); }
};

TEST_F(ButtonEffectTest, ScaleGrowsOnHoverAndPressAndReturnsByTheScheme)
{
    GameObject* go = AddControl("B", 0.0f)->gameObject();
    go->transform()->set_localScale(Vector3(2.0f, 2.0f, 2.0f));
    UIButtonScale* effect = go->AddComponent<UIButtonScale>();
    InputFrame();
    const auto scale = [&] { return go->transform()->localScale(); };

    // The event system's frames clear the hover: it is set again before each message.
    const auto mouseOver = [&]
    {
        UICamera::currentScheme() = UICamera::ControlScheme::Mouse;
        UICamera::hoveredObject() = go;
    };
    mouseOver();
    effect->OnHover(true);
    Settle();
    EXPECT_TRUE(Near(scale(), Vector3(2.2f, 2.2f, 2.2f)));
    mouseOver();
    effect->OnPress(true);
    Settle();
    EXPECT_TRUE(Near(scale(), Vector3(2.1f, 2.1f, 2.1f)));
    // Released while still highlighted: back to the hovered scale.
    mouseOver();
    effect->OnPress(false);
    Settle();
    EXPECT_TRUE(Near(scale(), Vector3(2.2f, 2.2f, 2.2f)));

    // Under touch nothing is highlighted: the release returns to the rest scale.
    UICamera::currentScheme() = UICamera::ControlScheme::Touch;
    UICamera::hoveredObject() = nullptr;
    effect->OnPress(true);
    Settle();
    effect->OnPress(false);
    Settle();
    EXPECT_TRUE(Near(scale(), Vector3(2.0f, 2.0f, 2.0f)));
}

TEST_F(ButtonEffectTest, OffsetAndRotationFollowThePressAndADisableRestoresTheRestValue)
{
    GameObject* go = AddControl("B", 0.0f)->gameObject();
    GameObject* turned = AddControl("T", 200.0f)->gameObject();
    UIButtonOffset* offset = go->AddComponent<UIButtonOffset>();
    UIButtonRotation* rotation = turned->AddComponent<UIButtonRotation>();
    rotation->pressed = Vector3(0.0f, 0.0f, 10.0f);
    InputFrame();
    const Vector3 rest = go->transform()->localPosition();

    offset->OnPress(true);
    rotation->OnPress(true);
    Settle();
    EXPECT_TRUE(Near(go->transform()->localPosition(), rest + Vector3(2.0f, -2.0f, 0.0f)));
    EXPECT_NEAR(turned->transform()->localEulerAngles().z, 10.0f, 1e-3f);
    offset->OnPress(false);
    rotation->OnPress(false);
    Settle();
    EXPECT_TRUE(Near(go->transform()->localPosition(), rest));
    EXPECT_NEAR(Quaternion::Angle(turned->transform()->localRotation(), Quaternion::identity()), 0.0f, 1e-2f);

    // Disabled half way through a press: the target is back at rest, and stays there.
    offset->OnPress(true);
    InputFrames(2);
    offset->set_enabled(false);
    EXPECT_TRUE(Near(go->transform()->localPosition(), rest));
    Settle();
    offset->set_enabled(true);
    Settle();
    EXPECT_TRUE(Near(go->transform()->localPosition(), rest));
}

TEST_F(ButtonEffectTest, MessagesGoOutOnTheirTriggerToTheTargetAndItsActiveChildren)
{
    GameObject* button = AddControl("Button", 0.0f)->gameObject();
    button->AddComponent<PingRecorder>();
    GameObject* target = GameObject::New("Target");
    target->AddComponent<PingRecorder>();
    for (const char* name : {"Child", "Hidden"})
    {
        GameObject* child = GameObject::New(name);
        child->transform()->SetParent(target->transform(), false);
        child->AddComponent<PingRecorder>();
    }
    target->transform()->Find("Hidden")->gameObject()->SetActive(false);
    UIButtonMessage* message = button->AddComponent<UIButtonMessage>();
    message->functionName = zrt::String::New("Ping");
    message->trigger = UIButtonMessage::Trigger::OnRelease;
    InputFrame();

    Touch(0.0f, ::TouchPhase::kBegan);
    InputFrame();
    EXPECT_TRUE(Received().empty());
    Touch(0.0f, ::TouchPhase::kEnded);
    InputFrame();
    // Without a target the own object receives it.
    EXPECT_EQ(Received(), std::vector<std::string>{"Button<-Button"});

    Received().clear();
    message->target = target;
    message->includeChildren = true;
    message->OnPress(false);
    EXPECT_EQ(Received(), (std::vector<std::string>{"Target<-Button", "Child<-Button"}));

    // A click activates the activator's target; none is no error.
    UIButtonActivate* activate = button->AddComponent<UIButtonActivate>();
    activate->OnClick();
    activate->target = target->transform()->Find("Hidden")->gameObject();
    activate->OnClick();
    EXPECT_TRUE(activate->target->activeSelf());
}
} // namespace
