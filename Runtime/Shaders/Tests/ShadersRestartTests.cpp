#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/SavedPropertySheet.h"
#include "Runtime/Shaders/ShaderStartup.h"
#include "base/Utilities/StartupDriver.h"

#include <gtest/gtest.h>

namespace
{
ShaderLab::TexEnvTexture* ResolveNothing(int32_t)
{
    return nullptr;
}
} // namespace

// What one run of the shader area keeps (the built-in resources folder, the saved-texture
// resolver) is gone when it stops, and the next run starts from the start values.
TEST(ShadersRestartTest, StartingAgainFindsNothingOfTheFirstRun)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        Zemra::RegisterShaderStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Core));
        EXPECT_EQ(ShaderLab::GetBuiltinResourcesFolder(), "builtin-resources");
        EXPECT_FALSE(HasSavedTextureResolver());
        ShaderLab::SetBuiltinResourcesFolder("/elsewhere");
        SetSavedTextureResolver(&ResolveNothing);
        EXPECT_EQ(ShaderLab::GetBuiltinResourcesFolder(), "/elsewhere");
        EXPECT_TRUE(HasSavedTextureResolver());
        StartupDriver::Shutdown();
        EXPECT_EQ(ShaderLab::GetBuiltinResourcesFolder(), "builtin-resources");
        EXPECT_FALSE(HasSavedTextureResolver());
    }
}
