#include "game/Bridge/HttpWeb.h"

#include "game/Bridge/BridgeState.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/StateField.h"
#include "game/Net/ReplyJson.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Downloads.h"

#include <nlohmann/json.hpp>

ZRT_BEGIN_CLASS(HttpWeb, zrt::kGameAssemblyName, "")
    ZRT_STATE_FIELD(httpWeb, GetBridgeFields());
    ZRT_METHOD_OVERLOAD(
        PostRequest, zrt::Enumerator(zrt::String*, zrt::String*, zrt::String*, zrt::String*, zrt::String*));
    ZRT_METHOD_OVERLOAD(PostRequest, zrt::Enumerator(zrt::String*, zrt::String*, zrt::String*));
    ZRT_METHOD(CallPhone);
ZRT_END_CLASS()

namespace
{
zrt::Array<uint8_t>* BodyBytes(const std::string& text)
{
    auto* bytes = zrt::Array<uint8_t>::New(static_cast<int32_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        (*bytes)[static_cast<int32_t>(i)] = static_cast<uint8_t>(text[i]);
    return bytes;
}

} // namespace

void HttpWebAlerts::PostEmail(const std::string& url, const std::string& key, const std::string& addr,
                              const std::string& subject, const std::string& content)
{
    HttpWeb* web = HttpWeb::Instance();
    web->StartCoroutine(web->PostRequest(zrt::String::New(url), zrt::String::New(key), zrt::String::New(addr),
                                         zrt::String::New(subject), zrt::String::New(content)));
}

void HttpWebAlerts::PostPhone(const std::string& url, const std::string& key, const std::string& phone)
{
    HttpWeb* web = HttpWeb::Instance();
    web->StartCoroutine(
        web->PostRequest(zrt::String::New(url), zrt::String::New(key), zrt::String::New(phone)));
}

const char* const OperatorAlerts::kSubject = "登陆失败警告";

OperatorAlertSettings OperatorAlertSettings::FromSettings()
{
    OperatorAlertSettings settings;
    settings.address = Settings::GetHostAndPort("alerts.address", "");
    settings.key = Settings::GetString("alerts.key", "mosaic_4");
    settings.loginKey = Settings::GetString("alerts.login_key", "mosaic_9");
    settings.emails = Settings::GetList("alerts.emails", "");
    settings.phones = Settings::GetList("alerts.phones", "");
    return settings;
}

std::string OperatorAlertSettings::Url(const std::string& path) const
{
    return "http://" + address + path;
}

std::string OperatorAlerts::EmailBody(const std::string& key, const std::string& addr,
                                      const std::string& subject, const std::string& content)
{
    nlohmann::ordered_json body;
    body["key"] = key;
    body["addr"] = addr;
    body["subject"] = subject;
    body["content"] = content;
    return ReplyJson::Text(body);
}

std::string OperatorAlerts::PhoneBody(const std::string& key, const std::string& phone)
{
    nlohmann::ordered_json body;
    body["key"] = key;
    body["phone"] = phone;
    return ReplyJson::Text(body);
}

std::string OperatorAlerts::AlertTime(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %I:%M:%S", &local);
    return text;
}

bool OperatorAlerts::CallPhone(std::time_t when)
{
    const OperatorAlertSettings settings = OperatorAlertSettings::FromSettings();
    IOperatorAlerts* alerts = Get();
    if (alerts == nullptr || settings.address.empty() || settings.emails.empty() || settings.phones.empty())
    {
        WarningString("HttpWeb: no operator alert service or operator configured; the alert is not sent");
        return false;
    }
    const std::string content = "失败时间:" + AlertTime(when) + " 失败原因:";
    alerts->PostEmail(settings.Url("/email"), settings.key, settings.emails[0], kSubject, content);
    alerts->PostPhone(settings.Url("/phone"), settings.key, settings.phones[0]);
    return true;
}

void OperatorAlerts::Set(IOperatorAlerts* alerts)
{
    if (BridgeState* state = GetBridgeState())
        state->operatorAlerts = alerts;
}

IOperatorAlerts* OperatorAlerts::Get()
{
    const BridgeState* state = GetBridgeState();
    return state != nullptr ? state->operatorAlerts : nullptr;
}

bool OperatorAlerts::Has()
{
    return Get() != nullptr;
}

zrt::Enumerator HttpWeb::PostRequest(zrt::String* url, zrt::String* key, zrt::String* addr,
                                     zrt::String* subject, zrt::String* content)
{
    return Post(url, zrt::String::New(OperatorAlerts::EmailBody(
                         zrt::String::ToUTF8(key), zrt::String::ToUTF8(addr), zrt::String::ToUTF8(subject),
                         zrt::String::ToUTF8(content))));
}

zrt::Enumerator HttpWeb::PostRequest(zrt::String* url, zrt::String* key, zrt::String* phone)
{
    return Post(url, zrt::String::New(
                         OperatorAlerts::PhoneBody(zrt::String::ToUTF8(key), zrt::String::ToUTF8(phone))));
}

zrt::Enumerator HttpWeb::Post(zrt::String* url, zrt::String* body)
{
    auto* headers = zrt::Array<zrt::String*>::New(2);
    (*headers)[0] = zrt::String::New("Content-Type");
    (*headers)[1] = zrt::String::New("application/json; charset=utf-8");
    ZemraEngine::WWW* www =
        ZemraEngine::WWW::New(zrt::String::ToUTF8(url), BodyBytes(zrt::String::ToUTF8(body)), headers);
    co_yield www;
    if (zrt::String* error = www->error())
        ZemraEngine::Debug::LogError("HttpWeb: the alert was not delivered: " + zrt::String::ToUTF8(error));
    else
        ZemraEngine::Debug::Log(www->text());
    www->Dispose();
}

void HttpWeb::CallPhone(int32_t)
{
    (void)OperatorAlerts::CallPhone(std::time(nullptr));
}

ZEMRA_STATE_FIELD(HttpWeb, httpWeb, GetBridgeFields())

HttpWeb* HttpWeb::Instance()
{
    HttpWeb*& instance = httpWeb();
    if (!ZemraEngine::Object::Alive(instance))
    {
        ZemraEngine::GameObject* host = ZemraEngine::GameObject::New("HttpWeb");
        ZemraEngine::Object::DontDestroyOnLoad(host);
        instance = host->AddComponent<HttpWeb>();
    }
    return instance;
}

void RegisterHttpWebClasses()
{
    zrt::RegisterClasses<HttpWeb>();
}
