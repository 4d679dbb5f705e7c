#include "testing/fake-soap-service/FakeSoapService.h"

#include "game/Net/JsonEvent.h"
#include "game/Net/PayloadCiphers.h"
#include "game/Net/SendMsgForWebService.h"
#include "game/Net/ServiceTV.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <random>

namespace Testing
{
namespace
{
bool CarriesThrough(const std::string& operation)
{
    return operation == "GetData" || operation == "UserReg" || operation == "ThirdLogin" ||
           operation == "ThirdPayOrder";
}

// The service's operations and their parameters, in order.
const std::vector<std::pair<std::string, std::vector<std::string>>>& Operations()
{
    static const std::vector<std::pair<std::string, std::vector<std::string>>> operations = {
        {"MobileReg", {"userName", "userPass", "nickName", "platformid", "MacIP"}},
        {"ProMobileReg", {"userName", "userPass", "nickName", "platformid", "MacIP", "AgencyId"}},
        {"AlliPay", {"pid", "userID", "userName"}},
        {"Pay360", {"pid", "userID", "userName"}},
        {"ApplePay", {"Orderid", "AppleKey"}},
        {"HeGameLogin", {"token"}},
        {"ChinaMobilePay", {"pid", "userID", "userName", "type"}},
        {"MidasLogin", {"openid", "openkey", "loginType"}},
        {"MidasLoginAddAgency", {"openid", "openkey", "loginType", "AgencyId"}},
        {"GetMoneyByTpOrderNo", {"tpOrderNo"}},
        {"AppleOrder", {"pid", "userID", "userName"}},
        {"ReturnServiceIp", {"token"}},
        {"ThirdLogin", {"Through"}},
        {"GetData", {"Through"}},
        {"ThirdPayOrder", {"Through"}},
        {"UserReg", {"Through"}},
    };
    return operations;
}

std::string Parameter(const WebService::SoapParameters& parameters, const char* name)
{
    for (const auto& [key, value] : parameters)
    {
        if (key == name)
            return value;
    }
    return std::string();
}

// The signature text of a call without a "Through" payload; empty for an operation the game
// never calls.
std::string PlainSignatureText(const WebService::SoapRequestView& call)
{
    const auto& p = call.parameters;
    if (call.operation == "ChinaMobilePay")
        return "pid=" + Parameter(p, "pid") + "&userid=" + Parameter(p, "userID") +
               "&username=" + Parameter(p, "userName") + "&type=" + Parameter(p, "type");
    if (call.operation == "ApplePay")
        return "orderid=" + Parameter(p, "Orderid") + "&applekey=" + Parameter(p, "AppleKey");
    if (call.operation == "GetMoneyByTpOrderNo")
        return "Sign=" + Parameter(p, "tpOrderNo");
    return std::string();
}

FakeSoapReply DefaultReply(const std::string& operation)
{
    const auto is = [&operation](std::initializer_list<const char*> names)
    {
        for (const char* name : names)
        {
            if (operation == name)
                return true;
        }
        return false;
    };
    FakeSoapReply reply;
    if (operation == "GetData")
        reply.result = FakeSoapService::EncryptedServerList("127.0.0.1:1");
    else if (is({"UserReg", "MobileReg", "ProMobileReg"}))
        reply.result = R"({"Code":"200","Msg":"","Value":"","Data":""})";
    else if (is({"ThirdLogin", "HeGameLogin", "MidasLogin", "MidasLoginAddAgency"}))
        reply.result = R"({"Code":"200","Msg":"","UserName":"player","Ts":"0","Data":""})";
    else if (is({"ThirdPayOrder", "ChinaMobilePay", "AlliPay", "Pay360", "AppleOrder"}))
        reply.result = "ORDER-0001";
    else if (operation == "ApplePay")
        reply.result = "1|ok";
    else
        reply.result = "0";
    return reply;
}
} // namespace

FakeSoapService::FakeSoapService(int port) : m_Server(std::make_unique<httplib::Server>())
{
    // A reply's head and body go out at once: with the send delay on, the client's delayed
    // acknowledgement holds every answer back by some 40 ms.
    m_Server->set_tcp_nodelay(true);
    m_Server->Post("/ServiceTV.asmx",
                   [this](const httplib::Request& request, httplib::Response& response)
                   {
                       FakeSoapReply sent;
                       std::string body =
                           Answer(request.get_header_value("SOAPAction"),
                                  request.get_header_value("Content-Type"), request.body, sent);
                       response.status = sent.status;
                       if (!sent.location.empty())
                           response.set_header("Location", sent.location);
                       if (!sent.cutAfter)
                       {
                           response.set_content(body, "text/xml; charset=utf-8");
                           return;
                       }
                       // The head promises the whole body; the provider's refusal after the
                       // first bytes closes the connection.
                       const size_t length = body.size();
                       const size_t cut = std::min(*sent.cutAfter, length);
                       response.set_content_provider(
                           length, "text/xml; charset=utf-8",
                           [body = std::move(body), cut](size_t offset, size_t, httplib::DataSink& sink)
                           {
                               if (offset < cut)
                                   sink.write(body.data() + offset, cut - offset);
                               return false;
                           });
                   });
    if (port == 0)
        m_Port = m_Server->bind_to_any_port("127.0.0.1");
    else
        m_Port = m_Server->bind_to_port("127.0.0.1", port) ? port : -1;
    if (m_Port <= 0)
    {
        m_Port = 0;
        return;
    }
    m_Thread = std::thread([this] { m_Server->listen_after_bind(); });
    // The socket listens from bind on; waiting for the accept loop keeps a stop that comes
    // right after construction from being missed.
    while (!m_Server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeSoapService::~FakeSoapService()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    ReleaseHeldReplies();
    m_Server->stop();
    if (m_Thread.joinable())
        m_Thread.join();
}

std::string FakeSoapService::Address() const
{
    return "127.0.0.1:" + std::to_string(m_Port);
}

void FakeSoapService::SetReply(const std::string& operation, const FakeSoapReply& reply)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Replies.emplace_back(operation, reply);
}

void FakeSoapService::QueueReply(const std::string& operation, const FakeSoapReply& reply)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Queued.emplace_back(operation, reply);
}

std::vector<FakeSoapRequest> FakeSoapService::Requests(size_t from) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return {m_Requests.begin() + std::ptrdiff_t(std::min(from, m_Requests.size())), m_Requests.end()};
}

void FakeSoapService::Forget()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Requests.clear();
    m_Replies.clear();
    m_Queued.clear();
}

void FakeSoapService::SetDelay(int delayMs, int jitterMs)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_DelayMs = std::max(0, delayMs);
    m_JitterMs = std::max(0, jitterMs);
}

void FakeSoapService::ReleaseHeldReplies()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Releasing = true;
    m_Released.notify_all();
}

int FakeSoapService::HeldCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Held;
}

void FakeSoapService::OnCall(std::function<void(const FakeSoapRequest&, std::string& result)> observer)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_OnCall = std::move(observer);
}

bool FakeSoapService::IsOperation(const std::string& operation)
{
    return std::any_of(Operations().begin(), Operations().end(),
                       [&](const auto& known) { return known.first == operation; });
}

std::string FakeSoapService::EncryptedServerList(const std::string& list, const std::string& code)
{
    JsonStringObject answer;
    answer.Set("Code", code);
    answer.Set("Msg", list);
    answer.Set("Value", "");
    answer.Set("Data", "");
    Expected<std::string> encrypted =
        AES::EncryptBase64(answer.ToJson(), WebService::SendMsgForWebService::ThroughPsw());
    if (!encrypted)
        return ""; // no key to encrypt with: an empty answer, which the client refuses
    return *encrypted;
}

std::string FakeSoapService::Check(const std::string& soapAction, const std::string& contentType,
                                   const std::string& body, FakeSoapRequest& request) const
{
    const std::string namespaceUrl = WebService::ServiceNamespace();
    // A SOAP 1.1 request is XML as text: the service reads no other kind of body.
    std::string mediaType = contentType.substr(0, contentType.find(';'));
    mediaType.erase(mediaType.find_last_not_of(" \t") + 1);
    std::transform(mediaType.begin(), mediaType.end(), mediaType.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (mediaType != "text/xml")
        return "Content-Type " + contentType + " is not text/xml";
    Expected<WebService::SoapRequestView> parsed = WebService::ParseSoapRequest(body, namespaceUrl);
    if (!parsed)
        return parsed.Error();
    const WebService::SoapRequestView& call = *parsed;
    request.operation = call.operation;
    request.header = call.header;
    request.sign = call.header ? call.header->Sign : std::string();
    request.parameters = call.parameters;
    if (soapAction != "\"" + namespaceUrl + call.operation + "\"")
        return "SOAP action " + soapAction + " does not name the body element " + call.operation;
    const auto known = std::find_if(Operations().begin(), Operations().end(),
                                    [&](const auto& entry) { return entry.first == call.operation; });
    if (known == Operations().end())
        return "unknown operation " + call.operation;
    std::vector<std::string> names;
    for (const auto& parameter : call.parameters)
        names.push_back(parameter.first);
    if (names != known->second)
        return call.operation + " does not carry its parameters in their order";

    std::string signatureText;
    if (CarriesThrough(call.operation))
    {
        const std::string& through = call.parameters[0].second;
        Expected<std::string> plain =
            AES::DecryptBase64(through, WebService::SendMsgForWebService::ThroughPsw());
        if (!plain)
            return "Through does not decrypt: " + plain.Error();
        request.through = std::move(*plain);
        signatureText = "through=" + through;
    }
    else
    {
        // No signature rule of the service is known for the operations the game never calls.
        signatureText = PlainSignatureText(call);
        if (signatureText.empty())
            return std::string();
    }
    if (!call.header)
        return "the call carries no MySoapHeader";
    if (call.header->Sign !=
        EncryptClass::DESCEncryptClass::Encrypt(signatureText, WebService::SendMsgForWebService::Key()))
        return "Sign does not match the call";
    return std::string();
}

std::string FakeSoapService::Answer(const std::string& soapAction, const std::string& contentType,
                                    const std::string& body, FakeSoapReply& sent)
{
    int& status = sent.status;
    FakeSoapRequest request;
    request.soapAction = soapAction;
    request.checkError = Check(soapAction, contentType, body, request);
    FakeSoapReply reply = DefaultReply(request.operation);
    std::function<void(const FakeSoapRequest&, std::string&)> onCall;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        request.recorded = std::chrono::steady_clock::now();
        m_Requests.push_back(request);
        onCall = m_OnCall;
        // The first queued reply of the operation answers once; without one the latest reply
        // set for the operation wins.
        const auto queued = std::find_if(m_Queued.begin(), m_Queued.end(),
                                         [&](const auto& entry) { return entry.first == request.operation; });
        auto found = std::find_if(m_Replies.rbegin(), m_Replies.rend(),
                                  [&](const auto& entry) { return entry.first == request.operation; });
        if (queued != m_Queued.end() && request.checkError.empty())
        {
            reply = queued->second;
            m_Queued.erase(queued);
        }
        else if (found != m_Replies.rend())
            reply = found->second;
    }
    if (!request.checkError.empty())
    {
        status = 500;
        return WebService::BuildSoapFault("soap:Client", request.checkError);
    }
    if (onCall)
        onCall(request, reply.result);
    int delayMs = reply.delayMs;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_DelayMs > 0 || m_JitterMs > 0)
        {
            static thread_local std::mt19937 random{std::random_device{}()};
            delayMs +=
                std::max(0, m_DelayMs + std::uniform_int_distribution<int>(-m_JitterMs, m_JitterMs)(random));
        }
    }
    // A delayed answer waits on the release too, so that a service stopped meanwhile (the tool's
    // stop signal) ends at once and does not sit out the delay.
    if (delayMs > 0)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Released.wait_for(lock, std::chrono::milliseconds(delayMs), [this] { return m_Stopping; });
    }
    if (reply.held)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        ++m_Held;
        m_Released.wait(lock, [this] { return m_Releasing; });
        --m_Held;
    }
    status = reply.status;
    sent.cutAfter = reply.cutAfter;
    sent.location = reply.location;
    if (reply.useRawBody)
        return reply.rawBody;
    if (!reply.faultString.empty())
    {
        status = reply.status == 200 ? 500 : reply.status;
        return WebService::BuildSoapFault("soap:Server", reply.faultString);
    }
    return WebService::BuildSoapResponse(WebService::ServiceNamespace(), request.operation, reply.result,
                                         reply.header);
}
} // namespace Testing
