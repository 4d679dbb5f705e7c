#include "Runtime/Misc/Preferences.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
std::map<std::string, std::string> gStored;

std::string FakeGetString(const char* key, const std::string& defaultValue)
{
    auto found = gStored.find(key);
    return found != gStored.end() ? found->second : defaultValue;
}

void FakeSetString(const char* key, const std::string& value)
{
    gStored[key] = value;
}

std::map<std::string, int> gStoredIntegers;

int FakeGetInt(const char* key, int defaultValue)
{
    auto found = gStoredIntegers.find(key);
    return found != gStoredIntegers.end() ? found->second : defaultValue;
}

const PreferenceStoreInterface kFakeStore = {&FakeGetString, &FakeSetString, &FakeGetInt};

class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gStored.clear();
        gStoredIntegers.clear();
        SetPreferenceStore(&kFakeStore);
    }
    void TearDown() override { SetPreferenceStore(nullptr); }
};
} // namespace

TEST_F(PreferencesTest, BoolReadsOnlyTheExactWordsYesAndNo)
{
    struct Case
    {
        const char* stored; // null: no key
        bool defaultValue;
        bool expected;
    };
    const Case cases[] = {
        {"yes", false, true}, {"no", true, false},   {"YES", false, false}, {"Yes", true, true},
        {"", false, false},   {nullptr, true, true}, {"1", false, false},   {"yes ", false, false},
    };
    for (const Case& c : cases)
    {
        gStored.clear();
        if (c.stored != nullptr)
            gStored["flag"] = c.stored;
        EXPECT_EQ(GetBoolPreference("flag", c.defaultValue), c.expected)
            << (c.stored ? c.stored : "(missing)");
    }
}

TEST_F(PreferencesTest, SetBoolStoresTheWordsAndReadsBack)
{
    SetBoolPreference("sound", false);
    EXPECT_EQ(gStored["sound"], "no");
    EXPECT_FALSE(GetBoolPreference("sound", true));
    SetBoolPreference("sound", true);
    EXPECT_EQ(gStored["sound"], "yes");
    EXPECT_TRUE(GetBoolPreference("sound", false));

    SetStringPreference("name", "Ada");
    EXPECT_EQ(GetStringPreference("name"), "Ada");
    EXPECT_EQ(GetStringPreference("absent"), "");
}

TEST_F(PreferencesTest, IntegersComeFromTheStoreOrTheDefault)
{
    gStoredIntegers["level"] = -3;
    EXPECT_EQ(GetIntPreference("level", 4), -3);
    EXPECT_EQ(GetIntPreference("absent", 4), 4);

    const PreferenceStoreInterface textOnly = {&FakeGetString, &FakeSetString, nullptr};
    SetPreferenceStore(&textOnly);
    EXPECT_EQ(GetIntPreference("level", 4), 4);
}

TEST(PreferencesWithoutStore, ReadsAnswerDefaultsAndWritesAreSkipped)
{
    SetPreferenceStore(nullptr);
    SetBoolPreference("flag", true);
    EXPECT_FALSE(GetBoolPreference("flag", false));
    EXPECT_EQ(GetStringPreference("flag"), "");
    EXPECT_EQ(GetIntPreference("flag", 9), 9);
}
