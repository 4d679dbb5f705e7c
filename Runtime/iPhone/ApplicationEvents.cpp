#include "Runtime/iPhone/ApplicationEvents.h"

#include "Runtime/iPhone/DeviceState.h"
#include "base/Utilities/CurrentThread.h"

namespace
{
struct ApplicationEvent
{
    const char* className;
    const char* methodName;
};

constexpr ApplicationEvent kEvents[kApplicationEventCount] = {
    {"Display", "FireDisplaysUpdated"},
    {"ADBannerView", "FireBannerWasClicked"},
    {"ADBannerView", "FireBannerWasLoaded"},
    {"ADInterstitialAd", "FireInterstitialWasLoaded"},
};

// Outside a run there is nobody to tell: the event is dropped.
void Raise(int event)
{
    if (DeviceState* area = GetDeviceState())
        area->applicationEventRaised[event] = true;
}
} // namespace

void SetApplicationEventInvoker(ApplicationEventInvoker invoker)
{
    if (DeviceState* area = GetDeviceState())
        area->applicationEventInvoker = invoker;
}

bool HasApplicationEventInvoker()
{
    const DeviceState* area = GetDeviceState();
    return area != nullptr && area->applicationEventInvoker != nullptr;
}

void SetDisplaysUpdatedEvent()
{
    Raise(0);
}

void SetBannerClickedEvent()
{
    Raise(1);
}

void SetBannerLoadedEvent()
{
    Raise(2);
}

void SetInterstitialLoadedEvent()
{
    Raise(3);
}

void DeliverApplicationEvents()
{
    ASSERT_MAIN_THREAD("DeliverApplicationEvents");
    DeviceState* area = GetDeviceState();
    if (area == nullptr)
        return;
    for (int event = 0; event < kApplicationEventCount; ++event)
    {
        if (area->applicationEventRaised[event] && area->applicationEventInvoker != nullptr)
            area->applicationEventInvoker(kEvents[event].className, kEvents[event].methodName);
        area->applicationEventRaised[event] = false;
    }
}
