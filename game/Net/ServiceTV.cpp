#include "game/Net/ServiceTV.h"

#include "base/Curl/CurlGlobal.h"
#include "base/Threads/Mutex.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "game/Net/NetState.h"

#include <curl/curl.h>

#include <algorithm>

#include <memory>
#include <optional>
#include <thread>

namespace WebService
{
namespace
{
constexpr int64_t kDefaultTimeoutMs = 15000;
// A reply larger than this is not one of the service's answers.
constexpr size_t kMaxReplyBytes = 4 * 1024 * 1024;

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

// How often a waiting exchange looks whether it was cancelled, in milliseconds.
constexpr int kCancelPollMilliseconds = 50;

// Runs the prepared exchange to its end, or until `cancelled` (may be null) is set: it is looked
// at every kCancelPollMilliseconds while the exchange waits, so a cancelled call ends within that
// time even when the service never answers.
CURLcode PerformCancellable(CURL* handle, const std::atomic<bool>* cancelled)
{
    CURLM* multi = curl_multi_init();
    if (multi == nullptr)
        return CURLE_OUT_OF_MEMORY;
    CURLcode result = CURLE_OK;
    if (curl_multi_add_handle(multi, handle) != CURLM_OK)
        result = CURLE_FAILED_INIT;
    int running = result == CURLE_OK ? 1 : 0;
    while (running > 0)
    {
        if (cancelled != nullptr && cancelled->load())
        {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (curl_multi_perform(multi, &running) != CURLM_OK)
        {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running > 0 && curl_multi_poll(multi, nullptr, 0, kCancelPollMilliseconds, nullptr) != CURLM_OK)
        {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0)
        {
            int queued = 0;
            while (const CURLMsg* message = curl_multi_info_read(multi, &queued))
            {
                if (message->msg == CURLMSG_DONE && message->easy_handle == handle)
                    result = message->data.result;
            }
        }
    }
    curl_multi_remove_handle(multi, handle);
    curl_multi_cleanup(multi);
    return result;
}

constexpr const char* kOperationNames[] = {
#define ZEMRA_SERVICETV_NAME(Name) #Name,
    ZEMRA_SERVICETV_OPERATIONS(ZEMRA_SERVICETV_NAME)
#undef ZEMRA_SERVICETV_NAME
};
static_assert(std::size(kOperationNames) == size_t(ServiceOperation::Count));

// The parameter lists, by their shapes.
SoapParameters RegistrationParameters(const std::string& userName, const std::string& userPass,
                                      const std::string& nickName, const std::string& platformid,
                                      const std::string& MacIP)
{
    return {{"userName", userName},
            {"userPass", userPass},
            {"nickName", nickName},
            {"platformid", platformid},
            {"MacIP", MacIP}};
}

SoapParameters OrderParameters(const std::string& pid, const std::string& userID, const std::string& userName)
{
    return {{"pid", pid}, {"userID", userID}, {"userName", userName}};
}

SoapParameters MidasParameters(const std::string& openid, const std::string& openkey, int32_t loginType)
{
    return {{"openid", openid}, {"openkey", openkey}, {"loginType", std::to_string(loginType)}};
}

SoapParameters With(SoapParameters parameters, const char* name, int32_t value)
{
    parameters.emplace_back(name, std::to_string(value));
    return parameters;
}
} // namespace

const char* OperationName(ServiceOperation operation)
{
    const size_t index = size_t(operation);
    return index < std::size(kOperationNames) ? kOperationNames[index] : "";
}

struct ServiceTV::AsyncCall
{
    const void* userState = nullptr;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    std::thread thread;
};

std::string ServiceNamespace()
{
    return Settings::GetString("web.namespace", "http://tempuri.org/");
}

std::string GetWebName()
{
    if (GameNetState* state = GetNetState())
    {
        Mutex::AutoLock lock(state->m_WebNameLock);
        if (state->str_WebName)
            return *state->str_WebName;
    }
    return Settings::GetHostAndPort("web.address", "127.0.0.1:8017");
}

void SetWebName(const std::string& address)
{
    if (GameNetState* state = GetNetState())
    {
        Mutex::AutoLock lock(state->m_WebNameLock);
        state->str_WebName = address;
    }
}

ServiceTV::ServiceTV()
{
    EnsureCurlGlobal();
}

ServiceTV::~ServiceTV()
{
    Reap(true);
}

std::string ServiceTV::EndpointUrl()
{
    return "http://" + GetWebName() + "/ServiceTV.asmx";
}

std::optional<MySoapHeader> ServiceTV::get_MySoapHeaderValue() const
{
    Mutex::AutoLock lock(m_Mutex);
    return mySoapHeaderValueField;
}

void ServiceTV::set_MySoapHeaderValue(std::optional<MySoapHeader> value)
{
    Mutex::AutoLock lock(m_Mutex);
    mySoapHeaderValueField = std::move(value);
}

SoapCallResult ServiceTV::Invoke(const std::string& operation, const SoapParameters& parameters,
                                 const std::optional<MySoapHeader>& header) const
{
    return Exchange(operation, parameters, header, nullptr);
}

SoapCallResult ServiceTV::Exchange(const std::string& operation, const SoapParameters& parameters,
                                   const std::optional<MySoapHeader>& header,
                                   const std::atomic<bool>* cancelled) const
{
    SoapCallResult outcome;
    if (header)
    {
        for (const auto& attribute : header->AnyAttr)
        {
            if (!IsHeaderAttributeName(attribute.first))
            {
                outcome.error =
                    operation + ": the header attribute \"" + attribute.first + "\" is not allowed";
                return outcome;
            }
        }
    }
    const std::string namespaceUrl = ServiceNamespace();
    const std::string request = BuildSoapRequest(namespaceUrl, operation, parameters, header);
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
    {
        outcome.error = "cannot start an HTTP exchange";
        return outcome;
    }
    const int64_t timeoutMs =
        std::max(Settings::GetIntInRange("web.timeout_ms", kDefaultTimeoutMs, 1, INT32_MAX),
                 m_LongerTimeLimitMs.load());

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

    const CURLcode code = PerformCancellable(handle, cancelled);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &outcome.httpStatus);
    if (reply.tooLarge)
    {
        outcome.error = operation + ": reply larger than the limit";
        return outcome;
    }
    if (code != CURLE_OK)
    {
        outcome.error = operation + ": " +
                        (code == CURLE_OPERATION_TIMEDOUT    ? "timed out"
                         : code == CURLE_ABORTED_BY_CALLBACK ? "cancelled"
                                                             : curl_easy_strerror(code));
        return outcome;
    }
    // A fault comes with status 500 and carries the better description, so read the body first.
    Expected<SoapReply> parsed = ParseSoapResponse(reply.bytes, namespaceUrl, operation);
    if (parsed && outcome.httpStatus == 200)
    {
        outcome.ok = true;
        outcome.result = std::move(parsed->result);
        outcome.returnedHeader = std::move(parsed->header);
        return outcome;
    }
    outcome.error = operation + ": HTTP status " + std::to_string(outcome.httpStatus);
    if (!parsed)
        outcome.error += ", " + parsed.Error();
    return outcome;
}

void ServiceTV::KeepReturnedHeader(const SoapCallResult& outcome)
{
    if (!outcome.returnedHeader)
        return;
    Mutex::AutoLock lock(m_Mutex);
    mySoapHeaderValueField = outcome.returnedHeader;
}

void ServiceTV::SetStopFlag(const std::atomic<bool>* stop)
{
    m_StopFlag.store(stop);
}

void ServiceTV::SetLongerTimeLimit(int64_t milliseconds)
{
    m_LongerTimeLimitMs.store(milliseconds);
}

SoapCallResult ServiceTV::Call(ServiceOperation operation, const SoapParameters& parameters)
{
    SoapCallResult outcome =
        Exchange(OperationName(operation), parameters, get_MySoapHeaderValue(), m_StopFlag.load());
    KeepReturnedHeader(outcome);
    return outcome;
}

void ServiceTV::InvokeAsync(ServiceOperation operation, SoapParameters parameters,
                            OperationCompletedCallback completed, const void* userState)
{
    Reap(false);
    std::optional<MySoapHeader> header = get_MySoapHeaderValue();
    // A system at its thread cap refuses the call's thread: the call then completes at once with
    // that error, as a call that failed does.
    const OperationCompletedCallback onRefused = completed;
    std::string refused;
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Calls.push_back(std::make_unique<AsyncCall>());
        AsyncCall* call = m_Calls.back().get();
        call->userState = userState;
        // Made under the lock, so that Reap never reads the thread while it is being set.
        if (Status started = StartThread(call->thread, MakeCallBody(call, operation, std::move(parameters),
                                                                    std::move(header), std::move(completed)));
            !started)
        {
            refused = started.Error();
            m_Calls.pop_back();
        }
    }
    if (refused.empty())
        return;
    ErrorString(std::string("web service call ") + OperationName(operation) + " not sent: " + refused);
    SoapCallCompletion completion;
    completion.userState = userState;
    completion.error = refused;
    if (onRefused)
        onRefused(completion);
}

std::function<void()> ServiceTV::MakeCallBody(AsyncCall* call, ServiceOperation operation,
                                              SoapParameters parameters, std::optional<MySoapHeader> header,
                                              OperationCompletedCallback completed)
{
    return [this, call, operation, parameters = std::move(parameters), header = std::move(header),
            completed = std::move(completed)]
    {
        const SoapCallResult outcome =
            Exchange(OperationName(operation), parameters, header, &call->cancelled);
        KeepReturnedHeader(outcome);
        SoapCallCompletion completion;
        completion.userState = call->userState;
        // A cancelled call completes without its results or error, whatever the exchange did.
        completion.cancelled = call->cancelled.load();
        if (!completion.cancelled && outcome.ok)
            completion.results.push_back(outcome.result);
        else if (!completion.cancelled)
            completion.error = outcome.error;
        if (completed)
            completed(completion);
        call->done = true;
    };
}

void ServiceTV::CancelAsync(const void* userState)
{
    Mutex::AutoLock lock(m_Mutex);
    for (const std::unique_ptr<AsyncCall>& call : m_Calls)
    {
        if (call->userState == userState)
            call->cancelled = true;
    }
}

void ServiceTV::Reap(bool all)
{
    std::vector<std::unique_ptr<AsyncCall>> ended;
    {
        Mutex::AutoLock lock(m_Mutex);
        for (auto it = m_Calls.begin(); it != m_Calls.end();)
        {
            if (all)
                (*it)->cancelled = true;
            if (all || (*it)->done)
            {
                ended.push_back(std::move(*it));
                it = m_Calls.erase(it);
            }
            else
                ++it;
        }
    }
    for (const std::unique_ptr<AsyncCall>& call : ended)
        call->thread.join();
}

void ServiceTV::StartAsync(ServiceOperation operation, SoapParameters parameters, const void* userState)
{
    OperationCompletedCallback completed;
    {
        Mutex::AutoLock lock(m_Mutex);
        OperationCompletedCallback& kept = m_OperationCompleted[size_t(operation)];
        if (!kept)
            kept = [this, operation](const SoapCallCompletion& completion)
            { RaiseCompleted(operation, completion); };
        completed = kept;
    }
    InvokeAsync(operation, std::move(parameters), std::move(completed), userState);
}

bool ServiceTV::HasOperationCompleted(ServiceOperation operation) const
{
    Mutex::AutoLock lock(m_Mutex);
    return bool(m_OperationCompleted[size_t(operation)]);
}

ServiceTV::EventToken ServiceTV::AddHandler(ServiceOperation operation, GenericHandler handler)
{
    Mutex::AutoLock lock(m_Mutex);
    const EventToken token = m_NextToken++;
    m_Completed[size_t(operation)].emplace_back(token, std::move(handler));
    return token;
}

void ServiceTV::RemoveHandler(ServiceOperation operation, EventToken token)
{
    Mutex::AutoLock lock(m_Mutex);
    auto& handlers = m_Completed[size_t(operation)];
    for (auto it = handlers.begin(); it != handlers.end(); ++it)
    {
        if (it->first == token)
        {
            handlers.erase(it);
            return;
        }
    }
}

void ServiceTV::RaiseCompleted(ServiceOperation operation, const SoapCallCompletion& completion)
{
    std::vector<GenericHandler> handlers;
    {
        Mutex::AutoLock lock(m_Mutex);
        for (const auto& entry : m_Completed[size_t(operation)])
            handlers.push_back(entry.second);
    }
    // Outside the lock: a handler may call the proxy again.
    for (const GenericHandler& handler : handlers)
        handler(this, completion);
}

SoapCallResult ServiceTV::MobileReg(const std::string& userName, const std::string& userPass,
                                    const std::string& nickName, const std::string& platformid,
                                    const std::string& MacIP)
{
    return Call(ServiceOperation::MobileReg,
                RegistrationParameters(userName, userPass, nickName, platformid, MacIP));
}

void ServiceTV::MobileRegAsync(const std::string& userName, const std::string& userPass,
                               const std::string& nickName, const std::string& platformid,
                               const std::string& MacIP, const void* userState)
{
    StartAsync(ServiceOperation::MobileReg,
               RegistrationParameters(userName, userPass, nickName, platformid, MacIP), userState);
}

SoapCallResult ServiceTV::ProMobileReg(const std::string& userName, const std::string& userPass,
                                       const std::string& nickName, const std::string& platformid,
                                       const std::string& MacIP, int32_t AgencyId)
{
    return Call(
        ServiceOperation::ProMobileReg,
        With(RegistrationParameters(userName, userPass, nickName, platformid, MacIP), "AgencyId", AgencyId));
}

void ServiceTV::ProMobileRegAsync(const std::string& userName, const std::string& userPass,
                                  const std::string& nickName, const std::string& platformid,
                                  const std::string& MacIP, int32_t AgencyId, const void* userState)
{
    StartAsync(
        ServiceOperation::ProMobileReg,
        With(RegistrationParameters(userName, userPass, nickName, platformid, MacIP), "AgencyId", AgencyId),
        userState);
}

SoapCallResult ServiceTV::AlliPay(const std::string& pid, const std::string& userID,
                                  const std::string& userName)
{
    return Call(ServiceOperation::AlliPay, OrderParameters(pid, userID, userName));
}

void ServiceTV::AlliPayAsync(const std::string& pid, const std::string& userID, const std::string& userName,
                             const void* userState)
{
    StartAsync(ServiceOperation::AlliPay, OrderParameters(pid, userID, userName), userState);
}

SoapCallResult ServiceTV::Pay360(const std::string& pid, const std::string& userID,
                                 const std::string& userName)
{
    return Call(ServiceOperation::Pay360, OrderParameters(pid, userID, userName));
}

void ServiceTV::Pay360Async(const std::string& pid, const std::string& userID, const std::string& userName,
                            const void* userState)
{
    StartAsync(ServiceOperation::Pay360, OrderParameters(pid, userID, userName), userState);
}

SoapCallResult ServiceTV::ApplePay(const std::string& Orderid, const std::string& AppleKey)
{
    return Call(ServiceOperation::ApplePay, {{"Orderid", Orderid}, {"AppleKey", AppleKey}});
}

void ServiceTV::ApplePayAsync(const std::string& Orderid, const std::string& AppleKey, const void* userState)
{
    StartAsync(ServiceOperation::ApplePay, {{"Orderid", Orderid}, {"AppleKey", AppleKey}}, userState);
}

SoapCallResult ServiceTV::HeGameLogin(const std::string& token)
{
    return Call(ServiceOperation::HeGameLogin, {{"token", token}});
}

void ServiceTV::HeGameLoginAsync(const std::string& token, const void* userState)
{
    StartAsync(ServiceOperation::HeGameLogin, {{"token", token}}, userState);
}

SoapCallResult ServiceTV::ChinaMobilePay(const std::string& pid, const std::string& userID,
                                         const std::string& userName, int32_t type)
{
    return Call(ServiceOperation::ChinaMobilePay, With(OrderParameters(pid, userID, userName), "type", type));
}

void ServiceTV::ChinaMobilePayAsync(const std::string& pid, const std::string& userID,
                                    const std::string& userName, int32_t type, const void* userState)
{
    StartAsync(ServiceOperation::ChinaMobilePay, With(OrderParameters(pid, userID, userName), "type", type),
               userState);
}

SoapCallResult ServiceTV::MidasLogin(const std::string& openid, const std::string& openkey, int32_t loginType)
{
    return Call(ServiceOperation::MidasLogin, MidasParameters(openid, openkey, loginType));
}

void ServiceTV::MidasLoginAsync(const std::string& openid, const std::string& openkey, int32_t loginType,
                                const void* userState)
{
    StartAsync(ServiceOperation::MidasLogin, MidasParameters(openid, openkey, loginType), userState);
}

SoapCallResult ServiceTV::MidasLoginAddAgency(const std::string& openid, const std::string& openkey,
                                              int32_t loginType, int32_t AgencyId)
{
    return Call(ServiceOperation::MidasLoginAddAgency,
                With(MidasParameters(openid, openkey, loginType), "AgencyId", AgencyId));
}

void ServiceTV::MidasLoginAddAgencyAsync(const std::string& openid, const std::string& openkey,
                                         int32_t loginType, int32_t AgencyId, const void* userState)
{
    StartAsync(ServiceOperation::MidasLoginAddAgency,
               With(MidasParameters(openid, openkey, loginType), "AgencyId", AgencyId), userState);
}

SoapCallResult ServiceTV::GetMoneyByTpOrderNo(const std::string& tpOrderNo)
{
    return Call(ServiceOperation::GetMoneyByTpOrderNo, {{"tpOrderNo", tpOrderNo}});
}

void ServiceTV::GetMoneyByTpOrderNoAsync(const std::string& tpOrderNo, const void* userState)
{
    StartAsync(ServiceOperation::GetMoneyByTpOrderNo, {{"tpOrderNo", tpOrderNo}}, userState);
}

SoapCallResult ServiceTV::AppleOrder(const std::string& pid, const std::string& userID,
                                     const std::string& userName)
{
    return Call(ServiceOperation::AppleOrder, OrderParameters(pid, userID, userName));
}

void ServiceTV::AppleOrderAsync(const std::string& pid, const std::string& userID,
                                const std::string& userName, const void* userState)
{
    StartAsync(ServiceOperation::AppleOrder, OrderParameters(pid, userID, userName), userState);
}

SoapCallResult ServiceTV::ReturnServiceIp(const std::string& token)
{
    return Call(ServiceOperation::ReturnServiceIp, {{"token", token}});
}

void ServiceTV::ReturnServiceIpAsync(const std::string& token, const void* userState)
{
    StartAsync(ServiceOperation::ReturnServiceIp, {{"token", token}}, userState);
}

SoapCallResult ServiceTV::ThirdLogin(const std::string& Through)
{
    return Call(ServiceOperation::ThirdLogin, {{"Through", Through}});
}

void ServiceTV::ThirdLoginAsync(const std::string& Through, const void* userState)
{
    StartAsync(ServiceOperation::ThirdLogin, {{"Through", Through}}, userState);
}

SoapCallResult ServiceTV::GetData(const std::string& Through)
{
    return Call(ServiceOperation::GetData, {{"Through", Through}});
}

void ServiceTV::GetDataAsync(const std::string& Through, const void* userState)
{
    StartAsync(ServiceOperation::GetData, {{"Through", Through}}, userState);
}

SoapCallResult ServiceTV::ThirdPayOrder(const std::string& Through)
{
    return Call(ServiceOperation::ThirdPayOrder, {{"Through", Through}});
}

void ServiceTV::ThirdPayOrderAsync(const std::string& Through, const void* userState)
{
    StartAsync(ServiceOperation::ThirdPayOrder, {{"Through", Through}}, userState);
}

SoapCallResult ServiceTV::UserReg(const std::string& Through)
{
    return Call(ServiceOperation::UserReg, {{"Through", Through}});
}

void ServiceTV::UserRegAsync(const std::string& Through, const void* userState)
{
    StartAsync(ServiceOperation::UserReg, {{"Through", Through}}, userState);
}
} // namespace WebService
