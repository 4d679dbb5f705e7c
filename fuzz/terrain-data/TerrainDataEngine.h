#pragma once
// The object model with the game-code, texture, mesh and terrain classes on the null graphics
// device, started once per process for the terrain-data target and its seed writer.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Filters/FiltersStartup.h"
#include "Runtime/GfxDevice/GfxDeviceStartup.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainStartup.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/StartupOrAbort.h"

inline Zemra::TerrainData* CreateFuzzTerrainData()
{
    static const bool s_Started = []
    {
        RegisterGfxDeviceStartup();
        Zemra::RegisterFiltersStartup();
        Zemra::RegisterTerrainStartup();
        // The folder belongs to the shader area's state, made by the core level.
        RunStartupOrAbort(StartupLevel::Core);
        ShaderLab::SetBuiltinResourcesFolder(ZEMRA_BUILTIN_RESOURCES_DIR);
        RunStartupOrAbort(StartupLevel::Graphics);
        return true;
    }();
    (void)s_Started;
    return static_cast<Zemra::TerrainData*>(
        CreateObjectByClassId(ClassID(TerrainData), 0, kMemBaseObject, CreateDefault));
}
