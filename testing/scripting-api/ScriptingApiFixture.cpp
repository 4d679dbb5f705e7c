#include "testing/scripting-api/ScriptingApiFixture.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/TagManager.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Player/PlayerInternalCalls.h"
#include "Runtime/Settings/SettingsRegistration.h"
#include "Runtime/iPhone/DeviceState.h"
#include "base/Utilities/StartupDriver.h"
#include "scripting-api/ZemraEngine/EngineApi.h"
#include "testing/LogCapture.h"
#include "testing/object-model/InstanceIdCounter.h"

void RegisterScriptedEngineStartup()
{
    RegisterPlayerInternalCallsStartup();
    Zemra::RegisterScriptingStartup();
    ZemraEngine::RegisterEngineApiStartup();
}

void ScriptingRuntimeTest::SetUp()
{
    RegisterScriptedEngineStartup();
    ASSERT_TRUE(StartupDriver::Run(StartupLevel::Scripting));
}

void ScriptingRuntimeTest::TearDown()
{
    StartupDriver::Shutdown();
}

void ScriptingApiTest::SetUp()
{
    Zemra::RegisterGameCodeStartup();
    Zemra::RegisterInputClasses();
    Zemra::RegisterTagManagerStartup();
    Zemra::RegisterMonoClasses();
    Zemra::RegisterSettingsClasses();
    // The device layer's state: Game Center, application events, touch-to-mouse.
    RegisterDeviceStateStartup();
    // The graphics device area's state: the caps the system information reads.
    Zemra::RegisterGfxDeviceStateStartup();
    RegisterScriptedEngineStartup();
    ASSERT_TRUE(StartupDriver::Run(StartupLevel::Scripting));
    SetRunTimeInstanceIdCounter(-10);
    m_Time = static_cast<Zemra::TimeManager*>(
        CreateObjectByClassId(ClassID(TimeManager), 0, kMemBaseObject, CreateDefault));
    SetGameManager(ManagerContext_TimeManager, m_Time);
    m_Input = static_cast<Zemra::InputManager*>(
        CreateObjectByClassId(ClassID(InputManager), 0, kMemBaseObject, CreateDefault));
    SetGameManager(ManagerContext_InputManager, m_Input);
}

void ScriptingApiTest::TearDown()
{
    DeleteObject(m_Input);
    DeleteObject(m_Time);
    StartupDriver::Shutdown();
}

void WakeScriptingManagerWithoutErrors(MonoManager* manager)
{
    manager->SetAssemblyNames({"ZemraEngine.dll", "Assembly-CSharp.dll"});
    LogCapture log;
    manager->AwakeAfterLoad(0);
    for (const CapturedLogEntry& entry : log.Entries())
        ADD_FAILURE() << "the scripting manager's start logged: " << entry.text;
}

void ScriptingManagerTest::WakeManager()
{
    m_Manager = static_cast<MonoManager*>(
        CreateObjectByClassId(ClassID(MonoManager), 0, kMemBaseObject, CreateDefault));
    SetGameManager(ManagerContext_MonoManager, m_Manager);
    WakeScriptingManagerWithoutErrors(m_Manager);
}

void ScriptingManagerTest::TearDown()
{
    if (m_Manager != nullptr)
    {
        SetGameManager(ManagerContext_MonoManager, nullptr);
        DeleteObject(m_Manager);
    }
    ScriptingApiTest::TearDown();
}
