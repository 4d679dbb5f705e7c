#include "testing/game-framework/FrameworkFixture.h"
#include "testing/SettingOverrides.h"

#include "Runtime/Input/InputManager.h"
#include "base/Utilities/Settings.h"
#include "game/Framework/FrameworkRegistration.h"
#include "game/Net/NetStartup.h"
#include "game/NetScripts/NetBehaviours.h"
#include "toolkit/Interaction/ToolkitInteractionStartup.h"

void FrameworkTest::RegisterScriptClasses()
{
    // Before the player starts, so that what a test loads with it finds the classes; the
    // framework's start-up registers them again (which changes nothing) and makes its state.
    RegisterFrameworkClasses();
}

void FrameworkTest::ReleaseKey(int32_t keyCode)
{
    Zemra::GetInputManager().SetKeyState(keyCode, true);
    Zemra::GetInputManager().SetKeyState(keyCode, false);
    Frame();
}

void FrameworkTest::RegisterStartup()
{
    RegisterToolkitInteractionStartup();
    RegisterFrameworkStartup();
    RegisterGameNetStartup();
    RegisterNetScriptsStartup();
}

void FrameworkTest::TearDown()
{
    ScriptPlayerTest::TearDown();
    SettingsTesting::Clear();
}
