#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Graphics/GraphicsRegistration.h"
#include "Runtime/Graphics/Texture.h"
#include "base/Utilities/StartupDriver.h"

#include <gtest/gtest.h>

// The textures' settings of one run (a master limit, anisotropic filtering and its limits) are
// gone when the area starts again.
TEST(TextureSettingsRestartTest, StartingAgainBeginsFromTheStartValues)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        RegisterObjectModelStartup();
        Zemra::RegisterGameCodeStartup();
        RegisterGraphicsStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Objects));
        int minimum = 0, maximum = 0;
        Texture::GetAnisoLimits(minimum, maximum);
        EXPECT_EQ(Texture::GetMasterTextureLimit(), 0);
        EXPECT_EQ(Texture::GetAnisotropicFiltering(), 1);
        EXPECT_EQ(minimum, 1);
        EXPECT_EQ(maximum, 16);

        Texture::SetMasterTextureLimit(2, false);
        Texture::SetAnisotropicFiltering(2);
        Texture::GetAnisoLimits(minimum, maximum);
        EXPECT_EQ(Texture::GetMasterTextureLimit(), 2);
        EXPECT_EQ(Texture::GetAnisotropicFiltering(), 2);
        EXPECT_EQ(minimum, 9);
        StartupDriver::Shutdown();
    }
}
