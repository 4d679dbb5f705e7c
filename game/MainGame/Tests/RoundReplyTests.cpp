#include "game/MainGame/RoundReply.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include <gtest/gtest.h>

namespace
{
class RoundReplyTest : public ScriptingRuntimeTest
{
protected:
    // A level-0 reply; fields 16 and 17 as given.
    static std::string Reply(const std::string& slot, const std::string& bonus,
                             const std::string& walls = "15,14,15")
    {
        return "102%0%5000%1000%0%9000000000%1250%0%0%1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4%2;2;2;2%x%y%" + walls +
               "%3,4,0,250%0,0;0,1;0,2;0,3%" + slot + "%" + bonus;
    }
};

TEST_F(RoundReplyTest, FieldsOfARound)
{
    Expected<RoundReply> read = RoundReplies::Read(Reply("0", "0;"));
    ASSERT_TRUE(read) << read.Error();
    const RoundReply& reply = *read;
    EXPECT_EQ(reply.lastTotalScore, "5000");
    EXPECT_EQ(reply.lastTodayScore, "1000");
    EXPECT_EQ(reply.currentTotalScore, "9000000000");
    EXPECT_EQ(reply.currentTodayScore, "1250");
    EXPECT_EQ(reply.level, 0);
    EXPECT_EQ(reply.init, "1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4");
    EXPECT_EQ(reply.suppliment, "2;2;2;2");
    EXPECT_EQ(reply.bricks, (std::array<float, 3>{15, 14, 15}));
    EXPECT_EQ(reply.groupBallanceData, "3,4,0,250");
    EXPECT_EQ(reply.turnDesData, "0,0;0,1;0,2;0,3");
    EXPECT_FALSE(reply.isSlot);
    EXPECT_FALSE(reply.entersBonus);

    Expected<RoundReply> slot = RoundReplies::Read(Reply("1,800", "1;20,50,,100"));
    ASSERT_TRUE(slot) << slot.Error();
    EXPECT_TRUE(slot->isSlot);
    EXPECT_EQ(slot->slotScore, "800");
    EXPECT_TRUE(slot->entersBonus);
    EXPECT_EQ(slot->dragonOptions, (std::vector<std::string>{"20", "50", "100"}));
}

TEST_F(RoundReplyTest, RecordingKeyCountsUtf16Units)
{
    EXPECT_EQ(RoundReplies::Utf16Length("abc"), 3u);
    EXPECT_EQ(RoundReplies::Utf16Length("点数"), 2u);
    EXPECT_EQ(RoundReplies::Utf16Length("\xF0\x9F\x92\x8E"), 2u); // one gem, a surrogate pair
    const std::string text = Reply("0", "0");
    Expected<RoundReply> reply = RoundReplies::Read(text);
    ASSERT_TRUE(reply) << reply.Error();
    EXPECT_EQ(reply->recordingKey, std::to_string(text.size()) + "7" + "9" + "15");
    EXPECT_EQ(RoundReplies::RecordingValue("a%b", 638000000000000000), "a%b@638000000000000000");
}

TEST_F(RoundReplyTest, MalformedRepliesAreRefused)
{
    struct Case
    {
        std::string text;
        const char* error;
    };
    const std::string full = Reply("0", "0");
    std::string badLevel = full;
    badLevel.replace(badLevel.find("%0%1,2"), 3, "%L%");
    for (const Case& c : {
             Case{full.substr(0, full.rfind('%')), "field 17 is missing"},
             Case{badLevel, "level \"L\" is no integer"},
             Case{Reply("0", "0", "15,,15"), "walls \"15,,15\" are not three numbers"},
             Case{Reply("0", "0", "15,14"), "walls \"15,14\" are not three numbers"},
             Case{Reply("5", "0"), "slot \"5\" names no win"},
             Case{Reply("0", "1"), "bonus entry \"1\" names no options"},
         })
        EXPECT_EQ(RoundReplies::Read(c.text).Error(), c.error);
}
} // namespace
