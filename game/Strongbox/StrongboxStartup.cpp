#include "game/Strongbox/StrongboxStartup.h"

#include "Runtime/Utilities/FrameHooks.h"
#include "Runtime/Utilities/StartupDriver.h"
#include "game/Net/Response.h"
#include "game/Strongbox/Win_Bank.h"

namespace
{
constexpr const char* kBankPasswordHook = "strongbox password guard";

void GuardBankPassword()
{
    BankPasswordGuard::OnFrame(Response::LoadedSceneName());
}

void StartStrongbox()
{
    BankPasswordGuard::Reset();
    FrameHooks::Add(FrameStage::Update, kBankPasswordHook, &GuardBankPassword);
}

void StopStrongbox()
{
    FrameHooks::Remove(FrameStage::Update, kBankPasswordHook);
    BankPasswordGuard::Reset();
}
} // namespace

void RegisterStrongboxStartup()
{
    StartupDriver::Register(StartupLevel::Scripting, "strongbox", &StartStrongbox, &StopStrongbox);
}
