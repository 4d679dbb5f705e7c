#pragma once
// Start-up of the texture area.

// Hands the registry the texture classes (Texture, Texture2D, Cubemap, Texture3D,
// SparseTexture, LowerResBlitTexture) and registers the game-code step that hands in their
// internal calls; called by RegisterGraphicsStartup.
void RegisterGraphicsClasses();
// The texture classes (with the shader system's start-up below them) and "built-in textures"
// at StartupLevel::Graphics, after the device and the shader system: the built-in textures,
// the saved-texture resolver of material properties, and the settings' graphics services
// (quality levels reach the texture limits; the quality settings already loaded are applied
// at once). A device must have been chosen before (Runtime/GfxDevice/GfxDeviceStartup.h).
void RegisterGraphicsStartup();
