#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"
#include "Runtime/Misc/CommandLine.h"
#include "base/Utilities/Settings.h"
#include "testing/SettingOverrides.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Sets or clears an environment variable for the test and restores it afterwards.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value) : m_Name(name)
    {
        if (const char* old = getenv(name))
            m_Old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_Old)
            setenv(m_Name, m_Old->c_str(), 1);
        else
            unsetenv(m_Name);
    }

private:
    const char* m_Name;
    std::optional<std::string> m_Old;
};

class ApplicationFoldersTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        SettingsTesting::Clear();
        ParseCommandLine(0, nullptr);
    }
};
} // namespace

TEST_F(ApplicationFoldersTest, DataAndStreamingFoldersLieBelowTheContents)
{
    SettingsTesting::Set("folders.contents", "/opt/hall/Hall.app");
    EXPECT_EQ(GetApplicationContentsPath(), "/opt/hall/Hall.app");
    EXPECT_EQ(GetApplicationDataPath(), "/opt/hall/Hall.app/Data");
    EXPECT_EQ(GetStreamingAssetsPath(), "/opt/hall/Hall.app/Data/Raw");

    SettingsTesting::Set("folders.data", "/srv/demo-data");
    EXPECT_EQ(GetApplicationDataPath(), "/srv/demo-data");
    EXPECT_EQ(GetStreamingAssetsPath(), "/srv/demo-data/Raw");
}

TEST_F(ApplicationFoldersTest, ContentsDefaultToTheExecutablesFolder)
{
    const std::string contents = GetApplicationContentsPath();
    ASSERT_FALSE(contents.empty());
    EXPECT_TRUE(IsDirectoryCreated(contents));
    EXPECT_EQ(GetApplicationDataPath(), contents + "/Data");
}

TEST_F(ApplicationFoldersTest, CommandLineOptionsComeBeforeSettings)
{
    SettingsTesting::Set("folders.data", "/from/settings");
    SettingsTesting::Set("folders.documents", "/from/settings/docs");
    std::vector<const char*> arguments = {"player", "-datafolder", "/from/command/line", "-batchmode"};
    ParseCommandLine(static_cast<int32_t>(arguments.size()), arguments.data());
    EXPECT_EQ(GetApplicationDataPath(), "/from/command/line");
    EXPECT_EQ(GetDocumentsFolderPath(), "/from/settings/docs");
}

TEST_F(ApplicationFoldersTest, PersistentAndCacheFoldersAreCreatedWhenMissing)
{
    TemporaryFolder folder;
    SettingsTesting::Set("folders.documents", folder / "home/Documents");
    SettingsTesting::Set("folders.caches", folder / "home/Library/Caches");
    EXPECT_EQ(GetPersistentDataPath(), folder / "home/Documents");
    EXPECT_TRUE(IsDirectoryCreated(folder / "home/Documents"));
    EXPECT_EQ(GetTemporaryCachePath(), folder / "home/Library/Caches");
    EXPECT_TRUE(IsDirectoryCreated(folder / "home/Library/Caches"));

    // Nothing is cached: a folder removed meanwhile is made again.
    ASSERT_TRUE(DeleteFileOrDirectory(folder / "home"));
    EXPECT_EQ(GetPersistentDataPath(), folder / "home/Documents");
    EXPECT_TRUE(IsDirectoryCreated(folder / "home/Documents"));
}

TEST_F(ApplicationFoldersTest, AFolderThatCannotBeCreatedGivesTheEmptyString)
{
    TemporaryFolder folder;
    folder.WriteFile("blocker", "a file where a folder should be");
    SettingsTesting::Set("folders.documents", folder / "blocker/Documents");
    SettingsTesting::Set("folders.caches", folder / "blocker");
    EXPECT_EQ(GetPersistentDataPath(), "");
    EXPECT_EQ(GetTemporaryCachePath(), "");
}

TEST_F(ApplicationFoldersTest, UserFoldersDefaultToTheEnvironment)
{
    ScopedEnvironment xdgData("XDG_DATA_HOME", "/xdg/data");
    ScopedEnvironment xdgCache("XDG_CACHE_HOME", nullptr);
    ScopedEnvironment home("HOME", "/home/player");
    EXPECT_EQ(GetDocumentsFolderPath(), "/xdg/data/zemra");
    EXPECT_EQ(GetCachesFolderPath(), "/home/player/.cache/zemra");
}

// A launcher, cron or a service manager may start the player with HOME unset or empty, and a
// shell may leave a relative value; the folders are then the account's, never relative ones
// (they would land in the data folder or wherever the player was started from).
TEST_F(ApplicationFoldersTest, WithoutAUsableEnvironmentTheAccountsHomeFolderServes)
{
    const passwd* account = getpwuid(getuid());
    ASSERT_TRUE(account != nullptr && account->pw_dir != nullptr && account->pw_dir[0] == '/')
        << "the test's account has no home folder in the user database";
    const std::string accountHome = account->pw_dir;
    struct Case
    {
        const char* home;
        const char* xdgData;
        const char* xdgCache;
    };
    for (const Case& c :
         {Case{nullptr, nullptr, nullptr}, Case{"", "", ""}, Case{"relative/home", "data", "./cache"}})
    {
        SCOPED_TRACE(std::string("HOME ") + (c.home != nullptr ? "'" + std::string(c.home) + "'" : "unset"));
        ScopedEnvironment xdgData("XDG_DATA_HOME", c.xdgData);
        ScopedEnvironment xdgCache("XDG_CACHE_HOME", c.xdgCache);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(GetDocumentsFolderPath(), AppendPathName(accountHome, ".local/share/zemra"));
        EXPECT_EQ(GetCachesFolderPath(), AppendPathName(accountHome, ".cache/zemra"));
    }
    // A relative XDG folder is passed over for an absolute HOME as well.
    ScopedEnvironment xdgData("XDG_DATA_HOME", "Data/share");
    ScopedEnvironment home("HOME", "/home/player");
    EXPECT_EQ(GetDocumentsFolderPath(), "/home/player/.local/share/zemra");
}

// The user's data and cache folders hold the remembered account, the keychain and the crash
// report: what is made on the way to them is the user's alone (the base directory rules' 0700),
// whatever the umask; a folder that was there keeps its rights.
TEST_F(ApplicationFoldersTest, FoldersMadeForTheUserAreTheUsersAlone)
{
    TemporaryFolder folder;
    folder.MakeFolder(".cache");
    ASSERT_EQ(chmod((folder / ".cache").c_str(), 0755), 0);
    ScopedEnvironment xdgData("XDG_DATA_HOME", nullptr);
    ScopedEnvironment xdgCache("XDG_CACHE_HOME", nullptr);
    ScopedEnvironment home("HOME", folder.Path().c_str());
    const mode_t mask = umask(022);
    const std::string documents = GetPersistentDataPath();
    const std::string caches = GetTemporaryCachePath();
    umask(mask);
    EXPECT_EQ(documents, folder / ".local/share/zemra");
    EXPECT_EQ(caches, folder / ".cache/zemra");
    const auto rights = [](const std::string& path)
    {
        struct stat info
        {
        };
        return stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0u;
    };
    for (const char* made : {".local", ".local/share", ".local/share/zemra", ".cache/zemra"})
        EXPECT_EQ(rights(folder / made), 0700u) << made;
    EXPECT_EQ(rights(folder / ".cache"), 0755u) << "a folder that was there is left as it is";
}
