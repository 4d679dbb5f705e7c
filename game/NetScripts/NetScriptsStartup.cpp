#include "base/Utilities/StartupDriver.h"
#include "game/NetScripts/NetBehaviours.h"
#include "game/NetScripts/NetScriptsState.h"
#include "game/NetScripts/ServerMessageEvents.h"

namespace
{
// The one pointer to the running network scripts: set by the start-up step, cleared by its
// clean-up. Main thread only.
NetScriptsState* s_NetScripts = nullptr;

void StartNetScripts()
{
    RegisterNetScriptClasses();
    if (s_NetScripts == nullptr)
        s_NetScripts = new NetScriptsState();
}

void StopNetScripts()
{
    RemoveServerMessageEvents();
    delete s_NetScripts;
    s_NetScripts = nullptr;
}
} // namespace

NetScriptsState* GetNetScriptsState()
{
    return s_NetScripts;
}

void RegisterNetScriptsStartup()
{
    StartupDriver::Register(StartupLevel::Scripting, "game network scripts", &StartNetScripts,
                            &StopNetScripts);
}
