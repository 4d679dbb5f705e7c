#pragma once
// The device layer's internal calls: player preferences, the display, the screen's size and
// density, the system information (graphics version, shader level, device identifier), the
// on-screen keyboard (its record in the script object's first field), Game Center and the
// crash-report kit. Call RegisterDeviceInternalCalls() in each run before the scripting start-up
// (Zemra::StartScripting): the bridge keeps the list for that run; a second call adds nothing.

void RegisterDeviceInternalCalls();
