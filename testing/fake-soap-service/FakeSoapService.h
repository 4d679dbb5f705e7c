#pragma once
// A fake of the game's SOAP web service on 127.0.0.1 (an ephemeral port) for tests. It checks
// every call as the real service would: the SOAP action is the namespace followed by the
// operation, the body element is one of the service's sixteen operations in the service
// namespace with exactly its parameters in their order, a "Through" payload decrypts under the
// web payload key, and for the operations the game signs (the "Through" operations,
// ChinaMobilePay, ApplePay, GetMoneyByTpOrderNo) the header's Sign is the DES signature of the
// call's signature text; the others are recorded with whatever header they bring. A call that
// fails a check is answered with a SOAP fault (status 500) and recorded with the reason.
//
// Default answers: GetData the encrypted server list "127.0.0.1:1", UserReg, MobileReg and
// ProMobileReg a JSON object with "Code" "200", ThirdLogin, HeGameLogin, MidasLogin and
// MidasLoginAddAgency a login JSON object with "Code" "200", ThirdPayOrder, ChinaMobilePay,
// AlliPay, Pay360 and AppleOrder an order number, ApplePay "1|ok", the others "0". SetReply
// replaces the answer of one operation; QueueReply answers its next call.

#include "game/Net/SoapEnvelope.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib
{
class Server;
}

namespace Testing
{
struct FakeSoapReply
{
    // The text of "<operation>Result".
    std::string result;
    int status = 200;
    // Answer a SOAP fault with this string (status 500) instead of a result.
    std::string faultString;
    // Answer these bytes as they are (status `status`), no envelope.
    std::string rawBody;
    bool useRawBody = false;
    // Wait this long before answering (milliseconds).
    int delayMs = 0;
    // Answered only once ReleaseHeldReplies is called (or the service stops).
    bool held = false;
    // A "MySoapHeader" the reply carries back.
    std::optional<WebService::MySoapHeader> header;
    // The reply's head announces the whole body, but only its first `cutAfter` bytes go out
    // before the connection closes (0: it closes right after the head).
    std::optional<size_t> cutAfter;
    // A "Location" header (where a redirect points).
    std::string location;
};

struct FakeSoapRequest
{
    std::string soapAction;
    std::string operation;
    // The call's "MySoapHeader" (its Sign in `sign`); none when it carried none.
    std::optional<WebService::MySoapHeader> header;
    std::string sign;
    WebService::SoapParameters parameters;
    // The decrypted "Through" payload, when the call carries one.
    std::string through;
    // Empty when every check passed.
    std::string checkError;
    // When it was recorded (the call has not been answered yet).
    std::chrono::steady_clock::time_point recorded{};
};

class FakeSoapService
{
public:
    // Listens on `port` of 127.0.0.1 (0: a free port); Listening() tells whether it could.
    explicit FakeSoapService(int port = 0);
    ~FakeSoapService();
    FakeSoapService(const FakeSoapService&) = delete;
    FakeSoapService& operator=(const FakeSoapService&) = delete;

    bool Listening() const { return m_Port > 0; }
    int Port() const { return m_Port; }
    // "127.0.0.1:<port>", the form of the web-service address.
    std::string Address() const;

    void SetReply(const std::string& operation, const FakeSoapReply& reply);
    // A reply for one call of the operation: queued replies answer the operation's calls in
    // the order they were queued, each once; after them SetReply's (or the default) answers.
    void QueueReply(const std::string& operation, const FakeSoapReply& reply);
    // The calls recorded, from the `from`th on (a reader that has seen the first ones takes only
    // the new ones).
    std::vector<FakeSoapRequest> Requests(size_t from = 0) const;
    // Drops the recorded requests and every reply set or queued: the defaults answer again.
    void Forget();
    // Every answer waits this long more (milliseconds), give or take up to `jitterMs`: the slow
    // mobile link of all the calls, beside each reply's own delay.
    void SetDelay(int delayMs, int jitterMs = 0);
    // Answers the held replies (those waiting and those still to come).
    void ReleaseHeldReplies();
    // The number of calls that reached a held reply and wait.
    int HeldCount() const;
    // Called on the service's thread with each call that passes its checks and the result text
    // it is to be answered with, before it is answered (and before its reply's delay or hold):
    // what the call changes elsewhere is in place by the time the caller has the answer, and the
    // observer may change that text.
    void OnCall(std::function<void(const FakeSoapRequest&, std::string& result)> observer);

    // The server list answer of GetData: "Code" (by default "200", the list given) and the list
    // in "Msg", encrypted.
    static std::string EncryptedServerList(const std::string& list, const std::string& code = "200");
    // Whether the service has an operation of this name.
    static bool IsOperation(const std::string& operation);

private:
    // The body of the answer to a call; `sent` gets its status, cut and location.
    std::string Answer(const std::string& soapAction, const std::string& contentType, const std::string& body,
                       FakeSoapReply& sent);
    std::string Check(const std::string& soapAction, const std::string& contentType, const std::string& body,
                      FakeSoapRequest& request) const;

    std::unique_ptr<httplib::Server> m_Server;
    std::thread m_Thread;
    int m_Port = 0;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Released;
    bool m_Releasing = false;
    // The service is being stopped: the delayed answers still waiting go out at once.
    bool m_Stopping = false;
    int m_Held = 0;
    int m_DelayMs = 0;
    int m_JitterMs = 0;
    std::vector<std::pair<std::string, FakeSoapReply>> m_Replies;
    std::vector<std::pair<std::string, FakeSoapReply>> m_Queued;
    std::vector<FakeSoapRequest> m_Requests;
    std::function<void(const FakeSoapRequest&, std::string& result)> m_OnCall;
};
} // namespace Testing
