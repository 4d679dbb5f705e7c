#pragma once
// A fresh object model with the game-code, script-bridge, shader, camera and mesh classes,
// the built-in shaders on a recording OpenGL ES 2.0 device with fake programs, and a
// 1024 x 768 window. A test behaviour (under a class ID of its own) logs the camera
// messages its game object gets and can switch its camera off from "OnPreCull".

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/FiltersStartup.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Settings/SettingsRegistration.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "testing/TestClassIDs.h"
#include "testing/mesh-fuzz/MeshFuzz.h"
#include "testing/object-model/ObjectModelFixture.h"
#include "testing/shader-fuzz/ShaderTestDevice.h"

#include <string>
#include <vector>

namespace RenderTesting
{
// Messages of every script, in arrival order ("<camera> OnPreRender").
inline std::vector<std::string>& MessageLog()
{
    static std::vector<std::string> log;
    return log;
}

class CameraScript : public Zemra::Behaviour
{
    ZEMRA_DECLARE_OBJECT(CameraScript, RenderCameraScript, Zemra::Behaviour, false)
public:
    CameraScript(MemoryLabel label, ObjectCreationMode mode) : Zemra::Behaviour(label, mode) {}
    bool disableCameraOnPreCull = false;
    bool disableCameraOnPostRender = false;
};

inline void RecordCameraMessage(Object* receiver, int32_t messageId, MessageData&)
{
    auto* script = static_cast<CameraScript*>(receiver);
    MessageLog().push_back(std::string(script->GetName()) + " " + GetMessageName(messageId));
    if ((messageId == kOnPreCull.messageId && script->disableCameraOnPreCull) ||
        (messageId == kOnPostRender.messageId && script->disableCameraOnPostRender))
    {
        if (auto* camera = script->GetGameObject().QueryComponent<Zemra::Camera>())
            camera->SetEnabled(false);
    }
}

inline void RegisterCameraScriptMessages()
{
    for (const MessageIdentifier* message : {&kOnPreCull, &kOnPreRender, &kOnPostRender})
        RegisterMessageHandler(ClassID(RenderCameraScript), *message, &RecordCameraMessage, 0);
}

// A pass with both programs; `extra` goes into the pass.
inline std::string ProgramPass(const std::string& extra = "")
{
    return "Pass { " + extra +
           " Program \"vp\" { SubProgram \"gles \" { \"!!GLES vp\" } } Program \"fp\" { SubProgram \"gles \" "
           "{ "
           "\"!!GLES fp\" } } }";
}
} // namespace RenderTesting

class RenderTest : public ObjectModelTest
{
protected:
    void ProvideAreas() override
    {
        RegisterDevice();
        // The filters' start-up brings the camera, graphics and game-code areas as the player
        // starts them; of the scripting area only its classes (no script runtime is started).
        Zemra::RegisterFiltersStartup();
        Zemra::RegisterMonoClasses();
        ProvideClassImplementation(ClassID(RenderCameraScript), &RenderTesting::CameraScript::RegisterClass,
                                   &RenderTesting::RegisterCameraScriptMessages);
    }
    StartupLevel TopLevel() const override { return StartupLevel::Graphics; }
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        ASSERT_TRUE(IsGfxDevicePresent());
        device = GetStartedRecordingGfxDevice();
        Zemra::GetRenderManager().SetWindowRect(Rectf{0, 0, 1024, 768});
        RenderTesting::MessageLog().clear();
    }
    void TearDown() override { ObjectModelTest::TearDown(); }
    static ShaderStartupOptions BuiltinShaders()
    {
        ShaderStartupOptions shaders;
        shaders.builtinResources = BUILTIN_RESOURCES_DIR;
        return shaders;
    }
    // The device the shaders load on and the cameras draw with, with the shader system: the
    // recording one unless a fixture brings a real device.
    virtual void RegisterDevice() { ShaderTesting::RegisterShaderTestDeviceStartup(BuiltinShaders()); }

    Zemra::GameObject* NewGameObject(const char* name, const Vector3f& position = Vector3f(0, 0, 0))
    {
        auto* go = static_cast<Zemra::GameObject*>(Create(ClassID(GameObject)));
        go->SetName(name);
        auto* transform = static_cast<Zemra::Transform*>(Create(ClassID(Transform)));
        go->AttachComponent(transform);
        transform->Reset();
        transform->SetPosition(position);
        go->Activate();
        return go;
    }
    template <class T> T* Add(Zemra::GameObject* go, int32_t classId)
    {
        auto* component = static_cast<T*>(Create(classId));
        go->AddComponentInternal(component);
        return component;
    }
    // An enabled camera at the origin looking down +Z, with a message-logging script.
    Zemra::Camera* NewCamera(const char* name, float depth, Vector3f position = Vector3f(0, 0, 0))
    {
        Zemra::GameObject* go = NewGameObject(name, position);
        Add<RenderTesting::CameraScript>(go, ClassID(RenderCameraScript));
        auto* camera = Add<Zemra::Camera>(go, ClassID(Camera));
        camera->Reset();
        camera->SetDepth(depth);
        camera->SetEnabled(true);
        return camera;
    }
    // The camera's culling into `results` and its render loop's records of what it culled, as
    // the frame's render step builds them.
    Zemra::RenderLoop& CullAndBuildRecords(Zemra::Camera& camera, Zemra::CullResults& results)
    {
        camera.Cull(results);
        Zemra::RenderLoop& loop = camera.GetRenderLoop();
        loop.BuildRecords(results);
        return loop;
    }
    Shader* NewShader(const std::string& name, const std::string& tags = "", int passes = 1)
    {
        std::string body;
        for (int i = 0; i < passes; ++i)
            body += RenderTesting::ProgramPass();
        auto* shader = static_cast<Shader*>(Create(ClassID(Shader)));
        (void)shader->SetScript("Shader \"" + name + "\" { SubShader { Tags { " + tags + " } " + body +
                                " } }");
        return shader;
    }
    Material* NewMaterial(Shader& shader, const char* name)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        material->SetName(name);
        m_Created.push_back(material);
        return material;
    }
    // A one-quad mesh renderer at `position` drawn with `material`.
    Zemra::MeshRenderer* NewQuad(const char* name, Material* material, const Vector3f& position)
    {
        auto* mesh = static_cast<Mesh*>(Create(ClassID(Mesh)));
        FillQuads(*mesh, 1);
        Zemra::GameObject* go = NewGameObject(name, position);
        Add<Zemra::MeshFilter>(go, ClassID(MeshFilter))->SetSharedMesh(PPtr<Mesh>(mesh));
        auto* renderer = Add<Zemra::MeshRenderer>(go, ClassID(MeshRenderer));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, MaterialPPtr(material ? material->GetInstanceID() : 0));
        return renderer;
    }

    RecordingGfxDevice* device = nullptr;
};

// The same with the settings classes and a quality manager of one level (two pixel lights,
// shadows out to 50 units, no anti-aliasing).
class QualityRenderTest : public RenderTest
{
protected:
    void ProvideAreas() override
    {
        Zemra::RegisterSettingsClasses();
        RenderTest::ProvideAreas();
    }
    void SetUp() override
    {
        RenderTest::SetUp();
        quality = static_cast<Zemra::QualitySettings*>(Create(ClassID(QualitySettings)));
        quality->GetLevels().resize(1);
        quality->GetLevels()[0].pixelLightCount = 2;
        quality->GetLevels()[0].shadowDistance = 50.0f;
        quality->GetLevels()[0].antiAliasing = 0;
        SetGameManager(ManagerContext_QualitySettings, quality);
    }
    Zemra::QualitySetting& Level() { return quality->GetLevels()[0]; }

    Zemra::QualitySettings* quality = nullptr;
};
