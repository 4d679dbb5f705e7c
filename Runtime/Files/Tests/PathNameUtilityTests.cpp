#include "Runtime/Files/PathNameUtility.h"

#include <gtest/gtest.h>

namespace
{
struct Case
{
    const char* input;
    const char* expected;
};
} // namespace

TEST(PathNames, AppendPathNamePutsExactlyOneSlashBetween)
{
    struct Pair
    {
        const char* a;
        const char* b;
        const char* expected;
    };
    const Pair cases[] = {
        {"a/", "/b", "a/b"}, {"a", "b", "a/b"}, {"a/", "b", "a/b"},    {"a", "/b", "a/b"},
        {"", "b", "b"},      {"a", "", "a"},    {"a//", "/b", "a//b"}, {"/", "/", "/"},
    };
    for (const Pair& c : cases)
        EXPECT_EQ(AppendPathName(c.a, c.b), c.expected) << c.a << " + " << c.b;
    EXPECT_EQ(AppendPathNameExtension("level0", ""), "level0");
    EXPECT_EQ(AppendPathNameExtension("sharedassets0", "assets"), "sharedassets0.assets");
}

TEST(PathNames, ExtensionsAndComponents)
{
    const Case extensions[] = {
        {"dir.d/file", ""}, {"archive.tar.gz", "gz"}, {".hidden", "hidden"}, {"file.", ""},
        {"", ""},           {"a/b.png", "png"},
    };
    for (const Case& c : extensions)
        EXPECT_EQ(GetPathNameExtension(c.input), c.expected) << c.input;

    const Case withoutExtension[] = {
        {"dir.d/file", "dir.d/file"}, {"a/b.png", "a/b"}, {".hidden", ""},
        {"plain", "plain"},           {"a.b.c", "a.b"},
    };
    for (const Case& c : withoutExtension)
        EXPECT_EQ(DeletePathNameExtension(c.input), c.expected) << c.input;

    const Case last[] = {{"a/b/", ""}, {"a/b", "b"}, {"b", "b"}, {"/abc", "abc"}};
    for (const Case& c : last)
        EXPECT_EQ(GetLastPathNameComponent(c.input), c.expected) << c.input;

    const Case parent[] = {{"/abc", ""}, {"a/b/c", "a/b"}, {"abc", ""}, {"a/b/", "a/b"}};
    for (const Case& c : parent)
        EXPECT_EQ(DeleteLastPathNameComponent(c.input), c.expected) << c.input;
}

TEST(PathNames, StripPathPrefixRemovesDrivesDevicesAndShares)
{
    const Case cases[] = {
        {"//?/UNC/server/share/dir", "/dir"},
        {"//?/C:/dir/file", "/dir/file"},
        {"//./pipe/name", "/name"},
        {"//server/share/path", "/path"},
        {"//server", "server"},
        {"C:/Windows", "/Windows"},
        {"C:\\dir\\file", "/dir/file"},
        {"\\\\server\\share\\x", "/x"},
        {"relative/path", "relative/path"},
        {"/absolute", "/absolute"},
        {"//?/", ""}, // nothing after the prefix
        {"//?/UNC/", ""},
        {"//./", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripPathPrefix(c.input), c.expected) << c.input;
}

TEST(PathNames, ResolveDotsInPath)
{
    struct Resolve
    {
        const char* input;
        const char* relative;
        const char* absolute;
    };
    const Resolve cases[] = {
        {"/a/./b/../c/", "a/c/", "/a/c/"},
        {"../x", "x", "../x"},
        {"a/../../b", "b", "../b"},
        {"a/../../../b", "b", "../../b"},
        {"C:\\dir\\.\\file", "dir/file", "/dir/file"},
        {"/", "", ""},
        {"", "", ""},
        {"./.", "", ""},
        {"a//b///c", "a/b/c", "a/b/c"},
        {"/../etc/passwd", "etc/passwd", "/../etc/passwd"},
        {"a/b/../../..", "", ".."},
    };
    for (const Resolve& c : cases)
    {
        EXPECT_EQ(ResolveDotsInPath(c.input, true), c.relative) << c.input;
        EXPECT_EQ(ResolveDotsInPath(c.input, false), c.absolute) << c.input;
    }
}

TEST(PathNames, NamesFromDataStayInsideTheirFolder)
{
    const Case cases[] = {
        {"level0", "/game/Data/level0"},
        {"sub/./file.bin", "/game/Data/sub/file.bin"},
        {"../../etc/passwd", "/game/Data/etc/passwd"},
        {"/etc/passwd", "/game/Data/etc/passwd"},
        {"sub/../../../x", "/game/Data/x"},
        {"C:\\Windows\\win.ini", "/game/Data/Windows/win.ini"},
        {"//server/share/x", "/game/Data/x"},
        {"..", ""},
        {"", ""},
        {"/", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppendPathNameFromData("/game/Data", c.input), c.expected) << c.input;
}
