#include "Runtime/iPhone/PlayerPrefsIPhone.h"

#include "Runtime/iPhone/DeviceKeychain.h"
#include "Runtime/iPhone/DeviceState.h"

#include "Runtime/Misc/Preferences.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Settings.h"
#include "platform/prefs/TypedKeyValueStore.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"
#include "testing/StateStepRun.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
class PlayerPrefsIPhoneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = std::filesystem::temp_directory_path() /
                   ("zemra-playerprefs-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        m_Path = (m_Folder / "PlayerPrefs").string();
        ASSERT_TRUE(InitPlayerPrefsIPhone(m_Path));
    }
    void TearDown() override
    {
        ReleasePlayerPrefsIPhone();
        std::filesystem::remove_all(m_Folder);
    }

    // The text under `key` in the file, once the preference writer has put it there (within a
    // few seconds), or "(none)".
    std::string OnDisk(const char* key, const std::string& expected) const
    {
        std::string found = "(none)";
        for (int i = 0; i < 500 && found != expected; ++i)
        {
            if (i > 0)
                ::usleep(10 * 1000);
            TypedKeyValueStore file;
            EXPECT_TRUE(file.Open(m_Path));
            const auto value = file.Get(key);
            found = value ? value->stringValue : std::string("(none)");
        }
        return found;
    }

    // The store is the device layer's state's.
    StateStepRun m_Device{&RegisterDeviceStateStartup};
    std::filesystem::path m_Folder;
    std::string m_Path;
};
} // namespace

TEST_F(PlayerPrefsIPhoneTest, ReadersAcceptOnlyTheirOwnType)
{
    using namespace PlayerPrefsIPhone;
    EXPECT_TRUE(SetInt("i", 42));
    EXPECT_TRUE(SetFloat("f", 1.5f));
    EXPECT_TRUE(SetString("s", "text"));

    EXPECT_EQ(GetInt("i", -1), 42);
    EXPECT_EQ(GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(GetString("i", "d"), "d");

    EXPECT_EQ(GetFloat("f", -1.0f), 1.5f);
    EXPECT_EQ(GetInt("f", -1), -1) << "not the truncated float";
    EXPECT_EQ(GetString("f", "d"), "d");

    EXPECT_EQ(GetString("s", "d"), "text");
    EXPECT_EQ(GetInt("s", -1), -1);

    EXPECT_EQ(GetInt("never", 7), 7);
    EXPECT_EQ(GetFloat("never", 7.5f), 7.5f);
    EXPECT_EQ(GetString("never", "d"), "d");
    EXPECT_FALSE(HasKey("never"));
}

TEST_F(PlayerPrefsIPhoneTest, AtSignsInKeysAreStoredAsUnderscores)
{
    using namespace PlayerPrefsIPhone;
    (void)SetString("user@mail", "v");
    EXPECT_EQ(GetString("user_mail", ""), "v");
    EXPECT_TRUE(HasKey("user@mail"));
    EXPECT_TRUE(HasKey("user_mail"));
    EXPECT_EQ(GetStore()->Keys(), std::vector<std::string>{"user_mail"});
}

TEST_F(PlayerPrefsIPhoneTest, DeleteKeyAndDeleteAll)
{
    using namespace PlayerPrefsIPhone;
    (void)SetInt("a", 1);
    (void)SetInt("b", 2);
    DeleteKey("a");
    EXPECT_FALSE(HasKey("a"));
    EXPECT_TRUE(HasKey("b"));
    DeleteAll();
    EXPECT_FALSE(HasKey("b"));
}

TEST_F(PlayerPrefsIPhoneTest, ValuesSurviveARestartAfterSyncInAPrivateFile)
{
    (void)PlayerPrefsIPhone::SetInt("ZemraGraphicsQuality", 3);
    (void)PlayerPrefsIPhone::SetString("Language", "English");
    (void)PlayerPrefsIPhone::SetFloat("Sound", 0.25f);
    ReleasePlayerPrefsIPhone(); // shutdown syncs
    EXPECT_FALSE(PlayerPrefsIPhone::HasKey("Language"));

    ASSERT_TRUE(InitPlayerPrefsIPhone(m_Path));
    EXPECT_EQ(PlayerPrefsIPhone::GetInt("ZemraGraphicsQuality", 0), 3);
    EXPECT_EQ(PlayerPrefsIPhone::GetString("Language", ""), "English");
    EXPECT_EQ(PlayerPrefsIPhone::GetFloat("Sound", 1.0f), 0.25f);
    struct stat info;
    ASSERT_EQ(::stat(m_Path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PlayerPrefsIPhoneTest, UnsyncedWritesAreNotOnDisk)
{
    (void)PlayerPrefsIPhone::SetInt("x", 1);
    PlayerPrefsIPhone::Sync();
    (void)PlayerPrefsIPhone::SetInt("y", 2);
    TypedKeyValueStore onDisk;
    ASSERT_TRUE(onDisk.Open(m_Path));
    EXPECT_TRUE(onDisk.Get("x").has_value());
    EXPECT_FALSE(onDisk.Get("y").has_value());
}

// A player killed without notice (no pause, no shutdown) keeps what it stored before the end of
// its last frame: the remembered account, the settings.
TEST_F(PlayerPrefsIPhoneTest, TheFramesChangesReachTheDiskAtItsEnd)
{
    (void)PlayerPrefsIPhone::SetString("account", "player");
    ::usleep(50 * 1000);
    TypedKeyValueStore before;
    ASSERT_TRUE(before.Open(m_Path));
    EXPECT_FALSE(before.Get("account").has_value()) << "not before the frame's end";
    FrameHooks::RunStage(FrameStage::PostRender);
    EXPECT_EQ(OnDisk("account", "player"), "player");

    // Every later change, a removal too, at the end of its own frame.
    (void)PlayerPrefsIPhone::SetString("Toggle_Music", "False");
    FrameHooks::RunStage(FrameStage::PostRender);
    EXPECT_EQ(OnDisk("Toggle_Music", "False"), "False");
    PlayerPrefsIPhone::DeleteKey("account");
    FrameHooks::RunStage(FrameStage::PostRender);
    EXPECT_EQ(OnDisk("account", "(none)"), "(none)");

    // Ended, the player writes nothing more at a frame's end.
    ReleasePlayerPrefsIPhone();
    EXPECT_EQ(FrameHooks::GetHookCount(FrameStage::PostRender), 0);
    ASSERT_TRUE(InitPlayerPrefsIPhone(m_Path));
    EXPECT_EQ(FrameHooks::GetHookCount(FrameStage::PostRender), 1);
}

// A screen left idle changes no preference: its frames leave the writer asleep, and only the
// frame of the next change wakes it (once).
TEST_F(PlayerPrefsIPhoneTest, IdleFramesLeaveTheWriterAsleep)
{
    (void)PlayerPrefsIPhone::SetString("account", "player");
    FrameHooks::RunStage(FrameStage::PostRender);
    ASSERT_EQ(OnDisk("account", "player"), "player");

    const uint64_t before = GetPreferenceWriterWakes();
    for (int frame = 0; frame < 120; ++frame)
        FrameHooks::RunStage(FrameStage::PostRender);
    EXPECT_EQ(GetPreferenceWriterWakes(), before) << "two idle seconds woke the writer";

    (void)PlayerPrefsIPhone::SetString("Toggle_Music", "False");
    FrameHooks::RunStage(FrameStage::PostRender);
    EXPECT_EQ(GetPreferenceWriterWakes(), before + 1);
    EXPECT_EQ(OnDisk("Toggle_Music", "False"), "False");
}

TEST_F(PlayerPrefsIPhoneTest, TheEnginesBooleanPreferencesGoThroughTheStore)
{
    SetBoolPreference("StatsDone", true);
    EXPECT_EQ(PlayerPrefsIPhone::GetString("StatsDone", ""), "yes");
    (void)PlayerPrefsIPhone::SetString("Flag", "maybe");
    EXPECT_TRUE(GetBoolPreference("Flag", true));
    EXPECT_FALSE(GetBoolPreference("Flag", false));

    // The quality level is read as an integer: only a stored integer answers.
    (void)PlayerPrefsIPhone::SetInt("ZemraGraphicsQuality", 3);
    EXPECT_EQ(GetIntPreference("ZemraGraphicsQuality", 1), 3);
    (void)PlayerPrefsIPhone::SetString("ZemraGraphicsQuality", "3");
    EXPECT_EQ(GetIntPreference("ZemraGraphicsQuality", 1), 1);
}

TEST_F(PlayerPrefsIPhoneTest, TheDeviceIdentifierIsMadeOnceAndKept)
{
    const std::string identifier = GetDeviceUniqueIdentifier();
    // Upper-case 8-4-4-4-12 hexadecimal of a random (version 4, RFC 4122 variant) UUID.
    ASSERT_EQ(identifier.size(), 36u);
    for (size_t i = 0; i < identifier.size(); ++i)
    {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(identifier[i], '-') << identifier;
        else
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(identifier[i])) ||
                        (identifier[i] >= 'A' && identifier[i] <= 'F'))
                << identifier;
    }
    EXPECT_EQ(identifier[14], '4') << identifier;
    EXPECT_NE(std::string("89AB").find(identifier[19]), std::string::npos) << identifier;
    EXPECT_EQ(GetDeviceUniqueIdentifier(), identifier);

    ReleasePlayerPrefsIPhone();
    ASSERT_TRUE(InitPlayerPrefsIPhone(m_Path));
    EXPECT_EQ(GetDeviceUniqueIdentifier(), identifier) << "kept across a restart without an explicit Sync";
}

// Two copies of the app started at once on one folder (two players on one data folder) are one
// device: the copy that makes the identifier first gives it to the other, whether the other's store
// saw it at its start or not, and the file keeps that one.
TEST_F(PlayerPrefsIPhoneTest, TwoCopiesOnOneFolderShareTheIdentifierMadeFirst)
{
    const std::string theirs = "0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0";
    {
        TypedKeyValueStore other; // the other copy, which made its identifier after this one opened
        ASSERT_TRUE(other.Open(m_Path));
        other.SetString("ZemraDeviceIdentifier", theirs);
        ASSERT_TRUE(other.Sync());
    }
    EXPECT_EQ(GetDeviceUniqueIdentifier(), theirs);
    EXPECT_EQ(OnDisk("ZemraDeviceIdentifier", theirs), theirs);

    // This copy first: another one opened before it wrote and claims an identifier of its own.
    ReleasePlayerPrefsIPhone();
    std::filesystem::remove(m_Path);
    TypedKeyValueStore late;
    ASSERT_TRUE(late.Open(m_Path));
    ASSERT_TRUE(InitPlayerPrefsIPhone(m_Path));
    const std::string ours = GetDeviceUniqueIdentifier();
    late.SetStringIfAbsent("ZemraDeviceIdentifier", theirs);
    ASSERT_TRUE(late.Sync());
    ASSERT_TRUE(late.Get("ZemraDeviceIdentifier").has_value());
    EXPECT_EQ(late.Get("ZemraDeviceIdentifier")->stringValue, ours);
    EXPECT_EQ(OnDisk("ZemraDeviceIdentifier", ours), ours);
    EXPECT_EQ(GetDeviceUniqueIdentifier(), ours);
}

TEST_F(PlayerPrefsIPhoneTest, ThePreferenceFileFollowsTheSettings)
{
    SettingsTesting::Set("prefs.file", "/somewhere/prefs");
    EXPECT_EQ(GetPlayerPrefsIPhonePath(), "/somewhere/prefs");
    SettingsTesting::Clear();
    SettingsTesting::Set("folders.documents", "/docs");
    EXPECT_EQ(GetPlayerPrefsIPhonePath(), "/docs/PlayerPrefs");
    SettingsTesting::Clear();
}

TEST_F(PlayerPrefsIPhoneTest, TheDefaultPreferenceFileMakesTheDocumentsFolderItLivesIn)
{
    ReleasePlayerPrefsIPhone();
    const std::filesystem::path documents = m_Folder / "fresh" / "documents";
    SettingsTesting::Set("folders.documents", documents.string());
    const mode_t mask = umask(022);
    ASSERT_TRUE(InitPlayerPrefsIPhone(std::string()));
    umask(mask);
    (void)PlayerPrefsIPhone::SetString("LastAccount", "guest-7");
    PlayerPrefsIPhone::Sync();
    EXPECT_TRUE(std::filesystem::exists(documents / "PlayerPrefs"));
    // The folders made for it hold the remembered account: the user's alone, whatever the umask.
    for (const std::filesystem::path& made : {documents.parent_path(), documents})
    {
        struct stat info
        {
        };
        ASSERT_EQ(stat(made.c_str(), &info), 0) << made;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    ReleasePlayerPrefsIPhone();
    SettingsTesting::Clear();
    ASSERT_TRUE(InitPlayerPrefsIPhone(m_Path));
}

// A home that is read-only or a file leaves no documents folder: the log says why, before the
// writes that then fail.
TEST_F(PlayerPrefsIPhoneTest, ADocumentsFolderThatCannotBeMadeIsLoggedWithItsReason)
{
    ReleasePlayerPrefsIPhone();
    std::filesystem::create_directories(m_Folder / "home");
    {
        std::ofstream(m_Folder / "home" / "blocker") << "a file where a folder should be";
    }
    const std::filesystem::path documents = m_Folder / "home" / "blocker" / "documents";
    SettingsTesting::Set("folders.documents", documents.string());
    {
        LogCapture log;
        (void)InitPlayerPrefsIPhone(std::string()).HasValue();
        EXPECT_TRUE(log.ContainsText("The documents folder '" + documents.string() + "' could not be made"));
        EXPECT_TRUE(log.ContainsText("a file has that name")) << "the reason is missing";
        ReleasePlayerPrefsIPhone();
    }
    SettingsTesting::Clear();
    ASSERT_TRUE(InitPlayerPrefsIPhone(m_Path));
}

// The keychain sits beside the preferences in a file of its own that only the user can read, and
// keeps its secrets across a restart; the preference file never holds them.
TEST_F(PlayerPrefsIPhoneTest, TheKeychainKeepsSecretsInAUserOnlyFileApartFromThePreferences)
{
    EXPECT_EQ(GetDeviceKeychainPath(), m_Path + ".keychain");
    {
        DeviceKeychain keychain;
        ASSERT_TRUE(keychain.Open());
        EXPECT_EQ(keychain.Read("password"), std::nullopt);
        ASSERT_TRUE(keychain.Write("password", "s3cret"));
        ASSERT_TRUE(keychain.Write("other", "x"));
        keychain.Erase("other");
        ASSERT_TRUE(keychain.Write({{"pair.password", "123456"}, {"pair.account", "张三"}}));
    }
    struct stat info = {};
    ASSERT_EQ(::stat((m_Path + ".keychain").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    PlayerPrefsIPhone::Sync();
    EXPECT_FALSE(PlayerPrefsIPhone::HasKey("password"));

    DeviceKeychain reopened;
    ASSERT_TRUE(reopened.Open());
    EXPECT_EQ(reopened.Read("password"), std::optional<std::string>("s3cret"));
    EXPECT_EQ(reopened.Read("other"), std::nullopt);
    EXPECT_EQ(reopened.Read("pair.password"), std::optional<std::string>("123456"));
    EXPECT_EQ(reopened.Read("pair.account"), std::optional<std::string>("张三"));
}

// A secret the disk refused to keep (or to forget) waits in memory and reaches the file when the
// keychain is let go, once the disk takes it again: a remembered password is not lost while the
// remembered account is kept.
TEST_F(PlayerPrefsIPhoneTest, ASecretTheDiskRefusedReachesTheFileWhenTheKeychainIsLetGo)
{
    const std::string temporary = m_Path + ".keychain.tmp";
    for (const bool keep : {true, false})
    {
        SCOPED_TRACE(keep ? "kept" : "forgotten");
        {
            DeviceKeychain keychain;
            ASSERT_TRUE(keychain.Open());
            std::filesystem::create_directory(temporary); // the write's temporary file cannot be made
            {
                LogCapture log;
                if (keep)
                    EXPECT_FALSE(keychain.Write("password", "s3cret"));
                else
                    keychain.Erase("password");
                EXPECT_TRUE(log.Contains(LogModeError, "cannot write " + temporary));
            }
            std::filesystem::remove(temporary); // the disk has room again
        }
        DeviceKeychain reopened;
        ASSERT_TRUE(reopened.Open());
        EXPECT_EQ(reopened.Read("password"), keep ? std::optional<std::string>("s3cret") : std::nullopt);
    }
}

// A second player in the same home: what it saves reaches this one at the end of this one's
// next frame, and a secret it keeps is read by this one's keychain; neither write undoes the
// other's.
TEST_F(PlayerPrefsIPhoneTest, ASecondPlayersSavedValuesReachThisOne)
{
    (void)PlayerPrefsIPhone::SetString("Toggle_Music", "True");
    FrameHooks::RunStage(FrameStage::PostRender);
    ASSERT_EQ(OnDisk("Toggle_Music", "True"), "True");
    DeviceKeychain keychain;
    ASSERT_TRUE(keychain.Open());
    ASSERT_TRUE(keychain.Write("login.password", "secret"));

    TypedKeyValueStore second;
    ASSERT_TRUE(second.Open(m_Path));
    second.SetString("account", "张三");
    ASSERT_TRUE(second.Sync());
    DeviceKeychain secondKeychain;
    ASSERT_TRUE(secondKeychain.Open(m_Path + ".keychain"));
    ASSERT_TRUE(secondKeychain.Write("login.password", "123456"));

    EXPECT_EQ(PlayerPrefsIPhone::GetString("account", "(none)"), "(none)") << "not before the frame's end";
    FrameHooks::RunStage(FrameStage::PostRender);
    EXPECT_EQ(PlayerPrefsIPhone::GetString("account", "(none)"), "张三");
    EXPECT_EQ(PlayerPrefsIPhone::GetString("Toggle_Music", "(none)"), "True");
    EXPECT_EQ(keychain.Read("login.password"), std::optional<std::string>("123456"));

    // This player's closing write keeps the second's values.
    ReleasePlayerPrefsIPhone();
    TypedKeyValueStore file;
    ASSERT_TRUE(file.Open(m_Path));
    ASSERT_TRUE(file.Get("account").has_value());
    EXPECT_EQ(file.Get("account")->stringValue, "张三");
    ASSERT_TRUE(InitPlayerPrefsIPhone(m_Path));
}

// A secret a second player kept after this keychain opened is forgotten by this one's Erase (its
// person turned remembering off since), not left in the file because this one never read it.
TEST_F(PlayerPrefsIPhoneTest, ASecretASecondPlayerKeptIsForgottenByThisOnesErase)
{
    DeviceKeychain keychain;
    ASSERT_TRUE(keychain.Open());
    {
        DeviceKeychain second;
        ASSERT_TRUE(second.Open());
        ASSERT_TRUE(second.Write({{"login.password", "secret"}, {"login.password.account", "player"}}));
    }
    keychain.Erase("login.password");
    DeviceKeychain reopened;
    ASSERT_TRUE(reopened.Open());
    EXPECT_EQ(reopened.Read("login.password"), std::nullopt);
    EXPECT_EQ(reopened.Read("login.password.account"), std::optional<std::string>("player"))
        << "only the erased secret goes";
}

// The frame's end hands the write to the preference writer: a disk that makes it wait (a slow
// flash chip; here another player holding the folder's lock) holds no frame, and the value
// reaches the file once the disk lets it.
TEST_F(PlayerPrefsIPhoneTest, AWriteWaitingOnTheDiskHoldsNoFrame)
{
    const int folder = ::open(m_Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_EX), 0);
    std::thread disk(
        [folder]
        {
            ::usleep(1500 * 1000);
            ::close(folder);
        });

    (void)PlayerPrefsIPhone::SetString("Toggle_Music", "False");
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 5; ++frame)
    {
        FrameHooks::RunStage(FrameStage::PostRender);
        (void)PlayerPrefsIPhone::SetString("Toggle_Sound", frame % 2 == 0 ? "True" : "False");
        EXPECT_EQ(PlayerPrefsIPhone::GetString("Toggle_Music", ""), "False");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 0.5) << "the frames waited for the disk";
    disk.join();
    FrameHooks::RunStage(FrameStage::PostRender);
    EXPECT_EQ(OnDisk("Toggle_Music", "False"), "False");
    EXPECT_EQ(OnDisk("Toggle_Sound", "True"), "True");
}
