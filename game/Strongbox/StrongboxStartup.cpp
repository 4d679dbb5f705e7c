#include "game/Strongbox/StrongboxStartup.h"

#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/StartupDriver.h"
#include "game/Lobby/HallBehaviour.h"
#include "game/Strongbox/BankWindow.h"
#include "scripting-api/ZemraEngine/Services.h"

namespace
{
constexpr const char* kBankPasswordHook = "strongbox password guard";
constexpr const char* kBankWindowHook = "strongbox window";

void GuardPasswordOfLoadedScene()
{
    GuardBankPassword(zrt::String::ToUTF8(ZemraEngine::Application::loadedLevelName()));
}

void StartStrongbox()
{
    if (!FrameHooks::Add(FrameStage::Update, kBankPasswordHook, &GuardPasswordOfLoadedScene))
        StartupDriver::Fail();
    RegisterBankWindowClasses();
    if (!FrameHooks::Add(FrameStage::Update, kBankWindowHook, &UpdateBankWindow))
        StartupDriver::Fail();
    SetHallHook(HallHook::OpenStrongbox, &OpenStrongboxFromHall);
}

void StopStrongbox()
{
    SetHallHook(HallHook::OpenStrongbox, nullptr);
    FrameHooks::Remove(FrameStage::Update, kBankWindowHook);
    FrameHooks::Remove(FrameStage::Update, kBankPasswordHook);
}
} // namespace

void RegisterStrongboxStartup()
{
    // The state first: it outlives the strongbox's step, whose clean-up runs before its own.
    RegisterStrongboxStateStartup();
    StartupDriver::Register(StartupLevel::Scripting, "strongbox", &StartStrongbox, &StopStrongbox);
}
