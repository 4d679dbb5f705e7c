#pragma once
// The script player with the toolkit core's script classes, through the core's own start-up,
// and the camera area, whose cameras the toolkit looks up, places and creates.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Shaders/Shader.h"
#include "testing/script-player/ScriptPlayerFixture.h"
#include "toolkit/Core/ToolkitCoreStartup.h"

class ToolkitTest : public ScriptPlayerTest
{
protected:
    void RegisterStartup() override
    {
        Zemra::RegisterShaderClasses();
        Zemra::RegisterCameraClasses();
        RegisterToolkitCoreStartup();
    }
    void SetUp() override
    {
        ScriptPlayerTest::SetUp();
        // The camera area handed its internal calls in at the game-code level; the script
        // runtime started before it (once per process) takes them now.
        RegisterEngineInternalCalls();
    }
};
