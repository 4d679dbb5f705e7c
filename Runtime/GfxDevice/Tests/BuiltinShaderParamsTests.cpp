#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
struct NameCase
{
    bool (*find)(const char*, int*);
    const char* name;
    int index; // -1: not found
};

TEST(BuiltinShaderParams, NamesAndAliasesResolveToTheirTableIndex)
{
    const NameCase cases[] = {
        {FindBuiltinVectorParam, "glstate_light2_position", 10},
        {FindBuiltinVectorParam, "zemra_LightPosition2", 10},
        {FindBuiltinVectorParam, "glstate_light3_spotDirection", 19},
        {FindBuiltinVectorParam, "glstate_light1_attenuation", 25},
        {FindBuiltinVectorParam, "_glesFogParams", 117},
        {FindBuiltinVectorParam, "_Time", 63},
        {FindBuiltinVectorParam, "_time", -1},
        {FindBuiltinMatrixParam, "zemra_World2Shadow", 5},
        {FindBuiltinMatrixParam, "zemra_World2Shadow0", 5},
        {FindBuiltinMatrixParam, "zemra_World2Shadow3", 8},
        {FindBuiltinMatrixParam, "_LightMatrix0", 14},
        {FindBuiltinTexEnvParam, "zemra_RandomRotation16", 13},
        {FindBuiltinTexEnvParam, "white", 0},
        {FindBuiltinDeviceMatrixParam, "_glesNormalMatrix", 14},
        {FindBuiltinDeviceMatrixParam, "glstate_matrix_mvp", 0},
        {FindBuiltinScaleParam, "zemra_Scale", 0},
        {FindBuiltinVectorParam, "zemra_Scale", -1},
        {FindBuiltinVectorParam, "glstate_matrix_mvp", -1},
    };
    for (const NameCase& c : cases)
    {
        int index = -7;
        EXPECT_EQ(c.find(c.name, &index), c.index >= 0) << c.name;
        if (c.index >= 0)
        {
            EXPECT_EQ(index, c.index) << c.name;
        }
    }
    EXPECT_STREQ(GetBuiltinVectorParamName(10), "zemra_LightPosition2");
    EXPECT_STREQ(GetBuiltinMatrixParamName(5), "_World2Shadow");
    EXPECT_STREQ(GetBuiltinTexEnvParamName(7), "bump");
    EXPECT_STREQ(GetBuiltinDeviceMatrixParamName(2), "_Object2World");
    EXPECT_EQ(GetBuiltinVectorParamName(118), nullptr);
}

// Every table's names, from its first to its last in name order, are found at an index of that
// name; a name cut short or run on past any in the table, and the empty name, are not.
TEST(BuiltinShaderParams, EveryNameIsFoundAndNeighbouringTextsAreNot)
{
    struct Table
    {
        bool (*find)(const char*, int*);
        const char* (*name)(int);
        int count;
    };
    const Table tables[] = {
        {FindBuiltinDeviceMatrixParam, GetBuiltinDeviceMatrixParamName, kBuiltinDeviceMatrixCount},
        {FindBuiltinVectorParam, GetBuiltinVectorParamName, kBuiltinVectorCount},
        {FindBuiltinMatrixParam, GetBuiltinMatrixParamName, kBuiltinMatrixCount},
        {FindBuiltinTexEnvParam, GetBuiltinTexEnvParamName, kBuiltinTexEnvCount},
    };
    for (const Table& table : tables)
    {
        const auto isName = [&](const std::string& text)
        {
            for (int i = 0; i < table.count; ++i)
                if (text == table.name(i))
                    return true;
            return false;
        };
        EXPECT_FALSE(table.find("", nullptr));
        for (int i = 0; i < table.count; ++i)
        {
            const std::string name = table.name(i);
            int index = -1;
            ASSERT_TRUE(table.find(name.c_str(), &index)) << name;
            EXPECT_EQ(name, table.name(index));
            for (const std::string& near : {name.substr(0, name.size() - 1), name + "~", name + "0"})
                if (!isName(near))
                    EXPECT_FALSE(table.find(near.c_str(), &index)) << near;
        }
    }
}

TEST(BuiltinShaderParamValues, StartWithLightPositionsOnXAndEmptyTextureSlots)
{
    BuiltinShaderParamValues values;
    for (int i = 0; i < kBuiltinVectorCount; ++i)
    {
        const bool lightPosition = i >= 8 && i < 16;
        EXPECT_EQ(values.GetVector(i)[0], lightPosition ? 1.0f : 0.0f) << i;
        EXPECT_EQ(values.GetVector(i)[3], 0.0f) << i;
    }
    EXPECT_EQ(values.GetMatrix(1)[0], 0.0f);
    const ShaderLab::TexEnv& slot = values.GetTexEnv(3);
    EXPECT_EQ(slot.m_TexDim, 0);
    EXPECT_EQ(slot.m_DeclaredTexDim, 5);
    EXPECT_TRUE(slot.m_IdentityMatrix);
    EXPECT_EQ(slot.m_DefaultTextureName, -1);
    EXPECT_EQ(slot.m_Matrix[15], 1.0f);
    EXPECT_EQ(values.scale[3], 0.0f);
}

class LightVectors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // View: translate by (0, 0, -10) and rotate 90 degrees about z (x -> y).
        const float view[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1};
        std::copy(view, view + 16, values.GetMatrix(kShaderMatView));
    }
    GfxVertexLight MakeLight(int type, float spotAngle)
    {
        GfxVertexLight light{};
        const float position[4] = {1, 2, 3, 7};
        const float direction[4] = {1, 0, 0, 7};
        const float color[4] = {0.5f, 0.25f, 1, 1};
        std::copy(position, position + 4, light.position);
        std::copy(direction, direction + 4, light.spotDirection);
        std::copy(color, color + 4, light.color);
        light.range = 3.0f;
        light.quadAtten = 0.75f;
        light.spotAngle = spotAngle;
        light.type = type;
        return light;
    }
    BuiltinShaderParamValues values;
};

TEST_F(LightVectors, DirectionalLightUsesTheNegatedRotatedDirectionWithWZero)
{
    SetupLightVectors(values, 2, MakeLight(kLightDirectional, 0));
    const float* position = values.GetVector(kShaderVecLightPosition0 + 2);
    EXPECT_FLOAT_EQ(position[0], 2.0f); // -R(1,2,3) = -(-2, 1, 3)
    EXPECT_FLOAT_EQ(position[1], -1.0f);
    EXPECT_FLOAT_EQ(position[2], -3.0f);
    EXPECT_EQ(position[3], 0.0f);
    EXPECT_EQ(values.GetVector(kShaderVecLightColor0 + 2)[2], 1.0f);
}

TEST_F(LightVectors, PointAndZeroAngleSpotLightsGetNoSpotAttenuation)
{
    SetupLightVectors(values, 0, MakeLight(0, 0.0f));
    const float* position = values.GetVector(kShaderVecLightPosition0);
    EXPECT_FLOAT_EQ(position[0], -2.0f);
    EXPECT_FLOAT_EQ(position[1], 1.0f);
    EXPECT_FLOAT_EQ(position[2], -7.0f);
    EXPECT_EQ(position[3], 1.0f);
    const float* spot = values.GetVector(kShaderVecSpotDirection0);
    EXPECT_EQ(spot[2], 1.0f);
    const float* atten = values.GetVector(kShaderVecLightAtten0);
    EXPECT_EQ(atten[0], -1.0f);
    EXPECT_EQ(atten[1], 1.0f);
    EXPECT_EQ(atten[2], 0.75f);
    EXPECT_EQ(atten[3], 9.0f);
}

TEST_F(LightVectors, SpotLightAttenuationFromItsAngle)
{
    SetupLightVectors(values, 1, MakeLight(0, 60.0f));
    const float* atten = values.GetVector(kShaderVecLightAtten0 + 1);
    const float c1 = std::cos(static_cast<float>(M_PI) / 12.0f);
    const float c2 = std::cos(static_cast<float>(M_PI) / 6.0f);
    EXPECT_FLOAT_EQ(atten[0], c2);
    EXPECT_NEAR(atten[1], 1.0f / (c1 - c2), 1e-3f);
    const float* spot = values.GetVector(kShaderVecSpotDirection0 + 1);
    EXPECT_FLOAT_EQ(spot[1], -1.0f); // -R(1,0,0) = -(0,1,0)
    EXPECT_EQ(spot[3], 0.0f);

    // An angle so small that both cosines round to 1 gives 1 instead of a division by zero.
    SetupLightVectors(values, 1, MakeLight(0, 1e-6f));
    EXPECT_EQ(values.GetVector(kShaderVecLightAtten0 + 1)[1], 1.0f);
}

TEST_F(LightVectors, ClearingASlotKeepsSpotDirectionAndAttenuation)
{
    SetupLightVectors(values, 4, MakeLight(0, 60.0f));
    const float attenY = values.GetVector(kShaderVecLightAtten0 + 4)[1];
    ClearLightVectors(values, 4);
    EXPECT_EQ(values.GetVector(kShaderVecLightColor0 + 4)[0], 0.0f);
    EXPECT_EQ(values.GetVector(kShaderVecLightPosition0 + 4)[2], 1.0f);
    EXPECT_EQ(values.GetVector(kShaderVecLightPosition0 + 4)[0], 0.0f);
    EXPECT_EQ(values.GetVector(kShaderVecLightAtten0 + 4)[1], attenY);
}

TEST(AdjustProjectionForDevice, RemapsDepthAndFlipsTheSecondRow)
{
    float m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<float>(i + 1);
    float kept[16];
    std::copy(m, m + 16, kept);
    AdjustProjectionForDevice(kept, true, true);
    EXPECT_TRUE(std::equal(m, m + 16, kept));

    AdjustProjectionForDevice(m, false, true);
    EXPECT_EQ(m[1], -2.0f);
    EXPECT_EQ(m[13], -14.0f);
    EXPECT_EQ(m[2], 0.5f * 3 + 0.5f * 4);
    EXPECT_EQ(m[14], 0.5f * 15 + 0.5f * 16);
    EXPECT_EQ(m[0], 1.0f);
}
} // namespace
