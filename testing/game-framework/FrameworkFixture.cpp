#include "testing/game-framework/FrameworkFixture.h"

#include "Runtime/Input/InputManager.h"
#include "base/Utilities/Settings.h"
#include "game/Framework/DebugLog.h"
#include "game/Framework/EventMgr.h"
#include "game/Framework/FrameworkRegistration.h"
#include "game/Framework/GameApp.h"
#include "game/Framework/GlobalUpdate.h"
#include "game/Framework/ModelData.h"
#include "game/Framework/TimerMgr.h"
#include "testing/SettingOverrides.h"
#include "toolkit/Interaction/ToolkitInteractionStartup.h"

namespace
{
void ResetFramework()
{
    ModelDataMgr::Reset();
    TimerMgr::Reset();
    GlobalUpdate::Reset();
    debug::Reset();
    Singleton<EventMgr>::Reset();
    Singleton<TimerMgr>::Reset();
    ResetFrameworkState();
    SetGameAppServices(GameAppServices());
    SettingsTesting::Clear();
}
} // namespace

void FrameworkTest::RegisterScriptClasses()
{
    RegisterFrameworkClasses();
    ResetFramework();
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
}

void FrameworkTest::TearDown()
{
    ResetFramework();
    ScriptPlayerTest::TearDown();
    ResetFramework();
}
