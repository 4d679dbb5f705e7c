#include "game/Net/SendMsgForWebService.h"

#include "base/Threads/Mutex.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/MainThreadActions.h"
#include "game/Net/NetState.h"
#include "game/Net/PayloadCiphers.h"
#include "game/Net/ServiceTV.h"

#include <charconv>
#include <random>
#include <thread>

namespace WebService
{
namespace
{
const char* const kStarted = "执行成功";

using SoapCall = std::function<SoapCallResult(ServiceTV&)>;

// Runs `call` on a thread of its own with a proxy of its own, whose header carries `sign`: so
// overlapping requests never send one another's signature.
void Start(const char* operation, std::string sign, SoapCall call, SendMsgForWebService::ServiceBallCall sbc,
           SendMsgForWebService::FailureCall failed)
{
    // The signature is the DES cipher text of a text never empty: empty, its key's MD5 digest was
    // refused (a crypto policy allowing no MD5), and the service takes no unsigned call.
    if (sign.empty())
    {
        const std::string error = "the request's signature could not be made";
        ErrorString(std::string("web service request ") + operation + " not sent: " + error);
        if (failed)
            failed(error);
        return;
    }
    // The running request threads are counted so that the network layer's clean-up can wait
    // for them; the threads themselves are detached, each owning its captured arguments.
    GameNetState* state = GetNetState();
    if (state == nullptr)
    {
        ErrorString(std::string("web service request ") + operation +
                    " not sent: the game's network is not running");
        if (failed)
            failed("the game's network is not running");
        return;
    }
    NetRequests& requests = state->m_Requests;
    {
        Mutex::AutoLock lock(requests.m_Lock);
        ++requests.m_Running;
    }
    // Ends the request's count, on its thread or when the thread was refused.
    const auto finished = [&requests]
    {
        Mutex::AutoLock lock(requests.m_Lock);
        if (--requests.m_Running == 0)
            requests.m_Done.NotifyAll();
    };
    // A system at its thread cap refuses the request's thread: the request then fails at once,
    // as a call that failed does.
    const SendMsgForWebService::FailureCall onRefused = failed;
    auto body = [finished, operation, sign = std::move(sign), call = std::move(call), sbc = std::move(sbc),
                 failed = std::move(failed), &requests]
    {
        {
            ServiceTV proxy;
            proxy.set_MySoapHeaderValue(MySoapHeader{sign, {}});
            proxy.SetStopFlag(&requests.m_Stopping);
            const SoapCallResult outcome = call(proxy);
            if (outcome.ok)
            {
                if (sbc)
                    sbc(outcome.result);
            }
            else
            {
                // A call the network's clean-up cancelled as the game ends is no failure to look at.
                if (!requests.m_Stopping.load())
                    WarningString(std::string("web service request ") + operation +
                                  " failed: " + outcome.error);
                if (failed)
                    failed(outcome.error);
            }
        }
        finished();
    };
    std::thread thread;
    const Status started = StartThread(thread, std::move(body));
    if (started)
    {
        thread.detach();
        return;
    }
    finished();
    ErrorString(std::string("web service request ") + operation + " not sent: " + started.Error());
    if (onRefused)
        onRefused(started.Error());
}

using ThroughCall = SoapCallResult (ServiceTV::*)(const std::string& Through);

// Encrypts a "Through" payload and starts its call; an encryption failure (a bad key
// setting) fails the request the same way a failed call does. `sealedLine`, when given, is
// logged once the payload is encrypted.
void StartThrough(const char* operation, ThroughCall soapCall, const std::string& Through,
                  SendMsgForWebService::ServiceBallCall sbc, SendMsgForWebService::FailureCall failed,
                  const char* sealedLine = nullptr)
{
    const Expected<std::string> sealed = AES::EncryptBase64(Through, SendMsgForWebService::ThroughPsw());
    if (!sealed)
    {
        ErrorString(std::string("web service request ") + operation + " not sent: " + sealed.Error());
        if (failed)
            failed(sealed.Error());
        return;
    }
    const std::string& encrypted = *sealed;
    if (sealedLine != nullptr)
        LogString(sealedLine);
    std::string sign =
        EncryptClass::DESCEncryptClass::Encrypt("through=" + encrypted, SendMsgForWebService::Key());
    Start(
        operation, std::move(sign),
        [soapCall, encrypted](ServiceTV& proxy) { return (proxy.*soapCall)(encrypted); }, std::move(sbc),
        std::move(failed));
}
} // namespace

std::string SendMsgForWebService::ThroughPsw()
{
    return AES::KeySetting("web.payload_key", "MarblinqMarblinq");
}

std::string SendMsgForWebService::Key()
{
    return Settings::GetString("web.sign_key", "k7Rw2pQz");
}

std::string SendMsgForWebService::Disturb()
{
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> range(100000, 999998);
    return EncryptClass::md5EncryptClass::Md5HashTo16(std::to_string(range(generator)));
}

void SendMsgForWebService::GetData_ServerIp(const std::string& UniqueSerial, ServiceBallCall sbc,
                                            FailureCall failed)
{
    JsonStringObject payload;
    payload.Set("action", "GetServiceIp");
    payload.Set("UniqueSerial", UniqueSerial);
    payload.Set("disturb", Disturb());
    GetData(payload.ToJson(), std::move(sbc), std::move(failed));
}

void SendMsgForWebService::GetData(const std::string& Through, ServiceBallCall sbc, FailureCall failed)
{
    StartThrough("GetData", &ServiceTV::GetData, Through, std::move(sbc), std::move(failed));
}

void SendMsgForWebService::UserReg(const std::string& username, const std::string& nickname,
                                   const std::string& pwd, const std::string& uniqueserial,
                                   ServiceBallCall sbc, FailureCall failed)
{
    JsonStringObject payload;
    payload.Set("username", username);
    payload.Set("nickname", nickname);
    payload.Set("pwd", pwd);
    payload.Set("uniqueserial", uniqueserial);
    payload.Set("disturb", Disturb());
    UserReg(payload.ToJson(), std::move(sbc), std::move(failed));
}

void SendMsgForWebService::UserReg(const std::string& Through, ServiceBallCall sbc, FailureCall failed)
{
    StartThrough("UserReg", &ServiceTV::UserReg, Through, std::move(sbc), std::move(failed));
}

void SendMsgForWebService::ThirdLogin(const std::string& Through, ServiceBallCall sbc, FailureCall failed)
{
    // The login screen's callbacks touch UI objects: both outcomes hop to the main thread.
    ServiceBallCall onMain;
    if (sbc)
        onMain = [sbc = std::move(sbc)](const std::string& reply)
        { GameNet::PostToMainThread([sbc, reply] { sbc(reply); }); };
    FailureCall failedOnMain;
    if (failed)
        failedOnMain = [failed = std::move(failed)](const std::string& error)
        { GameNet::PostToMainThread([failed, error] { failed(error); }); };
    StartThrough("ThirdLogin", &ServiceTV::ThirdLogin, Through, std::move(onMain), std::move(failedOnMain),
                 "Iphone send");
}

void SendMsgForWebService::ThirdPayOrder(const std::string& Through, ServiceBallCall sbc, FailureCall failed)
{
    StartThrough("ThirdPayOrder", &ServiceTV::ThirdPayOrder, Through, std::move(sbc), std::move(failed));
}

std::string SendMsgForWebService::SendPayAndroid(const std::string& Product_Id, const std::string& userID,
                                                 const std::string& userName, int spdata,
                                                 ServiceBallCall action, const std::string& uniqueSerial,
                                                 FailureCall failed)
{
    if (!action)
        return kStarted;
    // "spdata" is a JSON number, so this object is written here rather than as all-text members.
    std::string json = "{";
    const std::pair<const char*, std::string> members[] = {
        {"uniqueSerial", uniqueSerial}, {"pid", Product_Id}, {"userID", userID}, {"userName", userName}};
    for (const auto& [key, value] : members)
    {
        AppendJsonString(json, key);
        json += ':';
        AppendJsonString(json, value);
        json += ',';
    }
    json += "\"spdata\":" + std::to_string(spdata) + ",";
    AppendJsonString(json, "disturb");
    json += ':';
    AppendJsonString(json, Disturb());
    json += '}';
    ThirdPayOrder(json, std::move(action), std::move(failed));
    return kStarted;
}

std::string SendMsgForWebService::Sendpay(const std::string& pid, const std::string& userID,
                                          const std::string& userName, const std::string& scoreIDType,
                                          ServiceBallCall sbc, FailureCall failed)
{
    LogString("Sendpay platform " + ServerInfo::str_platformID());
    int type = 0;
    const char* end = scoreIDType.data() + scoreIDType.size();
    const auto [ptr, ec] = std::from_chars(scoreIDType.data(), end, type);
    if (scoreIDType.empty() || ec != std::errc() || ptr != end)
    {
        const std::string error = "the purchase type \"" + scoreIDType + "\" is not a decimal integer";
        ErrorString("web service request ChinaMobilePay not sent: " + error);
        if (failed)
            failed(error);
        return std::string();
    }
    return AppleOrder(pid, userID, userName, type, std::move(sbc), std::move(failed));
}

std::string SendMsgForWebService::AppleOrder(const std::string& pid, const std::string& userID,
                                             const std::string& userName, int type, ServiceBallCall sbc,
                                             FailureCall failed)
{
    Start(
        "ChinaMobilePay",
        EncryptClass::DESCEncryptClass::Encrypt("pid=" + pid + "&userid=" + userID + "&username=" + userName +
                                                    "&type=" + std::to_string(type),
                                                Key()),
        [=](ServiceTV& proxy) { return proxy.ChinaMobilePay(pid, userID, userName, type); }, std::move(sbc),
        std::move(failed));
    return kStarted;
}

std::string SendMsgForWebService::ApplePay(const std::string& Orderid, const std::string& AppleKey,
                                           ServiceBallCall sbc, FailureCall failed, int64_t timeLimitMs)
{
    Start(
        "ApplePay",
        EncryptClass::DESCEncryptClass::Encrypt("orderid=" + Orderid + "&applekey=" + AppleKey, Key()),
        [=](ServiceTV& proxy)
        {
            proxy.SetLongerTimeLimit(timeLimitMs);
            return proxy.ApplePay(Orderid, AppleKey);
        },
        std::move(sbc), std::move(failed));
    return kStarted;
}

void SendMsgForWebService::GetMoneyByTpOrderNo(const std::string& Sign, ServiceBallCall sbc,
                                               FailureCall failed)
{
    Start(
        "GetMoneyByTpOrderNo", EncryptClass::DESCEncryptClass::Encrypt("Sign=" + Sign, Key()),
        [=](ServiceTV& proxy) { return proxy.GetMoneyByTpOrderNo(Sign); }, std::move(sbc), std::move(failed));
}

void SendMsgForWebService::WaitForRequests()
{
    GameNetState* state = GetNetState();
    if (state == nullptr)
        return;
    NetRequests& requests = state->m_Requests;
    Mutex::AutoLock lock(requests.m_Lock);
    while (requests.m_Running != 0)
        requests.m_Done.Wait(requests.m_Lock);
}
} // namespace WebService
