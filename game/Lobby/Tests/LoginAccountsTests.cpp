// The remembered login account: the name as a preference, the password only in the secure
// store, an old plain-text password moved out of the preferences.
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyStartup.h"
#include "game/Lobby/LoginAccounts.h"
#include "game/Lobby/LoginEvent.h"
#include "game/Lobby/TipsPanel.h"
#include "game/Net/GlobalRecords.h"

#include "game/Lobby/Tests/MemoryAccountStores.h"
#include "testing/LogCapture.h"
#include "testing/fake-game-server/GameNetRun.h"

#include <gtest/gtest.h>

namespace
{
class LoginAccountsTest : public ::testing::Test
{
    // First, so the network layer outlives what the test makes.
    GameNetRun m_Net;

protected:
    void SetUp() override
    {
        // The lobby as the player starts it: the stores are slots of its state; the network
        // run's driver stops it. Its step filled the preferences with the engine's: the test's
        // stand-in replaces them after the start-up.
        RegisterLobbyStartup();
        LoginAccounts::SetPreferences(&m_Prefs);
        LoginAccounts::SetCredentialStore(&m_Secrets);
        // The device's own identifier is the engine's, which this test does not start.
        LoginEvent::SetDeviceIdSource([] { return std::string("device-1"); });
    }
    void TearDown() override {}
    // No value of the preferences holds the password.
    void ExpectNoPasswordIn(const std::string& password)
    {
        for (const auto& [key, value] : m_Prefs.m_Values)
            EXPECT_EQ(value.find(password), std::string::npos) << key;
    }

    LogCapture m_Log;
    MemoryPreferences m_Prefs;
    MemoryCredentials m_Secrets;
};
} // namespace

TEST_F(LoginAccountsTest, RememberingKeepsTheNameAsPreferenceAndThePasswordOnlyInTheSecureStore)
{
    LoginClass::isrememberAccount() = true;
    GameInfoForConfig::UniqueSerial() = "serial-7";
    LoginPanel::OnBtn_LoginClick("alice", "s3cret-pw");
    EXPECT_EQ(m_Prefs.GetString("account"), "alice");
    ExpectNoPasswordIn("s3cret-pw");
    EXPECT_EQ(UserInfo::str_lastUserAccount(), "alice");

    // The next start of the login scene restores both, the toggle on.
    LoginClass::isrememberAccount() = false;
    const RememberedAccount restored = LoginEvent::AccountInfo_PlayerPrefs();
    EXPECT_EQ(restored.account, "alice");
    EXPECT_EQ(restored.password, "s3cret-pw");
    EXPECT_TRUE(LoginClass::isrememberAccount());
    EXPECT_EQ(UserInfo::str_UserAccount(), "alice");
    EXPECT_EQ(UserInfo::str_UserPassword(), "s3cret-pw");

    // Remembering off: an empty account, the password erased; the next start shows nothing.
    LoginClass::isrememberAccount() = false;
    LoginPanel::OnBtn_LoginClick("alice", "s3cret-pw");
    EXPECT_TRUE(m_Prefs.HasKey("account"));
    EXPECT_EQ(m_Prefs.GetString("account"), "");
    EXPECT_TRUE(m_Secrets.m_Secrets.empty());
    const RememberedAccount forgotten = LoginEvent::AccountInfo_PlayerPrefs();
    EXPECT_EQ(forgotten.account, "");
    EXPECT_EQ(forgotten.password, "");
    EXPECT_FALSE(LoginClass::isrememberAccount());
    EXPECT_EQ(UserInfo::str_UserPassword(), "");
}

TEST_F(LoginAccountsTest, EmptyInputsStoreNothing)
{
    m_Prefs.m_Values["account"] = "bob";
    LoginClass::isrememberAccount() = false;
    LoginPanel::OnBtn_LoginClick("", "pw");
    LoginPanel::OnBtn_LoginClick("bob", "");
    EXPECT_EQ(m_Prefs.GetString("account"), "bob");
    EXPECT_EQ(TipsPanel::Lb_Tips(), "账号或密码不能为空");
}

TEST_F(LoginAccountsTest, APlainTextPasswordFromAnEarlierInstallationMovesIntoTheSecureStore)
{
    m_Prefs.m_Values = {{"account", "carol"}, {"password", "old-pw"}};
    const RememberedAccount restored = LoginAccounts::Restore();
    EXPECT_EQ(restored.account, "carol");
    EXPECT_EQ(restored.password, "old-pw");
    EXPECT_FALSE(m_Prefs.HasKey("password"));
    ExpectNoPasswordIn("old-pw");
    EXPECT_EQ(LoginAccounts::Restore().password, "old-pw"); // now from the secure store
}

TEST_F(LoginAccountsTest, WithoutASecureStoreNoPasswordIsKeptAndAPlainOneIsStillRemoved)
{
    LoginAccounts::SetCredentialStore(nullptr);
    m_Prefs.m_Values = {{"account", "dave"}, {"password", "old-pw"}};
    const RememberedAccount restored = LoginAccounts::Restore();
    EXPECT_EQ(restored.account, "dave");
    EXPECT_EQ(restored.password, "");
    EXPECT_FALSE(m_Prefs.HasKey("password"));

    LoginAccounts::Store(true, "dave", "new-pw");
    EXPECT_EQ(m_Prefs.GetString("account"), "dave");
    ExpectNoPasswordIn("new-pw");
}

TEST_F(LoginAccountsTest, ASecureStoreThatRefusesIsLoggedAndThePasswordStaysOutOfThePreferences)
{
    m_Secrets.m_Refuse = true;
    LoginAccounts::Store(true, "erin", "pw-9");
    EXPECT_EQ(m_Prefs.GetString("account"), "erin");
    ExpectNoPasswordIn("pw-9");
    EXPECT_TRUE(m_Log.ContainsText(
        "Could not keep the remembered password in the secure store: the store refuses 'login.password'"));
    // An earlier installation's plain password that the store refuses still fills this login,
    // and leaves the preferences all the same.
    m_Prefs.m_Values = {{"account", "erin"}, {"password", "old-pw"}};
    EXPECT_EQ(LoginAccounts::Restore().password, "old-pw");
    EXPECT_FALSE(m_Prefs.HasKey("password"));
}

TEST_F(LoginAccountsTest, APreferenceFileNamingAnotherAccountRestoresItWithoutThisAccountsPassword)
{
    LoginAccounts::Store(true, "alice", "pw-a");
    // The preference file put back from a run that remembered bob; the secure store kept alice's.
    m_Prefs.m_Values["account"] = "bob";
    RememberedAccount restored = LoginAccounts::Restore();
    EXPECT_EQ(restored.account, "bob");
    EXPECT_EQ(restored.password, "");

    // Bob remembered anew, then alice again: each restores its own password.
    LoginAccounts::Store(true, "bob", "pw-b");
    EXPECT_EQ(LoginAccounts::Restore().password, "pw-b");
    LoginAccounts::Store(true, "alice", "pw-a");
    restored = LoginAccounts::Restore();
    EXPECT_EQ(restored.account, "alice");
    EXPECT_EQ(restored.password, "pw-a");

    // A password kept before its account was kept beside it still restores.
    m_Secrets.m_Secrets = {{"login.password", "pw-old"}};
    EXPECT_EQ(LoginAccounts::Restore().password, "pw-old");
    // With no account remembered, that password is not offered either.
    m_Prefs.m_Values["account"] = "";
    restored = LoginAccounts::Restore();
    EXPECT_EQ(restored.account, "");
    EXPECT_EQ(restored.password, "");
}

// A player killed while it remembers another account: whatever the secure store holds at that
// moment, the next start shows the account the preferences name with its own password or none,
// never with the other account's.
TEST_F(LoginAccountsTest, AKillWhileAnotherAccountIsRememberedNeverPairsAnAccountWithAnothersPassword)
{
    LoginAccounts::Store(true, "player", "secret");
    const std::map<std::string, std::string> before = m_Secrets.m_Secrets;
    const std::map<std::string, std::string> preferencesBefore = m_Prefs.m_Values;
    m_Secrets.m_Steps.clear();
    LoginAccounts::Store(true, "张三", "123456");
    ASSERT_FALSE(m_Secrets.m_Steps.empty());
    std::vector<std::map<std::string, std::string>> states = m_Secrets.m_Steps;
    states.insert(states.begin(), before);
    // The preferences reach their file at the frame's end, after the secure store's writes.
    for (size_t i = 0; i < states.size(); ++i)
    {
        m_Prefs.m_Values = preferencesBefore;
        m_Secrets.m_Secrets = states[i];
        const RememberedAccount restored = LoginAccounts::Restore();
        EXPECT_EQ(restored.account, "player");
        EXPECT_NE(restored.password, "123456") << "after write " << i;
    }
    m_Prefs.m_Values["account"] = "张三";
    EXPECT_EQ(LoginAccounts::Restore().password, "123456");
}
