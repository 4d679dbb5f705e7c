#pragma once
// The script player with the toolkit core's script classes, through the core's own start-up,
// and the engine areas the toolkit reaches through the engine API, as the player has them:
// rendering (on the recording device), whose cameras it looks up, places and creates, and whose
// meshes and renderers its draw calls fill; audio,
// whose listener and sources play its sounds; 3D and 2D physics, whose box colliders it sizes
// to widgets and whose kinematic body carries a panel.

#include "Runtime/Audio/AudioStartup.h"
#include "Runtime/Camera/CameraStartup.h"
#include "Runtime/Dynamics/DynamicsStartup.h"
#include "Runtime/Filters/FiltersStartup.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Physics2D/Physics2DInternalCalls.h"
#include "Runtime/Physics2D/Physics2DStartup.h"
#include "Runtime/Shaders/ShaderStartup.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/script-player/ScriptPlayerFixture.h"
#include "toolkit/Core/ToolkitCoreStartup.h"

class ToolkitTest : public ScriptPlayerTest
{
protected:
    void SetUpGfxDevice() override
    {
        m_RegisterAreas = []
        {
            RegisterRecordingGfxDeviceStartup();
            ShaderStartupOptions shaders;
            shaders.builtinShaders = false;
            // The toolkit's shaders are listed from there (AddBuiltinShader).
            shaders.builtinResources = ZEMRA_BUILTIN_RESOURCES_DIR;
            Zemra::RegisterShaderStartup(shaders);
            Zemra::RegisterCameraStartup();
            Zemra::RegisterFiltersStartup();
            Zemra::RegisterAudioStartup();
            Zemra::RegisterDynamicsStartup();
            Zemra::RegisterPhysics2DStartup();
        };
    }
    void RegisterStartup() override { RegisterToolkitCoreStartup(); }
    void SetUp() override
    {
        // The 2D physics calls join the table before the script runtime starts (once per process).
        Zemra::AddPhysics2DInternalCalls();
        ScriptPlayerTest::SetUp();
        // The other areas handed their internal calls in at the game-code level; the script
        // runtime started before them (once per process) takes them now.
        RegisterEngineInternalCalls();
    }
};
