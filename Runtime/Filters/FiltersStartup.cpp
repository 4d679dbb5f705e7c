#include "Runtime/Filters/FiltersStartup.h"

#include "Runtime/Camera/CameraStartup.h"
#include "Runtime/Filters/MeshRenderer.h"

namespace Zemra
{
void RegisterFiltersStartup()
{
    RegisterCameraStartup();
    RegisterFiltersClasses();
}
} // namespace Zemra
