#include "Runtime/Player/DeviceGlue.h"
#include "Runtime/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using Headers = std::map<std::string, std::string>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(DeviceGlueTest, HeadersPassInKeyOrderAndLineBreaksRefuseTheWholeMap)
{
    Pairs out = {{"stale", "x"}};
    EXPECT_TRUE(MakeRequestHeadersDictionary({}, out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(MakeRequestHeadersDictionary({{"X-B", "2"}, {"Accept", "text/plain; q=0.5"}}, out));
    EXPECT_EQ(out, (Pairs{{"Accept", "text/plain; q=0.5"}, {"X-B", "2"}}));

    for (const Headers& bad : {Headers{{"X-A", "1\r\nX-Injected: 1"}}, Headers{{"X\nB", "1"}},
                               Headers{{"Ok", "1"}, {"X-C", "\r"}}})
    {
        LogCapture log;
        EXPECT_FALSE(MakeRequestHeadersDictionary(bad, out));
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(log.Contains(LogModeError, "Request headers refused"));
    }
}

TEST(DeviceGlueTest, NoExtraDisplays)
{
    for (int32_t index : {0, 1, 7})
        EXPECT_EQ(GetTargetDisplayRecord(index), nullptr);
    EXPECT_EQ(ActivateDisplayIOS(nullptr), 0);
}
} // namespace
