// The dice rules without a screen: reason texts, the calls that beat the last one, the stake
// keypad, the turn countdown and the stake checks.
#include "game/DiceGame/DiceRules.h"
#include "game/SceneState/SceneRecords.h"

#include <gtest/gtest.h>

using namespace DiceGame;

TEST(DiceRules, ReasonCodesMatchExactlyWithAFallback)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1010", "房间已满"}, {"3002", "挑战者当前点数不够"}, {"1000", "用户账号存在异常，需要重新登陆!"},
        {"", "未知错误"},     {" 1010", "未知错误"},          {"01010", "未知错误"},
        {"9999", "未知错误"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(GetDescription(code), text) << code;
}

TEST(DiceRules, CallsOfferedBeatTheLastOne)
{
    struct Case
    {
        bool owner;
        int32_t count, face, page;
        std::vector<int32_t> counts;
        bool up, down;
        int32_t pick;
        std::vector<int32_t> faces;
    };
    const Case cases[] = {
        {false, 3, 6, 0, {4, 5, 6, 7, 8}, false, true, 4, {1, 2, 3, 4, 5, 6}},
        {false, 3, 4, 0, {3, 4, 5, 6, 7}, false, true, 3, {5, 6}},
        {false, 3, 4, 0, {3, 4, 5, 6, 7}, false, true, 4, {1, 2, 3, 4, 5, 6}},
        {true, 2, 1, 0, {2, 3, 4, 5, 6}, false, true, 2, {1, 2, 3, 4, 5, 6}},
        {false, 2, 1, 0, {2, 3, 4, 5, 6}, false, true, 2, {2, 3, 4, 5, 6}},
        {true, 2, 1, 1, {7, 8, 9, 10}, true, false, 7, {1, 2, 3, 4, 5, 6}},
        {false, 7, 2, 0, {7, 8, 9, 10}, false, false, 7, {3, 4, 5, 6}},
        {false, 1, 5, 0, {2, 3, 4, 5, 6}, false, true, 2, {6}},
        // The edges of paging: a lowest count of 5 pages (five, then the one left), 6 does not.
        {false, 5, 2, 0, {5, 6, 7, 8, 9}, false, true, 5, {3, 4, 5, 6}},
        {false, 5, 2, 1, {10}, true, false, 10, {1, 2, 3, 4, 5, 6}},
        {false, 4, 6, 0, {5, 6, 7, 8, 9}, false, true, 5, {1, 2, 3, 4, 5, 6}},
        {false, 6, 3, 0, {6, 7, 8, 9, 10}, false, false, 6, {4, 5, 6}},
        {false, 5, 6, 1, {6, 7, 8, 9, 10}, false, false, 6, {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases)
    {
        CallOffer offer;
        offer.SetInitData(c.owner, c.count, c.face);
        bool up = true, down = true;
        EXPECT_EQ(offer.Counts(c.page, up, down), c.counts) << c.count << "x" << c.face;
        EXPECT_EQ(up, c.up);
        EXPECT_EQ(down, c.down);
        EXPECT_EQ(offer.Faces(c.pick), c.faces) << c.count << "x" << c.face << " pick " << c.pick;
        EXPECT_FALSE(offer.Unbeatable());
    }
    CallOffer tenSixes;
    tenSixes.SetInitData(false, 10, 6);
    EXPECT_TRUE(tenSixes.Unbeatable());
    EXPECT_EQ(CallOffer::BidText(3, 5), "35");
    EXPECT_EQ(CallOffer::BidText(10, 2), "102");
    EXPECT_EQ(BidCount(106), 10);
    EXPECT_EQ(BidFace(106), 6);
}

TEST(DiceRules, KeypadTypesOverTheShownStakeAndCapsItsLength)
{
    StakeKeypad keys;
    keys.Open(60000, false);
    keys.Key(5);
    EXPECT_EQ(keys.Input(), "5");
    keys.Key(10);
    EXPECT_EQ(keys.Input(), "50000");
    keys.Key(11);
    EXPECT_EQ(keys.Input(), "500000");
    keys.Delete();
    EXPECT_EQ(keys.Input(), "50000");

    // "万" first appends to the shown stake; on an empty input it does nothing.
    keys.Open(7, false);
    keys.Key(10);
    EXPECT_EQ(keys.Input(), "70000");
    keys.Clear();
    keys.Key(10);
    EXPECT_EQ(keys.Input(), "");

    for (int i = 0; i < 30; ++i)
        keys.Key(9);
    EXPECT_EQ(keys.Input(), std::string(StakeKeypad::kMaxDigits, '9'));

    // All-in twice: the flag is clear again, the input keeps the amount.
    keys.Open(60000, false);
    keys.ToggleAllIn(150000);
    EXPECT_TRUE(keys.AllIn());
    keys.ToggleAllIn(150000);
    EXPECT_FALSE(keys.AllIn());
    EXPECT_EQ(keys.Input(), "150000");
}

TEST(DiceRules, CountdownTicksEachSecondWithItsTweenAndEnd)
{
    TurnCountdown countdown;
    countdown.Start(5);
    const auto ticks = countdown.Advance(10.0f);
    ASSERT_EQ(ticks.size(), 5u);
    const int32_t labels[] = {4, 3, 2, 1, 0};
    const bool tweens[] = {false, true, true, true, false};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(ticks[i].remaining, labels[i]);
        EXPECT_EQ(ticks[i].tween, tweens[i]);
        EXPECT_EQ(ticks[i].finished, i == 4);
    }
    EXPECT_FLOAT_EQ(ticks[0].fill, 0.8f);
    EXPECT_FALSE(countdown.Running());
    EXPECT_TRUE(countdown.Advance(3.0f).empty());
}

// A turn with no time left (a relink at the turn's last moment) ends on the next frame: it does
// not stand at 0 with a full ring, and no tick goes below 0.
TEST(DiceRules, CountdownOfNoSecondsEndsAtOnce)
{
    TurnCountdown countdown;
    countdown.Start(0);
    const auto ticks = countdown.Advance(0.016f);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0].remaining, 0);
    EXPECT_FLOAT_EQ(ticks[0].fill, 0.0f);
    EXPECT_FALSE(ticks[0].tween);
    EXPECT_TRUE(ticks[0].finished);
    EXPECT_FALSE(countdown.Running());
    EXPECT_TRUE(countdown.Advance(5.0f).empty());
}

TEST(DiceRules, StakeChecksFollowTheirOrderWithTheRoomsGuarantee)
{
    DiceGameClass::GuaranteePoint = 40000;
    DiceGameClass::ownerPoint = 300000;
    DiceGameClass::opponentPoint = 100000;
    DiceGameClass::opponentIsJoin = true;
    EXPECT_EQ(CheckTransPointEnabled(30000), "设置点数不能小于40000，请检查！");
    EXPECT_EQ(CheckTransPointEnabled(60001), "设置点数不能大于房主或挑战者可用点数，请检查！");
    EXPECT_EQ(CheckTransPointEnabled(60000), "");
    EXPECT_EQ(AllInAmount(), 60000);
    // Totals far beyond 32 bits stay exact; a total under the guarantee leaves 0 usable.
    DiceGameClass::ownerPoint = 9000000000040000;
    DiceGameClass::opponentPoint = 10;
    EXPECT_EQ(GetOwnerUsedPoint(), 9000000000000000);
    EXPECT_EQ(GetOpponentUsedPoint(), 0);
    EXPECT_EQ(CheckTransPointEnabled(40000), "设置点数不能大于房主或挑战者可用点数，请检查！");
    SceneState::Reset();
}

// Points come as the servers write them: a sign or blanks around the digits still read as the
// figure (the hall shows the same text as its total), anything else as nothing.
TEST(DiceRules, PointsTextsReadWithSignAndBlanksAndNothingElse)
{
    const std::pair<const char*, int64_t> cases64[] = {
        {"123456", 123456},
        {"0123456", 123456},
        {" 123456", 123456},
        {"123456 ", 123456},
        {"+5", 5},
        {"-0", 0},
        {"-5", -5},
        {"9007199254740993", 9007199254740993},
        {"9223372036854775807", 9223372036854775807},
        {"9223372036854775808", 0},
        {"123456.0", 0},
        {"1e5", 0},
        {"", 0},
        {" ", 0},
        {"+", 0},
        {"+-5", 0},
        {"null", 0},
        {"12 34", 0},
    };
    for (const auto& [text, value] : cases64)
        EXPECT_EQ(ParseInt64(text), value) << '"' << text << '"';
    EXPECT_EQ(ParseInt32(" +2147483647 "), 2147483647);
    EXPECT_EQ(ParseInt32("2147483648"), 0);
}
