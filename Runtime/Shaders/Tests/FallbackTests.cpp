#include "Runtime/Shaders/LegacyShaderNames.h"
#include "Runtime/Shaders/Tests/RuntimeShaderFixture.h"

#include <gmock/gmock.h>

namespace
{
using namespace ShaderLab;
using ShaderTesting::RuntimeShaderTest;

class FallbackAndUsePass : public RuntimeShaderTest
{
protected:
    void SetUp() override
    {
        RuntimeShaderTest::SetUp();
        // "Lib/Shared/Deep" has two passes named BASE and one named OTHER.
        library = Build("Shader \"Lib/Shared/Deep\" { SubShader { " + ProgramPass("Name \"Base\"") +
                        ProgramPass("Name \"Other\"") + ProgramPass("Name \"Base\"") + " } }");
        ASSERT_NE(library, nullptr);
        Register("Lib/Shared/Deep", library);
    }

    RuntimeShader* library = nullptr;
};

TEST_F(FallbackAndUsePass, UsePassSharesTheNamedPassesOfTheFirstSubShader)
{
    RuntimeShader* shader =
        Build("Shader \"User\" { SubShader { UsePass \"Lib/Shared/Deep/BASE\" " + ProgramPass() + " } }");
    ASSERT_NE(shader, nullptr);
    const RuntimeSubShader& subShader = shader->GetSubShader(0);
    ASSERT_EQ(subShader.m_Passes.size(), 3u);
    EXPECT_EQ(subShader.GetPassCount(), 3);
    EXPECT_EQ(subShader.m_Passes[0], library->GetSubShader(0).m_Passes[0]);
    EXPECT_EQ(subShader.m_Passes[1], library->GetSubShader(0).m_Passes[2]);
    EXPECT_EQ(subShader.m_Passes[0]->GetRefCount(), 2);
    EXPECT_EQ(dependencies.size(), 1u);
}

TEST_F(FallbackAndUsePass, UnresolvedUsePassDropsItsSubShader)
{
    struct Case
    {
        const char* path;
        bool error;
    };
    const Case cases[] = {
        {"Lib/Shared/Deep/MISSING", false}, {"Nowhere/BASE", false}, {"/BASE", true}, {"NoSlash", true}};
    for (const Case& c : cases)
    {
        RuntimeShader* shader = Build(std::string("Shader \"User\" { SubShader { LOD 1 UsePass \"") + c.path +
                                      "\" } SubShader { LOD 2 " + ProgramPass() + " } }");
        ASSERT_NE(shader, nullptr) << c.path;
        ASSERT_EQ(shader->GetSubShaderCount(), 1) << c.path;
        EXPECT_EQ(shader->GetSubShader(0).m_LOD, 2) << c.path;
        const bool recorded =
            !errors.IsEmpty() &&
            errors.begin()->message ==
                std::string("UsePass: unable to separate shader/passname part in '") + c.path + "'";
        EXPECT_EQ(recorded, c.error) << c.path;
    }
}

TEST_F(FallbackAndUsePass, FallbackAppendsSharedCopiesAfterTheShadersOwn)
{
    RuntimeShader* shader =
        Build("Shader \"User\" { SubShader { LOD 7 " + ProgramPass() + " } Fallback \"Lib/Shared/Deep\" }");
    ASSERT_NE(shader, nullptr);
    ASSERT_EQ(shader->GetSubShaderCount(), 2);
    EXPECT_EQ(shader->GetSubShader(0).m_LOD, 7);
    EXPECT_EQ(shader->GetSubShader(1).m_Passes[1], library->GetSubShader(0).m_Passes[1]);
    EXPECT_EQ(shader->GetSubShader(1).GetPassCount(), 3);

    // A fallback that runs saves a shader whose own subshaders cannot.
    RuntimeShader* saved = Build("Shader \"User2\" { SubShader { Pass { } } Fallback \"Lib/Shared/Deep\" }");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetSubShaderCount(), 1);
}

TEST_F(FallbackAndUsePass, MissingNamesAreReportedAndSelfFallbackIgnored)
{
    RuntimeShader* shader = Build("Shader \"User\" { Dependency \"Key\" = \"Gone\" SubShader { " +
                                  ProgramPass() + " } Fallback \"Absent\" }");
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(console->Contains("Shader 'User': fallback shader 'Absent' not found"));
    EXPECT_TRUE(console->Contains("Shader 'User': dependency 'Key' shader 'Gone' not found"));
    ASSERT_NE(shader->FindDependencyName("Key"), nullptr);
    EXPECT_EQ(*shader->FindDependencyName("Key"), "Gone");
    EXPECT_EQ(shader->FindDependencyName("key"), nullptr);

    RuntimeShader* self = Build("Shader \"Self\" { SubShader { " + ProgramPass() + " } Fallback \"Self\" }");
    ASSERT_NE(self, nullptr);
    EXPECT_TRUE(self->m_FallbackName.empty());
    ASSERT_EQ(errors.Size(), 1u);
    EXPECT_EQ(errors.begin()->message, "can't fallback to the same shader name 'Self'");
}
TEST(LegacyShaderNames, MapOnlyExactOldNames)
{
    struct Case
    {
        const char* oldName;
        const char* newName; // null: not a legacy name
    };
    const Case cases[] = {{" Glossy", "Specular"},
                          {"Glossy", nullptr},
                          {" glossy", nullptr},
                          {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
                          {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
                          {"Specular", nullptr}};
    for (const Case& c : cases)
    {
        const char* found = FindLegacyShaderReplacement(c.oldName);
        if (c.newName)
        {
            ASSERT_NE(found, nullptr) << c.oldName;
            EXPECT_STREQ(found, c.newName);
        }
        else
        {
            EXPECT_EQ(found, nullptr) << c.oldName;
        }
    }
}
} // namespace
