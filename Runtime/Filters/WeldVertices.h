#pragma once
// Merges vertices with equal positions (and, with bone influences, equal first weight and
// bone indices) and rewrites a 16-bit index list to the merged vertices. The first
// occurrence of each distinct vertex is kept, in order; remap gets, for every input vertex,
// the output vertex it became. Answers false, leaving the arrays untouched (remap the
// identity), when every vertex is unique.

#include "base/Math/Vector3.h"

#include <cstdint>
#include <vector>

struct BoneInfluence;

[[nodiscard]] bool WeldVertices(std::vector<Vector3f>& vertices, std::vector<BoneInfluence>& influences,
                                std::vector<uint16_t>& indices, std::vector<uint16_t>& remap);
// The form the physics code uses: positions only.
[[nodiscard]] bool WeldVertices(std::vector<Vector3f>& vertices, std::vector<uint16_t>& indices,
                                std::vector<uint16_t>& remap);
