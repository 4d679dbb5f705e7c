#include "Runtime/Filters/FiltersStartup.h"

#include "Runtime/Camera/CameraStartup.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "base/Utilities/Seams.h"

namespace
{
bool HasMeshFilterMeshHook()
{
    return Zemra::GetMeshFilterMeshHook() != nullptr;
}
} // namespace

namespace Zemra
{
void RegisterFiltersStartup()
{
    ZEMRA_DECLARE_SEAM(
        SetMeshFilterMeshHook, SeamKind::Optional, StartupLevel::GameCode, &HasMeshFilterMeshHook,
        "the particles area's start-up (mesh particle emitters follow their MeshFilter); empty: "
        "nothing but the MeshRenderer follows it");
    RegisterCameraStartup();
    RegisterFiltersClasses();
}
} // namespace Zemra
