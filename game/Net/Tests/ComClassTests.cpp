#include "game/Net/ComClass.h"

#include "game/Net/SocketCalculate.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/fake-game-server/GameNetRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace
{
TEST(ComClassTest, ConventCommaStrGroupsEveryCharacterFromTheRight)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"999", "999"},
        {"1234", "1,234"},
        {"123456", "123,456"},
        {"1234567", "1,234,567"},
        {"-123456", "-,123,456"},
        {"12.5", "1,2.5"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(ComClass::ConventCommaStr(input), expected) << input;
}

TEST(ComClassTest, ConventNumStrDropsCommasAndGivesNothingForOnlyCommas)
{
    EXPECT_EQ(ComClass::ConventNumStr("1,234,567"), std::optional<std::string>("1234567"));
    EXPECT_EQ(ComClass::ConventNumStr(",,1,,2,"), std::optional<std::string>("12"));
    EXPECT_EQ(ComClass::ConventNumStr(",,"), std::nullopt);
    EXPECT_EQ(ComClass::ConventNumStr(""), std::nullopt);
}

TEST(ComClassTest, TextConversionsAreUtf8AndNeverPassIllFormedBytes)
{
    const ByteArray chinese{0xE4, 0xB8, 0xAD};
    EXPECT_EQ(ComClass::ByteToString(chinese), "\xe4\xb8\xad");
    EXPECT_EQ(ComClass::TransForToUTF8(ByteArray{'a', 0xFF, 'b'}), "a\xef\xbf\xbd"
                                                                   "b");
    EXPECT_EQ(ComClass::StringToByte("\xe4\xb8\xad"), chinese);
}

// The first interface whose kernel state is "up", read through sysfs in interface
// index order: a second route to the same answer.
std::string MacFromSysfs()
{
    namespace fs = std::filesystem;
    std::vector<std::pair<int, std::string>> interfaces;
    for (const auto& entry : fs::directory_iterator("/sys/class/net"))
    {
        std::ifstream index(entry.path() / "ifindex");
        int value = 0;
        index >> value;
        interfaces.emplace_back(value, entry.path().filename().string());
    }
    std::sort(interfaces.begin(), interfaces.end());
    for (const auto& [index, name] : interfaces)
    {
        std::ifstream state("/sys/class/net/" + name + "/operstate");
        std::string text;
        state >> text;
        if (text != "up")
            continue;
        std::ifstream address("/sys/class/net/" + name + "/address");
        std::string mac;
        address >> mac;
        std::transform(mac.begin(), mac.end(), mac.begin(), [](unsigned char c) { return std::toupper(c); });
        return mac;
    }
    return std::string();
}

TEST(ComClassTest, GetMacIsTheFirstInterfaceThatIsUp)
{
    EXPECT_EQ(ComClass::GetMac(), MacFromSysfs());
}

TEST(ComClassTest, MemCpyForms)
{
    LogCapture log;
    ByteArray destination(4, 0);
    EXPECT_TRUE(ComClass::MemCpy(destination, ByteArray{1, 2}, 2));
    EXPECT_EQ(destination, (ByteArray{0, 0, 1, 2}));
    EXPECT_FALSE(ComClass::MemCpy(destination, ByteArray{1, 2}, 3));
    EXPECT_TRUE(ComClass::MemCpy(destination, ByteArray{5, 6, 7}, 0, 2, "unused"));
    EXPECT_EQ(destination, (ByteArray{5, 6, 1, 2}));
    EXPECT_FALSE(ComClass::MemCpy(destination, ByteArray{5}, 0, 2, "unused"));
    ComClass::MemCpy(destination, ByteArray{8, 9}, 3, 1, 1);
    EXPECT_EQ(destination, (ByteArray{5, 6, 1, 9}));
    ComClass::MemCpy(destination, ByteArray{8, 9}, 3, 1, 2); // too short: nothing
    EXPECT_EQ(destination, (ByteArray{5, 6, 1, 9}));
    EXPECT_TRUE(log.Contains(LogModeError, "MemCpy"));
    EXPECT_EQ(ComClass::byteToInt(ComClass::intToByte(-123456)), -123456);
    EXPECT_EQ(ComClass::ConnectBytes(ByteArray{1}, ByteArray{2}), (ByteArray{1, 2}));
}

struct Pair
{
    int32_t first;
    int16_t second;
};

TEST(ComClassTest, ValueTypesTravelAsTheirBytes)
{
    const ByteArray bytes = ComClass::StructToBytes(Pair{0x01020304, -2});
    EXPECT_EQ(bytes.size(), sizeof(Pair));
    EXPECT_EQ(ByteArray(bytes.begin(), bytes.begin() + 4), (ByteArray{4, 3, 2, 1}));
    EXPECT_TRUE(ComClass::CheckStructIsRight<Pair>(bytes));
    EXPECT_FALSE(ComClass::CheckStructIsRight<Pair>(ByteArray(sizeof(Pair) - 1)));

    ByteArray shifted{0xAA};
    shifted.insert(shifted.end(), bytes.begin(), bytes.end());
    const std::optional<Pair> back = ComClass::BytesToStruct<Pair>(shifted, 1);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->first, 0x01020304);
    EXPECT_EQ(back->second, -2);
    EXPECT_FALSE(ComClass::BytesToStruct<Pair>(shifted, 2).has_value());
    EXPECT_FALSE(ComClass::BytesToStruct<Pair>(shifted, -1).has_value());
}

TEST(ComClassTest, AnalyseDecodesLikeTheConnection)
{
    GameNetRun net;
    LogCapture log;
    ByteArray frame;
    SocketClass::SocketCalculate::SetPayloadEncryption(true);
    ASSERT_TRUE(SocketClass::SocketCalculate::PackageMyMessage(77, 0, ByteArray{'h', 'i'}, frame));
    ASSERT_TRUE(ComClass::Analyse(frame));
    EXPECT_EQ(ComClass::ads().MainID, 77);
    EXPECT_EQ(ComClass::ads().AssistantID, 25355);
    EXPECT_EQ(ComClass::ads().Data, (ByteArray{'h', 'i'}));

    frame.pop_back(); // no longer whole blocks, and the length field disagrees
    SocketClass::WriteInt32LE(frame.data(), static_cast<int32_t>(frame.size()));
    EXPECT_FALSE(ComClass::Analyse(frame));
    EXPECT_EQ(ComClass::ads().MainID, 77);
    EXPECT_TRUE(log.Contains(LogModeError, "Dropped a game-server frame"));
}

// The decoded frame is the network layer's running state: a second start finds none.
TEST(ComClassTest, TheDecodedFrameEndsWithTheNetworkLayersRun)
{
    ByteArray frame; // encrypted: outside a run the switch reads as on
    ASSERT_TRUE(SocketClass::SocketCalculate::PackageMyMessage(77, 0, ByteArray{'h', 'i'}, frame));
    {
        GameNetRun first;
        ASSERT_TRUE(ComClass::Analyse(frame));
        ASSERT_EQ(ComClass::ads().MainID, 77);
    }
    GameNetRun second;
    EXPECT_EQ(ComClass::ads().MainID, 0);
    EXPECT_EQ(ComClass::ads().AssistantID, 0);
    EXPECT_FALSE(ComClass::ads().Data.has_value());
}
} // namespace
