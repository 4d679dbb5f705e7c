#include "game/Strongbox/StrongboxStartup.h"

#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/StartupDriver.h"
#include "game/Lobby/HallBehaviour.h"
#include "game/Lobby/LobbyStartup.h"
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
    (void)FrameHooks::Remove(FrameStage::Update, kBankWindowHook);
    (void)FrameHooks::Remove(FrameStage::Update, kBankPasswordHook);
}
} // namespace

void RegisterStrongboxStartup()
{
    // The states first: they outlive the strongbox's step, whose clean-up runs before theirs.
    // The lobby's keeps the hall's hook that opens the strongbox.
    RegisterLobbyStateStartup();
    RegisterStrongboxStateStartup();
    StartupDriver::Register(StartupLevel::Scripting, "strongbox", &StartStrongbox, &StopStrongbox);
}
