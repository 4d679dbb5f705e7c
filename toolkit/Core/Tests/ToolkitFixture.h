#pragma once
// The script player with the toolkit core's script classes, through the core's own start-up,
// and the rendering area (on the recording device), whose cameras the toolkit looks up, places
// and creates.

#include "Runtime/Camera/CameraStartup.h"
#include "Runtime/Mono/InternalCallRegistration.h"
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
            Zemra::RegisterShaderStartup(shaders);
            Zemra::RegisterCameraStartup();
        };
    }
    void RegisterStartup() override { RegisterToolkitCoreStartup(); }
    void SetUp() override
    {
        ScriptPlayerTest::SetUp();
        // The rendering area handed its internal calls in at the game-code level; the script
        // runtime started before it (once per process) takes them now.
        RegisterEngineInternalCalls();
    }
};
