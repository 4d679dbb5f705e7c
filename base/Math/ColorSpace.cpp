#include "base/Math/ColorSpace.h"

#include <atomic>

namespace
{
std::atomic<ActiveColorSpaceProvider> g_ActiveColorSpaceProvider{nullptr};
}

void SetActiveColorSpaceProvider(ActiveColorSpaceProvider provider)
{
    g_ActiveColorSpaceProvider.store(provider);
}

bool HasActiveColorSpaceProvider()
{
    return g_ActiveColorSpaceProvider.load() != nullptr;
}

int GetActiveColorSpace()
{
    const ActiveColorSpaceProvider provider = g_ActiveColorSpaceProvider.load();
    return provider ? provider() : -1;
}
