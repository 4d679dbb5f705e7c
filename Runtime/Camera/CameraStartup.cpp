#include "Runtime/Camera/CameraStartup.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererBatch.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Graphics/GraphicsRegistration.h"
#include "Runtime/Utilities/Seams.h"

namespace
{
bool HasMeshBatchRoutine()
{
    return Zemra::HasRendererBatchRoutine(kRendererMesh);
}
} // namespace

namespace Zemra
{
void RegisterCameraStartup()
{
    Seams::Declare(
        {"SetRendererBatchRoutine", "Runtime/Camera", SeamKind::Optional, StartupLevel::Objects,
         &HasMeshBatchRoutine,
         "the mesh area's MeshRenderer class start-up (batched drawing); empty: renderers draw alone"});
    Seams::Declare({"SetGUILayerRenderer", "Runtime/Camera", SeamKind::Optional, StartupLevel::Objects,
                    &HasGUILayerRenderer,
                    "the immediate GUI's GUILayer class start-up; empty: cameras draw no GUI elements"});
    RegisterGameCodeStartup();
    RegisterGraphicsStartup();
    RegisterCameraClasses();
}
} // namespace Zemra
