#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/SavedPropertySheet.h"
#include "Runtime/Shaders/Tests/RuntimeShaderFixture.h"
#include "base/Math/ColorSpace.h"
#include "testing/LogCapture.h"
#include "testing/shader-fuzz/ShaderFuzz.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>

namespace
{
using ShaderTesting::RuntimeShaderTest;

std::vector<uint8_t> Write(ZemraPropertySheet& sheet)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer;
    transfer.SetOutput(&sink);
    sheet.Transfer(transfer);
    EXPECT_TRUE(transfer.CompleteWriting());
    return bytes;
}

size_t Read(const std::vector<uint8_t>& bytes, ZemraPropertySheet& sheet)
{
    MemoryCacheReader source(bytes);
    ReadTransfer transfer;
    transfer.SetInput(&source, 0, bytes.size());
    sheet.Transfer(transfer);
    return transfer.EndReading();
}

void PutInt(std::vector<uint8_t>& out, int32_t value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + 4);
}

void PutFloat(std::vector<uint8_t>& out, float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    PutInt(out, bits);
}

void PutName(std::vector<uint8_t>& out, const std::string& name)
{
    PutInt(out, static_cast<int32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    while (out.size() % 4)
        out.push_back(0);
}

int LinearColorSpace()
{
    return 1;
}

class SavedProperties : public RuntimeShaderTest
{
protected:
    void TearDown() override
    {
        SetActiveColorSpaceProvider(nullptr);
        RuntimeShaderTest::TearDown();
    }
};

TEST_F(SavedProperties, WritesInNameOrderWithPaddedNamesAndRoundTrips)
{
    ZemraPropertySheet sheet;
    const int spec = FastPropertyName::Init("_SpecColor"); // interned first: the smaller ID
    const int color = FastPropertyName::Init("_Color");
    ASSERT_LT(spec, color);
    sheet.m_Colors[spec] = SavedColor{1, 0, 0, 1};
    sheet.m_Colors[color] = SavedColor{0, 1, 0, 1};
    sheet.m_Floats[FastPropertyName::Init("_Glow")] = 2.0f;
    sheet.m_Floats[FastPropertyName::Init("_Amt")] = 3.0f;
    ZemraTexEnv tex;
    tex.m_Scale[0] = 2;
    tex.m_Offset[1] = 0.5f;
    sheet.m_TexEnvs[FastPropertyName::Init("_MainTex")] = tex;

    // Typed by hand from the layout: names as text, sorted bytewise, padded to 4.
    std::vector<uint8_t> expected;
    PutInt(expected, 1);
    PutName(expected, "_MainTex");
    PutInt(expected, 0);
    PutInt(expected, 0);
    for (float v : {2.0f, 1.0f, 0.0f, 0.5f})
        PutFloat(expected, v);
    PutInt(expected, 2);
    PutName(expected, "_Amt"); // 4 bytes: no padding
    PutFloat(expected, 3.0f);
    PutName(expected, "_Glow"); // 5 bytes: 3 zero bytes follow
    PutFloat(expected, 2.0f);
    PutInt(expected, 2);
    PutName(expected, "_Color");
    for (float v : {0.0f, 1.0f, 0.0f, 1.0f})
        PutFloat(expected, v);
    PutName(expected, "_SpecColor");
    for (float v : {1.0f, 0.0f, 0.0f, 1.0f})
        PutFloat(expected, v);
    EXPECT_EQ(Write(sheet), expected);

    ZemraPropertySheet copy;
    EXPECT_EQ(Read(expected, copy), expected.size());
    EXPECT_EQ(copy.m_Colors.size(), 2u);
    EXPECT_FLOAT_EQ(copy.m_Colors[color].g, 1.0f);
    EXPECT_FLOAT_EQ(copy.m_Floats[FastPropertyName::Init("_Glow")], 2.0f);
    EXPECT_FLOAT_EQ(copy.m_TexEnvs[FastPropertyName::Init("_MainTex")].m_Offset[1], 0.5f);
}

TEST_F(SavedProperties, FirstOfDuplicateNamesIsKept)
{
    std::vector<uint8_t> bytes;
    PutInt(bytes, 0);
    PutInt(bytes, 2);
    PutName(bytes, "_Cutoff");
    PutFloat(bytes, 0.25f);
    PutName(bytes, "_Cutoff");
    PutFloat(bytes, 0.75f);
    PutInt(bytes, 0);
    ZemraPropertySheet sheet;
    EXPECT_EQ(Read(bytes, sheet), bytes.size());
    ASSERT_EQ(sheet.m_Floats.size(), 1u);
    EXPECT_FLOAT_EQ(sheet.m_Floats.begin()->second, 0.25f);
}

TEST_F(SavedProperties, TypeTreeNamesTheFields)
{
    ZemraPropertySheet sheet;
    TypeTree root;
    TypeTreeTransfer transfer(0, root, &sheet, sizeof(sheet));
    transfer.BeginNode("m_SavedProperties", "ZemraPropertySheet", &sheet, 0);
    sheet.Transfer(transfer);
    transfer.EndNode();
    EXPECT_EQ(root.m_Version, 2);
    const TypeTree* texEnvs = root.FindChild("m_TexEnvs");
    ASSERT_NE(texEnvs, nullptr);
    EXPECT_EQ(texEnvs->m_Type, "map");
    const std::string dump = root.Dump();
    for (const char* fragment : {"first FastPropertyName", "name string", "second ZemraTexEnv",
                                 "m_Texture PPtr<Texture>", "m_Scale Vector2f", "flags:0x200000",
                                 "m_Floats map", "second float", "m_Colors map", "second ColorRGBA"})
        EXPECT_NE(dump.find(fragment), std::string::npos) << fragment << "\n" << dump;
}

TEST_F(SavedProperties, ShaderDefaultsAreAddedOnceWithoutDerivedVectors)
{
    ShaderLab::RuntimeShader* shader = Build(
        "Shader \"S\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} _Color (\"c\", Color) = (1,1,1,1) "
        "_Shininess (\"s\", Range(0,1)) = 0.5 } SubShader { " +
        ProgramPass() + " } }");
    ASSERT_NE(shader, nullptr);
    ZemraPropertySheet saved;
    saved.m_Floats[FastPropertyName::Init("_Shininess")] = 0.9f;
    EXPECT_TRUE(saved.AddNewShaderProperties(*shader->m_DefaultProperties));
    EXPECT_FLOAT_EQ(saved.m_Floats[FastPropertyName::Init("_Shininess")], 0.9f);
    EXPECT_EQ(saved.m_TexEnvs.size(), 1u);
    EXPECT_EQ(saved.m_Colors.size(), 1u);
    EXPECT_EQ(saved.m_Colors.count(FastPropertyName::Init("_Color")), 1u);
    EXPECT_FALSE(saved.AddNewShaderProperties(*shader->m_DefaultProperties));
}

TEST_F(SavedProperties, ColoursReachTheSheetInLinearSpace)
{
    SetActiveColorSpaceProvider(&LinearColorSpace);
    ShaderLab::PropertySheet* sheet = new ShaderLab::PropertySheet();
    const int color = FastPropertyName::Init("_Color");
    const int vector = FastPropertyName::Init("_Vec");
    const int unknown = FastPropertyName::Init("_NotInSheet");
    sheet->MarkAsColor(color);
    sheet->SetVector4(color, 0, 0, 0, 0);
    sheet->SetVector4(vector, 0, 0, 0, 0);
    ZemraPropertySheet saved;
    saved.m_Colors[color] = SavedColor{0.5f, 0.5f, 0.5f, 0.5f};
    saved.m_Colors[vector] = SavedColor{0.5f, 0.5f, 0.5f, 0.5f};
    saved.m_Colors[unknown] = SavedColor{1, 1, 1, 1};
    saved.ApplyToPropertySheet(*sheet);
    const float* c = sheet->GetVectorOrDefault(color);
    EXPECT_NEAR(c[0], 0.214f, 0.001f);
    EXPECT_FLOAT_EQ(c[3], 0.5f);
    EXPECT_FLOAT_EQ(sheet->GetVectorOrDefault(vector)[0], 0.5f);
    EXPECT_FALSE(sheet->HasProperty(unknown));
    sheet->Release();

    EXPECT_NEAR(LinearToGammaSpace(GammaToLinearSpace(0.5f)), 0.5f, 0.001f);
    // Dark values lie on the straight part of the curve, bright ones past 1 on the power alone.
    EXPECT_NEAR(GammaToLinearSpace(0.04f), 0.04f / 12.92f, 1e-6f);
    EXPECT_NEAR(LinearToGammaSpace(0.003f), 0.003f * 12.92f, 1e-6f);
    EXPECT_NEAR(GammaToLinearSpace(2.0f), std::pow(2.0f, 2.4f), 1e-4f);
    EXPECT_EQ(LinearToGammaSpace(-1.0f), 0.0f);
}

// A saved texture's placement reaches the sheet's texture of that name, scale and offset each
// in its own axis; a saved texture the sheet lacks is not added.
TEST_F(SavedProperties, TexturePlacementsReachTheSheet)
{
    ShaderLab::PropertySheet* sheet = new ShaderLab::PropertySheet();
    const int main = FastPropertyName::Init("_MainTex");
    const int other = FastPropertyName::Init("_NotInSheetTex");
    (void)sheet->GetOrCreateTexEnv(main);
    ZemraPropertySheet saved;
    saved.m_TexEnvs[main].m_Scale[0] = 2;
    saved.m_TexEnvs[main].m_Scale[1] = 3;
    saved.m_TexEnvs[main].m_Offset[0] = 0.25f;
    saved.m_TexEnvs[main].m_Offset[1] = 0.5f;
    saved.m_TexEnvs[other].m_Scale[0] = 4;
    saved.ApplyToPropertySheet(*sheet);
    const ShaderLab::TexEnv* texEnv = sheet->FindTexEnvValue(main);
    ASSERT_NE(texEnv, nullptr);
    EXPECT_FLOAT_EQ(texEnv->m_Scale[0], 2);
    EXPECT_FLOAT_EQ(texEnv->m_Scale[1], 3);
    EXPECT_FLOAT_EQ(texEnv->m_Offset[0], 0.25f);
    EXPECT_FLOAT_EQ(texEnv->m_Offset[1], 0.5f);
    EXPECT_EQ(sheet->FindTexEnv(other), nullptr);
    sheet->Release();
}

TEST_F(SavedProperties, MissingPropertiesAreMergedWithoutOverwriting)
{
    ZemraPropertySheet mine, other;
    const int a = FastPropertyName::Init("_A"), b = FastPropertyName::Init("_B");
    mine.m_Floats[a] = 1;
    other.m_Floats[a] = 2;
    other.m_Floats[b] = 3;
    mine.AddMissingProperties(other);
    EXPECT_FLOAT_EQ(mine.m_Floats[a], 1);
    EXPECT_FLOAT_EQ(mine.m_Floats[b], 3);
}
} // namespace

namespace
{
class AddTwo : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceId, int32_t) override { return instanceId + 2; }
};

TEST_F(SavedProperties, TextureReferencesAreRemappedOnlyWhenWritingBack)
{
    ZemraPropertySheet sheet;
    const int id = FastPropertyName::Init("_MainTex");
    sheet.m_TexEnvs[id].m_Texture = 8;
    sheet.m_TexEnvs[id].m_Scale[0] = 3;
    AddTwo functor;
    RemapTransfer peek(0, false);
    peek.SetGenerateIDFunctor(&functor);
    sheet.Transfer(peek);
    EXPECT_EQ(sheet.m_TexEnvs[id].m_Texture, 8);
    RemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    sheet.Transfer(remap);
    EXPECT_EQ(sheet.m_TexEnvs[id].m_Texture, 10);
    EXPECT_FLOAT_EQ(sheet.m_TexEnvs[id].m_Scale[0], 3);
}

// Every truncation of a valid stream reads without harm.
TEST_F(SavedProperties, FuzzSavedPropertySheetSurvivesTruncation)
{
    ZemraPropertySheet sheet;
    sheet.m_Floats[FastPropertyName::Init("_Glow")] = 1;
    sheet.m_Colors[FastPropertyName::Init("_Color")] = SavedColor{1, 1, 1, 1};
    sheet.m_TexEnvs[FastPropertyName::Init("_MainTex")] = ZemraTexEnv();
    const std::vector<uint8_t> bytes = Write(sheet);
    LogCapture log;
    for (size_t size = 0; size <= bytes.size(); ++size)
        EXPECT_EQ(FuzzSavedPropertySheet(bytes.data(), size), 0);
    std::vector<uint8_t> huge = {0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_EQ(FuzzSavedPropertySheet(huge.data(), huge.size()), 0);
    // A cut sheet is read as damaged, never past its end.
    EXPECT_TRUE(log.Contains(LogModeError, "is corrupted"));
}
} // namespace
