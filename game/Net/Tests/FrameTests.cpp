#include "game/Net/FrameReassembly.h"
#include "game/Net/SocketCalculate.h"
#include "game/Net/Tests/GameNetFixture.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"
#include "testing/StateStepRun.h"

#include <gtest/gtest.h>

using SocketClass::FrameReassembly;
using SocketClass::MessageStruct;
using SocketClass::SocketCalculate;

namespace
{
ByteArray Bytes(const std::string& text)
{
    return ByteArray(text.begin(), text.end());
}

// The codec's switches are the network layer's: each test runs the layer, so each starts with
// them on.
class FrameCodecTest : public GameNetTest
{
protected:
    void TearDown() override
    {
        SettingsTesting::Clear();
        GameNetTest::TearDown();
    }
    ByteArray Package(int32_t mainId, const NullableBytes& data, int32_t assistantId = 0)
    {
        ByteArray frame;
        EXPECT_TRUE(SocketCalculate::PackageMyMessage(mainId, assistantId, data, frame));
        return frame;
    }
    LogCapture m_Log;
};

TEST_F(FrameCodecTest, HeaderOnlyFrameIsTheSameTwelveBytesWithEncryptionOnOrOff)
{
    const ByteArray expected{0x0C, 0x00, 0x00, 0x00, 0x5A, 0x00, 0x00, 0x00, 0x0B, 0x63, 0x00, 0x00};
    for (bool encrypt : {false, true})
    {
        SocketCalculate::SetPayloadEncryption(encrypt);
        EXPECT_EQ(Package(90, std::nullopt), expected);
        EXPECT_EQ(Package(90, std::nullopt, 777),
                  expected); // the caller's AssistantID never reaches the wire
    }
    EXPECT_FALSE(m_Log.ContainsText("加密数据")); // header-only frames are never encrypted
}

TEST_F(FrameCodecTest, PlainPayloadFollowsTheHeader)
{
    SocketCalculate::SetPayloadEncryption(false);
    const ByteArray frame = Package(7, Bytes("abc"), -1);
    EXPECT_EQ(frame, (ByteArray{15, 0, 0, 0, 7, 0, 0, 0, 0x0B, 0x63, 0, 0, 0x61, 0x62, 0x63}));
}

TEST_F(FrameCodecTest, EncryptedLengthsAreWholeBlocks)
{
    SocketCalculate::SetPayloadEncryption(true);
    const std::pair<size_t, int32_t> cases[] = {{0, 28}, {1, 28}, {15, 28}, {16, 44}, {31, 44}, {32, 60}};
    for (const auto& [payloadLength, frameLength] : cases)
    {
        const ByteArray frame = Package(300, ByteArray(payloadLength, 'x'));
        EXPECT_EQ(SocketClass::ReadInt32LE(frame.data()), frameLength) << payloadLength;
        EXPECT_EQ(frame.size(), static_cast<size_t>(frameLength));
        EXPECT_EQ(SocketClass::ReadInt32LE(frame.data() + 8), 25355);
    }
    EXPECT_TRUE(m_Log.Contains(LogModeLog, "加密数据 300"));
    EXPECT_FALSE(m_Log.ContainsText("q8#zv2!mk6@x=t3w"));
}

TEST_F(FrameCodecTest, EncryptionLogLineFollowsTheDebugSwitch)
{
    SocketCalculate::SetDebugLog(false);
    Package(5, Bytes("x"));
    EXPECT_FALSE(m_Log.ContainsText("加密数据"));
}

TEST_F(FrameCodecTest, RoundTripKeepsTheServersAssistantIdAndTellsEmptyFromNull)
{
    for (bool encrypt : {false, true})
    {
        SocketCalculate::SetPayloadEncryption(encrypt);
        ByteArray frame = Package(182, Bytes("{\"Page\":\"3\"}"));
        SocketClass::WriteInt32LE(frame.data() + 8, 4242);
        Expected<MessageStruct> message = SocketCalculate::UnzipMyMessage(frame);
        ASSERT_TRUE(message) << message.Error();
        EXPECT_EQ(message->MainID, 182);
        EXPECT_EQ(message->AssistantID, 4242);
        EXPECT_EQ(message->Data, Bytes("{\"Page\":\"3\"}"));

        message = SocketCalculate::UnzipMyMessage(Package(90, std::nullopt));
        ASSERT_TRUE(message) << message.Error();
        // Exactly 12 bytes: an empty payload in plain mode, null when encrypted.
        EXPECT_EQ(message->Data.has_value(), !encrypt);
        if (!encrypt)
        {
            EXPECT_TRUE(message->Data->empty());
        }
    }
}

TEST_F(FrameCodecTest, PayloadKeyIsASetting)
{
    SocketCalculate::SetPayloadEncryption(true);
    const ByteArray withDefault = Package(1, Bytes("secret"));
    SettingsTesting::Set("net.payload_key", "0123456789abcdef");
    const ByteArray withOverride = Package(1, Bytes("secret"));
    EXPECT_NE(withDefault, withOverride);
    Expected<MessageStruct> message = SocketCalculate::UnzipMyMessage(withOverride);
    ASSERT_TRUE(message) << message.Error();
    EXPECT_EQ(message->Data, Bytes("secret"));

    // A key of the wrong length refuses each frame with a logged reason; the setting is named
    // once, and no piece of the key reaches the log.
    Settings::Reload();
    SettingsTesting::Set("net.payload_key", "Qz9xWv3#Lp");
    ByteArray frame;
    EXPECT_FALSE(SocketCalculate::PackageMyMessage(1, 0, Bytes("x"), frame));
    EXPECT_FALSE(SocketCalculate::PackageMyMessage(1, 0, Bytes("x"), frame));
    EXPECT_TRUE(m_Log.Contains(LogModeError, "16, 24 or 32"));
    EXPECT_TRUE(m_Log.Contains(LogModeError, "Setting 'net.payload_key' is not 16, 24 or 32 bytes long"));
    EXPECT_EQ(m_Log.CountText("net.payload_key"), 1u);
    EXPECT_FALSE(m_Log.ContainsPieceOf("Qz9xWv3#Lp", 3));
}

TEST_F(FrameCodecTest, MalformedFramesAreRefusedWithTheirReason)
{
    auto frameWith = [](int32_t mainId, const ByteArray& payload)
    { return SocketCalculate::PackageMyMessage(mainId, payload, false, std::string()).Value(); };
    ByteArray encrypted = SocketCalculate::PackageMyMessage(3, Bytes("ok"), true, "0123456789abcdef").Value();
    ByteArray lengthTooLong = frameWith(4, Bytes("abc"));
    SocketClass::WriteInt32LE(lengthTooLong.data(), 40);
    const struct
    {
        const char* name;
        bool encrypt;
        ByteArray frame;
        const char* reason;
    } cases[] = {
        {"not whole blocks", true, frameWith(1, Bytes("five!")), "whole number"},
        {"bad padding under the wrong key", true, encrypted, "padding"},
        {"length field larger than the frame", false, lengthTooLong, "does not match"},
        {"shorter than a header", false, ByteArray{8, 0, 0, 0, 1, 0, 0, 0}, "shorter than"},
    };
    for (const auto& c : cases)
    {
        SocketCalculate::SetPayloadEncryption(c.encrypt);
        const Expected<MessageStruct> message = SocketCalculate::UnzipMyMessage(c.frame);
        ASSERT_FALSE(message) << c.name;
        EXPECT_EQ(message.Error().rfind("game-server frame (MainID ", 0), 0u) << message.Error();
        EXPECT_NE(message.Error().find(c.reason), std::string::npos) << message.Error();
    }
}

// A message whose text holds ill-formed UTF-8 (a nickname cut inside a character, a stray
// byte, an encoded surrogate) still arrives whole, plain or encrypted: each bad byte reads as
// U+FFFD and the fields around it are kept.
TEST_F(FrameCodecTest, IllFormedUtf8InAPayloadArrivesAsReplacementCharacters)
{
    const std::string fffd = "\xEF\xBF\xBD";
    const struct
    {
        std::string payload;
        std::string text;
    } cases[] = {
        {"182%1%v5#Eve\xFF\xFE#Lucky#3", "182%1%v5#Eve" + fffd + fffd + "#Lucky#3"},
        {"a\xC3(b", "a" + fffd + "(b"},
        {"\xE4\xB8", fffd + fffd},
        {"x\xED\xA0\xBDy", "x" + fffd + fffd + fffd + "y"},
        {"\xF0\x9F\x98\x80\xE9\xBE\x98", "\xF0\x9F\x98\x80\xE9\xBE\x98"},
        // A lone continuation byte, the lowest of them.
        {"a\x80"
         "b",
         "a" + fffd + "b"},
        // The last code point there is, and the first past it.
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        // Either side of the surrogates, and the shortest forms of each length.
        {"\xED\x9F\xBF\xEE\x80\x80", "\xED\x9F\xBF\xEE\x80\x80"},
        {"\xED\xBF\xBF", fffd + fffd + fffd},
        {"\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", "\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80"},
        {"\xE0\x9F\xBF", fffd + fffd + fffd},
        {"\xF0\x8F\xBF\xBF", fffd + fffd + fffd + fffd},
    };
    for (bool encrypt : {false, true})
        for (const auto& c : cases)
        {
            const ByteArray frame =
                SocketCalculate::PackageMyMessage(154, Bytes(c.payload), encrypt, "0123456789abcdef").Value();
            const Expected<MessageStruct> message =
                SocketCalculate::UnzipMyMessage(frame.data(), frame.size(), encrypt, "0123456789abcdef");
            ASSERT_TRUE(message) << message.Error();
            EXPECT_EQ(message->MainID, 154);
            EXPECT_EQ(message->Data, Bytes(c.text)) << c.payload << (encrypt ? " encrypted" : " plain");
        }
}

TEST_F(FrameCodecTest, ByteHelpers)
{
    EXPECT_EQ(SocketCalculate::intToByte(0x630B), (ByteArray{0x0B, 0x63, 0, 0}));
    EXPECT_EQ(SocketCalculate::intToByte(-2), (ByteArray{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(SocketCalculate::byteToInt(ByteArray{0xFE, 0xFF, 0xFF, 0xFF, 9}), -2);
    EXPECT_EQ(SocketCalculate::byteToInt(ByteArray{1, 2}), 0);
    EXPECT_TRUE(m_Log.Contains(LogModeError, "four bytes"));
    EXPECT_EQ(SocketCalculate::ConnectBytes(ByteArray{1}, std::nullopt), ByteArray{1});
    EXPECT_EQ(SocketCalculate::ConnectBytes(ByteArray{1}, ByteArray{2, 3}), (ByteArray{1, 2, 3}));

    ByteArray destination(4, 9);
    // A range outside either array copies nothing and is an error.
    const struct
    {
        ByteArray source;
        int32_t sourceIndex, destinationIndex, length;
        const char* error;
    } refused[] = {
        {{1, 2, 3}, 0, 2, 3, "destination range"}, // past the destination's end
        {{1, 2, 3}, 0, -1, 2, "destination range"},
        {{1, 2, 3}, 0, 0, -1, "destination range"},
        {{1, 2}, 1, 0, 2, "source range"},
        {{1, 2}, -1, 0, 1, "source range"},
        {{}, 0, 0, 1, "source range"},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(testing::Message() << c.sourceIndex << " " << c.destinationIndex << " " << c.length);
        m_Log.Clear();
        EXPECT_FALSE(
            SocketCalculate::Copy(c.source, c.sourceIndex, destination, c.destinationIndex, c.length));
        EXPECT_TRUE(m_Log.Contains(LogModeError, c.error));
        EXPECT_EQ(destination, (ByteArray{9, 9, 9, 9}));
    }
    ByteArray empty;
    EXPECT_TRUE(SocketCalculate::Copy(ByteArray{}, 0, empty, 0, 0)); // length 0: nothing to do
    EXPECT_TRUE(SocketCalculate::Copy(ByteArray{1, 2, 3}, 1, destination, 2, 2));
    EXPECT_EQ(destination, (ByteArray{9, 9, 2, 3}));
    EXPECT_TRUE(SocketCalculate::Copy(ByteArray{5, 6}, destination, 2));
    EXPECT_EQ(destination, (ByteArray{5, 6, 2, 3}));
    SocketCalculate::ClearAllArray(destination);
    EXPECT_EQ(destination, ByteArray(4, 0));

    EXPECT_TRUE(SocketCalculate::MemCpy(destination, ByteArray{7, 8}, 2, 2));
    EXPECT_EQ(destination, (ByteArray{0, 0, 7, 8}));
    EXPECT_TRUE(SocketCalculate::MemCpy(destination, ByteArray{1}, 9, 0)); // length 0: nothing
    EXPECT_FALSE(SocketCalculate::MemCpy(destination, ByteArray{1, 2}, 3, 2));
    SocketCalculate::MemCpy(destination, ByteArray{1, 2, 3}, 0, 1, 2);
    EXPECT_EQ(destination, (ByteArray{2, 3, 7, 8}));
    SocketCalculate::MemCpy(destination, ByteArray{1, 2, 3}, 3, 0, 2); // too short: nothing
    EXPECT_EQ(destination, (ByteArray{2, 3, 7, 8}));
}

// ---------------------------------------------------------------------------------------
// Reassembly

ByteArray PlainFrame(int32_t mainId, const std::string& payload)
{
    return SocketCalculate::PackageMyMessage(mainId, Bytes(payload), false, std::string()).Value();
}

std::vector<ByteArray> Feed(FrameReassembly& reassembly, const ByteArray& stream,
                            const std::vector<size_t>& cuts)
{
    std::vector<ByteArray> frames;
    size_t offset = 0;
    for (size_t cut : cuts)
    {
        const Status added = reassembly.MsgAdd(stream.data() + offset, cut - offset, frames);
        EXPECT_TRUE(added) << added.Error();
        offset = cut;
    }
    const Status added = reassembly.MsgAdd(stream.data() + offset, stream.size() - offset, frames);
    EXPECT_TRUE(added) << added.Error();
    return frames;
}

// The logging and payload-encryption switches are the network layer's running state: a run that
// turned them off leaves the next one starting with both on, and outside a run a change is not
// kept.
TEST(FrameSwitchesTest, EachRunOfTheNetworkLayerStartsWithBothSwitchesOn)
{
    const StateSlot switches[] = {
        {"debugLog", [] { SocketCalculate::SetDebugLog(false); },
         [] { return !SocketCalculate::GetDebugLog(); }},
        {"payload encryption", [] { SocketCalculate::SetPayloadEncryption(false); },
         [] { return !SocketCalculate::GetPayloadEncryption(); }},
    };
    ExpectSlotsEndWithEachRun(&RegisterGameNetStartup, switches);
}

TEST(FrameReassemblyTest, EveryTwoPieceSplitOfAStreamGivesTheSameFrames)
{
    const std::vector<ByteArray> expected = {PlainFrame(1, "first"), PlainFrame(2, ""),
                                             PlainFrame(3, "third!")};
    ByteArray stream;
    for (const ByteArray& frame : expected)
        stream.insert(stream.end(), frame.begin(), frame.end());
    for (size_t cut = 0; cut <= stream.size(); ++cut)
    {
        FrameReassembly reassembly(1024);
        EXPECT_EQ(Feed(reassembly, stream, {cut}), expected) << "cut at " << cut;
        EXPECT_EQ(reassembly.PendingBytes(), 0u);
    }
    // One byte per read: every length field arrives over four reads.
    std::vector<size_t> everyByte;
    for (size_t i = 1; i < stream.size(); ++i)
        everyByte.push_back(i);
    FrameReassembly reassembly(1024);
    EXPECT_EQ(Feed(reassembly, stream, everyByte), expected);
}

TEST(FrameReassemblyTest, LargeFrameOverThreeReadsCompletesOnlyAtTheEnd)
{
    ByteArray frame = PlainFrame(9, std::string(4988, 'z'));
    ASSERT_EQ(frame.size(), 5000u);
    FrameReassembly reassembly(8192);
    std::vector<ByteArray> frames;
    ASSERT_TRUE(reassembly.MsgAdd(frame.data(), 2048, frames));
    ASSERT_TRUE(reassembly.MsgAdd(frame.data() + 2048, 2048, frames));
    EXPECT_TRUE(frames.empty());
    ASSERT_TRUE(reassembly.MsgAdd(frame.data() + 4096, 904, frames));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], frame);
}

TEST(FrameReassemblyTest, LengthFieldsOutsideTheLimitsFailTheStream)
{
    ByteArray good = PlainFrame(1, "ok");
    for (int32_t badLength : {0, 1, 3, -1, 1025, INT32_MAX})
    {
        ByteArray stream = good;
        const ByteArray bad = SocketCalculate::intToByte(badLength);
        stream.insert(stream.end(), bad.begin(), bad.end());
        stream.insert(stream.end(), 20, 0);
        FrameReassembly reassembly(1024);
        std::vector<ByteArray> frames;
        const Status added = reassembly.MsgAdd(stream.data(), stream.size(), frames);
        EXPECT_FALSE(added) << badLength;
        EXPECT_NE(added.Error().find(badLength > 1024 ? "above the largest taken, 1024 (net.max_frame_length)"
                                                      : "outside 4..1024"),
                  std::string::npos)
            << added.Error();
        // The frame before the bad one still counts; nothing after it does.
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0], good);
        EXPECT_FALSE(reassembly.MsgAdd(good.data(), good.size(), frames));
        EXPECT_EQ(frames.size(), 1u);
    }
    // Exactly the limits pass; a frame shorter than the header is cut out like any other, split
    // inside its length field too, and the stream goes on after it.
    FrameReassembly reassembly(1024);
    const ByteArray largest = PlainFrame(2, std::string(1012, 'a'));
    EXPECT_EQ(Feed(reassembly, largest, {}), std::vector<ByteArray>{largest});
    const ByteArray smallest = PlainFrame(3, "");
    EXPECT_EQ(Feed(reassembly, smallest, {2}), std::vector<ByteArray>{smallest});
    for (int32_t shortLength : {4, 8, 11})
    {
        ByteArray stream = SocketCalculate::intToByte(shortLength);
        stream.resize(size_t(shortLength), 0x5a);
        const ByteArray shortFrame = stream;
        stream.insert(stream.end(), good.begin(), good.end());
        EXPECT_EQ(Feed(reassembly, stream, {1, 3}), (std::vector<ByteArray>{shortFrame, good}))
            << shortLength;
    }
}
} // namespace
