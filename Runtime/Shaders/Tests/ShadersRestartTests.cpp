#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/SavedPropertySheet.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"
#include "Runtime/Shaders/ShaderStartup.h"
#include "base/Utilities/StartupDriver.h"

#include <gtest/gtest.h>

namespace
{
ShaderLab::TexEnvTexture* ResolveNothing(int32_t)
{
    return nullptr;
}

void GrabNothing(int) {}
} // namespace

// What one run of the shader area keeps (the built-in resources folder, the saved-texture
// resolver, the grab-pass hook, the shader capabilities, the pass context, the shaders drawn
// with the error shader, the tag table) is gone when it stops, and the next run starts from the
// start values.
TEST(ShadersRestartTest, StartingAgainFindsNothingOfTheFirstRun)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        Zemra::RegisterShaderStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Core));
        EXPECT_EQ(ShaderLab::GetBuiltinResourcesFolder(), "builtin-resources");
        EXPECT_FALSE(HasSavedTextureResolver());
        EXPECT_FALSE(ShaderLab::HasGrabPassHook());
        EXPECT_FALSE(ShaderLab::GetShaderCaps().hasFixedFunction);
        EXPECT_EQ(ShaderLab::GetPassRenderContext().keywords, 0u);
        EXPECT_TRUE(ShaderLab::GetShadersDrawnWithErrorShader().empty());
        EXPECT_STREQ(ShaderLab::GetShaderTagName(0), "<unknown tag>");
        EXPECT_EQ(ShaderLab::GetShaderTagID("Queue"), 0);
        ShaderLab::GetShaderCaps().hasFixedFunction = true;
        ShaderLab::GetPassRenderContext().keywords = 0x4;
        ShaderLab::GetShadersDrawnWithErrorShader().push_back(42);
        ShaderLab::SetBuiltinResourcesFolder("/elsewhere");
        SetSavedTextureResolver(&ResolveNothing);
        ShaderLab::SetGrabPassHook(&GrabNothing);
        EXPECT_EQ(ShaderLab::GetBuiltinResourcesFolder(), "/elsewhere");
        EXPECT_TRUE(HasSavedTextureResolver());
        EXPECT_TRUE(ShaderLab::HasGrabPassHook());
        StartupDriver::Shutdown();
        EXPECT_EQ(ShaderLab::GetShaderTagID("Queue"), -1);
        EXPECT_EQ(ShaderLab::GetBuiltinResourcesFolder(), "builtin-resources");
        EXPECT_FALSE(HasSavedTextureResolver());
        EXPECT_FALSE(ShaderLab::HasGrabPassHook());
    }
}
