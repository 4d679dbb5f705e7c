#include "Runtime/Downloads/DownloadsStartup.h"

#include "Runtime/Downloads/CachingManager.h"
#include "Runtime/Downloads/WebStream.h"
#include "Runtime/GameCode/GameObject.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/StartupDriver.h"

namespace
{
constexpr const char* kWebStreamHook = "web streams";

void StartDownloads()
{
    if (!FrameHooks::Add(FrameStage::Initialization, kWebStreamHook, &WebStreamManager::Update))
        StartupDriver::Fail();
}

void StopDownloads()
{
    FrameHooks::Remove(FrameStage::Initialization, kWebStreamHook);
    WebStreamManager::Cleanup();
    DestroyCachingManager();
}
} // namespace

void RegisterDownloadsStartup()
{
    Zemra::RegisterGameCodeStartup();
    StartupDriver::Register(StartupLevel::GameCode, "downloads", &StartDownloads, &StopDownloads);
}
