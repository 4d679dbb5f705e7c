#include "toolkit/Interaction/ToolkitInteractionStartup.h"

#include "Runtime/Utilities/StartupDriver.h"
#include "toolkit/Core/ToolkitCoreStartup.h"
#include "toolkit/Interaction/SpringPanel.h"
#include "toolkit/Interaction/UITweener.h"

namespace
{
void StartToolkitInteraction()
{
    zrt::RegisterClasses<UITweener, SpringPanel, SpringPanel::OnFinished>();
}
} // namespace

void RegisterToolkitInteractionStartup()
{
    RegisterToolkitCoreStartup();
    StartupDriver::Register(StartupLevel::Scripting, "toolkit interaction classes", &StartToolkitInteraction,
                            nullptr);
}
