#pragma once
// The operator alert client. When a player cannot log in the game tells its operators: it
// posts an alert to the operator alert service, which forwards it by e-mail ("/email") and by
// text message ("/phone"). Each request is a coroutine over the engine's web request; a
// failure is written to the error log and dropped.
//
// Settings (none is ever logged):
//   alerts.address    ""          host and port of the alert service; empty: nothing is posted
//   alerts.key        "mosaic_4"  the service's access key
//   alerts.login_key  "mosaic_9"  the second access key the login screens use
//   alerts.emails     ""          the operators' e-mail addresses, comma-separated
//   alerts.phones     ""          the operators' phone numbers, comma-separated
//
// Other areas (the login screens) reach the client through the slot OperatorAlerts::Get(),
// which the bridge's start-up fills; tests put their own in it. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

struct OperatorAlertSettings
{
    std::string address;
    std::string key;
    std::string loginKey;
    std::vector<std::string> emails;
    std::vector<std::string> phones;

    static OperatorAlertSettings FromSettings();
    // "http://" + address + path.
    std::string Url(const std::string& path) const;
};

// The alert requests as the login screens and the client send them.
class IOperatorAlerts
{
public:
    virtual void PostEmail(const std::string& url, const std::string& key, const std::string& addr,
                           const std::string& subject, const std::string& content) = 0;
    virtual void PostPhone(const std::string& url, const std::string& key, const std::string& phone) = 0;

protected:
    ~IOperatorAlerts() = default;
};

namespace OperatorAlerts
{
// The subject of every alert: "登陆失败警告" (login failure warning).
extern const char* const kSubject;

// The request bodies: compact JSON, every member a string, in this order.
std::string EmailBody(const std::string& key, const std::string& addr, const std::string& subject,
                      const std::string& content);
std::string PhoneBody(const std::string& key, const std::string& phone);
// The local date and time "yyyy-MM-dd hh:mm:ss" of the standard alert: the hour on the 12-hour
// clock (01 to 12) without a morning or afternoon mark, as the operators' service reads it.
std::string AlertTime(std::time_t when);

// The standard login-failure alert (no cause given) at `when`, by e-mail to the first operator
// address and by phone to the first operator number. False (one warning) when the service's
// address or the operator's address and number are not configured, or the slot is empty.
[[nodiscard]] bool CallPhone(std::time_t when);

void Set(IOperatorAlerts* alerts);
IOperatorAlerts* Get();
[[nodiscard]] bool Has();
} // namespace OperatorAlerts

// The engine behaviour that runs the requests. The object is made on first use, kept across
// scene loads and never shown.
class HttpWeb : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(HttpWeb, ZemraEngine::MonoBehaviour)
public:
    // The e-mail alert and the phone alert.
    zrt::Enumerator PostRequest(zrt::String* url, zrt::String* key, zrt::String* addr, zrt::String* subject,
                                zrt::String* content);
    zrt::Enumerator PostRequest(zrt::String* url, zrt::String* key, zrt::String* phone);
    // The standard login-failure alert by e-mail and by phone (the argument is not used).
    void CallPhone(int32_t i);

    // The live behaviour, made when none lives.
    static HttpWeb* Instance();
    static HttpWeb*& httpWeb();

private:
    zrt::Enumerator Post(zrt::String* url, zrt::String* body);
};

// The operator alerts over the engine's web requests: each request starts on
// HttpWeb::Instance().
class HttpWebAlerts final : public IOperatorAlerts
{
public:
    void PostEmail(const std::string& url, const std::string& key, const std::string& addr,
                   const std::string& subject, const std::string& content) override;
    void PostPhone(const std::string& url, const std::string& key, const std::string& phone) override;
};

void RegisterHttpWebClasses();
