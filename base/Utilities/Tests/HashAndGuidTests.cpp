#include "base/Utilities/Guid.h"
#include "base/Utilities/Hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

TEST(Hash, KnownValues)
{
    struct Case
    {
        const char* text;
        uint32_t h2Seed0;
        uint32_t h2Seed;
        uint64_t h64Seed0;
        uint64_t h64Seed;
    };
    // Seeds 0x9747b28c and 0x1234; computed by an independent implementation.
    const Case cases[] = {
        {"", 0x0u, 0xe37c4f59u, 0x0ull, 0xed3a6663690e3630ull},
        {"a", 0x803888bu, 0x541bc5c9u, 0x71717d2d36b6b11ull, 0xe90223dd85ed9800ull},
        {"abc", 0x11589f67u, 0x4e0e2aa7u, 0x9cc9c33498a95efbull, 0x6f68b6e7d1fcd0caull},
        {"abcd", 0x5c193c47u, 0xbfd2bf11u, 0xec1044c45cc5097aull, 0x348dfbe2690c67f1ull},
        {"hello world", 0x9dfc8997u, 0xd9dcf393u, 0xd3ba2368a832afceull, 0x45bdb14ed628cadeull},
        {"The quick brown fox jumps over the lazy dog", 0x53e1b5e5u, 0xe5809c92u, 0x5589ca33042a861bull,
         0xf38241f13ae451dfull},
    };
    for (const Case& c : cases)
    {
        const int32_t length = static_cast<int32_t>(std::strlen(c.text));
        EXPECT_EQ(MurmurHash2(c.text, length, 0), c.h2Seed0) << c.text;
        EXPECT_EQ(MurmurHash2(c.text, length, 0x9747b28cu), c.h2Seed) << c.text;
        EXPECT_EQ(MurmurHash64A(c.text, length, 0), c.h64Seed0) << c.text;
        EXPECT_EQ(MurmurHash64A(c.text, length, 0x1234), c.h64Seed) << c.text;
    }
}

TEST(Guid, TextFormIsEachByteLowNibbleFirst)
{
    GUID guid;
    guid.data[0] = 0x01234567;
    guid.data[1] = 0x89abcdef;
    guid.data[2] = 0;
    guid.data[3] = 0xffffffff;
    EXPECT_EQ(GUIDToString(guid), "76543210fedcba9800000000ffffffff");
    EXPECT_EQ(GUIDToString(GUID()), std::string(32, '0'));
}

TEST(Guid, GeneratedGuidsAreValidAndDistinct)
{
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i)
    {
        GUID guid;
        GenerateGUID(guid);
        EXPECT_TRUE(guid.IsValid());
        seen.insert(GUIDToString(guid));
    }
    EXPECT_EQ(seen.size(), 64u);
}
