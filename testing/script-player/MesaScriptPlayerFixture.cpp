#include "testing/script-player/MesaScriptPlayerFixture.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontInternalCalls.h"
#include "Runtime/Fonts/TextMesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLESSetup.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/GraphicsRegistration.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/SavedPropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabStartup.h"
#include "Runtime/Utilities/StartupDriver.h"
#include "platform/gles/EGLSurfacelessContext.h"
#include "platform/gles/GLApi.h"

// Mesa's software driver keeps a few small allocations of its shader compiler until the
// process ends; they are the driver's, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\nleak:libgallium\n";
}

namespace
{
// The saved material properties name their textures by instance ID.
ShaderLab::TexEnvTexture* ResolveTestTexture(int32_t instanceID)
{
    Object* object = PPtrToObject(instanceID);
    return object != nullptr && object->IsDerivedFromClassID(ClassID(Texture)) ? static_cast<Texture*>(object)
                                                                               : nullptr;
}

// After the device: the shader system, the built-in shaders and textures, font rebuilds
// reaching script objects, the screen.
void StartTestShadersAndResources()
{
    ShaderLab::SetBuiltinResourcesFolder(ZEMRA_BUILTIN_RESOURCES_DIR);
    ShaderLab::InitializeShaderLab();
    if (!ShaderLab::LoadBuiltinShaders())
    {
        StartupDriver::Fail();
        return;
    }
    SetSavedTextureResolver(&ResolveTestTexture);
    SetFontTextureRebuiltCallback(&Zemra::NotifyScriptFontTextureRebuilt);
    BuiltinTextures::Create();
    Zemra::GetRenderManager().SetWindowRect(
        Rectf{0.0f, 0.0f, float(MesaScriptPlayerTest::kFrameSize), float(MesaScriptPlayerTest::kFrameSize)});
}

void StopTestShadersAndResources()
{
    BuiltinTextures::Destroy();
    SetFontTextureRebuiltCallback(nullptr);
    SetSavedTextureResolver(nullptr);
    ShaderLab::UnloadBuiltinShaders();
    ShaderLab::CleanupShaderLab();
}
} // namespace

MesaScriptPlayerTest::MesaScriptPlayerTest() = default;
MesaScriptPlayerTest::~MesaScriptPlayerTest() = default;

void MesaScriptPlayerTest::SetUp()
{
    m_Context = std::make_unique<EGLSurfacelessContext>();
    if (!m_Context->Create(2, kFrameSize, kFrameSize))
        GTEST_SKIP() << "Mesa's surfaceless EGL platform is unavailable: " << m_Context->Error();
    ScriptPlayerTest::SetUp();
    // The areas handed their internal calls in at the game-code level; the script runtime
    // started before them (once per process) takes them now.
    RegisterEngineInternalCalls();
}

void MesaScriptPlayerTest::TearDown()
{
    if (!m_Context)
        return;
    ScriptPlayerTest::TearDown();
    SetGLESMainContext(nullptr);
    SetSelectedRenderingAPI(0);
    m_Context->Destroy();
    m_Context.reset();
    SetGLApi(nullptr);
}

// No device of its own: the player makes the OpenGL ES 2.0 one over the context.
void MesaScriptPlayerTest::SetUpGfxDevice()
{
    SetGLApi(&GetRealGLApi());
    RegisterGLESGfxDevices();
    SetGLESMainContext(m_Context.get());
    SetSelectedRenderingAPI(2);
}

void MesaScriptPlayerTest::RegisterStartup()
{
    Zemra::RegisterShaderClasses();
    Zemra::RegisterCameraClasses();
    Zemra::RegisterFiltersClasses();
    RegisterGraphicsClasses();
    Zemra::RegisterFontClasses();
    // Shell level, so it runs after the player made the device at the graphics level.
    StartupDriver::Register(StartupLevel::Shell, "test shaders and resources", &StartTestShadersAndResources,
                            &StopTestShadersAndResources);
}

Shader* MesaScriptPlayerTest::AddBuiltinShader(const std::string& name)
{
    std::string text;
    const char* file = ShaderLab::FindBuiltinShaderFileName(name);
    if (file == nullptr || !ShaderLab::ReadBuiltinResourceText(file, text))
        return nullptr;
    auto* shader = CreateObjectFromCode<Shader>();
    shader->SetScript(text);
    ScriptMapper* mapper = GetScriptMapperPtr();
    if (mapper == nullptr)
    {
        mapper = CreateObjectFromCode<ScriptMapper>();
        SetGameManager(ManagerContext_ScriptMapper, mapper);
    }
    mapper->AddShader(*shader, name);
    return shader;
}

std::vector<uint8_t> MesaScriptPlayerTest::DrawnFrame()
{
    std::vector<uint8_t> rgba(size_t(kFrameSize) * kFrameSize * 4);
    EXPECT_TRUE(GetGfxDevice().CaptureScreenshot(0, 0, kFrameSize, kFrameSize, rgba.data()));
    return rgba;
}
