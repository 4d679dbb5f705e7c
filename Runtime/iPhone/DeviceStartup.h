#pragma once
// Start-up of the device layer inside the player: the touch-to-mouse emulation over the
// input manager (TouchToMouse.h), run by the player loop before the input manager's frame.

// Registers "touch to mouse" at StartupLevel::GameCode: installs the input manager's side of
// the emulation; its clean-up removes it and forgets the fingers held.
void RegisterDeviceStartup();
