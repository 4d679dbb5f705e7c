#pragma once
// The graphics device's start-up step. The caller chooses the device before the areas that
// draw with it register theirs (shaders, textures, rendering need a device when they start):
//
//   RegisterGLESDeviceStartup(options);   // or RegisterRecordingGfxDeviceStartup(caps) in tests,
//   RegisterShaderStartup(shaders);       //    or RegisterGfxDeviceStartup() for the null device
//
// A device area that makes a real device registers its own steps (its context, its factory,
// the selected rendering interface) first and then this one.

// Registers "graphics device" at StartupLevel::Graphics: makes the device for the selected
// rendering interface (SetSelectedRenderingAPI) through its registered factory, or the null
// device when none is selected; a selected interface whose device cannot be made fails the
// start-up. A device made by someone else before the step is kept and left to its maker.
// Its clean-up finishes rendering and destroys the device it made.
void RegisterGfxDeviceStartup();

namespace Zemra
{
// Registers the step that makes and ends the area's running state (RegisterGfxDeviceStartup
// does; so may a test that drives a device it made itself, and the class start-ups of the areas
// that name shader properties).
void RegisterGfxDeviceStateStartup();
} // namespace Zemra
