#include "toolkit/Interaction/ToolkitInteractionStartup.h"

#include "Runtime/Utilities/StartupDriver.h"
#include "toolkit/Core/ToolkitCoreStartup.h"
#include "toolkit/Interaction/SpringPanel.h"
#include "toolkit/Interaction/UIEventListener.h"
#include "toolkit/Interaction/UIEventTrigger.h"
#include "toolkit/Interaction/UIForwardEvents.h"
#include "toolkit/Interaction/UITweener.h"

namespace
{
void StartToolkitInteraction()
{
    zrt::RegisterClasses<
        UITweener, SpringPanel, SpringPanel::OnFinished, UIEventListener, UIEventListener::VoidDelegate,
        UIEventListener::BoolDelegate, UIEventListener::FloatDelegate, UIEventListener::VectorDelegate,
        UIEventListener::ObjectDelegate, UIEventListener::KeyCodeDelegate, UIEventTrigger, UIForwardEvents>();
}

void StopToolkitInteraction()
{
    UIEventTrigger::ResetClassState();
}
} // namespace

void RegisterToolkitInteractionStartup()
{
    RegisterToolkitCoreStartup();
    StartupDriver::Register(StartupLevel::Scripting, "toolkit interaction classes", &StartToolkitInteraction,
                            &StopToolkitInteraction);
}
