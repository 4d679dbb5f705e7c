#pragma once
// The bridge fixture with a loaded MonoManager, a time manager on a fake clock, the delayed
// calls and the update managers, and helpers that make game objects with script behaviours
// of the test image.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "base/Utilities/PlatformClock.h"
#include "testing/script-bridge/MonoTestFixture.h"

#include <string>
#include <vector>

namespace BehaviourTesting
{
inline uint64_t& FakeNanoseconds()
{
    static uint64_t now = 0;
    return now;
}
inline uint64_t FakeClock()
{
    return FakeNanoseconds();
}
} // namespace BehaviourTesting

class BehaviourTest : public MonoTest
{
protected:
    void SetUp() override
    {
        MonoTest::SetUp();
        LoadMonoManager();
        BehaviourTesting::FakeNanoseconds() = 1000000000ull;
        SetMonotonicClockSource(&BehaviourTesting::FakeClock);
        m_Time = static_cast<Zemra::TimeManager*>(
            CreateObjectByClassId(ClassID(TimeManager), 0, kMemBaseObject, CreateDefault));
        SetGameManager(ManagerContext_TimeManager, m_Time);
        m_Calls = static_cast<Zemra::DelayedCallManager*>(
            CreateObjectByClassId(ClassID(DelayedCallManager), 0, kMemBaseObject, CreateDefault));
        SetGameManager(ManagerContext_DelayedCallManager, m_Calls);
        // The time manager's first frames take nominal steps; real time counts after them.
        Frame(0);
        Frame(0);
        GameImage::ScriptCalls().clear();
        GameImage::ScriptHook() = nullptr;
    }

    void TearDown() override
    {
        GameImage::ScriptHook() = nullptr;
        GameImage::ScriptCalls().clear();
        SetMonotonicClockSource(nullptr);
        MonoTest::TearDown();
    }

    static ScriptingClassPtr GameClass(const char* name)
    {
        return zrt::ClassFromName(zrt::OpenImage(zrt::kGameAssemblyName), "", name);
    }

    static Zemra::GameObject* MakeGameObject(const char* name, bool active = true)
    {
        Zemra::GameObject* gameObject = Zemra::CreateGameObjectWithHideFlags(name, active, 0, {"Transform"});
        return gameObject;
    }

    static MonoBehaviour* AddScript(Zemra::GameObject* gameObject, const char* className = "LifeCycle")
    {
        std::string error;
        Zemra::Component* component =
            Zemra::AddComponent(*gameObject, ClassID(MonoBehaviour), GameClass(className), error);
        EXPECT_EQ(error, "");
        return static_cast<MonoBehaviour*>(component);
    }

    // One frame of the player loop's script passes: time, the delayed calls of the frame,
    // then Update, FixedUpdate and LateUpdate.
    void Frame(double seconds)
    {
        BehaviourTesting::FakeNanoseconds() += static_cast<uint64_t>(seconds * 1e9 + 0.5);
        m_Time->Update();
        m_Calls->Update(Zemra::kDelayedCallFrame);
    }
    static void RunPasses()
    {
        Zemra::GetBehaviourManager().Update();
        Zemra::GetFixedBehaviourManager().Update();
        Zemra::GetLateBehaviourManager().Update();
    }

    static std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        calls.swap(GameImage::ScriptCalls());
        return calls;
    }

    Zemra::TimeManager* m_Time = nullptr;
    Zemra::DelayedCallManager* m_Calls = nullptr;
};
