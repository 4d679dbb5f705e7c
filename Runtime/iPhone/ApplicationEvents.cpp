#include "Runtime/iPhone/ApplicationEvents.h"

namespace
{
struct ApplicationEvent
{
    const char* className;
    const char* methodName;
    bool raised;
};

ApplicationEvent gEvents[] = {
    {"Display", "FireDisplaysUpdated", false},
    {"ADBannerView", "FireBannerWasClicked", false},
    {"ADBannerView", "FireBannerWasLoaded", false},
    {"ADInterstitialAd", "FireInterstitialWasLoaded", false},
};

ApplicationEventInvoker gInvoker = nullptr;
} // namespace

void SetApplicationEventInvoker(ApplicationEventInvoker invoker)
{
    gInvoker = invoker;
}

bool HasApplicationEventInvoker()
{
    return gInvoker != nullptr;
}

void SetDisplaysUpdatedEvent()
{
    gEvents[0].raised = true;
}

void SetBannerClickedEvent()
{
    gEvents[1].raised = true;
}

void SetBannerLoadedEvent()
{
    gEvents[2].raised = true;
}

void SetInterstitialLoadedEvent()
{
    gEvents[3].raised = true;
}

void DeliverApplicationEvents()
{
    for (ApplicationEvent& event : gEvents)
    {
        if (event.raised && gInvoker != nullptr)
            gInvoker(event.className, event.methodName);
        event.raised = false;
    }
}
