#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ScriptingObjectBindings.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/LogCapture.h"
#include "testing/StateStepRun.h"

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

TEST(CallbackArray, SlotsFillInOrderAndAFullArrayRefusesRegistrationsAloud)
{
    LogCapture log;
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
    EXPECT_TRUE(log.Entries().empty());
    array.Register(&Mark<'g'>); // seventh: refused
    EXPECT_TRUE(log.Contains(LogModeError, "CallbackArray: all 6 slots are taken; callback refused"));
    array.Invoke();
    EXPECT_EQ(gTrace, "adceef");
    array.Unregister(&Mark<'e'>);
    gTrace.clear();
    array.Invoke();
    EXPECT_EQ(gTrace, "adcf");
}

TEST(CallbackArray, GlobalArraysTolerateSelfRemovalAndEachRunStartsThemEmpty)
{
    for (int run = 0; run < 2; ++run)
    {
        RegisterObjectModelStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Objects));
        CallbackArray& loaded = GetGlobalCallbacks()[kAfterLevelLoadedCallbacks];
        gTrace.clear();
        loaded.Invoke(); // what the first run left registered is gone
        EXPECT_EQ(gTrace, "") << run;
        loaded.Register(&UnregistersItself);
        loaded.Register(&Mark<'n'>);
        loaded.Invoke();
        loaded.Invoke();
        EXPECT_EQ(gTrace, "snn");
        EXPECT_NE(&GetGlobalCallbacks()[kGraphicsStartedCallbacks], &loaded);
        StartupDriver::Shutdown();
        EXPECT_EQ(GetGlobalCallbacks(), nullptr);
    }
}

namespace
{
const ScriptingObjectBindings kNoBindings = {};

const StateSlot kObjectModelSlots[] = {
    {"scripting object bindings", [] { SetScriptingObjectBindings(&kNoBindings); },
     [] { return GetScriptingObjectBindings() != nullptr; }},
};
} // namespace

TEST(ObjectModelSlots, ASecondStartFindsNoScriptBindingsOfTheFirstAndNoneAreKeptOutsideARun)
{
    ExpectSlotsEndWithEachRun(&RegisterObjectModelStartup, kObjectModelSlots);
}
