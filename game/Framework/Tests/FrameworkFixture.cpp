#include "game/Framework/Tests/FrameworkFixture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Utilities/Settings.h"
#include "game/Framework/DebugLog.h"
#include "game/Framework/EventMgr.h"
#include "game/Framework/FrameworkRegistration.h"
#include "game/Framework/GameApp.h"
#include "game/Framework/GlobalUpdate.h"
#include "game/Framework/ModelData.h"
#include "game/Framework/TimerMgr.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "scripting-api/ZemraEngine/Tests/ScriptingApiFixture.h"
#include "testing/LogCapture.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"

namespace
{
void ResetFramework()
{
    ModelDataMgr::ResetForTests();
    TimerMgr::ResetForTests();
    GlobalUpdate::ResetForTests();
    debug::ResetForTests();
    Singleton<EventMgr>::ResetForTests();
    Singleton<TimerMgr>::ResetForTests();
    SetGameAppServices(GameAppServices());
    Settings::ClearOverridesForTests();
}
} // namespace

void FrameworkTest::SetUp()
{
    PlayerTest::SetUp();
    StartScriptingApiOnce();
    RegisterFrameworkClasses();
    ResetFramework();

    BeginWriting();
    ASSERT_TRUE(WriteFile("mainData", Managers({"Assets/Main.scene"})));
    EndWriting();
    SetGfxDevice(new RecordingGfxDevice());
    ASSERT_TRUE(Start(true));
    MonoManager* manager = GetMonoManagerPtr();
    ASSERT_NE(manager, nullptr);
    manager->SetAssemblyNames({"ZemraEngine.dll", "Assembly-CSharp.dll"});
    {
        LogCapture missingClasses;
        manager->AwakeAfterLoad(0);
    }
    // The first frames take the start step and the nominal step.
    Frames(2);
}

void FrameworkTest::TearDown()
{
    ResetFramework();
    PlayerShutdown();
    if (IsGfxDevicePresent())
        ShutdownGfxDevice();
    PlayerTest::TearDown();
    ResetFramework();
}

void FrameworkTest::Frame(double seconds)
{
    PlayerTesting::FakeNanoseconds() += uint64_t(seconds * 1e9);
    EXPECT_TRUE(PlayerLoop(false, true, nullptr));
}

void FrameworkTest::Frames(int count, double seconds)
{
    for (int i = 0; i < count; ++i)
        Frame(seconds);
}

float FrameworkTest::Now()
{
    return ZemraEngine::Time::time();
}
