// The guild's texts that need no server: result codes, the admission rule's popup texts and
// the applications' times.
#include "game/Guild/ClubBehaviour.h"
#include "game/Guild/ClubDolePanel.h"
#include "game/Guild/ClubPanel.h"
#include "game/Guild/ClubTipsPanel.h"
#include "testing/StateStepRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

TEST(ClubTipsEnumTest, CodesGiveTheirDescriptions)
{
    const struct
    {
        int32_t code;
        const char* text;
    } cases[] = {
        {5001, "找不到此公会"}, {5015, "恭喜你,加入公会成功"},
        {5016, "UNKNOWN"},      {5042, "入会申请条件修改成功"},
        {5077, "成功设置职位"}, {5092, "未知错误。"},
        {5094, "成功操作"},     {0, "UNKNOWN"},
        {-5001, "UNKNOWN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EnumUtility::GetDescription(static_cast<ClubTipsEnum>(c.code)), c.text) << c.code;
}

TEST(ClubPanelTextsTest, AdmissionRuleTextsMapBothWays)
{
    EXPECT_EQ(ClubPanel::VerifyTypeText(0), "禁止申请");
    EXPECT_EQ(ClubPanel::VerifyTypeText(1), "需要审核");
    EXPECT_EQ(ClubPanel::VerifyTypeText(2), "直接通过");
    EXPECT_EQ(ClubPanel::VerifyTypeText(5), "需要审核");
    EXPECT_EQ(ClubPanel::VerifyTypeFromText("直接通过"), 2);
    EXPECT_EQ(ClubPanel::VerifyTypeFromText("禁止申请"), 0);
    EXPECT_EQ(ClubPanel::VerifyTypeFromText("需要审核"), 1);
    EXPECT_EQ(ClubPanel::VerifyTypeFromText("anything"), 1);
}

namespace
{
// The device's time zone for one test.
class TimeZoneScope
{
public:
    explicit TimeZoneScope(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_Old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZoneScope()
    {
        if (m_Old)
            setenv("TZ", m_Old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_Old;
};
} // namespace

TEST(ClubPanelTextsTest, ApplicationTimesAreLocalAndRoundHalvesToEven)
{
    {
        TimeZoneScope utc("UTC0");
        const struct
        {
            const char* seconds;
            std::optional<std::string> shown;
        } cases[] = {
            {"0", "1970-01-01 00:00:00"},
            {"0.5", "1970-01-01 00:00:00"},
            {"1.5", "1970-01-01 00:00:02"},
            {"2.5", "1970-01-01 00:00:02"},
            {"2.51", "1970-01-01 00:00:03"},
            {"1700000000", "2023-11-14 22:13:20"},
            {"", std::nullopt},
            {"12abc", std::nullopt},
            {"nan", std::nullopt},
            {"1e300", std::nullopt},
        };
        for (const auto& c : cases)
            EXPECT_EQ(ClubPanel::ApplicationTimeText(c.seconds), c.shown) << c.seconds;
    }
    // POSIX writes the zone eight hours east of UTC as "UTC-8".
    TimeZoneScope east("UTC-8");
    EXPECT_EQ(ClubPanel::ApplicationTimeText("0"), "1970-01-01 08:00:00");
}

namespace
{
const StateSlot kGuildFields[] = {
    {"clubPanel", [] { ClubPanel::clubPanel() = StateFieldMarker<ClubPanel>(); },
     [] { return ClubPanel::clubPanel() != nullptr; }},
    {"clubTipsPanel", [] { ClubTipsPanel::clubTipsPanel() = StateFieldMarker<ClubTipsPanel>(); },
     [] { return ClubTipsPanel::clubTipsPanel() != nullptr; }},
    {"clubDolePanel", [] { ClubDolePanel::clubDolePanel() = StateFieldMarker<ClubDolePanel>(); },
     [] { return ClubDolePanel::clubDolePanel() != nullptr; }},
    {"receiveClubPanel", [] { ReceiveClubPanel::receiveClubPanel() = StateFieldMarker<ReceiveClubPanel>(); },
     [] { return ReceiveClubPanel::receiveClubPanel() != nullptr; }},
};
} // namespace

// The live panels are the running guild's: a second start finds none of the first's.
TEST(GuildStateTest, ASecondStartFindsNoLivePanelOfTheFirst)
{
    ExpectFieldsEndWithEachRun(&RegisterGuildStateStartup, kGuildFields);
}
