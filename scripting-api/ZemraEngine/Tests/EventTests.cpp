// The serializable events: stored calls to methods open to data, then run-time listeners, with
// a value argument (a float) handed to both, and the argument-less form.

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Events.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZemraEngine;
using ZemraEngine::Events::PersistentListenerMode;
using ZemraEngine::Events::ZemraEvent;

namespace
{
std::vector<std::string> gHeard;

// Set takes the event's value, Zero nothing; both are open to stored data, Peek is not.
class Gauge : public MonoBehaviour
{
    ZRT_CLASS(Gauge, MonoBehaviour)
public:
    void Set(float value) { gHeard.push_back("Set " + std::to_string(int(value))); }
    void Zero() { gHeard.push_back("Zero"); }
    void Peek(float) { gHeard.push_back("Peek"); }
};

void Listen(zrt::Object* label, float value)
{
    gHeard.push_back(zrt::String::ToUTF8(static_cast<zrt::String*>(label)) + " " +
                     std::to_string(int(value)));
}

void Heard(zrt::Object* label)
{
    gHeard.push_back(zrt::String::ToUTF8(static_cast<zrt::String*>(label)));
}

class ZemraEventTest : public ScriptingManagerTest
{
protected:
    void SetUp() override
    {
        ScriptingManagerTest::SetUp();
        zrt::RegisterClasses<Gauge>();
        WakeManager();
        gHeard.clear();
    }
};
} // namespace

ZRT_BEGIN_CLASS(Gauge, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Set).Attribute<CallableFromData>();
    ZRT_METHOD(Zero).Attribute<CallableFromData>();
    ZRT_METHOD(Peek);
ZRT_END_CLASS()

TEST_F(ZemraEventTest, StoredCallsRunBeforeListenersAndEachMissingMethodIsReportedOnce)
{
    auto* changed = zrt::New<ZemraEvent<float>>();
    EXPECT_EQ(changed->GetClass()->GetName(), std::string("ZemraEvent`1"));
    GameObject* go = GameObject::New("Gauge");
    auto* gauge = go->AddComponent<Gauge>();
    zrt::String* a = zrt::String::New("a");
    zrt::String* b = zrt::String::New("b");
    changed->AddListener(&Listen, a);
    changed->AddListener(&Listen, b);
    changed->AddListener(&Listen, a);
    changed->RemoveListener(&Listen, a); // the last one with that target goes
    changed->AddPersistentCall(gauge, "Set", PersistentListenerMode::EventDefined);
    changed->AddPersistentCall(gauge, "Zero", PersistentListenerMode::Void);
    changed->AddPersistentCall(gauge, "Peek", PersistentListenerMode::EventDefined);
    changed->AddPersistentCall(gauge, "Missing", PersistentListenerMode::Void);

    LogCapture log;
    changed->Invoke(3.0f);
    changed->Invoke(4.0f);
    EXPECT_EQ(gHeard,
              (std::vector<std::string>{"Set 3", "Zero", "a 3", "b 3", "Set 4", "Zero", "a 4", "b 4"}));
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains(
        LogModeScriptError, "The event's stored call Gauge.Peek finds no method stored data may call with an "
                            "argument of System.Single"));
    EXPECT_TRUE(log.Contains(LogModeScriptError,
                             "Gauge.Missing finds no method stored data may call with no argument"));

    // Off, or with the target gone, a stored call is skipped; listeners stay.
    changed->SetPersistentListenerState(0, Events::ZemraEventCallState::Off);
    gHeard.clear();
    changed->Invoke(5.0f);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"Zero", "a 5", "b 5"}));
    ZemraEngine::Object::DestroyImmediate(go);
    gHeard.clear();
    changed->Invoke(6.0f);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"a 6", "b 6"}));
    changed->RemoveAllListeners();
    gHeard.clear();
    changed->Invoke(7.0f);
    EXPECT_TRUE(gHeard.empty());
    EXPECT_EQ(changed->GetPersistentEventCount(), 4);
}

TEST_F(ZemraEventTest, TheArgumentLessFormCallsMethodsWithoutParametersInEitherMode)
{
    auto* clicked = zrt::New<ZemraEvent<>>();
    EXPECT_EQ(clicked->GetClass()->GetFullName(), std::string("ZemraEngine.Events.ZemraEvent"));
    EXPECT_TRUE(clicked->GetClass()->IsSubclassOf(zrt::ClassOf<Events::ZemraEventBase>()));
    auto* gauge = GameObject::New("Gauge")->AddComponent<Gauge>();
    zrt::String* a = zrt::String::New("a");
    clicked->AddListener(&Heard, a);
    clicked->AddListener(&Heard, zrt::String::New("b"));
    clicked->RemoveListener(&Heard, a);
    clicked->AddPersistentCall(gauge, "Zero", PersistentListenerMode::EventDefined);
    clicked->AddPersistentCall(gauge, "Zero", PersistentListenerMode::Void);
    clicked->AddPersistentCall(gauge, "Set", PersistentListenerMode::EventDefined);

    LogCapture log;
    clicked->Invoke();
    clicked->Invoke();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"Zero", "Zero", "b", "Zero", "Zero", "b"}));
    ASSERT_EQ(log.Count(), 1u) << "reported once";
    EXPECT_TRUE(log.Contains(
        LogModeScriptError,
        "The event's stored call Gauge.Set finds no method stored data may call with no argument"));
}
