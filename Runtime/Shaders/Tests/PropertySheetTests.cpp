#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/ParseTree.h"
#include "Runtime/Shaders/ShaderLab/ParserState.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabStartup.h"
#include "Runtime/Shaders/ShaderLab/ShaderLanguage.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"
#include "Runtime/Shaders/ShadersState.h"
#include "testing/LogCapture.h"
#include "testing/gfx-recording-device/GfxDeviceAreaScope.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using ShaderLab::PropertySheet;
using ShaderLab::TexEnv;

// A texture object as the texture layer would present it to slots.
class FakeTexture : public ShaderLab::TexEnvTexture
{
public:
    FakeTexture(TextureID id, int dimension, int width, int height)
        : m_ID(id), m_Dim(dimension), m_W(width), m_H(height)
    {
    }
    // A dying texture clears the slots that still show it.
    ~FakeTexture()
    {
        for (TexEnv* user : users)
            if (user)
                user->DetachFromTexture();
    }
    TextureID GetTextureID() const override { return m_ID; }
    int GetDimension() const override { return m_Dim; }
    float GetTexelSizeX() const override { return 1.0f / m_W; }
    float GetTexelSizeY() const override { return 1.0f / m_H; }
    int GetDataWidth() const override { return m_W; }
    int GetDataHeight() const override { return m_H; }
    float GetUVScaleX() const override { return uvScale[0]; }
    float GetUVScaleY() const override { return uvScale[1]; }
    float GetMipBias() const override { return 0.5f; }
    int AddTexEnvUser(TexEnv* slot) override
    {
        users.push_back(slot);
        return static_cast<int>(users.size()) - 1;
    }
    void RemoveTexEnvUser(TexEnv* slot, int index) override
    {
        ASSERT_EQ(users[index], slot);
        users[index] = nullptr;
    }
    int UserCount() const
    {
        return static_cast<int>(std::count_if(users.begin(), users.end(), [](TexEnv* u) { return u; }));
    }
    // What a texture does when its own coordinate scale changes.
    void ChangeUVScale(float u, float v)
    {
        uvScale[0] = u;
        uvScale[1] = v;
        for (TexEnv* user : users)
            if (user)
                user->SetScale(u, v);
    }

    std::vector<TexEnv*> users;
    float uvScale[2] = {1, 1};

private:
    TextureID m_ID;
    int m_Dim, m_W, m_H;
};

class PropertySheets : public ::testing::Test
{
protected:
    // The device area's state, for the device the test sets.
    GfxDeviceAreaScope m_DeviceArea{&Zemra::RegisterShadersStateStartup};
    void SetUp() override
    {
        device = new RecordingGfxDevice;
        SetGfxDevice(device);
        ShaderLab::InitializeShaderLab();
        global = ShaderLab::GetGlobalShaderProperties();
        sheet = new PropertySheet;
    }
    void TearDown() override
    {
        sheet->Release();
        ShaderLab::CleanupShaderLab();
        SetGfxDevice(nullptr);
        delete device;
    }
    static int ID(const char* name) { return FastPropertyName::Init(name); }

    RecordingGfxDevice* device = nullptr;
    PropertySheet* global = nullptr;
    PropertySheet* sheet = nullptr;
};

TEST_F(PropertySheets, LookupsReportWhereTheValueCameFrom)
{
    sheet->SetFloat(ID("_Own"), 2.0f);
    global->SetFloat(ID("_Own"), 9.0f);
    global->SetFloat(ID("_Shared"), 3.0f);
    device->GetBuiltinParamValues().SetVector(63, 7, 8, 9, 10); // _Time

    struct Case
    {
        int id;
        float value;
        int source;
    };
    const Case cases[] = {
        {ID("_Own"), 2.0f, PropertySheet::kSourceSheet},
        {ID("_Shared"), 3.0f, PropertySheet::kSourceGlobal},
        {ID("_Time"), 7.0f, PropertySheet::kSourceBuiltin},
        {-1, 0.0f, PropertySheet::kSourceNoName},
        {ID("_Missing"), 0.0f, PropertySheet::kSourceDefault},
    };
    for (const Case& c : cases)
    {
        int source = -1;
        EXPECT_EQ(PropertySheet::LookupFloat(sheet, c.id, &source), c.value) << c.id;
        EXPECT_EQ(source, c.source) << c.id;
    }

    int source = -1;
    EXPECT_EQ(PropertySheet::LookupVector(sheet, ID("_Time"), &source)[3], 10.0f);
    EXPECT_EQ(source, PropertySheet::kSourceBuiltin);
    global->SetVector4(ID("_Tint"), 1, 2, 3, 4);
    EXPECT_EQ(PropertySheet::LookupVector(sheet, ID("_Tint"), &source)[2], 3.0f);
    EXPECT_EQ(source, PropertySheet::kSourceGlobal);

    // A stored handle of 0 is skipped in favour of the global sheet's.
    sheet->SetBuffer(ID("_Buf"), 0);
    global->SetBuffer(ID("_Buf"), 77);
    EXPECT_EQ(PropertySheet::LookupBuffer(sheet, ID("_Buf"), &source), 77u);
    EXPECT_EQ(source, PropertySheet::kSourceGlobal);
}

TEST_F(PropertySheets, MatrixLookupsAcceptLongEnoughArraysAndCapDefaultsAt16)
{
    int count = 0, source = 0;
    const float* m = PropertySheet::LookupMatrix(sheet, ID("_NoMatrix"), 16, &count, &source);
    EXPECT_EQ(count, 16);
    EXPECT_EQ(source, PropertySheet::kSourceDefault);
    EXPECT_EQ(m[0], 1.0f);
    EXPECT_EQ(m[1], 0.0f);
    PropertySheet::LookupMatrix(sheet, ID("_NoMatrix"), 20, &count, &source);
    EXPECT_EQ(count, 16);

    std::vector<float> values(32);
    for (int i = 0; i < 32; ++i)
        values[i] = static_cast<float>(i);
    sheet->SetFloatArray(ID("_Short"), 8, values.data());
    PropertySheet::LookupMatrix(sheet, ID("_Short"), 16, &count, &source);
    EXPECT_EQ(source, PropertySheet::kSourceDefault); // 8 stored, 16 asked
    sheet->SetFloatArray(ID("_Long"), 32, values.data());
    m = PropertySheet::LookupMatrix(sheet, ID("_Long"), 20, &count, &source);
    EXPECT_EQ(source, PropertySheet::kSourceSheet);
    EXPECT_EQ(count, 20);
    EXPECT_EQ(m[19], 19.0f);
}

TEST_F(PropertySheets, FloatArraysKeepTheirPlaceUntilTheyGrow)
{
    std::vector<float> values(32, 1.0f);
    const int id = ID("_Array");
    sheet->SetFloatArray(id, 16, values.data());
    EXPECT_EQ(sheet->GetFloatArrays().at(id).offset, 0);
    sheet->SetFloatArray(id, 8, values.data());
    EXPECT_EQ(sheet->GetFloatArrays().at(id).offset, 0);
    EXPECT_EQ(sheet->GetFloatArrays().at(id).count, 8);
    sheet->SetFloatArray(id, 32, values.data());
    EXPECT_EQ(sheet->GetFloatArrays().at(id).offset, 16);
    EXPECT_EQ(sheet->GetValueBuffer().size(), 48u);
    EXPECT_EQ(sheet->GetMemoryUsage(), 344 + 12 + 48);
}

TEST_F(PropertySheets, TextureCreatesDerivedVectorsUnlessTheyAreBuiltin)
{
    FakeTexture texture(21, kTexDim2D, 64, 32);
    sheet->SetTexture(ID("_MainTex"), &texture);
    int source = 0;
    const float* st = PropertySheet::LookupVector(sheet, ID("_MainTex_ST"), &source);
    EXPECT_EQ(source, PropertySheet::kSourceSheet);
    EXPECT_EQ(std::vector<float>(st, st + 4), (std::vector<float>{1, 1, 0, 0}));
    const float* texel = PropertySheet::LookupVector(sheet, ID("_MainTex_TexelSize"), &source);
    EXPECT_EQ(std::vector<float>(texel, texel + 4), (std::vector<float>{1.0f / 64, 1.0f / 32, 64, 32}));

    // "white_TexelSize" is a built-in vector: the sheet writes the device's value.
    sheet->SetTexture(ID("white"), &texture);
    EXPECT_FALSE(sheet->HasProperty(ID("white_TexelSize")));
    EXPECT_EQ(device->GetBuiltinParamValues().GetVector(85)[2], 64.0f);

    sheet->SetTextureScale(ID("_MainTex"), 2, 3);
    sheet->SetTextureOffset(ID("_MainTex"), 0.5f, 0.25f);
    EXPECT_EQ(std::vector<float>(st, st + 4), (std::vector<float>{2, 3, 0.5f, 0.25f}));
    sheet->SetTexturePlacementComponent(ID("_MainTex"), 1, 4);
    EXPECT_EQ(st[1], 4.0f);

    sheet->SetTexture(ID("_MainTex"), nullptr);
    EXPECT_EQ(texel[0], 1.0f);
    EXPECT_EQ(texture.UserCount(), 1); // still shown by "white"
}

TEST_F(PropertySheets, DimensionMismatchIsReportedAndTheTextureStaysAssigned)
{
    FakeTexture cube(30, kTexDimCUBE, 16, 16);
    TexEnv* slot = &*sheet->GetOrCreateTexEnv(ID("_Env")).texEnv;
    slot->m_DeclaredTexDim = kTexDim2D;
    {
        LogCapture log;
        sheet->SetTexture(ID("_Env"), &cube);
        EXPECT_EQ(log.Count(), 2u);
        EXPECT_TRUE(log.Contains(
            LogModeError, "Error assigning cubemap texture to 2D texture property: Dimensions must match"));
        EXPECT_TRUE(log.Contains(
            LogModeError,
            "Error assigning cubemap texture to 2D texture property '_Env': Dimensions must match"));
    }
    EXPECT_EQ(slot->m_Texture, 30u);
    EXPECT_EQ(slot->m_TexDim, kTexDimCUBE);

    LogCapture quiet;
    sheet->SetTexture(ID("_Any"), &cube); // declared "any"
    EXPECT_EQ(quiet.Count(), 0u);
}

TEST_F(PropertySheets, TextureLookupsFallBackThroughDefaultNamesToDefaultSlots)
{
    FakeTexture whiteTexture(40, kTexDim2D, 4, 4);
    device->GetBuiltinParamValues().GetTexEnv(0).SetTextureFromObject(&whiteTexture, nullptr, -1);

    TexEnv* slot = sheet->GetOrCreateTexEnv(ID("_Detail")).texEnv;
    slot->m_DefaultTextureName = ID("white");
    int source = -1;
    EXPECT_EQ(PropertySheet::LookupTexEnv(sheet, ID("_Detail"), kTexDim2D, &source),
              &device->GetBuiltinParamValues().GetTexEnv(0));
    EXPECT_EQ(source, PropertySheet::kSourceBuiltin);

    // An ordinary default name is looked up in the global sheet.
    FakeTexture globalTexture(41, kTexDim2D, 4, 4);
    global->SetTexture(ID("_GlobalRamp"), &globalTexture);
    slot->m_DefaultTextureName = ID("_GlobalRamp");
    EXPECT_EQ(PropertySheet::LookupTexEnv(sheet, ID("_Detail"), kTexDimAny, &source)->m_Texture, 41u);
    EXPECT_EQ(source, PropertySheet::kSourceGlobal);

    // Nothing usable for a cube map: the default slot of that dimension.
    TexEnv* fallback = PropertySheet::LookupTexEnv(sheet, ID("_Detail"), kTexDimCUBE, &source);
    EXPECT_EQ(source, PropertySheet::kSourceDefault);
    EXPECT_EQ(fallback, ShaderLab::GetDefaultTexEnv(kTexDimCUBE));
    EXPECT_EQ(fallback->m_TexDim, kTexDimCUBE);

    int dimension = 0, texGen = 0;
    PropertySheet::LookupTexEnvWithGlobals(sheet, ID("_Nothing"), &dimension, &texGen);
    EXPECT_EQ(dimension, -1);
    EXPECT_EQ(texGen, -1);
    device->GetBuiltinParamValues().GetTexEnv(0).DetachFromTexture();
}

TEST_F(PropertySheets, BuiltinTextureNamesFallBackToTheSheetWhenTheDeviceHasNoTexture)
{
    FakeTexture own(60, kTexDim2D, 4, 4);
    sheet->SetTexture(ID("black"), &own);
    int source = -1;
    EXPECT_EQ(PropertySheet::LookupTexEnv(sheet, ID("black"), kTexDim2D, &source)->m_Texture, 60u);
    EXPECT_EQ(source, PropertySheet::kSourceSheet);
}

TEST_F(PropertySheets, CopiedSlotsFollowTheirTexture)
{
    FakeTexture texture(50, kTexDim2D, 8, 8);
    sheet->SetTexture(ID("_MainTex"), &texture);
    sheet->SetTextureScale(ID("_MainTex"), 2, 2);
    PropertySheet* copy = new PropertySheet(*sheet);
    EXPECT_EQ(texture.UserCount(), 2);
    int source = 0;
    const float* copiedST = PropertySheet::LookupVector(copy, ID("_MainTex_ST"), &source);
    EXPECT_EQ(copiedST[0], 2.0f);

    texture.ChangeUVScale(0.5f, 1.0f);
    EXPECT_EQ(copiedST[0], 1.0f);
    EXPECT_EQ(PropertySheet::LookupVector(sheet, ID("_MainTex_ST"), &source)[0], 1.0f);
    EXPECT_TRUE(copy->IsDerivedDataDirty());
    copy->Release();
    EXPECT_EQ(texture.UserCount(), 1);
}

TEST_F(PropertySheets, StartUpCreatesTheGlobalsOnceUntilCleanUp)
{
    ShaderLab::InitializeShaderLab();
    EXPECT_EQ(ShaderLab::GetGlobalShaderProperties(), global);
    EXPECT_EQ(ShaderLab::GetGlobalMaximumShaderLOD(), 0x7FFFFFFF);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(ShaderLab::GetDefaultTexEnv(k)->m_DeclaredTexDim, k);
    // The parser globals go too: the current shader name and the state-block stack's storage.
    ShaderLab::g_CurrentShaderName() = "Test/Name";
    ShaderLab::GetParserContext().stateStack.reserve(8);
    ShaderLab::CleanupShaderLab();
    EXPECT_EQ(ShaderLab::GetGlobalShaderProperties(), nullptr);
    EXPECT_TRUE(ShaderLab::g_CurrentShaderName().empty());
    EXPECT_EQ(ShaderLab::GetParserContext().stateStack.capacity(), 0u);
    ShaderLab::InitializeShaderLab(); // a second start makes them anew
    ASSERT_NE(ShaderLab::GetGlobalShaderProperties(), nullptr);
    EXPECT_EQ(ShaderLab::GetGlobalMaximumShaderLOD(), 0x7FFFFFFF);
    global = ShaderLab::GetGlobalShaderProperties();
}

TEST(TexEnvSlot, ScaleNearOneIsNeutralAndUVScaleScalesTheMatrix)
{
    TexEnv slot;
    slot.SetMaterialScale(1.0000005f, 1.0f);
    EXPECT_TRUE(slot.m_IdentityMatrix);
    slot.SetMaterialScale(2.0f, 1.0f);
    EXPECT_FALSE(slot.m_IdentityMatrix);
    EXPECT_EQ(slot.m_Matrix[0], 2.0f);
    slot.SetMaterialOffset(0.25f, 0.0f);
    EXPECT_EQ(slot.m_Matrix[12], 0.25f);

    TexEnv scaled;
    scaled.m_UVScale[0] = 0.5f;
    float matrix[16];
    bool identity = true;
    scaled.GetTextureMatrix(-1, nullptr, matrix, identity);
    EXPECT_FALSE(identity);
    EXPECT_EQ(matrix[0], 0.5f);
    EXPECT_EQ(matrix[5], 1.0f);
}

TEST(TexEnvSlot, BindingUsesTheDeviceDefaultTextureWhenNothingIsBound)
{
    GfxDeviceAreaScope area(&Zemra::RegisterShadersStateStartup);
    ShaderLab::SetDefaultTextureIDForDimension(kTexDimAny, 99);
    ShaderLab::ParserTexEnv declared;
    declared.m_TexGenMode = 3;
    TexEnv slot(declared);
    EXPECT_EQ(slot.m_DefaultTextureName, FastPropertyName::Init(""));
    ShaderLab::TextureBinding binding;
    slot.PrepareBinding(4, -1, nullptr, binding);
    EXPECT_EQ(binding.texture, 99u);
    EXPECT_EQ(binding.unit, 4);
    EXPECT_EQ(binding.flags, kTexDim2D | (3 << 4) | 0x100);
    EXPECT_EQ(slot.m_TexDim, kTexDim2D);
    ShaderLab::ClearNameTables();
}
} // namespace
