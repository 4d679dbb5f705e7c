#pragma once
// Vectorised 4x4 matrix kernels. A matrix is four columns of four lanes; the product
// a * b has column j = a's columns weighted by the four elements of b's column j, summed
// column 0 first. Results are bit-identical to that scalar order (no fused multiply-add).

#include "base/Math/Matrix4x4.h"

#include <cstddef>

// Copies the 64 bytes of a matrix.
void CopyMatrix4x4(const float* source, float* destination);

// destination = a * b. Both operands are read completely first, so the destination may
// be a or b.
void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* destination);

// destination[i] = (base * a[i]) * b[i] for i below count.
void MultiplyMatrixArray4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b,
                            Matrix4x4f* destination, size_t count);

// destination[i] = a[i] * b[i] for i below count.
void MultiplyMatrixArrayPairs4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* destination,
                                 size_t count);
