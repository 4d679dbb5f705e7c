#include "game/Client/ClientStartup.h"

#include "base/Threads/Mutex.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"
#include "game/Client/VedioBehaviours.h"
#include "game/Client/VedioPanel.h"
#include "game/Client/WebAddiction.h"

namespace
{
constexpr const char* kVedioRequestsHook = "video requests guard";

// While the video panel awaits the reply to a play it learns of the time, so that a reply that
// does not come cannot keep its close off for good.
void GuardVedioPlay()
{
    if (VedioPanel* panel = VedioPanel::vedioPanel(); panel != nullptr && panel->AwaitsPlay())
        panel->OnFrame(MonotonicSeconds());
}

void StartClient()
{
    RegisterVedioClasses();
    RegisterWebAddictionClasses();
    if (!FrameHooks::Add(FrameStage::Update, kVedioRequestsHook, &GuardVedioPlay))
        StartupDriver::Fail();
}

void StopClient()
{
    (void)FrameHooks::Remove(FrameStage::Update, kVedioRequestsHook);
}
} // namespace

void RegisterClientStartup()
{
    ZEMRA_DECLARE_SEAM(
        VedioPanelBehaviour::SetMainGameHooks, SeamKind::Optional, StartupLevel::Shell,
        &VedioPanelBehaviour::HasMainGameHooks,
        "the main game's controller while \"3_TAVO\" runs (the panel's close, tips, upload panel "
        "and slot); empty: the video panel outside the main game reaches none of them");
    // The state first: it outlives the client's step, whose clean-up runs before its own.
    RegisterClientStateStartup();
    StartupDriver::Register(StartupLevel::Scripting, "client", &StartClient, &StopClient);
}
