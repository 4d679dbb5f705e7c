#include "game/Strongbox/StrongboxStartup.h"

#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/StartupDriver.h"
#include "game/Lobby/HallBehaviour.h"
#include "game/Strongbox/BankWindow.h"
#include "game/Strongbox/Win_Bank.h"
#include "scripting-api/ZemraEngine/Services.h"

namespace
{
constexpr const char* kBankPasswordHook = "strongbox password guard";
constexpr const char* kBankWindowHook = "strongbox window";

void GuardBankPassword()
{
    BankPasswordGuard::OnFrame(zrt::String::ToUTF8(ZemraEngine::Application::loadedLevelName()));
}

void StartStrongbox()
{
    BankPasswordGuard::Reset();
    if (!FrameHooks::Add(FrameStage::Update, kBankPasswordHook, &GuardBankPassword))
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
    ResetBankWindow();
    FrameHooks::Remove(FrameStage::Update, kBankPasswordHook);
    BankPasswordGuard::Reset();
}
} // namespace

void RegisterStrongboxStartup()
{
    StartupDriver::Register(StartupLevel::Scripting, "strongbox", &StartStrongbox, &StopStrongbox);
}
