// The animator and animation clips areas started and stopped twice in one process: what a run
// made (managers, the animation interface, the binding cache and its custom bindings, cached type
// trees, the human names) ends with its clean-up, and the second run starts from nothing.

#include "Runtime/Animation/Animator/AnimatorManager.h"
#include "Runtime/Animation/Animator/AnimatorStartup.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Clips/AnimationBinding.h"
#include "Runtime/Animation/Clips/LegacyAnimationManager.h"
#include "Runtime/Animation/Clips/LegacyCurveBinding.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GameCode/AnimationInterface.h"
#include "Runtime/GameCode/AnimationNetworkProvider.h"
#include "Runtime/Serialize/TypeTree.h"
#include "base/Utilities/StartupDriver.h"

#include <gtest/gtest.h>

#include <memory>

TEST(AnimatorRestartTest, SecondStartFindsNothingOfTheFirst)
{
    constexpr int32_t kSomeClassID = 1;
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        RegisterObjectModelStartup();
        Zemra::RegisterAnimatorStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::GameCode));
        ASSERT_NE(Zemra::GetAnimatorManager(), nullptr);
        ASSERT_NE(Zemra::LegacyAnimationManager::Get(), nullptr);
        ASSERT_NE(Zemra::GetAnimationBindingCache(), nullptr);
        EXPECT_NE(Zemra::GetAnimationInterface(), nullptr);
        EXPECT_NE(Zemra::GetAnimationNetworkProvider(), nullptr);
        // 52 body muscles and 20 finger muscles a hand; 24 body bones and 15 finger bones a hand.
        EXPECT_EQ(Zemra::GetHumanMuscleNames().size(), 92u);
        EXPECT_EQ(Zemra::GetHumanBoneNames().size(), 54u);
        Zemra::LegacyTypeTreeCache* trees = Zemra::GetLegacyTypeTreeCache();
        ASSERT_NE(trees, nullptr);
        EXPECT_TRUE(trees->empty());
        // Something this run leaves behind for the next one to not find.
        (*trees)[kSomeClassID] = std::make_unique<TypeTree>();

        StartupDriver::Shutdown();
        EXPECT_EQ(Zemra::GetAnimatorManager(), nullptr);
        EXPECT_EQ(Zemra::LegacyAnimationManager::Get(), nullptr);
        EXPECT_EQ(Zemra::GetAnimationBindingCache(), nullptr);
        EXPECT_EQ(Zemra::GetLegacyTypeTreeCache(), nullptr);
        EXPECT_TRUE(Zemra::GetHumanMuscleNames().empty());
    }
}
