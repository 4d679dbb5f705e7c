// The particles area started and stopped twice in one process: the automatic seeds count from
// 1 again and no system of the first run is still updated.

#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticlesStartup.h"
#include "base/Utilities/StartupDriver.h"

#include <gtest/gtest.h>

TEST(ParticlesRestartTest, SecondStartFindsNothingOfTheFirst)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        RegisterObjectModelStartup();
        Zemra::RegisterParticlesStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::GameCode));
        EXPECT_EQ(NextAutoRandomSeed(), 1u);
        EXPECT_EQ(NextAutoRandomSeed(), 2u);
        EXPECT_EQ(Zemra::ParticleSystem::GetActiveCount(), 0u);
        StartupDriver::Shutdown();
    }
}
