#pragma once
// Application events the shell raises between two frames, handed to scripts once per
// frame. Main thread only.
//
//   event                 script class        static method
//   displays updated      Display             "FireDisplaysUpdated"
//   banner clicked        ADBannerView        "FireBannerWasClicked"
//   banner loaded         ADBannerView        "FireBannerWasLoaded"
//   interstitial loaded   ADInterstitialAd    "FireInterstitialWasLoaded"

// Calls a static script method without arguments; the script bridge installs it when it
// starts (an exception inside is the bridge's to log). While it is empty the events are
// cleared without a call.
using ApplicationEventInvoker = void (*)(const char* className, const char* methodName);
void SetApplicationEventInvoker(ApplicationEventInvoker invoker);
[[nodiscard]] bool HasApplicationEventInvoker();

void SetDisplaysUpdatedEvent();
void SetBannerClickedEvent();
void SetBannerLoadedEvent();
void SetInterstitialLoadedEvent();

// Once per frame, before the fixed-step updates: each raised event in the order of the
// table calls its method once, however often it was raised; every event is cleared.
void DeliverApplicationEvents();
