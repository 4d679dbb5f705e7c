#include "Runtime/Camera/TerrainManagerInterface.h"

#include "Runtime/Camera/RenderingState.h"

namespace Zemra
{
void SetITerrainManager(ITerrainManager* manager)
{
    if (RenderingState* area = manager != nullptr ? EnsureRenderingState() : GetRenderingState())
        area->terrainManager = manager;
}

ITerrainManager* GetITerrainManager()
{
    RenderingState* area = GetRenderingState();
    return area != nullptr ? area->terrainManager : nullptr;
}
} // namespace Zemra
