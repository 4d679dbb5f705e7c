#include "Runtime/Input/KeyNames.h"

#include <gtest/gtest.h>

#include <set>

using namespace Zemra;

namespace
{
class KeyNamesTest : public ::testing::Test
{
protected:
    void SetUp() override { BuildKeyNameTables(); }
    void TearDown() override { CleanupKeyNameTables(); }
};
} // namespace

TEST_F(KeyNamesTest, NamesGiveTheirCodes)
{
    const struct
    {
        const char* name;
        int32_t code;
    } cases[] = {
        {"backspace", 8},
        {"return", 13},
        {"space", 32},
        {"\"", 34},
        {"@", 64},
        {"\\", 92},
        {"`", 96},
        {"a", 97},
        {"z", 122},
        {"delete", 127},
        {"world 0", 160},
        {"world 95", 255},
        {"[0]", 256},
        {"[+]", 270},
        {"equals", 272},
        {"page down", 281},
        {"f1", 282},
        {"f15", 296},
        {"numlock", 300},
        {"left ctrl", 306},
        {"undo", 322},
        {"mouse 0", 323},
        {"mouse 6", 329},
        {"joystick button 0", 330},
        {"joystick button 19", 349},
        {"joystick 1 button 0", 350},
        {"joystick 11 button 19", 569},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(KeyNameToCode(c.name), c.code) << c.name;
        EXPECT_EQ(KeyCodeToName(c.code), c.name) << c.code;
    }
}

TEST_F(KeyNamesTest, UnknownNamesAndCodesAnswerNothing)
{
    for (const char* name : {"A", "Left Ctrl", "left  ctrl", "leftctrl", " space", "%",
                             "joystick 12 button 0", "joystick 0 button 0", "f16", "mouse 7", ""})
        EXPECT_EQ(KeyNameToCode(name), 0) << name;
    for (int32_t code : {65, 37, 0, 7, 10, 128, 159, 297, 299, 570, -1})
        EXPECT_EQ(KeyCodeToName(code), "") << code;
}

TEST_F(KeyNamesTest, EveryNamedCodeRoundTripsAndNamesAreUnique)
{
    std::set<std::string> names;
    for (int32_t code = 0; code < kKeyCodeCount; ++code)
    {
        const std::string name = KeyCodeToName(code);
        if (name.empty())
            continue;
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(KeyNameToCode(name), code) << name;
    }
    EXPECT_EQ(names.size(), 478u);
}

TEST(KeyNameTables, CanBeBuiltAgainAfterCleanup)
{
    BuildKeyNameTables();
    EXPECT_EQ(KeyNameToCode("space"), 32);
    CleanupKeyNameTables();
    EXPECT_EQ(KeyNameToCode("space"), 0);
    EXPECT_EQ(KeyCodeToName(32), "");

    // A second start-up in the same process fills the tables again.
    BuildKeyNameTables();
    BuildKeyNameTables();
    EXPECT_EQ(KeyNameToCode("space"), 32);
    EXPECT_EQ(KeyCodeToName(569), "joystick 11 button 19");
    CleanupKeyNameTables();
}
