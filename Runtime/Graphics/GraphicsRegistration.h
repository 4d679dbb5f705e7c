#pragma once
// Start-up of the texture classes.

// Hands the registry the texture classes (Texture, Texture2D, Cubemap, Texture3D,
// SparseTexture) and registers the game-code step that hands in their internal calls; call
// before RegisterAllClasses (object-model level). The built-in textures
// follow at the graphics level, after the device and the shader system start:
// BuiltinTextures::Create().
void RegisterGraphicsClasses();
