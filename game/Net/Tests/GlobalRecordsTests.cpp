#include "game/Net/GlobalRecords.h"
#include "game/Net/ServerClass.h"
#include "game/Net/StartupAnswer.h"
#include "game/Net/Tests/GameNetFixture.h"

#include "base/Utilities/Settings.h"
#include "testing/SettingOverrides.h"

#include <gtest/gtest.h>

namespace
{
// The records are the running network layer's: each test starts it, so each begins with the
// records' starting values.
using GlobalRecordsTest = GameNetTest;

TEST_F(GlobalRecordsTest, InitialValues)
{
    EXPECT_EQ(GameInfoForConfig::IsDebug(), "False");
    EXPECT_EQ(GameInfoForConfig::UpdateType(), 1);
    EXPECT_EQ(GameInfoForConfig::LoginWay(), 1);
    EXPECT_EQ(GameInfoForConfig::ButtonType(), 1);
    EXPECT_EQ(GameInfoForConfig::PayWay(), 1);
    EXPECT_EQ(GameInfoForConfig::SDKType(), 1);
    EXPECT_EQ(GameInfoForConfig::UpdateContent(), "null");
    EXPECT_EQ(GameInfoForConfig::UpdateURL(), "null");
    EXPECT_FALSE(GameInfoForConfig::UniqueSerial().has_value());
    EXPECT_EQ(ServerInfo::str_platformID(), "");
    EXPECT_EQ(SDKType::strShowDiamond(), "元");
}

TEST_F(GlobalRecordsTest, QuitAndLogOutTypeSplitOneInteger)
{
    GameInfoForConfig::SetQuitAndLogOutType(258);
    EXPECT_EQ(GameInfoForConfig::QuitGameType(), 1);
    EXPECT_EQ(GameInfoForConfig::LogOutType(), 2);
}

TEST_F(GlobalRecordsTest, SDKTypeMask)
{
    SDKType::SetSDKType(5);
    EXPECT_FALSE(SDKType::bShowStone());
    EXPECT_TRUE(SDKType::bShowFive());
    EXPECT_FALSE(SDKType::bShowDice());
    for (bool shown : {SDKType::bShowVedio(), SDKType::bShowBank(), SDKType::bShowClub(),
                       SDKType::bShowShop(), SDKType::bShowBank2(), SDKType::bShowClub2()})
        EXPECT_TRUE(shown);
    EXPECT_EQ(SDKType::strShowDiamond(), "元");

    // 0 and negative masks keep what is there; bit 8 names the currency; later masks show again.
    SDKType::SetSDKType(0);
    SDKType::SetSDKType(-1);
    EXPECT_FALSE(SDKType::bShowStone());
    SDKType::SetSDKType((1 << 8) | (1 << 14));
    EXPECT_EQ(SDKType::strShowDiamond(), "钻石");
    EXPECT_TRUE(SDKType::bShowStone());
    EXPECT_FALSE(SDKType::bShowClub2());
}

// Outside a run of the layer there are no records: reading or setting one is a fault in the
// caller, which stops the process with the record's and the field's names.
TEST(GlobalRecordsOutsideARunTest, AnAccessStopsTheProcessNamingTheField)
{
    EXPECT_DEATH((void)GameInfoForConfig::UniqueSerial(),
                 "GameInfoForConfig::UniqueSerial was used outside a run of the game's network layer");
    EXPECT_DEATH(SDKType::SetSDKType(3), "SDKType::SetSDKType was used outside a run");
}

TEST(StartupAnswerTest, Parsing)
{
    struct Case
    {
        const char* text;
        bool ok;
        const char* serialOrError;
        const char* serverName;
        std::optional<int> anySdk;
    };
    const Case cases[] = {
        {R"({"UniqueSerial":"abc","ServerName":"test"})", true, "abc", "test", std::nullopt},
        {R"({"UniqueSerial":"abc","ServerName":"test","AnySDK":7})", true, "abc", "test", 7},
        {R"({"UniqueSerial":"abc","AnySDK":"12"})", true, "abc", "", 12},
        {"", false, "唯一码为空 初始化有误", "", std::nullopt},
        {"{", false, "not a JSON object", "", std::nullopt},
        {"[1]", false, "not a JSON object", "", std::nullopt},
        {R"({"UniqueSerial":5})", false, "UniqueSerial is not a text", "", std::nullopt},
        {R"({"AnySDK":"x"})", false, "AnySDK is not an integer", "", std::nullopt},
        {R"({"AnySDK":99999999999})", false, "AnySDK is not an integer", "", std::nullopt},
        {R"({"AnySDK":18446744073709551615})", false, "AnySDK is not an integer", "", std::nullopt},
    };
    for (const Case& c : cases)
    {
        const Expected<StartupAnswer> answer = ParseStartupAnswer(c.text);
        ASSERT_EQ(static_cast<bool>(answer), c.ok) << c.text << ": " << answer.Error();
        if (c.ok)
        {
            EXPECT_EQ(answer->UniqueSerial, c.serialOrError) << c.text;
            EXPECT_EQ(answer->ServerName, c.serverName) << c.text;
            EXPECT_EQ(answer->AnySDK, c.anySdk) << c.text;
        }
        else
        {
            EXPECT_NE(answer.Error().find(c.serialOrError), std::string::npos)
                << c.text << ": " << answer.Error();
        }
    }
}
} // namespace

namespace
{
TEST(ServerClassTest, AnalyticsKeysAreSettings)
{
    EXPECT_EQ(ServerClass::str_UmengAppkey(1), "b81f6d2ca093e7451fd2c6a8");
    EXPECT_EQ(ServerClass::str_UmengAppkey(0), "3e7b1c90a6f2d485bc0e9a17");
    EXPECT_EQ(ServerClass::str_UmengAppkey(7), "3e7b1c90a6f2d485bc0e9a17");
    SettingsTesting::Set("analytics.umeng_appkey_1", "00112233445566778899aabb");
    EXPECT_EQ(ServerClass::str_UmengAppkey(1), "00112233445566778899aabb");
    SettingsTesting::Clear();
}
} // namespace
