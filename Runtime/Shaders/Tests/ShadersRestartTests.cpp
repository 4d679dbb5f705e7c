#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/SavedPropertySheet.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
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
// resolver, the grab-pass hook) is gone when it stops, and the next run starts from the start values.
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
        ShaderLab::SetBuiltinResourcesFolder("/elsewhere");
        SetSavedTextureResolver(&ResolveNothing);
        ShaderLab::SetGrabPassHook(&GrabNothing);
        EXPECT_EQ(ShaderLab::GetBuiltinResourcesFolder(), "/elsewhere");
        EXPECT_TRUE(HasSavedTextureResolver());
        EXPECT_TRUE(ShaderLab::HasGrabPassHook());
        StartupDriver::Shutdown();
        EXPECT_EQ(ShaderLab::GetBuiltinResourcesFolder(), "builtin-resources");
        EXPECT_FALSE(HasSavedTextureResolver());
        EXPECT_FALSE(ShaderLab::HasGrabPassHook());
    }
}
