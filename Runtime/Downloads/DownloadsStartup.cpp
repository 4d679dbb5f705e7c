#include "Runtime/Downloads/DownloadsStartup.h"

#include "Runtime/Downloads/DownloadsState.h"
#include "Runtime/Downloads/WebStream.h"
#include "Runtime/Downloads/iPhoneWWW.h"
#include "Runtime/GameCode/GameObject.h"
#include "base/Utilities/AreaState.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/StartupDriver.h"

#include <atomic>

namespace
{
constexpr const char* kWebStreamHook = "web streams";

// The one pointer to the running area's state: set by the start-up step, cleared by its clean-up.
std::atomic<DownloadsState*> gDownloadsState{nullptr};
using DownloadsStateSteps = SharedAreaStateSteps<DownloadsState, gDownloadsState>;

void StartDownloads()
{
    DownloadsStateSteps::Create();
    if (!FrameHooks::Add(FrameStage::Initialization, kWebStreamHook, &WebStreamManager::Update))
        StartupDriver::Fail();
}

void StopDownloads()
{
    (void)FrameHooks::Remove(FrameStage::Initialization, kWebStreamHook);
    // The transfers first: until they have ended they may still make and feed streams.
    iPhoneWWW::StopTransfers();
    WebStreamManager::Cleanup();
    DownloadsStateSteps::Destroy();
}
} // namespace

DownloadsState* GetDownloadsState()
{
    return gDownloadsState.load(std::memory_order_acquire);
}

void RegisterDownloadsStartup()
{
    Zemra::RegisterGameCodeStartup();
    StartupDriver::Register(StartupLevel::GameCode, "downloads", &StartDownloads, &StopDownloads);
}
