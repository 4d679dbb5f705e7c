// The web-bundle header read from the bytes available so far: when it needs more, when it is
// no web file, and the fields of each version.

#include "Runtime/Downloads/WebStreamHeader.h"
#include "testing/web-bundle-builder/WebBundleBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
WebHeaderParseResult Parse(const std::vector<uint8_t>& bytes, WebStreamHeader* out = nullptr)
{
    WebStreamHeader header;
    const WebHeaderParseResult result = ParseWebHeader(header, bytes.data(), bytes.data() + bytes.size());
    if (out != nullptr)
        *out = header;
    return result;
}

std::vector<uint8_t> Bytes(const std::string& text, bool withNul)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    if (withNul)
        bytes.push_back(0);
    return bytes;
}

TEST(WebStreamHeaderTest, SignaturesDecideEarlyAndAShortHeaderNeedsMore)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        WebHeaderParseResult expected;
    };
    const Case cases[] = {
        {{}, kWebHeaderNeedMoreData},
        // Seven letters of the signature and no NUL yet: not refused.
        {Bytes("ZemraWe", false), kWebHeaderNeedMoreData},
        {Bytes("<html>hello</html>", false), kWebHeaderNeedMoreData},
        {Bytes("ZemraWe", true), kWebHeaderNotWebFile},
        {Bytes("ZemraWebX", true), kWebHeaderNotWebFile},
        {Bytes("{\"a\":1}", true), kWebHeaderNotWebFile},
        {Bytes("ZemraWeb", true), kWebHeaderNeedMoreData},
        {Bytes("ZemraRaw", true), kWebHeaderNeedMoreData},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.bytes), c.expected) << std::string(c.bytes.begin(), c.bytes.end());
}

TEST(WebStreamHeaderTest, EveryPrefixOfAHeaderNeedsMoreAndTheWholeOneIsComplete)
{
    for (uint32_t version : {0u, 1u, 2u, 3u})
    {
        Testing::WebBundleSpec spec;
        spec.version = version;
        spec.compressed = version != 1;
        spec.files = {{"a", std::vector<uint8_t>(10, 1)}, {"b", std::vector<uint8_t>(20, 2)}};
        spec.readyLevelCount = 1;
        const std::vector<uint8_t> header = Testing::BuildWebHeader(spec, 1000);
        for (size_t length = 0; length < header.size(); ++length)
            ASSERT_EQ(Parse(std::vector<uint8_t>(header.begin(), header.begin() + length)),
                      kWebHeaderNeedMoreData)
                << "version " << version << ", " << length << " bytes";

        WebStreamHeader parsed;
        ASSERT_EQ(Parse(header, &parsed), kWebHeaderComplete) << version;
        EXPECT_TRUE(parsed.complete);
        EXPECT_EQ(parsed.compressed, version != 1);
        EXPECT_EQ(parsed.version, version);
        EXPECT_EQ(parsed.firstText, "3.x.x");
        EXPECT_EQ(parsed.secondText, "4.6.6f2");
        EXPECT_EQ(parsed.headerSize, header.size());
        EXPECT_EQ(parsed.readyLevelCount, 1u);
        const std::vector<uint32_t> ends = Testing::WebPayloadFileEnds(spec.files);
        ASSERT_EQ(parsed.GetLevelCount(), 2u);
        EXPECT_EQ(parsed.GetLevelEnd(0), ends[0]);
        EXPECT_EQ(parsed.GetLevelEnd(1), ends[1]);
        // Versions 0 and 1 carry no complete size; 3 has one more word after it.
        EXPECT_EQ(parsed.completeFileSize, version >= 2 ? header.size() + 1000 : 0u);
    }
}

TEST(WebStreamHeaderTest, FieldsOfANewerVersionAreSkippedUpToTheHeaderSize)
{
    Testing::WebBundleSpec spec;
    spec.files = {{"CAB-a", std::vector<uint8_t>(40, 1)}};
    spec.version = 5;
    spec.extraHeaderBytes = 9;
    const std::vector<uint8_t> header = Testing::BuildWebHeader(spec, 1000);
    std::vector<uint8_t> cut(header.begin(), header.end() - 1);
    EXPECT_EQ(Parse(cut), kWebHeaderNeedMoreData); // the header's size is not there yet
    WebStreamHeader parsed;
    ASSERT_EQ(Parse(header, &parsed), kWebHeaderComplete);
    EXPECT_EQ(parsed.version, 5u);
    EXPECT_EQ(parsed.headerSize, header.size());
    EXPECT_EQ(parsed.completeFileSize, header.size() + 1000);
    ASSERT_EQ(parsed.levelEnds.size(), 1u);
    EXPECT_EQ(parsed.levelEnds[0] >> 32, Testing::WebPayloadFileEnds(spec.files)[0]);
}

TEST(WebStreamHeaderTest, MoreReadyLevelsThanLevelsIsNoWebFile)
{
    Testing::WebBundleSpec spec;
    spec.files = {{"a", {1, 2, 3}}};
    spec.readyLevelCount = 2;
    EXPECT_EQ(Parse(Testing::BuildWebHeader(spec, 10)), kWebHeaderNotWebFile);
}

TEST(WebStreamHeaderTest, ALevelCountBeyondTheBytesNeedsMoreWithoutSizingByIt)
{
    std::vector<uint8_t> bytes = Bytes("ZemraWeb", true);
    Testing::AppendBigEndian(bytes, 3);
    bytes.push_back(0);
    bytes.push_back(0);
    Testing::AppendBigEndian(bytes, 0);
    Testing::AppendBigEndian(bytes, 31); // headerSize: just these bytes
    Testing::AppendBigEndian(bytes, 0);
    Testing::AppendBigEndian(bytes, 0xFFFFFFFFu);
    ASSERT_EQ(bytes.size(), 31u);
    WebStreamHeader header;
    EXPECT_EQ(Parse(bytes, &header), kWebHeaderNeedMoreData);
    EXPECT_TRUE(header.levelEnds.empty());
}
} // namespace
