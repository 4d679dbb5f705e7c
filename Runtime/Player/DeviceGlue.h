#pragma once
// The engine core's small answers to the device layer: extra displays (none here). The
// request headers of a download are the download class's (Runtime/Downloads/iPhoneWWW.h).

#include <cstdint>

// The native side of activating an extra display: nothing to do on this platform; 0.
int32_t ActivateDisplayIOS(void* nativeDisplay);
// No extra display records exist: null for every index, 0 included.
void* GetTargetDisplayRecord(int32_t displayIndex);
