#pragma once
// Panels drawing on Mesa's 64 x 64 frame through the toolkit's shaders (listed by name), seen
// by an orthographic camera at one unit per pixel with the frame's centre at the origin,
// clearing to black. Tests that are skipped (no Mesa) return from SetUp early.

#include "Runtime/iPhone/ScreenManagerIPhone.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "testing/script-player/MesaScriptPlayerFixture.h"
#include "toolkit/Core/ToolkitCoreStartup.h"

#include <initializer_list>

class UIRenderTest : public MesaScriptPlayerTest
{
protected:
    void RegisterStartup() override { RegisterToolkitCoreStartup(); }
    // Lists the shaders; false (with a test failure) when one is missing.
    bool SetUpFrame(std::initializer_list<const char*> shaders)
    {
        for (const char* name : shaders)
            if (AddBuiltinShader(name) == nullptr)
            {
                ADD_FAILURE() << "no built-in shader " << name;
                return false;
            }
        SetScreenSizeIOS(kFrameSize, kFrameSize);
        // Looking along +z.
        ZemraEngine::Camera* camera =
            ZemraEngine::GameObject::New("UI Camera")->AddComponent<ZemraEngine::Camera>();
        camera->set_orthographic(true);
        camera->set_orthographicSize(kFrameSize / 2);
        camera->set_clearFlags(ZemraEngine::CameraClearFlags::SolidColor);
        camera->set_backgroundColor(ZemraEngine::Color::black());
        camera->set_nearClipPlane(-10.0f);
        camera->set_farClipPlane(10.0f);
        return true;
    }
    void TearDown() override { MesaScriptPlayerTest::TearDown(); }
};
