// The game's readers of what the web service, the store and the device shell answer (byte 0
// picks, the rest is the answer):
//   0  the registration reply, through the web service: the fake service answers UserReg with
//      the text, the request's callback (RegisterPanels' RegMsgCall) reads it
//   1  a store order's reply, through the web service's AppleOrder (PayChoicePanel's
//      WebServicePayMsg)
//   2  a purchase's verification: the shell's success text (up to the first NUL byte) is kept
//      and verified, the fake service answers ApplePay with the rest
//   3  pending purchases kept in the preferences (the text as kept), read back at start and
//      verified again
//   4  another channel's purchase result (PayOver)
//   5  the shell's start-up answer (AndroidEvent: the unique serial and server name, the way)
//   6  the channel SDK's texts (its user and payment calls, an order number to credit)
//   7  the remembered account in the preferences and the credential store (the text split at
//      the first NUL byte: account, then password)
// Each web request runs on its thread as the game sends it; the main thread's queue is run
// after it. The script runtime (the game logs through the engine API) and the fake service
// start once; the records, preferences and stores are emptied after each input.

#include "base/Utilities/Settings.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/ScriptRuntimeOnce.h"
#include "game/Bridge/MyAnySDK.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyState.h"
#include "game/Lobby/LoginAccounts.h"
#include "game/Lobby/LoginEvent.h"
#include "game/Lobby/PayChoicePanel.h"
#include "game/Lobby/PayResults.h"
#include "game/Lobby/RegisterPanels.h"
#include "game/Lobby/TipsPanel.h"
#include "game/Net/AndroidEvent.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/SendMsgForWebService.h"
#include "game/Net/SocketWork.h"
#include "game/SceneState/SceneRecords.h"
#include "testing/SettingOverrides.h"
#include "testing/fake-game-server/GameNetRun.h"
#include "testing/fake-soap-service/FakeSoapService.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

namespace
{
class MemoryPreferences final : public IAccountPreferences
{
public:
    std::string GetString(const std::string& key) override
    {
        auto found = m_Values.find(key);
        return found == m_Values.end() ? std::string() : found->second;
    }
    bool HasKey(const std::string& key) override { return m_Values.count(key) != 0; }
    void SetString(const std::string& key, const std::string& value) override { m_Values[key] = value; }
    void DeleteKey(const std::string& key) override { m_Values.erase(key); }
    std::map<std::string, std::string> m_Values;
};

class MemoryCredentials final : public ICredentialStore
{
public:
    std::optional<std::string> Read(const std::string& name) override
    {
        auto found = m_Secrets.find(name);
        return found == m_Secrets.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    Status Write(const std::map<std::string, std::string>& secrets) override
    {
        for (const auto& [name, secret] : secrets)
            m_Secrets[name] = secret;
        return Done{};
    }
    void Erase(const std::string& name) override { m_Secrets.erase(name); }
    std::map<std::string, std::string> m_Secrets;
};

// No name is looked up (every host answers as loopback) and nothing quits.
void StubDevice()
{
    AndroidEvent::SetHostResolver([](const std::string&) { return std::optional<std::string>("127.0.0.1"); });
    AndroidEvent::SetApplicationQuitter([] {});
}

Testing::FakeSoapService& Service()
{
    static Testing::FakeSoapService* s_Service = []
    {
        StartScriptRuntimeOnce();
        auto* service = new Testing::FakeSoapService();
        if (!service->Listening())
            std::abort();
        SettingsTesting::Set("web.address", service->Address());
        SettingsTesting::Set("web.timeout_ms", "2000");
        return service;
    }();
    return *s_Service;
}

void Answer(const char* operation, const std::string& text)
{
    Testing::FakeSoapReply reply;
    reply.result = text;
    Service().SetReply(operation, reply);
}

// The requests end, then what they handed the main thread runs.
void Settle()
{
    WebService::SendMsgForWebService::WaitForRequests();
    SocketWork::Update();
}

std::pair<std::string, std::string> SplitAtNul(const std::string& text)
{
    const size_t nul = text.find('\0');
    if (nul == std::string::npos)
        return {text, std::string()};
    return {text.substr(0, nul), text.substr(nul + 1)};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return -1;
    Service();
    // The network layer starts afresh for each input and stops at its end: delayed connects
    // dropped, the web-service address as it was, the records fresh.
    GameNetRun net;
    // The lobby's state for this input (its slots hold the stores below); the run ends it.
    (void)EnsureLobbyState();
    StubDevice();
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    MemoryPreferences preferences;
    MemoryCredentials credentials;
    PayResults::SetPreferences(&preferences);
    LoginAccounts::SetPreferences(&preferences);
    LoginAccounts::SetCredentialStore(&credentials);
    UserInfo::str_UserID() = "1001";
    UserInfo::str_lastUserAccount() = "alice";
    switch (data[0] % 8)
    {
    case 0:
        Answer("UserReg", text);
        WebService::SendMsgForWebService::UserReg("alice", "Alice", "secret", "serial-7",
                                                  &RegisterPanelBehaviour::RegMsgCall);
        Settle();
        break;
    case 1:
        Answer("AppleOrder", text);
        WebService::SendMsgForWebService::Sendpay("pid-1", "1001", "alice", "1",
                                                  &PayChoicePanelBehaviour::WebServicePayMsg);
        Settle();
        break;
    case 2:
    {
        const auto [success, verification] = SplitAtNul(text);
        Answer("ApplePay", verification);
        (void)PayResults::PaySuccess(success);
        Settle();
        break;
    }
    case 3:
        Answer("ApplePay", "1|ok");
        preferences.SetString("PendingPurchases", text);
        PayResults::LoadPending();
        Settle();
        break;
    case 4:
        PayResults::PayOver(text);
        SocketWork::Update();
        break;
    case 5:
        AndroidEvent::GetUniqueSerialAndConnect(text);
        AndroidEvent::GetWay(text);
        break;
    case 6:
        MyAnySDK::UserExternalCall(text);
        MyAnySDK::IAPExternalCall(text);
        (void)MyAnySDK::GetMoneyByTpOrderNo(text);
        Settle();
        break;
    default:
    {
        const auto [account, password] = SplitAtNul(text);
        LoginAccounts::Store(true, account, password);
        const RememberedAccount remembered = LoginEvent::AccountInfo_PlayerPrefs();
        // What is remembered is what was stored, or nothing.
        if (!remembered.account.empty() && (remembered.account != account || remembered.password != password))
            __builtin_trap();
        break;
    }
    }
    // The purchases, tips and records of this input go with the run's end.
    Service().Forget();
    return 0;
}
