#include "Runtime/Camera/CameraStartup.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/MeshDrawRoutine.h"
#include "Runtime/Camera/RenderLoops/RendererBatch.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/TerrainManagerInterface.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Graphics/GraphicsRegistration.h"
#include "base/Utilities/Seams.h"

namespace
{
bool HasMeshBatchRoutine()
{
    return Zemra::HasRendererBatchRoutine(kRendererMesh);
}

bool HasDrawMeshRoutine()
{
    return Zemra::GetDrawMeshRoutine() != nullptr;
}

bool HasTerrainManager()
{
    return Zemra::GetITerrainManager() != nullptr;
}
} // namespace

namespace Zemra
{
void RegisterCameraStartup()
{
    ZEMRA_DECLARE_SEAM(SetRendererBatchRoutine, SeamKind::Optional, StartupLevel::Objects,
                       &HasMeshBatchRoutine,
                       "the MeshRenderer, SpriteRenderer and ParticleSystemRenderer class start-ups (batched "
                       "drawing per renderer type); empty: renderers draw alone");
    ZEMRA_DECLARE_SEAM(
        SetDrawMeshRoutine, SeamKind::Optional, StartupLevel::Objects, &HasDrawMeshRoutine,
        "the mesh area's Mesh class start-up (the deferred lights' volume meshes); empty: point "
        "and spot lights of deferred cameras draw nothing");
    ZEMRA_DECLARE_SEAM(SetGUILayerRenderer, SeamKind::Optional, StartupLevel::Objects, &HasGUILayerRenderer,
                       "the immediate GUI's GUILayer class start-up; empty: cameras draw no GUI elements");
    ZEMRA_DECLARE_SEAM(
        SetITerrainManager, SeamKind::Optional, StartupLevel::Objects, &HasTerrainManager,
        "the terrain asset's class start-up (terrains prepared before each camera culls); empty: "
        "cameras skip terrain work");
    RegisterGameCodeStartup();
    RegisterGraphicsStartup();
    RegisterCameraClasses();
}
} // namespace Zemra
