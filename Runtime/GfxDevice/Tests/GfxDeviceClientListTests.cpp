// Display lists, program values and texture combiners through the threaded device.

#include "Runtime/GfxDevice/Tests/GfxDeviceClientFixture.h"

namespace GfxDeviceClientTesting
{
namespace
{
TEST_F(GfxDeviceClientTest, RecordedListsReplayTheirCommands)
{
    const float red[4] = {1, 0, 0, 1};
    GfxFogParams fog;
    fog.mode = 2;
    fog.density = 0.25f;
    for (uint32_t flags : {0u, uint32_t(kGfxClientThreaded)})
    {
        SCOPED_TRACE(flags);
        GfxDeviceClient& client = Make(flags);
        SetGfxDevice(&client);
        AnsweringGfxDevice& real = Real(client);

        // An inner list, then an outer one that calls it between its own commands.
        ASSERT_TRUE(client.BeginRecording());
        client.SetColor(red);
        ThreadedDisplayList* inner = nullptr;
        ASSERT_TRUE(client.EndRecording(&inner));
        ASSERT_TRUE(client.BeginRecording());
        client.SetViewport(1, 2, 3, 4);
        inner->Call();
        client.EnableFog(fog);
        ThreadedDisplayList* outer = nullptr;
        ASSERT_TRUE(client.EndRecording(&outer));
        ASSERT_NE(outer, nullptr);
        EXPECT_EQ(client.IsSerializing(), flags != 0);

        // Ending the recording played each list once; the inner list is kept alive by the outer.
        inner->Release();
        client.DisableFog();
        client.FinishRendering();
        real.ClearLog();
        outer->Call();
        outer->Call();
        EXPECT_EQ(client.GetFogParams().mode, 2);
        EXPECT_EQ(client.GetFogParams().density, 0.25f);
        client.FinishRendering();
        EXPECT_EQ(client.GetWorker()->GetPlayDepth(), 0);
        const std::vector<std::string> once = {"SetViewport(1,2,3,4)", "SetColor([1 0 0 1])",
                                               "EnableFog(2,[0 0 0 0],0.25,0,0)"};
        std::vector<std::string> twice = once;
        twice.insert(twice.end(), once.begin(), once.end());
        twice.push_back("FinishRendering()");
        EXPECT_EQ(real.Log(), twice);

        // A list that disables fog leaves the mirrored fog mode at 0 after each call.
        ASSERT_TRUE(client.BeginRecording());
        client.DisableFog();
        ThreadedDisplayList* noFog = nullptr;
        ASSERT_TRUE(client.EndRecording(&noFog));
        client.EnableFog(fog);
        noFog->Call();
        EXPECT_EQ(client.GetFogParams().mode, 0);

        // A recording with an upload is refused, but the upload ran once.
        const uint8_t pixels[4] = {1, 2, 3, 4};
        ASSERT_TRUE(client.BeginRecording());
        client.UploadTexture2D(40, 2, pixels, 4, 1, 1, 4, 1, 0, 0, 0, 0);
        ThreadedDisplayList* refused = outer;
        EXPECT_FALSE(client.EndRecording(&refused));
        EXPECT_EQ(refused, nullptr);
        client.FinishRendering();
        EXPECT_EQ(real.m_TextureData[40], std::vector<uint8_t>(pixels, pixels + 4));

        outer->Release();
        noFog->Release();
        client.FinishRendering();
        SetGfxDevice(nullptr);
        m_Client.reset();
    }
}

TEST_F(GfxDeviceClientTest, ProgramsAreBoundWithValuesGatheredOnTheCallingThread)
{
    for (uint32_t flags : {0u, uint32_t(kGfxClientThreaded)})
    {
        SCOPED_TRACE(flags);
        GfxDeviceClient& client = Make(flags);
        SetGfxDevice(&client);
        {
            GfxFogParams fog;
            fog.mode = 2;
            client.EnableFog(fog);
            ShaderErrorSet errors;
            ShaderLab::SubProgram vertex("!!GLES fog", errors, nullptr);
            ShaderLab::SubProgram fragment("!!GLES fog", errors, nullptr);
            for (int mode = 0; mode < ShaderLab::kFogModeCount; ++mode)
                vertex.GetParams(mode).AddVectorParam(0, 0, 4, "_Tint", -1, nullptr);
            ShaderLab::SubProgram* programs[kShaderTypeCount] = {nullptr, &vertex, &fragment};
            client.FinishRendering();
            AnsweringGfxDevice& real = Real(client);
            real.ClearLog();
            client.SetShadersMainThread(programs, nullptr);
            client.SetShadersMainThread(programs, nullptr);
            client.FinishRendering();
            // Prepared once per stage for the fog mode; bound twice with the stage's values.
            EXPECT_EQ(real.Calls("PrepareProgramForFog"),
                      std::vector<std::string>(2, "PrepareProgramForFog(2)"));
            EXPECT_EQ(
                real.Calls("SetShadersThreadable"),
                std::vector<std::string>(
                    2,
                    "SetShadersThreadable(null:null,params:16,params:null,null:null,null:null,null:null)"));
            EXPECT_EQ(real.m_LastShaderParams[1], &vertex.GetParams(2));
            EXPECT_EQ(real.m_LastShaderValues[1].size(), 16u);
            EXPECT_EQ(real.m_LastPrograms[2], fragment.GetGpuProgram());
        }
        SetGfxDevice(nullptr);
        m_Client.reset();
    }
}

// Values a list reads while it is recorded: the material's own, globals, built-ins and
// defaults of every kind a pass reads.
struct PatchedValues
{
    int ownColor = FastPropertyName::Init("_OwnColor");
    int globalColor = FastPropertyName::Init("_GlobalColor");
    int globalFloat = FastPropertyName::Init("_GlobalFloat");
    int globalMatrix = FastPropertyName::Init("_GlobalMatrix");
    int otherMatrix = FastPropertyName::Init("_OtherMatrix");
    int globalBuffer = FastPropertyName::Init("_GlobalBuffer");
    int globalTexture = FastPropertyName::Init("_GlobalTex");
    int missingTexture = FastPropertyName::Init("_NoSuchTex");
    int unsetColor = FastPropertyName::Init("_UnsetColor");
    int ambient = FastPropertyName::Init("glstate_lightmodel_ambient");
    ShaderLab::PropertySheet sheet;

    // Every value set anew from a seed; a different seed makes every patched value differ.
    void Set(GfxDevice& device, float seed)
    {
        ShaderLab::PropertySheet& globals = *ShaderLab::GetGlobalShaderProperties();
        sheet.SetVector4(ownColor, seed, 0.25f, 0.125f, 1);
        globals.SetVector4(globalColor, seed, seed + 1, 0, 1);
        globals.SetFloat(globalFloat, seed * 2);
        float matrix[16];
        for (int i = 0; i < 16; ++i)
            matrix[i] = seed + static_cast<float>(i);
        globals.SetFloatArray(globalMatrix, 16, matrix);
        // A second array grows the global sheet's value storage, which moves the first.
        globals.SetFloatArray(otherMatrix, static_cast<int>(seed) * 16 + 16,
                              std::vector<float>(static_cast<size_t>(seed) * 16 + 16, seed).data());
        globals.SetBuffer(globalBuffer, static_cast<uint64_t>(seed * 100));
        globals.SetTextureWithScaleOffset(globalTexture, static_cast<TextureID>(100 + seed), 4, 4, 0.25f,
                                          0.25f, 1, 1);
        const float ambientColor[4] = {seed, seed, seed, 1};
        device.SetAmbient(ambientColor);
    }
    ShaderLab::VectorVal Vector(int id) const
    {
        ShaderLab::VectorVal value{};
        value.m_PropertyID = id;
        return value;
    }
    ShaderLab::FloatVal Float(int id) const
    {
        ShaderLab::FloatVal value{};
        value.m_PropertyID = id;
        return value;
    }
};

// Keeps what the texture combiners were bound with.
class CombinerCapturingDevice : public AnsweringGfxDevice
{
public:
    using AnsweringGfxDevice::AnsweringGfxDevice;
    void SetTextureCombinersThreadable(TextureCombinersHandle* combiners,
                                       const ShaderLab::TextureBinding* bindings,
                                       const float (*colors)[4]) override
    {
        AnsweringGfxDevice::SetTextureCombinersThreadable(combiners, bindings, colors);
        m_Binding = bindings[0];
        std::copy(colors[0], colors[0] + 4, m_Color);
    }
    ShaderLab::TextureBinding m_Binding{};
    float m_Color[4] = {};
};

GfxDevice* CreateCombinerCapturingDevice(int renderer, bool)
{
    RecordingGfxDevice::Caps caps;
    caps.renderer = renderer;
    return new CombinerCapturingDevice(caps);
}

TEST_F(GfxDeviceClientTest, RecordedListsRefreshChangingValuesAtEveryCall)
{
    RegisterGfxDeviceFactory(kGfxRendererOpenGLES20, &CreateCombinerCapturingDevice);
    for (uint32_t flags : {0u, uint32_t(kGfxClientThreaded)})
    {
        SCOPED_TRACE(flags);
        GfxDeviceClient& client = Make(flags);
        SetGfxDevice(&client);
        auto& real = static_cast<CombinerCapturingDevice&>(Real(client));
        PatchedValues values;
        values.Set(client, 1);

        ShaderErrorSet errors;
        ShaderLab::SubProgram vertex("!!GLES", errors, nullptr);
        GpuProgramParameters& params = vertex.GetParams(0);
        params.AddVectorParam(0, 0, 1, "_GlobalFloat", -1, nullptr);
        params.AddVectorParam(1, 0, 4, "glstate_lightmodel_ambient", -1, nullptr);
        params.AddVectorParam(2, 0, 4, "_UnsetColor", -1, nullptr);
        params.AddVectorParam(3, 0, 4, "_OwnColor", -1, nullptr);
        params.AddMatrixParam(4, 0, "_GlobalMatrix", 4, 4, -1, nullptr);
        params.AddTextureParam(0, 0, "_GlobalTex", kTexDim2D, nullptr);
        params.AddBufferParam(0, "_GlobalBuffer", nullptr);
        params.m_FogPreparedState = 2;
        ShaderLab::SubProgram* programs[kShaderTypeCount] = {nullptr, &vertex};

        ShaderLab::TextureStage stage;
        stage.m_TextureID = values.globalTexture;
        stage.m_ConstantColor = values.Vector(values.globalColor);
        TextureCombinersHandle* combiners = client.CreateTextureCombiners(1, &stage, nullptr, false, false);
        ASSERT_NE(combiners, nullptr);
        BlendDescriptor blend;
        const DeviceBlendState* blendState = client.CreateBlendState(blend);

        // An inner list with a global colour, called from the outer one while it is recorded.
        ASSERT_TRUE(client.BeginRecording());
        client.RecordSetColor(values.Vector(values.globalColor), &values.sheet);
        ThreadedDisplayList* inner = nullptr;
        ASSERT_TRUE(client.EndRecording(&inner));

        ASSERT_TRUE(client.BeginRecording());
        client.RecordSetColor(values.Vector(values.ownColor), &values.sheet);
        client.RecordSetBlendState(blendState, values.Float(values.globalFloat), &values.sheet);
        client.RecordSetMaterial(values.Vector(values.globalColor), values.Vector(values.unsetColor),
                                 values.Vector(values.ownColor), values.Vector(values.ambient),
                                 values.Float(values.globalFloat), &values.sheet);
        client.SetShadersMainThread(programs, &values.sheet);
        client.SetTextureCombiners(combiners, &values.sheet);
        inner->Call();
        client.RecordEnableFog(1, values.Vector(values.globalColor), 0.5f, ShaderLab::FloatVal{3, -1},
                               values.Float(values.globalFloat), &values.sheet);
        ThreadedDisplayList* list = nullptr;
        ASSERT_TRUE(client.EndRecording(&list));
        inner->Release();

        // Every value of the second seed, as a fresh binding would gather it, but for the
        // material's own value, which the recording keeps.
        ShaderLab::PropertySheet recordedSheet(values.sheet);
        values.Set(client, 2);
        client.DisableFog();
        std::vector<uint8_t> expectedValues(static_cast<size_t>(params.GetValuesSize()));
        params.PrepareValues(&recordedSheet, expectedValues.data(), expectedValues.data(), nullptr, nullptr);
        client.FinishRendering();
        real.ClearLog();
        list->Call();
        client.FinishRendering();
        const std::vector<std::string> expectedLog = {
            "SetColor([1 0.25 0.125 1])", // the material's own value stays as recorded
            "SetBlendState(#2,4)",
            "SetMaterial([2 3 0 1],[0 0 0 0],[1 0.25 0.125 1],[2 2 2 1],4)",
            "SetShadersThreadable(null:null,params:228,null:null,null:null,null:null,null:null)",
            "SetTextureCombinersThreadable(#1)",
            "SetColor([2 3 0 1])",
            "EnableFog(1,[2 3 0 1],0.5,3,4)",
            "FinishRendering()"};
        EXPECT_EQ(real.Log(), expectedLog);
        EXPECT_EQ(real.m_LastShaderValues[1], expectedValues);
        EXPECT_EQ(real.m_Binding.texture, static_cast<TextureID>(102));
        EXPECT_EQ(real.m_Binding.unit, 0);
        EXPECT_EQ(std::vector<float>(real.m_Color, real.m_Color + 4), std::vector<float>({2, 3, 0, 1}));
        // The client's fog mirror follows the refreshed fog record.
        EXPECT_EQ(client.GetFogParams().mode, 1);
        EXPECT_EQ(client.GetFogParams().color[1], 3.0f);
        EXPECT_EQ(client.GetFogParams().end, 4.0f);

        // Called again after another change: the values follow again.
        values.Set(client, 3);
        real.ClearLog();
        list->Call();
        client.FinishRendering();
        EXPECT_EQ(real.Calls("SetBlendState"), std::vector<std::string>{"SetBlendState(#2,6)"});
        EXPECT_EQ(real.m_Binding.texture, static_cast<TextureID>(103));
        list->Release();

        // A texture that only the defaults could give cannot be found again: refused.
        {
            ShaderLab::SubProgram missing("!!GLES", errors, nullptr);
            missing.GetParams(0).AddTextureParam(0, 0, "_NoSuchTex", kTexDim2D, nullptr);
            missing.GetParams(0).m_FogPreparedState = 2;
            ShaderLab::SubProgram* stages[kShaderTypeCount] = {nullptr, &missing};
            ASSERT_TRUE(client.BeginRecording());
            client.SetShadersMainThread(stages, &values.sheet);
            ThreadedDisplayList* none = nullptr;
            EXPECT_FALSE(client.EndRecording(&none));
            EXPECT_EQ(none, nullptr);
            client.FinishRendering();
        }
        {
            ShaderLab::TextureStage missingStage;
            missingStage.m_TextureID = values.missingTexture;
            TextureCombinersHandle* made =
                client.CreateTextureCombiners(1, &missingStage, nullptr, false, false);
            ASSERT_TRUE(client.BeginRecording());
            client.SetTextureCombiners(made, &values.sheet);
            ThreadedDisplayList* none = nullptr;
            EXPECT_FALSE(client.EndRecording(&none));
            EXPECT_EQ(none, nullptr);
            client.DeleteTextureCombiners(made);
        }
        client.DeleteTextureCombiners(combiners);
        client.FinishRendering();
        SetGfxDevice(nullptr);
        m_Client.reset();
    }
}

TEST_F(GfxDeviceClientTest, TextureCombinersAreMadeAndBoundByTheWorker)
{
    const struct
    {
        uint32_t flags;
        const char* bound;
    } cases[] = {{0, "SetTextureCombiners(#1)"}, {kGfxClientThreaded, "SetTextureCombinersThreadable(#1)"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags);
        GfxDeviceClient& client = Make(c.flags);
        ShaderLab::TextureStage stages[9];
        stages[0].m_TextureID = FastPropertyName::Init("_MainTex");
        EXPECT_EQ(client.CreateTextureCombiners(9, stages, nullptr, false, false), nullptr);
        TextureCombinersHandle* combiners = client.CreateTextureCombiners(1, stages, nullptr, true, false);
        ASSERT_NE(combiners, nullptr);
        client.SetTextureCombiners(combiners, nullptr);
        client.DeleteTextureCombiners(combiners);
        EXPECT_EQ(combiners, nullptr);
        client.FinishRendering();
        const std::vector<std::string> expected = {"CreateTextureCombiners(1,true,false,#1)", c.bound,
                                                   "DeleteTextureCombiners(#1)", "FinishRendering()"};
        std::vector<std::string> log = Real(client).Log();
        log.erase(log.begin(), std::find(log.begin(), log.end(), expected[0]));
        EXPECT_EQ(log, expected);
        m_Client.reset();
    }
}

// A list built from hand-made bytes, so the worker's reading of lengths can be checked.
std::vector<uint8_t> ClientListBytes(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> bytes(words.size() * 4);
    size_t at = 0;
    for (uint32_t word : words)
    {
        std::memcpy(bytes.data() + at, &word, 4);
        at += 4;
    }
    return bytes;
}

TEST_F(GfxDeviceClientTest, ImpossibleLengthsInAListAreRefusedAndPlayingEnds)
{
    GfxDeviceClient& client = Make(0);
    GfxDeviceWorker& worker = *client.GetWorker();
    const uint32_t huge = 0x7fffffffu;
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        // id, then {u64 texture, i32 length, pad}
        {"texture name", ClientListBytes({kGfxCmd_SetTextureName, 0, 5, 0, huge, 0})},
        // id, then {i32 records, i32 values}
        {"material properties", ClientListBytes({kGfxCmd_SetMaterialProperties, huge, huge})},
        {"negative counts", ClientListBytes({kGfxCmd_SetMaterialProperties, 0xffffffffu, 1})},
        // id, pad, then ptr info, i32 bone count
        {"bone poses", ClientListBytes({kGfxCmd_UpdateSkinBonePoses, 0, 0, 0, huge})},
        // id, pad, then {u64 texture, i32 dimension, i32 dataSize, ...}
        {"texture upload",
         ClientListBytes({kGfxCmd_UploadTexture2D, 0, 1, 0, 2, huge, 1, 1, 4, 1, 0, 0, 0, 0})},
        {"cut short", ClientListBytes({kGfxCmd_SetViewport, 1})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        DisplayListContext context;
        auto* list = new ThreadedDisplayList(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), context);
        worker.PlayListNow(list);
        EXPECT_EQ(worker.GetPlayDepth(), 0);
        EXPECT_EQ(list->GetRefCount(), 1);
        list->Release();
        EXPECT_GT(log.Count(), 0u);
    }
    EXPECT_TRUE(Real(client).Calls("SetMaterialProperties").empty());
    EXPECT_TRUE(Real(client).Calls("SetTextureName").empty());
}
} // namespace
} // namespace GfxDeviceClientTesting
