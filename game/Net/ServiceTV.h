#pragma once
// The client of the game's SOAP web service "ServiceTV": its sixteen operations, each one HTTP
// POST (SOAP 1.1, document/literal wrapped) carrying the header "MySoapHeader", called
// synchronously or asynchronously.
//
// The header: every call sends the proxy's MySoapHeaderValue as it stands when the call starts
// (no header element while it is none), and a "MySoapHeader" the service returns replaces it.
// A caller whose calls overlap and need headers of their own gives each its own proxy, or
// calls Invoke with the call's header.
//
// Asynchronous calls run on a thread of their own each; their completion (the operation's
// "...Completed" event) is raised on that thread once the call has ended, failed or been
// cancelled (CancelAsync). Destroying the proxy cancels its calls still running and waits for
// them; a completion handler must not destroy its proxy.
//
// The endpoint is "http://" + the web-service address + "/ServiceTV.asmx", where the address
// is read at every call (start-up may set it after the first request). Settings:
//   web.namespace   the service namespace (an absolute URI ending in '/')
//   web.timeout_ms  the time limit of one call, connect included (milliseconds, > 0)
//   web.address     the address used until start-up sets one (host:port)
// None of them, and no header, is ever logged.

#include "base/Threads/Mutex.h"
#include "game/Net/SoapEnvelope.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace WebService
{
// The service namespace from the setting "web.namespace".
std::string ServiceNamespace();

// The web-service address (host and port). The start-up answer sets it for the game's run
// (nothing while the network layer is not running); until then the setting "web.address"
// answers. Safe to call from any thread.
std::string GetWebName();
void SetWebName(const std::string& address);

struct SoapCallResult
{
    bool ok = false;
    // The text of "<operation>Result" when ok.
    std::string result;
    // Why the call failed: no connection, time-out, HTTP status, SOAP fault, unreadable reply,
    // or a cancelled asynchronous call.
    std::string error;
    // The HTTP status, or 0 when none arrived.
    long httpStatus = 0;
    // The header the service returned, if any.
    std::optional<MySoapHeader> returnedHeader;
};

// The service's operations, in declaration order.
#define ZEMRA_SERVICETV_OPERATIONS(X)                                                                        \
    X(MobileReg)                                                                                             \
    X(ProMobileReg)                                                                                          \
    X(AlliPay)                                                                                               \
    X(Pay360)                                                                                                \
    X(ApplePay)                                                                                              \
    X(HeGameLogin)                                                                                           \
    X(ChinaMobilePay)                                                                                        \
    X(MidasLogin)                                                                                            \
    X(MidasLoginAddAgency)                                                                                   \
    X(GetMoneyByTpOrderNo)                                                                                   \
    X(AppleOrder)                                                                                            \
    X(ReturnServiceIp)                                                                                       \
    X(ThirdLogin)                                                                                            \
    X(GetData)                                                                                               \
    X(ThirdPayOrder)                                                                                         \
    X(UserReg)

enum class ServiceOperation
{
#define ZEMRA_SERVICETV_ENUM(Name) Name,
    ZEMRA_SERVICETV_OPERATIONS(ZEMRA_SERVICETV_ENUM)
#undef ZEMRA_SERVICETV_ENUM
        Count
};

// The operation's name as the service knows it ("GetData").
const char* OperationName(ServiceOperation operation);

// What the SOAP client hands to an asynchronous call's completion.
struct SoapCallCompletion
{
    // The values of the reply; element 0 is the reply text. Empty for a failed call.
    std::vector<std::string> results;
    // Why the call failed; empty when it did not.
    std::string error;
    bool cancelled = false;
    // The caller's token of the call (compared by address, never read).
    const void* userState = nullptr;
};

// The completion arguments of one operation (ServiceTV's "<Operation>CompletedEventArgs").
template <ServiceOperation Operation> class ServiceTVCompletedEventArgs
{
public:
    explicit ServiceTVCompletedEventArgs(const SoapCallCompletion& completion)
        : results(completion.results), m_Error(completion.error), m_Cancelled(completion.cancelled),
          m_UserState(completion.userState)
    {
    }

    std::vector<std::string> results;

    const std::string& Error() const { return m_Error; }
    [[nodiscard]] bool Cancelled() const { return m_Cancelled; }
    const void* UserState() const { return m_UserState; }
    // The reply text. None when the call failed (with its error in `error`) or was cancelled
    // (with "the call was cancelled"); the error comes first when there are both.
    std::optional<std::string> Result(std::string* error = nullptr) const
    {
        const char* cancelled = "the call was cancelled";
        if (!m_Error.empty() || m_Cancelled || results.empty())
        {
            if (error != nullptr)
                *error = !m_Error.empty() ? m_Error : m_Cancelled ? cancelled : "the call returned no value";
            return std::nullopt;
        }
        return results[0];
    }

private:
    std::string m_Error;
    bool m_Cancelled = false;
    const void* m_UserState = nullptr;
};

class ServiceTV;

// Per operation: "<Operation>CompletedEventArgs" and its handler "<Operation>CompletedEventHandler".
#define ZEMRA_SERVICETV_TYPES(Name)                                                                          \
    using Name##CompletedEventArgs = ServiceTVCompletedEventArgs<ServiceOperation::Name>;                    \
    using Name##CompletedEventHandler =                                                                      \
        std::function<void(ServiceTV * sender, const Name##CompletedEventArgs& e)>;
ZEMRA_SERVICETV_OPERATIONS(ZEMRA_SERVICETV_TYPES)
#undef ZEMRA_SERVICETV_TYPES

class ServiceTV
{
public:
    // A handler's registration with an operation's completion event.
    using EventToken = uint64_t;
    // The SOAP client's completion callback of an operation.
    using OperationCompletedCallback = std::function<void(const SoapCallCompletion&)>;

    ServiceTV();
    ~ServiceTV();
    ServiceTV(const ServiceTV&) = delete;
    ServiceTV& operator=(const ServiceTV&) = delete;

    // The endpoint a call made now goes to.
    static std::string EndpointUrl();

    std::optional<MySoapHeader> get_MySoapHeaderValue() const;
    void set_MySoapHeaderValue(std::optional<MySoapHeader> value);

    // One synchronous call with the header given (none: no header element). Blocks the
    // calling thread for at most the time-out. The proxy's header is neither read nor changed.
    SoapCallResult Invoke(const std::string& operation, const SoapParameters& parameters,
                          const std::optional<MySoapHeader>& header) const;
    // Starts an asynchronous call of `operation` with the proxy's header; `completed` runs on
    // the call's thread when it ends, or at once with the error when the system refuses the
    // thread.
    void InvokeAsync(ServiceOperation operation, SoapParameters parameters,
                     OperationCompletedCallback completed, const void* userState);
    // Cancels the asynchronous calls started with `userState` (null cancels those started
    // without one); each still completes, cancelled.
    void CancelAsync(const void* userState);
    // Once `stop` (may be null: none) is set, this proxy's synchronous calls end within 50 ms,
    // failed as cancelled, whether or not the service has answered.
    void SetStopFlag(const std::atomic<bool>* stop);
    // The time limit of this proxy's calls, when it is to be longer than web.timeout_ms (a
    // call whose answer is worth waiting for); 0 or less: the setting's.
    void SetLongerTimeLimit(int64_t milliseconds);

    // The operations, synchronous with the proxy's header, and asynchronous.
    SoapCallResult MobileReg(const std::string& userName, const std::string& userPass,
                             const std::string& nickName, const std::string& platformid,
                             const std::string& MacIP);
    void MobileRegAsync(const std::string& userName, const std::string& userPass, const std::string& nickName,
                        const std::string& platformid, const std::string& MacIP,
                        const void* userState = nullptr);
    SoapCallResult ProMobileReg(const std::string& userName, const std::string& userPass,
                                const std::string& nickName, const std::string& platformid,
                                const std::string& MacIP, int32_t AgencyId);
    void ProMobileRegAsync(const std::string& userName, const std::string& userPass,
                           const std::string& nickName, const std::string& platformid,
                           const std::string& MacIP, int32_t AgencyId, const void* userState = nullptr);
    SoapCallResult AlliPay(const std::string& pid, const std::string& userID, const std::string& userName);
    void AlliPayAsync(const std::string& pid, const std::string& userID, const std::string& userName,
                      const void* userState = nullptr);
    SoapCallResult Pay360(const std::string& pid, const std::string& userID, const std::string& userName);
    void Pay360Async(const std::string& pid, const std::string& userID, const std::string& userName,
                     const void* userState = nullptr);
    SoapCallResult ApplePay(const std::string& Orderid, const std::string& AppleKey);
    void ApplePayAsync(const std::string& Orderid, const std::string& AppleKey,
                       const void* userState = nullptr);
    SoapCallResult HeGameLogin(const std::string& token);
    void HeGameLoginAsync(const std::string& token, const void* userState = nullptr);
    SoapCallResult ChinaMobilePay(const std::string& pid, const std::string& userID,
                                  const std::string& userName, int32_t type);
    void ChinaMobilePayAsync(const std::string& pid, const std::string& userID, const std::string& userName,
                             int32_t type, const void* userState = nullptr);
    SoapCallResult MidasLogin(const std::string& openid, const std::string& openkey, int32_t loginType);
    void MidasLoginAsync(const std::string& openid, const std::string& openkey, int32_t loginType,
                         const void* userState = nullptr);
    SoapCallResult MidasLoginAddAgency(const std::string& openid, const std::string& openkey,
                                       int32_t loginType, int32_t AgencyId);
    void MidasLoginAddAgencyAsync(const std::string& openid, const std::string& openkey, int32_t loginType,
                                  int32_t AgencyId, const void* userState = nullptr);
    SoapCallResult GetMoneyByTpOrderNo(const std::string& tpOrderNo);
    void GetMoneyByTpOrderNoAsync(const std::string& tpOrderNo, const void* userState = nullptr);
    SoapCallResult AppleOrder(const std::string& pid, const std::string& userID, const std::string& userName);
    void AppleOrderAsync(const std::string& pid, const std::string& userID, const std::string& userName,
                         const void* userState = nullptr);
    SoapCallResult ReturnServiceIp(const std::string& token);
    void ReturnServiceIpAsync(const std::string& token, const void* userState = nullptr);
    SoapCallResult ThirdLogin(const std::string& Through);
    void ThirdLoginAsync(const std::string& Through, const void* userState = nullptr);
    SoapCallResult GetData(const std::string& Through);
    void GetDataAsync(const std::string& Through, const void* userState = nullptr);
    SoapCallResult ThirdPayOrder(const std::string& Through);
    void ThirdPayOrderAsync(const std::string& Through, const void* userState = nullptr);
    SoapCallResult UserReg(const std::string& Through);
    void UserRegAsync(const std::string& Through, const void* userState = nullptr);

    // Per operation: add_<Operation>Completed / remove_<Operation>Completed (the completion
    // event's handlers) and On<Operation>OperationCompleted, the operation's completion: it
    // raises the event with the completion's arguments, and does nothing without a handler.
#define ZEMRA_SERVICETV_EVENTS(Name)                                                                         \
    EventToken add_##Name##Completed(Name##CompletedEventHandler handler)                                    \
    {                                                                                                        \
        return AddHandler(ServiceOperation::Name,                                                            \
                          [handler = std::move(handler)](ServiceTV* sender, const SoapCallCompletion& c)     \
                          { handler(sender, Name##CompletedEventArgs(c)); });                                \
    }                                                                                                        \
    void remove_##Name##Completed(EventToken token)                                                          \
    {                                                                                                        \
        RemoveHandler(ServiceOperation::Name, token);                                                        \
    }                                                                                                        \
    void On##Name##OperationCompleted(const SoapCallCompletion& arg)                                         \
    {                                                                                                        \
        RaiseCompleted(ServiceOperation::Name, arg);                                                         \
    }
    ZEMRA_SERVICETV_OPERATIONS(ZEMRA_SERVICETV_EVENTS)
#undef ZEMRA_SERVICETV_EVENTS

    // Whether the operation's completion callback ("<Operation>OperationCompleted") was made:
    // by its first asynchronous call, then kept.
    [[nodiscard]] bool HasOperationCompleted(ServiceOperation operation) const;

private:
    struct AsyncCall;
    using GenericHandler = std::function<void(ServiceTV*, const SoapCallCompletion&)>;

    // A synchronous call with the proxy's header, which a returned header replaces.
    SoapCallResult Call(ServiceOperation operation, const SoapParameters& parameters);
    void StartAsync(ServiceOperation operation, SoapParameters parameters, const void* userState);
    // The call's exchange; `cancelled` (may be null) stops it once set.
    SoapCallResult Exchange(const std::string& operation, const SoapParameters& parameters,
                            const std::optional<MySoapHeader>& header,
                            const std::atomic<bool>* cancelled) const;
    void KeepReturnedHeader(const SoapCallResult& outcome);
    // What the thread of an asynchronous call runs.
    std::function<void()> MakeCallBody(AsyncCall* call, ServiceOperation operation, SoapParameters parameters,
                                       std::optional<MySoapHeader> header,
                                       OperationCompletedCallback completed);
    EventToken AddHandler(ServiceOperation operation, GenericHandler handler);
    void RemoveHandler(ServiceOperation operation, EventToken token);
    void RaiseCompleted(ServiceOperation operation, const SoapCallCompletion& completion);
    // Joins the asynchronous calls that have ended (all of them when `all`).
    void Reap(bool all);

    mutable Mutex m_Mutex;
    std::optional<MySoapHeader> mySoapHeaderValueField GUARDED_BY(m_Mutex);
    std::array<OperationCompletedCallback, size_t(ServiceOperation::Count)>
        m_OperationCompleted GUARDED_BY(m_Mutex);
    std::array<std::vector<std::pair<EventToken, GenericHandler>>, size_t(ServiceOperation::Count)>
        m_Completed GUARDED_BY(m_Mutex);
    EventToken m_NextToken GUARDED_BY(m_Mutex) = 1;
    std::vector<std::unique_ptr<AsyncCall>> m_Calls GUARDED_BY(m_Mutex);
    std::atomic<const std::atomic<bool>*> m_StopFlag{nullptr};
    std::atomic<int64_t> m_LongerTimeLimitMs{0};
};
} // namespace WebService
