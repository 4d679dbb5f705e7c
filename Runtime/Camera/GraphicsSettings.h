#pragma once
// The project's graphics settings (game-manager slot 6, read from "mainData" with the other
// global managers): the shaders every build keeps whether or not a scene uses them. Nothing at
// run time reads the list; its references are visited like any other (the unused-asset
// collector, which starts from the game managers, keeps those shaders). The class start-up
// makes the render manager, the clean-up frees it.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <vector>

class Shader;

class GraphicsSettings : public GlobalGameManager
{
    ZEMRA_DECLARE_OBJECT(GraphicsSettings, GraphicsSettings, GlobalGameManager, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    static constexpr int kVersion = 2;

    GraphicsSettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

    static void InitializeClass();
    static void CleanupClass();

    std::vector<PPtr<Shader>>& GetAlwaysIncludedShaders() { return m_AlwaysIncludedShaders; }

private:
    std::vector<PPtr<Shader>> m_AlwaysIncludedShaders;
};
