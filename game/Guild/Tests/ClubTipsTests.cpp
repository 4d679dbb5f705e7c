// The guild's texts that need no server: result codes, the admission rule's popup texts and
// the applications' times.
#include "game/Guild/ClubBehaviour.h"
#include "game/Guild/ClubDolePanel.h"
#include "game/Guild/ClubPanel.h"
#include "game/Guild/ClubTipsPanel.h"
#include "testing/StateStepRun.h"
#include "testing/TimeZoneScope.h"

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
            {"-62135596800", "0001-01-01 00:00:00"},
            {"253402300799", "9999-12-31 23:59:59"},
            {"253402300800", std::nullopt},
            {"", std::nullopt},
            {"12abc", std::nullopt},
            {"nan", std::nullopt},
            {"1e300", std::nullopt},
        };
        for (const auto& c : cases)
            EXPECT_EQ(ClubPanel::ApplicationTimeText(c.seconds), c.shown) << c.seconds;
    }
    {
        // POSIX writes the zone eight hours east of UTC as "UTC-8".
        TimeZoneScope east("UTC-8");
        EXPECT_EQ(ClubPanel::ApplicationTimeText("0"), "1970-01-01 08:00:00");
        EXPECT_EQ(ClubPanel::ApplicationTimeText("-1"), "1970-01-01 07:59:59");
        // The last moments of 2024 in UTC fall in 2025 here.
        EXPECT_EQ(ClubPanel::ApplicationTimeText("1735660799"), "2024-12-31 23:59:59");
        EXPECT_EQ(ClubPanel::ApplicationTimeText("1735660800"), "2025-01-01 00:00:00");
        // The last second of the year 9999 in UTC is in the year 10000 here.
        EXPECT_EQ(ClubPanel::ApplicationTimeText("253402300799"), std::nullopt);
        EXPECT_EQ(ClubPanel::ApplicationTimeText("253402271999"), "9999-12-31 23:59:59");
    }
    {
        // And the first second of the year 1 in UTC is in the year 0 west of it.
        TimeZoneScope west("UTC+8");
        EXPECT_EQ(ClubPanel::ApplicationTimeText("-62135596800"), std::nullopt);
        EXPECT_EQ(ClubPanel::ApplicationTimeText("-62135568000"), "0001-01-01 00:00:00");
    }
    // A zone with summer time shows each moment with the offset in force then, not the
    // offset of 1970 (winter) all year round.
    TimeZoneScope pacific("PST8PDT,M3.2.0,M11.1.0");
    EXPECT_EQ(ClubPanel::ApplicationTimeText("0"), "1969-12-31 16:00:00");
    EXPECT_EQ(ClubPanel::ApplicationTimeText("1718000000"), "2024-06-09 23:13:20");
    EXPECT_EQ(ClubPanel::ApplicationTimeText("1733000000"), "2024-11-30 12:53:20");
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
