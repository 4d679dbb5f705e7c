#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string gTrace;
template <char C> void Mark()
{
    gTrace += C;
}
void UnregistersItself()
{
    gTrace += 's';
    GetGlobalCallbacks()[kAfterLevelLoadedCallbacks].Unregister(&UnregistersItself);
}
} // namespace

TEST(CallbackArray, SlotsFillInOrderAndAFullArrayDropsRegistrations)
{
    CallbackArray array;
    gTrace.clear();
    array.Invoke(); // empty: nothing
    array.Register(&Mark<'a'>);
    array.Register(&Mark<'b'>);
    array.Register(&Mark<'c'>);
    array.Unregister(&Mark<'b'>);
    array.Register(&Mark<'d'>); // takes slot 1 again
    array.Register(&Mark<'e'>);
    array.Register(&Mark<'e'>); // twice takes two slots
    array.Register(&Mark<'f'>);
    array.Register(&Mark<'g'>); // seventh: dropped
    array.Invoke();
    EXPECT_EQ(gTrace, "adceef");
    array.Unregister(&Mark<'e'>);
    gTrace.clear();
    array.Invoke();
    EXPECT_EQ(gTrace, "adcf");
}

TEST(CallbackArray, GlobalArraysTolerateSelfRemoval)
{
    CallbackArray& loaded = GetGlobalCallbacks()[kAfterLevelLoadedCallbacks];
    loaded.Clear();
    gTrace.clear();
    loaded.Register(&UnregistersItself);
    loaded.Register(&Mark<'n'>);
    loaded.Invoke();
    loaded.Invoke();
    EXPECT_EQ(gTrace, "snn");
    loaded.Clear();
    EXPECT_NE(&GetGlobalCallbacks()[kGraphicsStartedCallbacks], &loaded);
}

namespace
{
class TestPhysics : public IPhysics
{
};
class TestAudio : public IAudio
{
};
} // namespace

TEST(ModuleInterfaces, SlotsAreEmptyUntilFilledAndEmptyAgainAfterCleanup)
{
    EXPECT_EQ(GetPhysicsModuleInterface(), nullptr);
    EXPECT_EQ(GetRaycastInterface(), nullptr);
    EXPECT_EQ(GetTerrainManager(), nullptr);
    EXPECT_EQ(GetAnimationInterface(), nullptr);
    EXPECT_EQ(GetAnimationNetworkProvider(), nullptr);
    EXPECT_EQ(GetPhysics2DManagerPtr(), nullptr);
    TestPhysics physics;
    EXPECT_EQ(SetPhysicsModuleInterface(&physics), &physics);
    EXPECT_EQ(GetPhysicsModuleInterface(), &physics);
    SetPhysicsModuleInterface(nullptr);
    EXPECT_EQ(GetPhysicsModuleInterface(), nullptr);
    TestAudio audio;
    SetAudioModuleInterface(&audio);
    EXPECT_EQ(GetAudioModuleInterface(), &audio);
    SetAudioModuleInterface(nullptr);
}
