#include "game/Net/ServiceTV.h"

#include "Runtime/Utilities/Settings.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <optional>

namespace WebService
{
namespace
{
constexpr int64_t kDefaultTimeoutMs = 15000;
// A reply larger than this is not one of the service's answers.
constexpr size_t kMaxReplyBytes = 4 * 1024 * 1024;

std::mutex s_WebNameMutex;
std::optional<std::string> s_WebName;

void EnsureCurlGlobal()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct ReplyBuffer
{
    std::string bytes;
    bool tooLarge = false;
};

size_t CollectReply(char* data, size_t size, size_t count, void* user)
{
    ReplyBuffer& reply = *static_cast<ReplyBuffer*>(user);
    const size_t length = size * count;
    if (reply.bytes.size() + length > kMaxReplyBytes)
    {
        reply.tooLarge = true;
        return 0;
    }
    reply.bytes.append(data, length);
    return length;
}

struct CurlDeleter
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
} // namespace

std::string ServiceNamespace()
{
    return Settings::GetString("web.namespace", "http://tempuri.org/");
}

std::string GetWebName()
{
    std::lock_guard<std::mutex> lock(s_WebNameMutex);
    if (s_WebName)
        return *s_WebName;
    return Settings::GetString("web.address", "127.0.0.1:8017");
}

void SetWebName(const std::string& address)
{
    std::lock_guard<std::mutex> lock(s_WebNameMutex);
    s_WebName = address;
}

void ResetWebName()
{
    std::lock_guard<std::mutex> lock(s_WebNameMutex);
    s_WebName.reset();
}

ServiceTV::ServiceTV()
{
    EnsureCurlGlobal();
}

std::string ServiceTV::EndpointUrl()
{
    return "http://" + GetWebName() + "/ServiceTV.asmx";
}

SoapCallResult ServiceTV::Invoke(const std::string& operation, const SoapParameters& parameters,
                                 const std::string& sign) const
{
    SoapCallResult outcome;
    const std::string namespaceUrl = ServiceNamespace();
    const std::string request = BuildSoapRequest(namespaceUrl, operation, parameters, sign);
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
    {
        outcome.error = "cannot start an HTTP exchange";
        return outcome;
    }
    int64_t timeoutMs = Settings::GetInt("web.timeout_ms", kDefaultTimeoutMs);
    if (timeoutMs <= 0)
        timeoutMs = kDefaultTimeoutMs;

    std::unique_ptr<curl_slist, SlistDeleter> headers;
    for (const std::string& line :
         {std::string("Content-Type: text/xml; charset=utf-8"),
          "SOAPAction: \"" + namespaceUrl + operation + "\"", std::string("Expect:")})
    {
        curl_slist* appended = curl_slist_append(headers.get(), line.c_str());
        if (!appended)
        {
            outcome.error = "out of memory for the HTTP headers";
            return outcome;
        }
        headers.release();
        headers.reset(appended);
    }
    const std::string url = EndpointUrl();
    ReplyBuffer reply;
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.size()));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &CollectReply);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply);

    const CURLcode code = curl_easy_perform(handle);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &outcome.httpStatus);
    if (reply.tooLarge)
    {
        outcome.error = operation + ": reply larger than the limit";
        return outcome;
    }
    if (code != CURLE_OK)
    {
        outcome.error =
            operation + ": " + (code == CURLE_OPERATION_TIMEDOUT ? "timed out" : curl_easy_strerror(code));
        return outcome;
    }
    // A fault comes with status 500 and carries the better description, so read the body first.
    std::string parseError;
    if (ParseSoapResponse(reply.bytes, namespaceUrl, operation, outcome.result, parseError) &&
        outcome.httpStatus == 200)
    {
        outcome.ok = true;
        return outcome;
    }
    outcome.result.clear();
    outcome.error = operation + ": HTTP status " + std::to_string(outcome.httpStatus);
    if (!parseError.empty())
        outcome.error += ", " + parseError;
    return outcome;
}

SoapCallResult ServiceTV::GetData(const std::string& Through, const std::string& sign) const
{
    return Invoke("GetData", {{"Through", Through}}, sign);
}

SoapCallResult ServiceTV::UserReg(const std::string& Through, const std::string& sign) const
{
    return Invoke("UserReg", {{"Through", Through}}, sign);
}

SoapCallResult ServiceTV::ThirdLogin(const std::string& Through, const std::string& sign) const
{
    return Invoke("ThirdLogin", {{"Through", Through}}, sign);
}

SoapCallResult ServiceTV::ThirdPayOrder(const std::string& Through, const std::string& sign) const
{
    return Invoke("ThirdPayOrder", {{"Through", Through}}, sign);
}

SoapCallResult ServiceTV::ChinaMobilePay(const std::string& pid, const std::string& userID,
                                         const std::string& userName, int type, const std::string& sign) const
{
    return Invoke("ChinaMobilePay",
                  {{"pid", pid}, {"userID", userID}, {"userName", userName}, {"type", std::to_string(type)}},
                  sign);
}

SoapCallResult ServiceTV::ApplePay(const std::string& Orderid, const std::string& AppleKey,
                                   const std::string& sign) const
{
    return Invoke("ApplePay", {{"Orderid", Orderid}, {"AppleKey", AppleKey}}, sign);
}

SoapCallResult ServiceTV::GetMoneyByTpOrderNo(const std::string& tpOrderNo, const std::string& sign) const
{
    return Invoke("GetMoneyByTpOrderNo", {{"tpOrderNo", tpOrderNo}}, sign);
}
} // namespace WebService
