#pragma once
// Grab passes: a copy of what the current camera has drawn so far, in a temporary render
// texture bound to a global texture property ("_GrabTexture" or the pass's own name) with
// a texture matrix that maps clip space onto it. Named grabs happen once per camera render;
// the camera returns every grab texture to the pool when it finishes. Main thread only.

namespace Zemra
{
// What a grab pass does when applied; installed as the shader layer's grab-pass hook.
void ApplyGrabPass(int grabTextureName);
// Returns the default and every named grab texture to the temporary pool.
void ReleaseGrabPassTextures();
// Engine shutdown: forgets the textures without returning them (the pool is gone).
void ClearGrabPassTextureList();
} // namespace Zemra
