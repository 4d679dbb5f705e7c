#include "Runtime/Camera/CameraStartup.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Graphics/GraphicsRegistration.h"

namespace Zemra
{
void RegisterCameraStartup()
{
    RegisterGameCodeStartup();
    RegisterGraphicsStartup();
    RegisterCameraClasses();
}
} // namespace Zemra
