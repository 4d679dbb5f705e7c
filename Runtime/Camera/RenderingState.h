#pragma once
// What the rendering area keeps while it runs: the renderer scene, the light manager, the
// temporary render texture pool and the render, LOD and flare managers (each made and ended by
// its class start-up and clean-up), the lists of live render textures and of renderers waiting
// for their update, the materials its effects and render loops make at their first use, and
// the slots other areas fill (the GUI layer's renderer, the mesh draw routine, the batch
// routines by renderer type, the terrain manager). One object that the area's first start-up
// step ("rendering state", before the object model's classes start) makes and its last
// clean-up ends, so a second start finds nothing of the first. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/MeshDrawRoutine.h"
#include "Runtime/Camera/RenderLoops/RendererBatch.h"

#include <memory>
#include <utility>
#include <vector>

class Material;
class RenderTexture;
class RendererScene;
class TempRenderTexturePool;

namespace Zemra
{
class FlareManager;
class IntermediateRenderers;
class ITerrainManager;
class LightManager;
class LODGroupManager;
class RenderManager;
struct PendingRendererList;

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

    // The managers the area's classes make and end (GraphicsSettings, LODGroup, LensFlare);
    // the terrain manager is the terrain area's, registered here while it lives.
    std::unique_ptr<RenderManager> renderManager;
    std::unique_ptr<LODGroupManager> lodGroupManager;
    std::unique_ptr<FlareManager> flareManager;
    ITerrainManager* terrainManager = nullptr;
    // The intermediate renderers drawn by every camera, emptied after each frame.
    std::unique_ptr<IntermediateRenderers> sceneIntermediateRenderers;
    // Every live render texture, newest first, linked through the textures themselves.
    RenderTexture* renderTextureList = nullptr;
    // The renderers waiting for their update (a circular list through its head).
    std::unique_ptr<PendingRendererList> pendingRenderers;
    // The hidden transform that renderers without a root stand under, by instance ID.
    int32_t identityTransform = 0;

    // Materials made at their first use and deleted by the class clean-ups, by instance ID: the
    // player's object clean-up may have deleted one before its class's clean-up runs.
    PPtr<Material> haloMaterial;
    PPtr<Material> flareMaterial;
    PPtr<Material> blitCopyMaterial;
    PPtr<Material> prePassCollectMaterial;
    PPtr<Material> prePassLightMaterial;
    PPtr<Material> shadowBlurMaterial;
    PPtr<Material> shadowBlurRotatedMaterial;
    // The pre-pass light-volume meshes by shape: instance IDs, 0 until loaded.
    int32_t lightVolumeMeshes[3] = {};

    // The image filter stage in progress; saved and restored around every stage, so that a
    // stage started from inside a filter (one that renders another camera) keeps its own.
    struct FilterStage
    {
        bool inFilter = false;
        RenderTexture* source = nullptr;
        RenderTexture* destination = nullptr;
    };
    FilterStage filterStage;
    // The reason image filters cannot run is logged once per run.
    bool imageFiltersUnavailableLogged = false;
};

// Null while the area is not started.
RenderingState* GetRenderingState();
void RegisterRenderingStateStartup();
// For the class start-ups: the class registry keeps a class's start-up from one run of the
// driver to the next, so a run that provides the classes without registering the area (a
// fixture's own class list) registers the state step here, which starts at once once the core
// level has run. Null when it has not.
RenderingState* EnsureRenderingState();

// The area's material kept in `slot`, made from the named shader at its first use (tried again
// while the shader is missing). Null when it cannot be made or the area is not started.
Material* EnsureRenderingMaterial(PPtr<Material> RenderingState::*slot, const char* shaderName);
// The material in `slot` as it is (null when none was made, or it is gone); it is not made here.
Material* GetRenderingMaterial(PPtr<Material> RenderingState::*slot);
// Deletes the material in `slot`, if one was made and still lives; the next use makes it anew.
void DeleteRenderingMaterial(PPtr<Material> RenderingState::*slot);
} // namespace Zemra
