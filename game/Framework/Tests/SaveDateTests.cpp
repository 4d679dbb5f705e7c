// Encrypted preferences through the engine's player preferences: the stored text of known
// entries byte for byte (AES-128-ECB with PKCS7 padding under the key derived from the name,
// Base64), names that gave no usable key before, numbers as text, and the failures.

#include "game/Framework/SaveDate.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "testing/LogCapture.h"
#include "testing/game-framework/FrameworkFixture.h"

#include <cmath>

namespace
{
class SaveDateTest : public FrameworkTest
{
protected:
    void TearDown() override
    {
        ZemraEngine::PlayerPrefs::DeleteAll();
        FrameworkTest::TearDown();
    }
    static std::string Stored(const std::string& name)
    {
        return zrt::String::ToUTF8(ZemraEngine::PlayerPrefs::GetString(zrt::String::New(name)));
    }
    static void Store(const std::string& name, const std::string& text)
    {
        ZemraEngine::PlayerPrefs::SetString(zrt::String::New(name), zrt::String::New(text));
    }
};

TEST_F(SaveDateTest, ValuesAreStoredAsEarlierVersionsWroteThem)
{
    // Expected texts made outside this code: the key text's bytes as the AES-128 key.
    struct Case
    {
        const char* name;
        const char* key;
        const char* value;
        const char* stored;
    };
    const Case cases[] = {
        // Shorter than 16: repeated from its beginning.
        {"VideoList", "VideoListVideoLi", "hello", "wsKASENPfxZHKw6i9yXdyg=="},
        // Longer, with '.': the first 16 characters other than '.'.
        {"user.12345678901234", "user123456789012", "[\"a.mp4\",\"b.mp4\"]",
         "hNeC0HiZDE9zd4ZBbJrXUKUlYGD4jZeUX+EU/nqZZzc="},
        // The empty value is one block of padding.
        {"VideoList", "VideoListVideoLi", "", "qTGnB/6SbZx0tRaM4C+ejQ=="},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string key;
        ASSERT_TRUE(SaveDate::CalculateKey(c.name, key));
        EXPECT_EQ(key, c.key);
        ASSERT_TRUE(SaveDate::SetString(c.name, c.value));
        EXPECT_EQ(Stored(c.name), c.stored);
        std::string back;
        ASSERT_TRUE(SaveDate::GetString(c.name, back));
        EXPECT_EQ(back, c.value);
    }
    // A value written by an earlier version reads back.
    Store("VideoList", "wsKASENPfxZHKw6i9yXdyg==");
    std::string read;
    ASSERT_TRUE(SaveDate::GetString("VideoList", read));
    EXPECT_EQ(read, "hello");
}

TEST_F(SaveDateTest, ShortNamesWithDotsAndNamesBeyondAsciiGetAKeyToo)
{
    std::string key;
    // Before, too few characters were left once the '.' went, and non-ASCII names gave more
    // than 16 key bytes; both failed. Now the name's bytes repeat until 16 are gathered.
    ASSERT_TRUE(SaveDate::CalculateKey("a.b", key));
    EXPECT_EQ(key, "abababababababab");
    ASSERT_TRUE(SaveDate::SetString("a.b", "42"));
    EXPECT_EQ(Stored("a.b"), "5Ri064frgm9rMSueoCP4Pw==");

    ASSERT_TRUE(SaveDate::CalculateKey("张三", key));
    EXPECT_EQ(key, "张三张三\xE5\xBC\xA0\xE4");
    ASSERT_TRUE(SaveDate::SetString("张三", "录像"));
    EXPECT_EQ(Stored("张三"), "WfZe4jHI5rwZHCTaA2uriQ==");
    std::string back;
    ASSERT_TRUE(SaveDate::GetString("张三", back));
    EXPECT_EQ(back, "录像");

    // A name of only '.' (or none at all) has no key.
    LogCapture log;
    for (const char* name : {"", "..."})
    {
        EXPECT_FALSE(SaveDate::CalculateKey(name, key));
        EXPECT_FALSE(SaveDate::SetString(name, "x"));
        EXPECT_FALSE(ZemraEngine::PlayerPrefs::HasKey(zrt::String::New(name)));
    }
    EXPECT_EQ(log.Count(), 2u);
}

TEST_F(SaveDateTest, NumbersAreStoredAsTextAndEmptyOrBrokenValuesAreReported)
{
    ASSERT_TRUE(SaveDate::SetInt("record.count", -17));
    std::string text;
    ASSERT_TRUE(SaveDate::GetString("record.count", text));
    EXPECT_EQ(text, "-17");
    int32_t number = 0;
    ASSERT_TRUE(SaveDate::GetInt("record.count", number));
    EXPECT_EQ(number, -17);

    for (const auto& [value, expected] : {std::pair{1.5f, "1.5"}, std::pair{0.1f, "0.1"},
                                          std::pair{1e-5f, "1E-05"}, std::pair{123456789.0f, "1.234568E+08"}})
    {
        ASSERT_TRUE(SaveDate::SetFloat("record.volume", value));
        ASSERT_TRUE(SaveDate::GetString("record.volume", text));
        EXPECT_EQ(text, expected);
        float back = 0.0f;
        ASSERT_TRUE(SaveDate::GetFloat("record.volume", back));
        EXPECT_FLOAT_EQ(back, std::stof(expected));
    }

    // Stored but empty once decrypted: no key as far as HasKey goes.
    ASSERT_TRUE(SaveDate::SetString("record.empty", ""));
    EXPECT_TRUE(ZemraEngine::PlayerPrefs::HasKey(zrt::String::New("record.empty")));
    EXPECT_FALSE(SaveDate::HasKey("record.empty"));
    EXPECT_TRUE(SaveDate::HasKey("record.count"));
    // Two names of one key keep their own entries.
    ASSERT_TRUE(SaveDate::SetString("abcdefghijklmnopX", "first"));
    ASSERT_TRUE(SaveDate::SetString("abcdefghijklmnopY", "second"));
    ASSERT_TRUE(SaveDate::GetString("abcdefghijklmnopX", text));
    EXPECT_EQ(text, "first");

    LogCapture log;
    EXPECT_FALSE(SaveDate::GetInt("record.missing", number)) << "the empty text is no number";
    float ratio = 0.0f;
    EXPECT_FALSE(SaveDate::GetFloat("record.empty", ratio));
    Store("record.foreign", "not base64!");
    EXPECT_FALSE(SaveDate::GetString("record.foreign", text));
    EXPECT_FALSE(SaveDate::HasKey("record.foreign"));
    Store("record.foreign", "wsKASENPfxZHKw6i9yXdyg==");
    EXPECT_FALSE(SaveDate::GetString("record.foreign", text)) << "written under another key";
    EXPECT_EQ(log.Count(), 5u);

    // The name stays data of the one store: a path-like name is just another entry.
    ASSERT_TRUE(SaveDate::SetString("../../etc/passwd", "kept"));
    ASSERT_TRUE(SaveDate::GetString("../../etc/passwd", text));
    EXPECT_EQ(text, "kept");
    SaveDate::DeleteKey("../../etc/passwd");
    EXPECT_FALSE(SaveDate::HasKey("../../etc/passwd"));
}
} // namespace
