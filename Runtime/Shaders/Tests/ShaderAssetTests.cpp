// The Shader asset, the name map and materials over a recording GLES 2.0 device with fake
// programs and the built-in shaders loaded.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabStartup.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "Runtime/Shaders/Tests/RuntimeShaderFixture.h"
#include "base/Math/ColorSpace.h"
#include "base/Utilities/FrameHooks.h"
#include "testing/LogCapture.h"
#include "testing/SmallStack.h"
#include "testing/object-model/ObjectModelFixture.h"
#include "testing/serialized-file-builder/SerializedFileBuilder.h"

#include <gmock/gmock.h>

namespace
{
using ShaderTesting::ConsoleCapture;
using ShaderTesting::RuntimeShaderTest;

std::string ColorShader(const std::string& name, const std::string& extraSubShader = "",
                        const std::string& fallback = "")
{
    return "Shader \"" + name +
           "\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) _Cull (\"Cull\", Float) = 2 }" +
           " SubShader { Tags { \"Queue\"=\"Geometry-1\" } " +
           RuntimeShaderTest::ProgramPass("Cull [_Cull]") + " } " + extraSubShader +
           (fallback.empty() ? "" : " Fallback \"" + fallback + "\"") + " }";
}

std::vector<uint8_t> WriteAsset(Object& object)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer(0);
    transfer.SetOutput(&sink);
    object.TransferWrite(transfer);
    (void)transfer.CompleteWriting();
    return bytes;
}

void ReadAsset(Object& object, const std::vector<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    ReadTransfer transfer(0);
    transfer.SetInput(&source, 0, bytes.size());
    object.TransferRead(transfer);
    transfer.EndReading();
}

class ShaderAssetTest : public ObjectModelTest
{
protected:
    void ProvideAreas() override
    {
        ShaderStartupOptions shaders;
        shaders.builtinResources = BUILTIN_RESOURCES_DIR;
        ShaderTesting::RegisterShaderTestDeviceStartup(shaders);
    }
    StartupLevel TopLevel() const override { return StartupLevel::Graphics; }
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        device = GetStartedRecordingGfxDevice();
        ASSERT_NE(device, nullptr);
        console = std::make_unique<ConsoleCapture>();
    }
    void TearDown() override
    {
        console.reset();
        if (mapper)
            SetGameManager(ManagerContext_ScriptMapper, nullptr);
        ObjectModelTest::TearDown();
        SetActiveColorSpaceProvider(nullptr);
    }

    Shader* NewShader(const std::string& text, uint32_t hideFlags = 0)
    {
        auto* shader = static_cast<Shader*>(Create(ClassID(Shader)));
        shader->SetHideFlags(hideFlags);
        (void)shader->SetScript(text); // the tests ask the shader what it made of the text
        return shader;
    }
    ScriptMapper& Mapper()
    {
        if (!mapper)
        {
            mapper = static_cast<ScriptMapper*>(Create(ClassID(ScriptMapper)));
            SetGameManager(ManagerContext_ScriptMapper, mapper);
        }
        return *mapper;
    }
    Material* NewMaterial(Shader& shader)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        m_Created.push_back(material);
        return material;
    }

    RecordingGfxDevice* device = nullptr;
    ScriptMapper* mapper = nullptr;
    std::unique_ptr<ConsoleCapture> console;
};

TEST_F(ShaderAssetTest, ParsedShaderReportsItsNameQueueAndSupport)
{
    Shader* shader = NewShader(ColorShader("Test/Color"));
    EXPECT_STREQ(shader->GetName(), "Test/Color");
    EXPECT_TRUE(shader->IsSupported());
    EXPECT_EQ(shader->GetRenderQueue(), 1999);
    EXPECT_EQ(shader->GetPassCount(), 1);
    EXPECT_TRUE(console->Lines().empty());
}

TEST_F(ShaderAssetTest, ShaderThatCannotRunSharesTheDefaultAndSaysSo)
{
    const std::string text = "Shader \"Test/Broken\" { SubShader { " +
                             RuntimeShaderTest::ProgramPass("", "!!GLES fp unsupported") + " } }";
    Shader* shader = NewShader(text);
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(shader->GetRuntimeShader(), ShaderLab::GetDefaultRuntimeShader());
    EXPECT_TRUE(console->Contains("Unsupported: 'Test/Broken' - Setting to default shader."));
    // Deleting it leaves the shared default alive.
    Delete(shader);
    EXPECT_NE(ShaderLab::GetDefaultRuntimeShader()->GetActiveSubShader(), nullptr);
}

TEST_F(ShaderAssetTest, ShadowOnlySubShaderGetsTheDefaultPassInFront)
{
    // The fixed-function pass cannot run on this device; only the shadow pass stays.
    const std::string text = "Shader \"Test/ShadowOnly\" { SubShader { Pass { Color (1,1,1,1) } " +
                             RuntimeShaderTest::ProgramPass("Tags { \"LightMode\"=\"ShadowCaster\" }") +
                             " } }";
    Shader* shader = NewShader(text);
    ASSERT_TRUE(shader->IsSupported());
    EXPECT_TRUE(console->Contains("Unsupported: 'Test/ShadowOnly' - Inserting default pass."));
    EXPECT_EQ(shader->GetRuntimeShader()->GetSubShader(0).m_Passes.size(), 2u);
    EXPECT_NE(shader->GetShadowCasterPass(0), nullptr);
}

TEST_F(ShaderAssetTest, MapperPrefersShadersThatAreNotHideAndDontSave)
{
    struct Case
    {
        uint32_t firstFlags, secondFlags;
        int expected; // 0 first, 1 second
    };
    for (const Case& c : {Case{0, 13, 0}, Case{13, 0, 1}, Case{0, 0, 1}})
    {
        // Entries of one name keep instance-ID order; run-time IDs count down.
        Shader* second = NewShader(ColorShader("Test/Same"), c.secondFlags);
        Shader* first = NewShader(ColorShader("Test/Same"), c.firstFlags);
        ASSERT_LT(first->GetInstanceID(), second->GetInstanceID());
        Mapper().AddShader(*first, "Test/Same");
        Mapper().AddShader(*second, "Test/Same");
        EXPECT_EQ(Mapper().FindShader("Test/Same"), c.expected == 0 ? first : second)
            << c.firstFlags << " " << c.secondFlags;
        Delete(first);
        Delete(second);
    }
}

TEST_F(ShaderAssetTest, MapperFallsBackToTheCurrentNameOfALegacyName)
{
    Shader* specular = NewShader(ColorShader("Specular"));
    Mapper().AddShader(*specular, "Specular");
    EXPECT_EQ(Mapper().FindShader(" Glossy"), specular);
    EXPECT_EQ(Mapper().FindShader("Glossy"), nullptr);
}

TEST_F(ShaderAssetTest, TheEnginesOwnShadersAreFoundWithoutTheDataListingThem)
{
    // Made once from the built-in text, hidden and never saved, with or without a mapper.
    std::vector<int32_t> dependencies;
    Shader* blit = ShaderLab::FindShaderByName("Hidden/BlitCopy", dependencies, false);
    ASSERT_NE(blit, nullptr);
    EXPECT_EQ(blit->GetShaderName(), "Hidden/BlitCopy");
    EXPECT_EQ(blit->GetHideFlags(), 13u);
    EXPECT_TRUE(blit->IsSupported());
    EXPECT_EQ(Mapper().FindShader("Hidden/BlitCopy"), blit) << "kept, not made again";
    EXPECT_TRUE(Mapper().GetObjectToName().empty()) << "the stored map does not change";
    for (const char* name : {"UI/Default", "UI/Default Font", "Hidden/Internal-PrePassLighting",
                             "Hidden/Internal-PrePassCollectShadows", "Hidden/Shadow-ScreenBlur"})
        EXPECT_NE(Mapper().FindShader(name), nullptr) << name;
    // The data's shader of the name wins; shaders the data stores are never made here.
    Shader* own = NewShader(ColorShader("UI/Default"));
    Mapper().AddShader(*own, "UI/Default");
    EXPECT_EQ(Mapper().FindShader("UI/Default"), own);
    EXPECT_EQ(Mapper().FindShader("Diffuse"), nullptr);
    EXPECT_EQ(Mapper().FindShader("Unlit/Transparent Colored"), nullptr);
    EXPECT_TRUE(console->Lines().empty());
}

TEST_F(ShaderAssetTest, MapperRoundTripsAndRebuildsItsNameList)
{
    Shader* a = NewShader(ColorShader("Test/A"));
    Mapper().AddShader(*a, "Test/A");
    const std::vector<uint8_t> bytes = WriteAsset(Mapper());
    auto* copy = static_cast<ScriptMapper*>(Create(ClassID(ScriptMapper)));
    ReadAsset(*copy, bytes);
    EXPECT_EQ(copy->FindShader("Test/A"), a);
    ASSERT_EQ(copy->GetObjectToName().size(), 1u);
}

TEST_F(ShaderAssetTest, UnbakedFallbackIsAddedToTheDependenciesAndSavedAsBaked)
{
    Shader* base = NewShader(ColorShader("Test/Base"));
    Mapper().AddShader(*base, "Test/Base");
    const std::string text = "Shader \"Test/User\" { SubShader { " +
                             RuntimeShaderTest::ProgramPass("", "!!GLES fp unsupported") +
                             " } Fallback \"Test/Base\" }";
    Shader* user = NewShader(text);
    EXPECT_TRUE(user->IsSupported());
    EXPECT_THAT(user->GetDependencies(), ::testing::ElementsAre(base->GetInstanceID()));

    auto* copy = static_cast<Shader*>(Create(ClassID(Shader)));
    ReadAsset(*copy, WriteAsset(*user));
    EXPECT_TRUE(copy->IsBaked());
    EXPECT_THAT(copy->GetDependencies(), ::testing::ElementsAre(base->GetInstanceID()));
}

TEST_F(ShaderAssetTest, BakedLookupSearchesOnlyTheDependencyList)
{
    Shader* base = NewShader(ColorShader("Test/Base"));
    Mapper().AddShader(*base, "Test/Base");
    std::vector<int32_t> dependencies;
    EXPECT_EQ(ShaderLab::FindShaderByName("Test/Base", dependencies, true), nullptr);
    dependencies.push_back(base->GetInstanceID());
    EXPECT_EQ(ShaderLab::FindShaderByName("Test/Base", dependencies, true), base);
}

TEST_F(ShaderAssetTest, UnloadedShadersAnswerDefaultsAndParseAgainWhenLookedUp)
{
    Shader* base = NewShader(ColorShader("Test/Base"));
    Mapper().AddShader(*base, "Test/Base");
    Material* material = NewMaterial(*base);
    UnloadAllShaderLabShaders();
    EXPECT_EQ(base->GetRuntimeShader(), nullptr);
    // No dereference of the missing runtime shader: every query has its answer.
    EXPECT_FALSE(base->IsSupported());
    EXPECT_EQ(base->GetPassCount(), 0);
    EXPECT_EQ(base->GetRenderQueue(), 2000);
    EXPECT_EQ(base->GetTag(ShaderLab::GetShaderTagID("QUEUE"), false), -1);
    EXPECT_EQ(base->ApplyPass(0, 0, 0, nullptr), nullptr);
    EXPECT_EQ(material->GetPassCount(), 0);
    EXPECT_EQ(material->GetRenderQueue(), 2000);
    EXPECT_EQ(material->GetTag("Queue", false, "none"), "none");

    std::vector<int32_t> dependencies;
    EXPECT_EQ(ShaderLab::FindShaderByName("Test/Base", dependencies, false), base);
    EXPECT_TRUE(base->IsSupported());
    EXPECT_EQ(base->GetRenderQueue(), 1999);
}

// Each shader a lookup finds is parsed inside the parse that looks it up: a file with a long
// chain of fallbacks would take a phone's stack one shader at a time. The chain is followed only
// so deep; the shader left unparsed is parsed on its own when it is asked for.
TEST_F(ShaderAssetTest, ALongChainOfFallbacksIsCutAndParsesOnASmallStack)
{
    constexpr int kChain = 300;
    const auto name = [](int k) { return "Test/Chain" + std::to_string(k); };
    std::vector<Shader*> chain(kChain);
    for (int k = kChain - 1; k >= 0; --k)
    {
        chain[k] = NewShader(ColorShader(name(k), "", k + 1 < kChain ? name(k + 1) : ""));
        Mapper().AddShader(*chain[k], name(k));
    }
    UnloadAllShaderLabShaders();

    LogCapture log;
    StackTesting::RunAsMainThreadWithStack(256 * 1024, [&] { chain[0]->EnsureParsed(); });
    EXPECT_TRUE(chain[0]->IsSupported());
    const int cut = ShaderLab::kMaxNestedShaderParses;
    for (int k = 0; k < kChain; ++k)
        ASSERT_EQ(chain[k]->NeedsParsing(), k >= cut) << k;
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogModeError, "Shader '" + name(cut - 1) +
                                               "': shaders name one another more than 16 deep; '" +
                                               name(cut) + "' is not parsed for it"));
    // The first shaders carry the subshaders of the fallbacks they reached.
    EXPECT_EQ(chain[0]->GetRuntimeShader()->GetSubShaderCount(), cut);
    EXPECT_EQ(chain[cut - 1]->GetRuntimeShader()->GetSubShaderCount(), 1);
}

TEST_F(ShaderAssetTest, FailedShadersSwitchToTheErrorShader)
{
    Shader* shader = NewShader(ColorShader("Test/Color"));
    ShaderLab::GetShadersDrawnWithErrorShader() = {shader->GetInstanceID(), 0, shader->GetInstanceID()};
    SwitchFailedShadersToErrorShader();
    EXPECT_EQ(shader->GetRuntimeShader(), ShaderLab::GetDefaultRuntimeShader());
    EXPECT_TRUE(ShaderLab::GetShadersDrawnWithErrorShader().empty());
}

// The list grows by one at every draw of such a pass: each frame's end empties it.
TEST_F(ShaderAssetTest, EachFrameSwitchesTheShadersDrawnWithTheErrorShader)
{
    Shader* shader = NewShader(ColorShader("Test/Color"));
    Shader* other = NewShader(ColorShader("Test/Other"));
    ShaderLab::GetShadersDrawnWithErrorShader() = {shader->GetInstanceID(), shader->GetInstanceID()};
    FrameHooks::RunStage(FrameStage::ShaderReload);
    EXPECT_EQ(shader->GetRuntimeShader(), ShaderLab::GetDefaultRuntimeShader());
    EXPECT_TRUE(ShaderLab::GetShadersDrawnWithErrorShader().empty());
    EXPECT_TRUE(other->IsSupported());
}

// ---------------------------------------------------------------------------------------
// Materials

TEST_F(ShaderAssetTest, NewMaterialHoldsTheShaderDefaults)
{
    Material* material = NewMaterial(*NewShader(ColorShader("Test/Color")));
    const int color = FastPropertyName::Init("_Color");
    ASSERT_EQ(material->GetSavedProperties().m_Colors.count(color), 1u);
    EXPECT_FLOAT_EQ(material->GetSavedProperties().m_Colors[color].r, 1.0f);
    EXPECT_STREQ(material->GetName(), "Test/Color");
    EXPECT_EQ(material->GetRenderQueue(), 1999);
    material->SetCustomRenderQueue(3001);
    EXPECT_EQ(material->GetRenderQueue(), 3001);
}

TEST_F(ShaderAssetTest, ColorsGoToLinearSpaceAndBack)
{
    Material* material = NewMaterial(*NewShader(ColorShader("Test/Color")));
    const int color = FastPropertyName::Init("_Color");
    const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    for (int space : {0, 1})
    {
        SetActiveColorSpaceProvider(space == 1 ? +[] { return 1; } : +[] { return 0; });
        material->SetColor(color, half);
        EXPECT_FLOAT_EQ(material->GetSavedProperties().m_Colors[color].r, 0.5f);
        const auto& runtime = material->GetPropertySheet()->GetVectors().at(color);
        EXPECT_NEAR(runtime[0], space == 1 ? 0.214f : 0.5f, 0.001f);
        EXPECT_FLOAT_EQ(runtime[3], 0.5f);
        float back[4];
        material->GetColor(color, back);
        EXPECT_NEAR(back[0], 0.5f, 0.0001f);
        EXPECT_FLOAT_EQ(back[3], 0.5f);
    }
}

TEST_F(ShaderAssetTest, FloatOfAnUndeclaredPropertyIsNotSaved)
{
    Material* material = NewMaterial(*NewShader(ColorShader("Test/Color")));
    const int other = FastPropertyName::Init("_Undeclared");
    material->SetFloat(other, 3.0f);
    EXPECT_EQ(material->GetSavedProperties().m_Floats.count(other), 0u);
    EXPECT_FLOAT_EQ(material->GetFloat(other), 3.0f);
}

TEST_F(ShaderAssetTest, StatePropertyChangesTheStateKeyOthersDoNot)
{
    Material* material = NewMaterial(*NewShader(ColorShader("Test/Color")));
    const uint32_t before = material->GetStateKeyHash();
    material->SetFloat(FastPropertyName::Init("_Undeclared"), 7.0f);
    EXPECT_EQ(material->GetStateKeyHash(), before);
    material->SetFloat(FastPropertyName::Init("_Cull"), 1.0f);
    EXPECT_NE(material->GetStateKeyHash(), before);
    EXPECT_EQ(material->GetShadowCasterHash(), 0u);
    EXPECT_EQ(material->GetShadowCollectorHash(), 0u);
}

TEST_F(ShaderAssetTest, SetPassRestoresTheGlobalKeywords)
{
    Material* material = NewMaterial(*NewShader(ColorShader("Test/Color")));
    material->EnableKeyword("FOG_LINEAR");
    material->EnableKeyword("FOG_LINEAR");
    EXPECT_EQ(material->GetShaderKeywords().size(), 1u);
    EXPECT_NE(material->GetKeywordMask(), 0u);
    ShaderLab::GetPassRenderContext().keywords = 0x4;
    device->ClearLog();
    material->SetPass(0);
    EXPECT_EQ(ShaderLab::GetPassRenderContext().keywords, 0x4u);
    EXPECT_FALSE(device->Calls("SetShadersThreadable").empty());
}

TEST_F(ShaderAssetTest, InstantiatedMaterialIsMadeOncePerRenderer)
{
    Material* shared = NewMaterial(*NewShader(ColorShader("Test/Color")));
    // The player always plays: the edit-mode error never shows.
    LogCapture log;
    Material* copy = Material::GetInstantiatedMaterial(shared, 42, 0);
    m_Created.push_back(copy);
    EXPECT_EQ(log.Count(), 0u);
    ASSERT_NE(copy, shared);
    EXPECT_STREQ(copy->GetName(), "Test/Color (Instance)");
    EXPECT_EQ(copy->GetOwnerRendererID(), 42);
    EXPECT_EQ(Material::GetInstantiatedMaterial(copy, 42, 1), copy);
    Material* copyOfCopy = Material::GetInstantiatedMaterial(copy, 44, 1);
    m_Created.push_back(copyOfCopy);
    EXPECT_STREQ(copyOfCopy->GetName(), "Test/Color (Instance) (Instance)");
    log.Clear();
    EXPECT_EQ(Material::GetInstantiatedMaterial(shared, 0, 0), shared);
    EXPECT_EQ(log.Count(), 0u);
}

// A replacement pass reads its state properties from the material it draws: the material's
// own state key hashes only its own shader's state properties, so the pass makes state
// objects under its own key of the material's sheet.
TEST_F(ShaderAssetTest, PassesOfAnotherShaderDrawWithTheMaterialsStateAndRestoreTheKeywords)
{
    Material* material = NewMaterial(*NewShader(ColorShader("Test/Color")));
    Shader* replacement = NewShader(ColorShader("Test/Replacement"));
    material->SetFloat(FastPropertyName::Init("_Cull"), 1.0f); // front faces; the default is 2
    material->EnableKeyword("FOG_LINEAR");
    ShaderLab::GetPassRenderContext().keywords = 0x4;
    const size_t stateObjects = device->GetStateObjectCount();
    device->ClearLog();
    ASSERT_NE(material->SetPassWithShader(0, replacement, 0), nullptr);
    EXPECT_EQ(ShaderLab::GetPassRenderContext().keywords, 0x4u);
    const std::vector<std::string> made = device->Calls("CreateRasterState");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].substr(made[0].rfind(',')), ",1)") << made[0];
    const std::string handle = made[0].substr(18, made[0].find(',') - 18);
    ASSERT_FALSE(device->Calls("SetRasterState").empty());
    EXPECT_EQ(device->Calls("SetRasterState").back(), "SetRasterState(" + handle + ")");
    EXPECT_GT(device->GetStateObjectCount(), stateObjects);
    device->ClearLog();
    ASSERT_NE(material->SetPassWithShader(0, replacement, 0), nullptr);
    EXPECT_TRUE(device->Calls("CreateRasterState").empty()) << "made once, then found";

    EXPECT_NE(material->SetPassWithShader(0, material->GetShader(), 0), nullptr) << "its own shader";
    EXPECT_EQ(material->SetPassWithShader(1, replacement, 0), nullptr);
    EXPECT_EQ(material->SetPassWithShader(0, replacement, 3), nullptr);
    EXPECT_EQ(material->SetPassWithShader(0, nullptr, 0), nullptr);
}

TEST_F(ShaderAssetTest, ShadowPassesComeFromTheSubShaderAskedFor)
{
    Shader* caster =
        NewShader("Shader \"Test/Caster\" { SubShader { " + RuntimeShaderTest::ProgramPass() +
                  RuntimeShaderTest::ProgramPass("Tags { \"LightMode\"=\"ShadowCaster\" }") +
                  RuntimeShaderTest::ProgramPass("Tags { \"LightMode\"=\"ShadowCollector\" }") + " } }");
    Material* own = NewMaterial(*caster);
    Material* other = NewMaterial(*NewShader(ColorShader("Test/Color")));
    ShaderLab::GetPassRenderContext().keywords = 0x4;
    device->ClearLog();
    EXPECT_NE(own->SetShadowCasterPass(0), nullptr);
    EXPECT_NE(own->SetShadowCollectorPass(0), nullptr);
    EXPECT_NE(own->SetShadowCasterPass(caster, 0), nullptr);
    EXPECT_NE(other->SetShadowCasterPass(caster, 0), nullptr) << "another material on the caster's pass";
    EXPECT_NE(other->SetShadowCollectorPass(caster, 0), nullptr);
    EXPECT_EQ(device->Calls("SetShadersThreadable").size(), 5u);
    EXPECT_EQ(ShaderLab::GetPassRenderContext().keywords, 0x4u);
    // Nothing to apply: a shader without shadow passes, a subshader outside the shader, none.
    device->ClearLog();
    EXPECT_EQ(other->SetShadowCasterPass(0), nullptr);
    EXPECT_EQ(other->SetShadowCollectorPass(0), nullptr);
    EXPECT_EQ(other->SetShadowCasterPass(caster, 5), nullptr);
    EXPECT_EQ(other->SetShadowCollectorPass(nullptr, 0), nullptr);
    EXPECT_TRUE(device->Calls("SetShadersThreadable").empty());
}

TEST_F(ShaderAssetTest, TheScratchMaterialIsHiddenWithoutAShaderAndMadeAgainWhenGone)
{
    Material* scratch = GetInternalScratchMaterial();
    ASSERT_NE(scratch, nullptr);
    EXPECT_EQ(GetInternalScratchMaterial(), scratch);
    EXPECT_EQ(scratch->GetHideFlags(), 13u);
    EXPECT_EQ(scratch->GetShaderPPtr().GetInstanceID(), 0);
    EXPECT_EQ(scratch->GetShader(), Shader::GetDefault()) << "the default shader draws it";
    const int32_t id = scratch->GetInstanceID();
    DeleteObject(scratch);
    Material* again = GetInternalScratchMaterial();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->GetInstanceID(), id);
}

TEST_F(ShaderAssetTest, OneTexturePlacementValueChangesAndOnlyASavedEntryFollows)
{
    Material* material = NewMaterial(*NewShader(
        "Shader \"Test/Textured\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { " +
        RuntimeShaderTest::ProgramPass() + " } }"));
    const int main = FastPropertyName::Init("_MainTex");
    const int detail = FastPropertyName::Init("_Detail");
    const float values[4] = {2, 3, 0.25f, 0.5f};
    for (int component = 0; component < 4; ++component)
        material->SetTextureScaleOffsetComponent(main, component, values[component]);
    material->SetTextureScaleOffsetComponent(main, 4, 9.0f);
    material->SetTextureScaleOffsetComponent(main, -1, 9.0f);
    const ZemraTexEnv& saved = material->GetSavedProperties().m_TexEnvs.at(main);
    EXPECT_EQ(saved.m_Scale[0], 2.0f);
    EXPECT_EQ(saved.m_Scale[1], 3.0f);
    EXPECT_EQ(saved.m_Offset[0], 0.25f);
    EXPECT_EQ(saved.m_Offset[1], 0.5f);
    const float* st = material->GetPropertySheet()->GetTexEnvs().at(main).stValue;
    EXPECT_THAT(std::vector<float>(st, st + 4), ::testing::ElementsAre(2, 3, 0.25f, 0.5f));

    material->SetTextureScaleOffsetComponent(detail, 2, 0.75f);
    EXPECT_EQ(material->GetSavedProperties().m_TexEnvs.count(detail), 0u) << "never added";
    EXPECT_EQ(material->GetPropertySheet()->GetTexEnvs().at(detail).stValue[2], 0.75f);
}

// A stored program source reads as its own class: the text asset's fields and nothing more.
TEST_F(ShaderAssetTest, StoredProgramSourcesReadAsTheirOwnClass)
{
    auto* program = dynamic_cast<CGProgram*>(Create(ClassID(CGProgram)));
    ASSERT_NE(program, nullptr) << "not a placeholder";
    const std::vector<uint8_t> bytes = ByteStreamBuilder()
                                           .String("Lighting")
                                           .String("float4 frag() : COLOR { return 1; }")
                                           .String("a/b")
                                           .Data();
    MemoryCacheReader source(bytes);
    ReadTransfer transfer(0);
    transfer.SetInput(&source, 0, bytes.size());
    program->TransferRead(transfer);
    EXPECT_EQ(transfer.EndReading(), bytes.size());
    EXPECT_STREQ(program->GetName(), "Lighting");
    EXPECT_EQ(program->GetScript(), "float4 frag() : COLOR { return 1; }");
    EXPECT_EQ(program->GetPathName(), "a/b");
    EXPECT_EQ(WriteAsset(*program), bytes);
    EXPECT_EQ(program->GetScriptClassName(), "");
    program->SetCGProgram("source", "Lighting/Frag");
    EXPECT_EQ(program->GetScriptClassName(), "Lighting/Frag") << "its script name is the program's name";
}

TEST_F(ShaderAssetTest, MaterialRoundTripsInBinaryAndDescribesItsTypeTree)
{
    Shader* shader = NewShader(ColorShader("Test/Color"));
    auto* material = static_cast<Material*>(Create(ClassID(Material)));
    material->SetShader(shader);
    material->ReleasePropertySheet();
    material->SetShaderKeywords({"FOG_EXP"});
    material->SetCustomRenderQueue(2500);
    // Never built: writing lists every declared property all the same.
    const std::vector<uint8_t> bytes = WriteAsset(*material);
    auto* copy = static_cast<Material*>(Create(ClassID(Material)));
    ReadAsset(*copy, bytes);
    EXPECT_EQ(copy->GetShaderPPtr(), PPtr<Shader>(shader));
    EXPECT_THAT(copy->GetShaderKeywords(), ::testing::ElementsAre("FOG_EXP"));
    EXPECT_EQ(copy->GetCustomRenderQueue(), 2500);
    EXPECT_EQ(copy->GetSavedProperties().m_Colors.count(FastPropertyName::Init("_Color")), 1u);
    EXPECT_EQ(copy->GetSavedProperties().m_Floats.count(FastPropertyName::Init("_Cull")), 1u);

    TypeTree tree;
    TypeTreeTransfer typeTree(0, tree, copy, sizeof(Material));
    typeTree.BeginNode("Base", "Material", copy, 0);
    copy->TransferTypeTree(typeTree);
    typeTree.EndNode();
    const TypeTree& base = tree;
    EXPECT_EQ(base.m_Version, 3);
    std::vector<std::string> names;
    for (const auto& child : base.m_Children)
        names.push_back(child->m_Name + ":" + child->m_Type);
    EXPECT_THAT(names,
                ::testing::ElementsAre("m_Name:string", "m_Shader:PPtr<Shader>", "m_ShaderKeywords:vector",
                                       "m_CustomRenderQueue:int", "m_SavedProperties:ZemraPropertySheet"));
}
} // namespace

// ---------------------------------------------------------------------------------------
// Compute shaders

namespace
{
ComputeShaderResource Resource(const char* name, int bindPoint)
{
    ComputeShaderResource resource;
    resource.name.id = FastPropertyName::Init(name);
    resource.bindPoint = bindPoint;
    return resource;
}

ComputeShaderCB Buffer(const char* name, int size)
{
    ComputeShaderCB buffer;
    buffer.name.id = FastPropertyName::Init(name);
    buffer.byteSize = size;
    return buffer;
}

class ShaderAssetCompute : public ShaderAssetTest
{
protected:
    ComputeShader* NewComputeShader()
    {
        auto* shader = static_cast<ComputeShader*>(Create(ClassID(ComputeShader)));
        shader->SetName("Blur");
        ComputeShaderKernel kernel;
        kernel.name.id = FastPropertyName::Init("CSMain");
        kernel.cbs = {Resource("Params", 5), Resource("Globals", 3), Resource("Missing", 9)};
        kernel.textures = {Resource("_Input", 1)};
        kernel.builtinSamplers = {{2, 7}};
        kernel.code = {1, 2, 3, 4, 5};
        shader->GetKernels() = {kernel, ComputeShaderKernel()};
        shader->GetConstantBuffers() = {Buffer("Globals", 16), Buffer("Params", 64), Buffer("Globals", 8)};
        shader->GetConstantBuffers()[1].params.push_back({Resource("_Radius", 0).name, 0, 4, 1, 1, 1});
        return shader;
    }
};
} // namespace

TEST_F(ShaderAssetCompute, AwakeLaysOutBuffersAndKernelBindings)
{
    ComputeShader* shader = NewComputeShader();
    shader->AwakeAfterLoad(0);
    EXPECT_EQ(shader->GetBufferOffset(0), 0);
    EXPECT_EQ(shader->GetBufferOffset(1), 16);
    EXPECT_EQ(shader->GetBufferOffset(2), 80);
    EXPECT_EQ(shader->GetParameterMemory(), std::vector<uint8_t>(88, 0));
    ASSERT_EQ(shader->GetKernelRecords().size(), 2u);
    const ComputeKernelRuntime& record = shader->GetKernelRecords()[0];
    // The first buffer of a name takes the binding; an unknown name binds nothing.
    EXPECT_THAT(std::vector<int>(record.cbBindPoints, record.cbBindPoints + 4),
                ::testing::ElementsAre(3, 5, -1, -1));
    EXPECT_EQ(record.textureBindPoints[0], 1);
    EXPECT_EQ(record.builtinSamplers[0], (2 << 16) | 7);
    EXPECT_EQ(record.program, nullptr); // no compute on these devices
}

TEST_F(ShaderAssetCompute, RoundTripKeepsKernelsCodeAndBuffers)
{
    ComputeShader* shader = NewComputeShader();
    const std::vector<uint8_t> bytes = WriteAsset(*shader);
    auto* copy = static_cast<ComputeShader*>(Create(ClassID(ComputeShader)));
    ReadAsset(*copy, bytes);
    EXPECT_STREQ(copy->GetName(), "Blur");
    ASSERT_EQ(copy->GetKernels().size(), 2u);
    EXPECT_EQ(copy->GetKernels()[0].code, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_STREQ(FastPropertyName::GetName(copy->GetKernels()[0].cbs[1].name.id), "Globals");
    ASSERT_EQ(copy->GetConstantBuffers().size(), 3u);
    EXPECT_EQ(copy->GetConstantBuffers()[1].params.at(0).offset, 4);
    // Five code bytes are padded to four-byte alignment before the next kernel.
    EXPECT_EQ(bytes.size() % 4, 0u);
    EXPECT_EQ(WriteAsset(*copy), bytes);
}

TEST_F(ShaderAssetCompute, MoreThanSixteenBuffersAreRefused)
{
    ComputeShader* shader = NewComputeShader();
    shader->GetConstantBuffers().resize(17, Buffer("Extra", 4));
    LogCapture log;
    shader->AwakeAfterLoad(0);
    EXPECT_TRUE(log.ContainsText("has more than 16 constant buffers or kernel resources"));
    EXPECT_TRUE(shader->GetKernelRecords().empty());
}

TEST_F(ShaderAssetCompute, ConstantBuffersOverSixtyFourKiBAreRefused)
{
    ComputeShader* shader = NewComputeShader();
    shader->GetConstantBuffers().push_back(Buffer("Huge", 0x7FFFFFFF));
    LogCapture log;
    shader->AwakeAfterLoad(0);
    EXPECT_TRUE(log.ContainsText("at most 65536 are allowed"));
    EXPECT_TRUE(shader->GetKernelRecords().empty());
}
