#pragma once
// The index strips of a terrain patch (a 17 x 17 vertex grid, vertex (i, j) at 17i + j, i along
// the heightmap's x and j along its z): one per edge mask, shared by every patch of every terrain.
// Bit s of the mask set means side s is plain; clear means it borders a patch one level coarser
// and its odd border vertices are skipped. Sides: 0 is i = 0, 1 is i = 16, 2 is j = 16, 3 is j = 0.

#include <array>
#include <cstdint>
#include <vector>

namespace Zemra
{
// The triangle list of the mask (mask & 15): stitched side bands, then corners, then the interior.
std::vector<uint32_t> BuildPatchTriangleList(uint32_t mask);

// The strips of the masks, each built on its first request and kept while the object lives; the
// terrain manager keeps the one every patch of every terrain shares. Main thread only.
class PatchIndexStripCache
{
public:
    // The strip of mask & 15.
    const uint16_t* GetPatchIndexStrip(uint32_t mask, uint32_t& outCount);

private:
    struct Entry
    {
        bool built = false;
        std::vector<uint16_t> indices;
    };
    std::array<Entry, 16> m_Entries;
};
} // namespace Zemra
