#include "Runtime/Camera/TerrainManagerInterface.h"

namespace Zemra
{
namespace
{
ITerrainManager* gTerrainManager = nullptr;
} // namespace

void SetITerrainManager(ITerrainManager* manager)
{
    gTerrainManager = manager;
}

ITerrainManager* GetITerrainManager()
{
    return gTerrainManager;
}
} // namespace Zemra
