#include "base/Math/ColorSpace.h"
#include "base/Utilities/Seams.h"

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

void DeclareColorSpaceSeams()
{
    ZEMRA_DECLARE_SEAM(SetActiveColorSpaceProvider, SeamKind::Optional, StartupLevel::Objects,
                       &HasActiveColorSpaceProvider,
                       "the PlayerSettings class start-up (the project's colour space); empty: gamma space");
}
