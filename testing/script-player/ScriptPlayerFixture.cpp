#include "testing/script-player/ScriptPlayerFixture.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/Shader.h"
#include "platform/script-runtime/GC.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

namespace
{
// The script heap outlives each test. At the end of the test program, as at the end of the
// player's process, every object that still has a finalizer runs it, so what script objects hold
// natively (a tween's curve) is given back: a collection in a test's tear-down scans stacks
// conservatively and may keep a few, which a later test's collection would otherwise free.
class FinalizeScriptObjectsAtExit : public ::testing::Environment
{
public:
    void TearDown() override
    {
        if (zrt::IsInitialized())
            zrt::FinalizeAllAtExit();
    }
};

[[maybe_unused]] ::testing::Environment* const kFinalizeAtExit =
    ::testing::AddGlobalTestEnvironment(new FinalizeScriptObjectsAtExit);
} // namespace

void ScriptPlayerTest::SetUp()
{
    PlayerTest::SetUp();
    m_Scripting = true;
    RegisterScriptClasses();

    BeginWriting();
    ASSERT_TRUE(WriteFile("mainData", Managers({"Assets/Main.scene"})));
    EndWriting();
    SetUpGfxDevice();
    // The runtime and the engine API's classes first, so a test's scripting-level steps find
    // them; the player's own registration of the same steps then adds nothing.
    RegisterScriptedEngineStartup();
    RegisterStartup();
    ASSERT_TRUE(Start(true));
    MonoManager* manager = GetMonoManagerPtr();
    ASSERT_NE(manager, nullptr);
    WakeScriptingManagerWithoutErrors(manager);
    // The first frames take the start step and the nominal step.
    Frames(2);
}

void ScriptPlayerTest::SetUpGfxDevice()
{
    m_RegisterAreas = [] { RegisterRecordingGfxDeviceStartup(); };
}

void ScriptPlayerTest::TearDown()
{
    (void)PlayerShutdown();
    PlayerTest::TearDown();
}

void ScriptPlayerTest::Frame(double seconds)
{
    PlayerTesting::FakeNanoseconds() += uint64_t(seconds * 1e9);
    EXPECT_TRUE(PlayerLoop(false, true, nullptr));
}

void ScriptPlayerTest::Frames(int count, double seconds)
{
    for (int i = 0; i < count; ++i)
        Frame(seconds);
}

float ScriptPlayerTest::Now()
{
    return ZemraEngine::Time::time();
}

ZemraEngine::Font* ScriptPlayerTest::NewDynamicFont()
{
    auto* font = static_cast<::Font*>(CreateObjectByClassId(ClassID(Font), 0, kMemBaseObject, CreateDefault));
    font->SetConvertCase(kDynamicFontConvertCase);
    return zrt::Cast<ZemraEngine::Font>(ScriptingObjectFromNative(font));
}

ZemraEngine::Font* ScriptPlayerTest::NewFont()
{
    Object* font = CreateObjectByClassId(ClassID(Font), 0, kMemBaseObject, CreateDefault);
    return zrt::Cast<ZemraEngine::Font>(ScriptingObjectFromNative(font));
}

Shader* ScriptPlayerTest::AddBuiltinShader(const std::string& name, const std::string& listedAs)
{
    const char* file = ShaderLab::FindBuiltinShaderFileName(name);
    if (file == nullptr)
        return nullptr;
    Expected<std::string> text = ShaderLab::ReadBuiltinResourceText(file);
    if (!text)
    {
        ErrorString(text.Error());
        return nullptr;
    }
    auto* shader = CreateObjectFromCode<Shader>();
    (void)shader->SetScript(*text);
    ScriptMapper* mapper = GetScriptMapperPtr();
    if (mapper == nullptr)
    {
        mapper = CreateObjectFromCode<ScriptMapper>();
        SetGameManager(ManagerContext_ScriptMapper, mapper);
    }
    mapper->AddShader(*shader, listedAs.empty() ? name : listedAs);
    return shader;
}
