// The anti-addiction watch on a manual clock: the 3-hour prompts every half hour up to 5 h,
// then every 15 minutes; a server time that is not a number.
#include "game/Client/WebAddiction.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Net/NetStartup.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/StateStepRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class WebAddictionTest : public ::testing::Test
{
protected:
    // The records the watch reads are the network layer's, fresh for each test.
    StateStepRun m_Net{&RegisterGameNetStartup};

    // Runs `seconds` one-second frames and answers the online times at which a prompt came,
    // with its kind ("3" or "5").
    std::vector<std::pair<int32_t, std::string>> Run(int32_t seconds)
    {
        std::vector<std::pair<int32_t, std::string>> prompts;
        for (int32_t s = 0; s < seconds; ++s)
        {
            LogCapture log;
            m_Watch.Update(1.0f);
            if (log.Contains(LogModeLog, "3小时"))
                prompts.emplace_back(m_Watch.int_onlineTime, "3");
            if (log.Contains(LogModeLog, "5小时"))
                prompts.emplace_back(m_Watch.int_onlineTime, "5");
        }
        return prompts;
    }

    LogCapture m_Log;
    WebAddiction m_Watch;
};

TEST_F(WebAddictionTest, PromptsAtThreeToFourAndAHalfHoursThenEveryQuarterHourFromFive)
{
    UserInfo::str_360OnLineTime_Server() = "10799";
    {
        LogCapture log;
        m_Watch.Start();
        EXPECT_TRUE(log.Contains(LogModeLog, "防沉迷网络机制"));
    }
    EXPECT_EQ(UserInfo::str_360OnLineTime_Client(), "10799");
    // Nothing before the first second has passed.
    m_Watch.Update(0.5f);
    EXPECT_EQ(UserInfo::str_360OnLineTime_Client(), "10799");
    const auto prompts = Run(19800 - 10799);
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {10800, "3"}, {12600, "3"}, {14400, "3"}, {16200, "3"}, {18000, "5"}, {18900, "5"}, {19800, "5"},
    };
    EXPECT_EQ(prompts, expected);
    EXPECT_EQ(UserInfo::str_360OnLineTime_Client(), "19800");
}

TEST_F(WebAddictionTest, FiveHoursExactlyIsTheFiveHourPrompt)
{
    UserInfo::str_360OnLineTime_Server() = "17999";
    m_Watch.Start();
    const auto prompts = Run(1);
    EXPECT_EQ(prompts, (std::vector<std::pair<int32_t, std::string>>{{18000, "5"}}));
    EXPECT_EQ(m_Watch.int_Remainder, 0);
}

TEST_F(WebAddictionTest, ATimeThatIsNoNumberFailsEachTickAndStaysAsItIs)
{
    LogCapture log;
    for (const char* bad : {"", "12a", "2147483647"})
    {
        UserInfo::str_360OnLineTime_Server() = bad;
        m_Watch.Start();
        m_Watch.Update(1.0f);
        EXPECT_EQ(UserInfo::str_360OnLineTime_Client(), bad);
    }
    EXPECT_TRUE(log.Contains(LogModeError, "the online time is not a decimal number of seconds"));
    m_Watch.OnLineLevelBy360("4");
    EXPECT_EQ(UserInfo::str_360OnLineLevel_Client(), "4");
}
} // namespace
