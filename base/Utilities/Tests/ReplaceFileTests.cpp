#include "base/Utilities/ReplaceFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class ReplaceFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/replace-file-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        m_Path = (m_Folder / "values").string();
        m_Temporary = m_Path + ".tmp";
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static unsigned ModeOf(const std::string& path)
    {
        struct stat status = {};
        return ::stat(path.c_str(), &status) == 0 ? unsigned(status.st_mode & 0777) : 0u;
    }
    std::filesystem::path m_Folder;
    std::string m_Path, m_Temporary;
};

TEST_F(ReplaceFileTest, TheBytesReplaceTheFileWholeWithTheTemporarysMode)
{
    std::ofstream(m_Path) << "old";
    // A temporary an earlier writer left, readable by all: it is taken over with the mode asked.
    std::ofstream(m_Temporary) << "stale and longer";
    ::chmod(m_Temporary.c_str(), 0644);
    for (const bool sync : {false, true})
    {
        SCOPED_TRACE(sync);
        const std::string bytes = sync ? "synced" : "new";
        FileReplacement how{m_Temporary};
        how.sync = sync;
        ASSERT_TRUE(ReplaceFileContents(m_Path, bytes, how));
        EXPECT_EQ(Read(m_Path), bytes);
        EXPECT_EQ(ModeOf(m_Path), 0600u);
        EXPECT_EQ(Names(), std::vector<std::string>{"values"});
    }
    ASSERT_TRUE(ReplaceFileContents(m_Path, "", {m_Temporary}));
    EXPECT_EQ(Read(m_Path), "");
}

TEST_F(ReplaceFileTest, AFailureLeavesTheFileAsItWasAndNamesWhatFailed)
{
    std::ofstream(m_Path) << "kept";
    struct Case
    {
        const char* what;
        std::string path, temporary, named;
        bool noFollow;
    };
    const std::string missing = (m_Folder / "no-such-folder" / "values").string();
    const std::string link = (m_Folder / "link").string();
    const std::string folder = (m_Folder / "a-folder").string();
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::symlink(m_Path.c_str(), link.c_str()), 0);
    const Case cases[] = {
        {"no folder for the temporary", missing, missing + ".tmp", missing + ".tmp", false},
        {"a symbolic link as the temporary", m_Path, link, link, true},
        {"a folder where the file goes", folder, m_Temporary, folder, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FileReplacement how{c.temporary};
        how.noFollow = c.noFollow;
        const Status replaced = ReplaceFileContents(c.path, "lost", how);
        ASSERT_FALSE(replaced);
        EXPECT_EQ(replaced.Error().rfind("cannot write " + c.named + ": ", 0), 0u) << replaced.Error();
        EXPECT_EQ(Read(m_Path), "kept");
        EXPECT_EQ(Names(), (std::vector<std::string>{"a-folder", "link", "values"}));
    }
}
} // namespace
