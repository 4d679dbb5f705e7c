#pragma once
// What the rendering area keeps while it runs: the render manager, the renderer scene, the
// light manager and the temporary render texture pool (each made and ended by its class
// start-up and clean-up), and the slots other areas fill (the GUI layer's renderer, the mesh
// draw routine, the batch routines by renderer type, the terrain manager). One object that the
// area's first start-up step ("rendering state", before the object model's classes start)
// makes and its last clean-up ends, so a second start finds nothing of the first. Main thread
// only.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/MeshDrawRoutine.h"
#include "Runtime/Camera/RenderLoops/RendererBatch.h"

#include <memory>

class RendererScene;
class TempRenderTexturePool;

namespace Zemra
{
class RenderManager;
class LightManager;
class ITerrainManager;

struct RenderingState
{
    RenderingState();
    ~RenderingState();

    std::unique_ptr<RenderManager> renderManager;
    std::unique_ptr<RendererScene> rendererScene;
    std::unique_ptr<LightManager> lightManager;
    // Registered by the pool itself while it lives (made and ended by the Camera class).
    TempRenderTexturePool* tempRenderTextures = nullptr;

    GUILayerRenderer guiLayerRenderer = nullptr;
    DrawMeshRoutine drawMeshRoutine = nullptr;
    RendererBatchRoutine batchRoutines[256] = {};
    ITerrainManager* terrainManager = nullptr;
};

// Null while the area is not started.
RenderingState* GetRenderingState();
void RegisterRenderingStateStartup();
} // namespace Zemra
