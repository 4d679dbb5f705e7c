#include "testing/toolkit/ToolkitFixture.h"

#include "Runtime/Audio/AudioStartup.h"
#include "Runtime/Camera/CameraStartup.h"
#include "Runtime/Dynamics/DynamicsStartup.h"
#include "Runtime/Filters/FiltersStartup.h"
#include "Runtime/Fonts/FontStartup.h"
#include "Runtime/Physics2D/Physics2DStartup.h"
#include "Runtime/Shaders/ShaderStartup.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "toolkit/Core/ToolkitCoreStartup.h"

void ToolkitTest::SetUpGfxDevice()
{
    m_RegisterAreas = []
    {
        RegisterRecordingGfxDeviceStartup();
        ShaderStartupOptions shaders;
        shaders.builtinShaders = false;
        // The toolkit's shaders are listed from there (AddBuiltinShader).
        shaders.builtinResources = ZEMRA_BUILTIN_RESOURCES_DIR;
        Zemra::RegisterShaderStartup(shaders);
        // Labels over dynamic fonts lay their text out through the engine font.
        Zemra::RegisterFontStartup();
        Zemra::RegisterCameraStartup();
        Zemra::RegisterFiltersStartup();
        Zemra::RegisterAudioStartup();
        Zemra::RegisterDynamicsStartup();
        Zemra::RegisterPhysics2DStartup();
    };
}

void ToolkitTest::RegisterStartup()
{
    RegisterToolkitCoreStartup();
}
