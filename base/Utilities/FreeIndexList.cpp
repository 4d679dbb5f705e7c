#include "base/Utilities/FreeIndexList.h"

FreeIndexList::FreeIndexList() : m_NextFree(1, 1), m_FirstFree(1) {}

int32_t FreeIndexList::Allocate()
{
    const int32_t index = m_FirstFree;
    if (static_cast<size_t>(index) == m_NextFree.size())
        m_NextFree.push_back(index + 1);
    m_FirstFree = m_NextFree[static_cast<size_t>(index)];
    return index;
}

void FreeIndexList::Release(int32_t index)
{
    m_NextFree[static_cast<size_t>(index)] = m_FirstFree;
    m_FirstFree = index;
}
