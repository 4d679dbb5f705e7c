#include "Runtime/Fonts/RichText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
std::vector<TextFormatChange> Parse(const std::u16string& text)
{
    std::vector<TextFormatChange> changes;
    ParseRichText(text, changes);
    return changes;
}

struct RecordCase
{
    const char16_t* text;
    std::vector<std::vector<int32_t>> records; // start, length, flags
};

TEST(RichText, RecordsOfTags)
{
    const RecordCase cases[] = {
        {u"a<b>b</b>c", {{1, 3, 1}, {5, 4, 0x8001}}},
        {u"<B>x</b>", {{0, 3, 1}, {4, 4, 0x8001}}},
        {u"<i><b>x</b></i>", {{0, 3, 2}, {3, 3, 1}, {7, 4, 0x8001}, {11, 4, 0x8002}}},
        // A b tag in value form covers '<', 'b' and '=' only.
        {u"<b=1>x</b>", {{0, 3, 1}, {6, 4, 0x8001}}},
        {u"<size=20>x</size>", {{0, 9, 8}, {10, 7, 0x8008}}},
        {u"<bold>x</bold>", {}},
        {u"<b>never closed", {}},
        {u"closed </b> only", {}},
        {u"<b>x</i></b>", {}},
        {u"<x>a</x>", {}},
        {u"text<", {}},
        {u"<quad>", {{0, 6, 32}, {0, 0, 0x8020}}},
        // A quad cut off by the end of the text reaches one unit past it.
        {u"ab<quad x=1", {{2, 10, 32}, {2, 0, 0x8020}}},
        {u"<quad ", {{0, 7, 32}, {0, 0, 0x8020}}},
    };
    for (const RecordCase& c : cases)
    {
        const std::vector<TextFormatChange> changes = Parse(c.text);
        ASSERT_EQ(changes.size(), c.records.size()) << "case " << (&c - cases);
        for (size_t k = 0; k < changes.size(); ++k)
        {
            EXPECT_EQ(changes[k].startPosition, c.records[k][0]);
            EXPECT_EQ(changes[k].skipCharacters, c.records[k][1]);
            EXPECT_EQ(changes[k].flags, c.records[k][2]);
        }
    }
}

TEST(RichText, ColourValues)
{
    struct ColourCase
    {
        const char* value;
        ColorRGBA32 expected;
    } cases[] = {
        {"red", {255, 0, 0, 255}},        {"RED", {255, 0, 0, 255}},       {"Magenta", {255, 0, 255, 255}},
        {"#f00", {255, 0, 0, 255}},       {"#ff000080", {255, 0, 0, 128}}, {"#ff00", {255, 255, 0, 0}},
        {"#12345", {255, 255, 255, 255}}, {"#00ff00", {0, 255, 0, 255}},   {"nocolour", {255, 255, 255, 255}},
    };
    for (const ColourCase& c : cases)
        EXPECT_EQ(ParseColorValue(c.value), c.expected) << c.value;

    // Quotes around a value go; a value of just two quotes stays and is no colour.
    EXPECT_EQ(Parse(u"<color='red'>x</color>")[0].color, ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(Parse(u"<color=\"#0000ff\">x</color>")[0].color, ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(Parse(u"<color=''>x</color>")[0].color, ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(Parse(u"<COLOR=RED>x</color>")[0].flags, kFormatColor);
}

TEST(RichText, QuadAttributes)
{
    const std::vector<TextFormatChange> changes =
        Parse(u"a<quad material=1 size=20 x=0.5 y=0 width=0.5 height=0.5>b");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].flags, kFormatImage | kFormatSize | kFormatMaterial);
    EXPECT_EQ(changes[0].material, 1);
    EXPECT_EQ(changes[0].size, 20);
    EXPECT_FLOAT_EQ(changes[0].imageX, 0.5f);
    EXPECT_FLOAT_EQ(changes[0].imageY, 0.0f);
    EXPECT_FLOAT_EQ(changes[0].imageWidth, 0.5f);
    EXPECT_FLOAT_EQ(changes[0].imageHeight, 0.5f);
    EXPECT_EQ(changes[0].startPosition, 1);
    EXPECT_EQ(changes[0].skipCharacters, 56);
    EXPECT_EQ(changes[1].flags, changes[0].flags | kFormatPop);
    EXPECT_EQ(changes[1].skipCharacters, 0);
}

TEST(RichText, SizeTagsAreCapped)
{
    // Sizes above 500 are valid; the cap is the generated text's 1000.
    const std::pair<const char16_t*, int32_t> sizes[] = {
        {u"<size=501>x</size>", 501},   {u"<size=1000>x</size>", 1000},
        {u"<size=1001>x</size>", 1000}, {u"<size=99999999999999>x</size>", 1000},
        {u"<size=abc>x</size>", 0},
    };
    for (const auto& [text, size] : sizes)
        EXPECT_EQ(Parse(text)[0].size, size) << size;
    EXPECT_EQ(Parse(u"<material=99999999999999>x</material>")[0].material, INT32_MAX);
}

TEST(RichText, FormatStackPushesAndPops)
{
    TextFormatStack stack(ColorRGBA32(1, 2, 3, 4), 12, 0);
    const std::vector<TextFormatChange> changes = Parse(u"<b><color=red><size=30>x</size></color></b>");
    ASSERT_EQ(changes.size(), 6u);
    for (size_t k = 0; k < 3; ++k)
        stack.Apply(changes[k]);
    EXPECT_EQ(stack.Top().style, 1);
    EXPECT_EQ(stack.Top().color, ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(stack.Top().size, 30);
    stack.Apply(changes[3]);
    EXPECT_EQ(stack.Top().size, 12);
    stack.Apply(changes[4]);
    stack.Apply(changes[5]);
    EXPECT_EQ(stack.Depth(), 1u);
    EXPECT_EQ(stack.Top().color, ColorRGBA32(1, 2, 3, 4));
    // A stray closing record keeps the base entry.
    stack.Apply(changes[5]);
    EXPECT_EQ(stack.Depth(), 1u);
}
} // namespace
