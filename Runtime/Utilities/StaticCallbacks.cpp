#include "Runtime/Utilities/StaticCallbacks.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringUtilities.h"

#include <algorithm>

namespace
{
struct StaticCallbackEntry
{
    int32_t m_Order;
    StaticCallback m_Initialize;
    StaticCallback m_Cleanup;
};

// Plain arrays with constant initialisation, so registration from other units'
// static constructors works whatever the construction order.
StaticCallbackEntry gEntries[kMaxStaticCallbacks];
int gCount = 0;
} // namespace

bool RegisterStaticCallback(const void* /*owner*/, StaticCallback initialize, StaticCallback cleanup,
                            int32_t order)
{
    if (gCount >= kMaxStaticCallbacks)
    {
        ErrorString(
            FormatString("RegisterStaticCallback: the start-up table is full (%d entries); callback refused",
                         kMaxStaticCallbacks));
        return false;
    }
    gEntries[gCount++] = StaticCallbackEntry{order, initialize, cleanup};
    return true;
}

void RunStaticInitializers()
{
    if (gCount == 0)
        return;
    std::stable_sort(gEntries, gEntries + gCount,
                     [](const StaticCallbackEntry& a, const StaticCallbackEntry& b)
                     { return a.m_Order < b.m_Order; });
    for (int i = 0; i < gCount; ++i)
    {
        if (gEntries[i].m_Initialize != nullptr)
            gEntries[i].m_Initialize();
    }
}

void RunStaticCleanups()
{
    for (int i = gCount - 1; i >= 0; --i)
    {
        if (gEntries[i].m_Cleanup != nullptr)
            gEntries[i].m_Cleanup();
    }
}

int GetStaticCallbackCount()
{
    return gCount;
}

void ClearStaticCallbacksForTests()
{
    gCount = 0;
}
