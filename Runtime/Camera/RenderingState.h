#pragma once
// What the rendering area keeps while it runs: the renderer scene, the light manager and the
// temporary render texture pool (each made and ended by its class start-up and clean-up), and
// the slots other areas fill (the GUI layer's renderer, the mesh draw routine, the batch
// routines by renderer type). One object that the
// area's first start-up step ("rendering state", before the object model's classes start)
// makes and its last clean-up ends, so a second start finds nothing of the first. Main thread
// only.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/MeshDrawRoutine.h"
#include "Runtime/Camera/RenderLoops/RendererBatch.h"

#include <memory>
#include <utility>
#include <vector>

class RenderTexture;
class RendererScene;
class TempRenderTexturePool;

namespace Zemra
{
class LightManager;

struct RenderingState
{
    RenderingState();
    ~RenderingState();

    std::unique_ptr<RendererScene> rendererScene;
    std::unique_ptr<LightManager> lightManager;
    // Registered by the pool itself while it lives (made and ended by the Camera class).
    TempRenderTexturePool* tempRenderTextures = nullptr;

    GUILayerRenderer guiLayerRenderer = nullptr;
    DrawMeshRoutine drawMeshRoutine = nullptr;
    RendererBatchRoutine batchRoutines[256] = {};

    // Shader keywords looked up at their first use (-1: not yet).
    int lodFadeKeyword = -1;
    int lightmapOffKeyword = -1;
    int lightmapOnKeyword = -1;
    int dirLightmapOffKeyword = -1;
    int dirLightmapOnKeyword = -1;
    // The built-in spot cookie, remembered by instance ID and looked up again whenever it no
    // longer resolves.
    int32_t builtinSpotCookie = 0;
    // The grab passes' textures of the frame: the default one and those by property name.
    RenderTexture* defaultGrab = nullptr;
    std::vector<std::pair<int, RenderTexture*>> namedGrabs;
};

// Null while the area is not started.
RenderingState* GetRenderingState();
void RegisterRenderingStateStartup();
// For the class start-ups: the class registry keeps a class's start-up from one run of the
// driver to the next, so a run that provides the classes without registering the area (a
// fixture's own class list) registers the state step here, which starts at once once the core
// level has run. Null when it has not.
RenderingState* EnsureRenderingState();
} // namespace Zemra
