#include "Runtime/Utilities/StaticCallbacks.h"

#include "Runtime/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string gTrace;

template <char C> void Init()
{
    gTrace += C;
}
template <char C> void Clean()
{
    gTrace += static_cast<char>(C - 'a' + 'A');
}

void RegistersAnother()
{
    gTrace += 'r';
    RegisterStaticCallback(nullptr, &Init<'z'>, nullptr, 0);
}

class StaticCallbacksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearStaticCallbacksForTests();
        gTrace.clear();
    }
    void TearDown() override { ClearStaticCallbacksForTests(); }
};
} // namespace

TEST_F(StaticCallbacksTest, SortedByOrderStableForEqualOrdersAndCleanedUpBackwards)
{
    RegisterStaticCallback(nullptr, &Init<'c'>, &Clean<'c'>, 5);
    RegisterStaticCallback(nullptr, &Init<'a'>, &Clean<'a'>, 0);
    RegisterStaticCallback(nullptr, nullptr, &Clean<'n'>, 0);
    RegisterStaticCallback(nullptr, &Init<'b'>, nullptr, 0);
    RunStaticInitializers();
    EXPECT_EQ(gTrace, "abc");
    gTrace.clear();
    RunStaticCleanups();
    EXPECT_EQ(gTrace, "CNA");
}

TEST_F(StaticCallbacksTest, EntriesAddedByAnInitializerAlsoRun)
{
    RegisterStaticCallback(nullptr, &RegistersAnother, nullptr, 0);
    RunStaticInitializers();
    EXPECT_EQ(gTrace, "rz");
}

TEST_F(StaticCallbacksTest, RegistrationBeyondTheTableIsRefusedAndLogged)
{
    for (int i = 0; i < kMaxStaticCallbacks; ++i)
        ASSERT_TRUE(RegisterStaticCallback(nullptr, &Init<'x'>, nullptr, 0));
    LogCapture log;
    EXPECT_FALSE(RegisterStaticCallback(nullptr, &Init<'y'>, nullptr, 0));
    EXPECT_TRUE(log.Contains(LogModeError, "start-up table is full"));
    EXPECT_EQ(GetStaticCallbackCount(), kMaxStaticCallbacks);
    RunStaticInitializers();
    EXPECT_EQ(gTrace, std::string(kMaxStaticCallbacks, 'x'));
}
