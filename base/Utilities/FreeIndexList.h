#pragma once
// Hands out small integer indices, most recently released first. Index 0 is reserved.

#include <cstddef>
#include <cstdint>
#include <vector>

class FreeIndexList
{
public:
    FreeIndexList();
    int32_t Allocate();
    // Releasing an index that is already free, or index 0, is a caller error.
    void Release(int32_t index);

private:
    // Each free index holds the next free index.
    std::vector<int32_t> m_NextFree;
    int32_t m_FirstFree;
};
