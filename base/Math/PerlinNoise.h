#pragma once
// Smooth pseudo-random values over the plane: improved gradient noise evaluated at
// (|x|, |y|, 0), so the signs of the inputs are dropped. 0 at every lattice point, within
// -1..1. Stateless.

float PerlinNoise2D(float x, float y);
