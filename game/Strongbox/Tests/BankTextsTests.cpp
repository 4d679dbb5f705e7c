// The strongbox's texts (reason codes, points with separators) and the guard that forgets the
// remembered draw password when the scene changes.
#include "game/SceneState/SceneRecords.h"
#include "game/Strongbox/BankMsgTips.h"
#include "game/Strongbox/Win_Bank.h"

#include <gtest/gtest.h>

#include <limits>

TEST(BankMsgTipsTest, ReasonCodesGiveTheirTexts)
{
    const struct
    {
        std::optional<std::string> reason;
        const char* text;
    } cases[] = {
        {"1001", "链接失败，请稍后重试"},
        {"1002", "密码错误"},
        {"1004", "密码错误"},
        {"1006", "点数不足"},
        {"1009", "密码错误超上限"},
        {"1010", "请前往星河聚彩放弃点数"},
        {"1011", "未知错误"},
        {"", "未知错误"},
        {std::nullopt, "未知错误"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BankMsgTips::GetDescription(c.reason), c.text) << c.reason.value_or("(none)");
}

TEST(BankPointsTest, SeparatorsKeepTheSignInFront)
{
    const struct
    {
        int64_t points;
        const char* shown;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {-5, "-5"},
        {-123456, "-123,456"},
        {-1234567, "-1,234,567"},
        {std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BankPoints::Format(c.points), c.shown) << c.points;
    EXPECT_EQ(BankPoints::Digits("1,234,567"), "1234567");
    EXPECT_EQ(BankPoints::Digits(",,"), "");
    EXPECT_EQ(BankPoints::Digits(""), "");
}

TEST(BankPasswordGuardTest, TheRememberedPasswordStaysFromTheHallIntoTheGamesAndGoesAtTheLogin)
{
    BankPasswordGuard guard;
    guard.OnFrame("2_Hall");
    Bank::BankCode = "1%secret";
    // Ticked in the hall, still there in a game's strongbox and back in the hall.
    for (const char* scene : {"2_Hall", "3_TAVO", "2_Hall"})
    {
        guard.OnFrame(scene);
        EXPECT_EQ(Bank::BankCode, "1%secret") << scene;
    }
    // Every way back to the login forgets it, so the next account never finds it.
    for (const char* scene : {"1_Login", "0_Awake"})
    {
        guard.OnFrame("2_Hall");
        Bank::BankCode = "1%secret";
        guard.OnFrame(scene);
        EXPECT_FALSE(Bank::BankCode.has_value()) << scene;
    }
}
