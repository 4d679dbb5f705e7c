#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Tests/BehaviourFixture.h"
#include "Runtime/iPhone/DeviceState.h"
#include "Runtime/iPhone/ScriptSendMessageTarget.h"
#include "Runtime/iPhone/SendMessageQueue.h"
#include "Runtime/iPhone/SendMessageScripts.h"
#include "testing/LogCapture.h"

#include <gmock/gmock.h>

#include <limits>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ScriptMessageTest : public BehaviourTest
{
protected:
    static void Parent(Zemra::GameObject* child, Zemra::GameObject* parent)
    {
        (void)child->QueryTransform()->SetParent(parent->QueryTransform());
    }
};

TEST_F(ScriptMessageTest, SendMessageReachesDisabledAndInheritedReceiversButNoInactiveGameObject)
{
    Zemra::GameObject* go = MakeGameObject("Go");
    AddScript(go, "LateLifeCycle");
    AddScript(go)->SetEnabled(false);
    TakeCalls();

    EXPECT_TRUE(SendMessageToScripts(*go, "Ping", zrt::String::New("hi")));
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.Ping:hi", "Go.Ping:hi"));
    LogCapture log;
    EXPECT_FALSE(SendMessageToScripts(*go, "Missing", nullptr));
    EXPECT_EQ(log.Count(), 0u);

    go->SetActive(false);
    TakeCalls();
    EXPECT_FALSE(SendMessageToScripts(*go, "Ping", zrt::String::New("hi")));
    EXPECT_THAT(TakeCalls(), IsEmpty());
}

TEST_F(ScriptMessageTest, ACalleeThatDestroysItsGameObjectStopsTheDelivery)
{
    Zemra::GameObject* go = MakeGameObject("Go");
    AddScript(go);
    AddScript(go);
    TakeCalls();
    GameImage::ScriptHook() = [](Object* native, const std::string& method)
    {
        if (method == "Tick")
            Zemra::DestroyObjectHighLevel(static_cast<Zemra::Component*>(native)->GetGameObjectPtr());
    };
    EXPECT_TRUE(SendMessageToScripts(*go, "Tick", nullptr));
    const std::vector<std::string> calls = TakeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Go.Tick"), 1);
}

TEST_F(ScriptMessageTest, BroadcastGoesDepthFirstAndSkipsChildrenDestroyedOnTheWay)
{
    Zemra::GameObject* root = MakeGameObject("A");
    Zemra::GameObject* b = MakeGameObject("B");
    Zemra::GameObject* c = MakeGameObject("C");
    Zemra::GameObject* d = MakeGameObject("D");
    Zemra::GameObject* e = MakeGameObject("E");
    Parent(b, root);
    Parent(c, b);
    Parent(d, root);
    Parent(e, root);
    for (Zemra::GameObject* go : {root, c, d, e})
        AddScript(go);
    TakeCalls();

    EXPECT_TRUE(BroadcastMessageToScripts(*root, "Tick", nullptr));
    EXPECT_THAT(TakeCalls(), ElementsAre("A.Tick", "C.Tick", "D.Tick", "E.Tick"));

    const int32_t eId = e->GetInstanceID();
    GameImage::ScriptHook() = [eId](Object* native, const std::string& method)
    {
        if (method == "Tick" && std::string(native->GetName()) == "C")
            if (Object* target = FindObjectNoLock(eId))
                Zemra::DestroyObjectHighLevel(target);
    };
    EXPECT_TRUE(BroadcastMessageToScripts(*root, "Tick", nullptr));
    // E is detached from its parent with notification after its OnDestroy, then deleted.
    EXPECT_THAT(TakeCalls(), ElementsAre("A.Tick", "C.Tick", "E.OnDisable", "E.OnDestroy",
                                         "E.OnTransformParentChanged", "D.Tick"));
    EXPECT_FALSE(BroadcastMessageToScripts(*b, "Missing", nullptr));
}

// A script told that its parent changed may destroy its game object at once: the re-parenting
// ends there, and no walk goes on over the freed objects.
TEST_F(ScriptMessageTest, AScriptThatDestroysItsGameObjectWhenReParentedEndsTheReParenting)
{
    Zemra::GameObject* root = MakeGameObject("Root");
    Zemra::GameObject* child = MakeGameObject("Child");
    Zemra::GameObject* grandchild = MakeGameObject("Grandchild");
    Parent(grandchild, child);
    AddScript(child);
    AddScript(grandchild);
    TakeCalls();
    // Once: the destruction detaches the game object from its new parent with its own notice.
    GameImage::ScriptHook() = [destroyed = false](Object* native, const std::string& method) mutable
    {
        if (method != "OnTransformParentChanged" || std::string(native->GetName()) != "Child" || destroyed)
            return;
        destroyed = true;
        Zemra::DestroyObjectHighLevel(static_cast<Zemra::Component*>(native)->GetGameObjectPtr());
    };
    const int32_t childId = child->GetInstanceID();
    Parent(child, root);
    EXPECT_EQ(FindObjectNoLock(childId), nullptr);
    EXPECT_EQ(root->QueryTransform()->GetChildrenCount(), 0);
    // The notice, the destruction with its own detaching notices, and nothing of the re-parenting
    // after it.
    EXPECT_THAT(TakeCalls(),
                ElementsAre("Child.OnTransformParentChanged", "Grandchild.OnDisable", "Child.OnDisable",
                            "Child.OnDestroy", "Grandchild.OnDestroy", "Child.OnTransformParentChanged",
                            "Grandchild.OnTransformParentChanged"));
}

TEST_F(ScriptMessageTest, ArgumentsAreConvertedToTheParameterOrPassedToScriptCode)
{
    Zemra::GameObject* go = MakeGameObject("Go");
    AddScript(go);
    TakeCalls();
    (void)SendMessageToScripts(*go, "Hit", zrt::Box<int32_t>(3));
    (void)SendMessageToScripts(*go, "Hit", zrt::Box<double>(1.5));
    (void)SendMessageToScripts(*go, "Count", zrt::Box<float>(-2.7f));
    (void)SendMessageToScripts(*go, "Count", zrt::Box<int32_t>(7));
    (void)SendMessageToScripts(*go, "Tick", zrt::Box<int32_t>(7)); // no parameters: the argument is dropped
    (void)SendMessageToScripts(*go, "Hit", zrt::String::New("x")); // no native conversion
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.Hit:3.000000", "Go.Hit:1.500000", "Go.Count:-2", "Go.Count:7",
                                         "Go.Tick", "Go.InvokeMember:Hit"));
    // Values the parameter cannot hold: an int of NaN or past its range is INT32_MIN, a float
    // past its range an infinity.
    (void)SendMessageToScripts(*go, "Count", zrt::Box<float>(std::numeric_limits<float>::quiet_NaN()));
    (void)SendMessageToScripts(*go, "Count", zrt::Box<double>(3e9));
    (void)SendMessageToScripts(*go, "Count", zrt::Box<double>(-2147483648.5));
    (void)SendMessageToScripts(*go, "Hit", zrt::Box<double>(-1e300));
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.Count:-2147483648", "Go.Count:-2147483648",
                                         "Go.Count:-2147483648", "Go.Hit:-inf"));

    LogCapture log;
    (void)SendMessageToScripts(*go, "Ping", nullptr);
    (void)SendMessageToScripts(*go, "Pair", zrt::Box<int32_t>(1));
    EXPECT_THAT(TakeCalls(), IsEmpty());
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains(LogModeError,
                             "Failed to call function Ping of class LifeCycle\nCalling function "
                             "Ping with no parameters but the function requires 1."));
    EXPECT_TRUE(log.Contains(LogModeError,
                             "Failed to call function Pair of class LifeCycle\nCalling function "
                             "Pair with 1 parameter but the function requires 2."));
}

TEST_F(ScriptMessageTest, TheDeviceLayersQueuedSendMessagesReachScriptsThroughTheBridge)
{
    // The device layer's state holds the slot (started at once: the core level has run).
    RegisterDeviceStateStartup();
    InstallScriptSendMessageTarget();
    SendMessageScripts* scripts = GetSendMessageScripts();
    ASSERT_NE(scripts, nullptr);
    Zemra::GameObject* go = MakeGameObject("Hud");
    AddScript(go);
    TakeCalls();
    SendMessageQueue queue;
    queue.Append({"Hud", "Ping", "from shell"});
    queue.Append({"Nobody", "Ping", ""});
    queue.Append({"Hud", "Missing", ""});
    DeliverSendMessageQueue(queue);
    EXPECT_THAT(TakeCalls(), ElementsAre("Hud.Ping:from shell"));
    EXPECT_EQ(scripts->FindActiveGameObject(""), 0);
    EXPECT_EQ(scripts->FindActiveGameObject("Hud"), go->GetInstanceID());
    RemoveScriptSendMessageTarget();
    EXPECT_EQ(GetSendMessageScripts(), nullptr);
}

TEST_F(ScriptMessageTest, TheInternalCallsSendAndBroadcastFromAComponentAndIgnoreTheOptions)
{
    using SendCall = void(zrt::Object*, zrt::String*, zrt::Object*, int32_t);
    auto send = zrt::ResolveInternalCall<SendCall>("ZemraEngine.Component::SendMessage");
    auto broadcast = zrt::ResolveInternalCall<SendCall>("ZemraEngine.Component::BroadcastMessage");
    ASSERT_TRUE(send);
    ASSERT_TRUE(broadcast);
    ASSERT_NE(zrt::FindInternalCall("ZemraEngine.GameObject::SendMessage").function, nullptr);
    Zemra::GameObject* root = MakeGameObject("Root");
    Zemra::GameObject* child = MakeGameObject("Child");
    Parent(child, root);
    AddScript(root);
    AddScript(child);
    TakeCalls();
    zrt::Object* transform = ScriptingObjectFromNative(root->QueryTransform());
    LogCapture log;
    send(transform, zrt::String::New("Ping"), zrt::String::New("a"), 1);
    broadcast(transform, zrt::String::New("Ping"), zrt::String::New("b"), 0);
    send(transform, zrt::String::New("Nothing"), nullptr, 1); // requires a receiver: still silent
    EXPECT_THAT(TakeCalls(), ElementsAre("Root.Ping:a", "Root.Ping:b", "Child.Ping:b"));
    EXPECT_EQ(log.Count(), 0u);
}
