#include "testing/script-player/ScriptPlayerFixture.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Player/PlayerLoop.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

void ScriptPlayerTest::SetUp()
{
    PlayerTest::SetUp();
    StartScriptingApiOnce();
    RegisterScriptClasses();

    BeginWriting();
    ASSERT_TRUE(WriteFile("mainData", Managers({"Assets/Main.scene"})));
    EndWriting();
    SetUpGfxDevice();
    RegisterStartup();
    ASSERT_TRUE(Start(true));
    MonoManager* manager = GetMonoManagerPtr();
    ASSERT_NE(manager, nullptr);
    WakeScriptingManagerWithoutErrors(manager);
    // The first frames take the start step and the nominal step.
    Frames(2);
}

void ScriptPlayerTest::SetUpGfxDevice()
{
    m_RegisterAreas = [] { RegisterRecordingGfxDeviceStartup(); };
}

void ScriptPlayerTest::TearDown()
{
    PlayerShutdown();
    PlayerTest::TearDown();
}

void ScriptPlayerTest::Frame(double seconds)
{
    PlayerTesting::FakeNanoseconds() += uint64_t(seconds * 1e9);
    EXPECT_TRUE(PlayerLoop(false, true, nullptr));
}

void ScriptPlayerTest::Frames(int count, double seconds)
{
    for (int i = 0; i < count; ++i)
        Frame(seconds);
}

float ScriptPlayerTest::Now()
{
    return ZemraEngine::Time::time();
}

ZemraEngine::Font* ScriptPlayerTest::NewFont()
{
    Object* font = CreateObjectByClassId(ClassID(Font), 0, kMemBaseObject, CreateDefault);
    return zrt::Cast<ZemraEngine::Font>(ScriptingObjectFromNative(font));
}
