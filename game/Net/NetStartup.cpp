#include "game/Net/NetStartup.h"

#include "base/Utilities/StartupDriver.h"
#include "game/Net/NetState.h"
#include "game/Net/SendMsgForWebService.h"

#include <atomic>

namespace
{
// The one pointer to the running layer: set by the start-up step, cleared by its clean-up.
// Atomic because request threads and socket threads read it; they have ended before the
// clean-up clears it.
std::atomic<GameNetState*> s_Net{nullptr};

void StartNetwork()
{
    if (s_Net.load() == nullptr)
        s_Net.store(new GameNetState());
}

void StopNetwork()
{
    GameNetState* state = s_Net.load();
    if (state == nullptr)
        return;
    // The replies of running requests still reach this state, so it ends after them; a request
    // still waiting for the service is cancelled rather than waited for.
    state->m_Requests.m_Stopping.store(true);
    WebService::SendMsgForWebService::WaitForRequests();
    CloseConnections(*state);
    s_Net.store(nullptr);
    delete state;
}
} // namespace

GameNetState* GetNetState()
{
    return s_Net.load();
}

void RegisterGameNetStartup()
{
    StartupDriver::Register(StartupLevel::Scripting, "game network", &StartNetwork, &StopNetwork);
}
