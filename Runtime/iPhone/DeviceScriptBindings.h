#pragma once
// The device layer's internal calls: player preferences, the display, the screen's size and density, and
// the system information (graphics version, shader level, device identifier). Call
// RegisterDeviceInternalCalls() before the scripting start-up (Zemra::StartScripting); a
// second call adds nothing.

void RegisterDeviceInternalCalls();
