#pragma once
// The player of the engine API's tests in the real player loop: started from the data folder
// the test wrote (with the recording device, the engine API and its own scripting), its
// scripting manager woken over the engine's and the game's images, and frames of 0.05 s on the
// fake clock.

#include "scripting-api/ZemraEngine/EngineApi.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/player/PlayerFixture.h"

class ScriptedPlayerTest : public PlayerTest
{
protected:
    // Starts the player on the written folder and runs its first two frames (the start step and
    // the nominal step). The folder lists no assemblies: the scripting manager is given the
    // images. Call it through ASSERT_NO_FATAL_FAILURE.
    void StartScriptedPlayer()
    {
        m_RegisterAreas = []
        {
            RegisterRecordingGfxDeviceStartup();
            ZemraEngine::RegisterEngineApiStartup();
        };
        ASSERT_TRUE(Start(true));
        MonoManager* manager = GetMonoManagerPtr();
        ASSERT_NE(manager, nullptr);
        WakeScriptingManagerWithoutErrors(manager);
        for (int frame = 0; frame < 2; ++frame)
            Frame();
    }
    static void Frame()
    {
        PlayerTesting::FakeNanoseconds() += 50000000ull; // 0.05 s
        EXPECT_TRUE(PlayerLoop(false, true, nullptr));
    }
};
