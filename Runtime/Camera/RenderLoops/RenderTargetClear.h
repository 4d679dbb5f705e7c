#pragma once
// Clearing the current render target: through the device's clear, or, where the viewport
// covers only part of the target and the device's clear cannot keep to it, by drawing a
// quad with a pass of the built-in clear shader ("Internal-Clear.shader"). The Metal device
// draws its clears inside an open pass the second way. Main thread only.

namespace Zemra
{
// Clear flags: 1 colour, 2 depth, 4 stencil.
void ClearRenderTarget(int clearFlags, const float color[4], float depth, int stencil);
// The quad alone, in `color`, with the clear shader's pass (clearFlags & 7); depth becomes 1
// and stencil 0 where the pass writes them. Nothing without the clear shader or when it does
// not have its eight passes.
void ClearWithShaderPass(int clearFlags, const float color[4]);
// Fills the Metal device's clear-quad function (the Camera class start-up) and empties it.
void InstallMetalClearQuad();
void RemoveMetalClearQuad();
} // namespace Zemra
