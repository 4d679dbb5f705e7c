#include "game/Net/GlobalRecords.h"
#include "game/Net/MainThreadActions.h"
#include "game/Net/PayloadCiphers.h"
#include "game/Net/SendMsgForWebService.h"
#include "game/Net/ServiceTV.h"
#include "game/Net/SoapEnvelope.h"
#include "game/Net/Tests/GameNetFixture.h"
#include "testing/SettingOverrides.h"
#include "testing/ThreadStartRefusal.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/LogCapture.h"
#include "testing/WaitUntil.h"
#include "testing/fake-soap-service/FakeSoapService.h"
#include "testing/web-server/RawReplyServer.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>

using namespace WebService;
using Testing::FakeSoapReply;
using Testing::FakeSoapService;

namespace
{
// `text` is `before`, a "disturb" nonce (16 upper-case hexadecimal digits) and `after`.
bool HasDisturbBetween(const std::string& text, const std::string& before, const std::string& after)
{
    if (text.size() != before.size() + 16 + after.size() || text.compare(0, before.size(), before) != 0 ||
        text.compare(before.size() + 16, after.size(), after) != 0)
        return false;
    const std::string nonce = text.substr(before.size(), 16);
    return nonce.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

class WebServiceTest : public GameNetTest
{
protected:
    void SetUp() override
    {
        GameNetTest::SetUp();
        SetWebName(m_Service.Address());
    }
    // The clean-up waits for the running requests.
    void TearDown() override
    {
        GameNetTest::TearDown();
        SettingsTesting::Clear();
    }

    // Collects replies and failures from request threads.
    struct Outcomes
    {
        std::mutex mutex;
        std::vector<std::string> replies;
        std::vector<std::string> failures;
        SendMsgForWebService::ServiceBallCall Reply()
        {
            return [this](const std::string& text)
            {
                std::lock_guard<std::mutex> lock(mutex);
                replies.push_back(text);
            };
        }
        SendMsgForWebService::FailureCall Failure()
        {
            return [this](const std::string& error)
            {
                std::lock_guard<std::mutex> lock(mutex);
                failures.push_back(error);
            };
        }
    };

    FakeSoapService m_Service;
};

TEST(SoapEnvelopeTest, ParametersAreEscapedAndKeepTheirOrder)
{
    const std::string hostile = "</Through><Extra>1</Extra>&amp;\"'";
    const std::string xml = BuildSoapRequest(
        "http://ns.test/", "ChinaMobilePay",
        {{"pid", hostile}, {"userID", "7"}, {"userName", "u"}, {"type", "3"}}, MySoapHeader{"AB<&>", {}});
    EXPECT_EQ(xml.find("<Extra>"), std::string::npos);
    const Expected<SoapRequestView> view = ParseSoapRequest(xml, "http://ns.test/");
    ASSERT_TRUE(view) << view.Error();
    EXPECT_EQ(view->operation, "ChinaMobilePay");
    ASSERT_TRUE(view->header);
    EXPECT_EQ(view->header->Sign, "AB<&>");
    const SoapParameters expected{{"pid", hostile}, {"userID", "7"}, {"userName", "u"}, {"type", "3"}};
    EXPECT_EQ(view->parameters, expected);
}

// What a request or a reply carries comes back as it was sent, written and read again: the
// fake service reads the client's requests and the client the fake service's replies.
TEST(SoapEnvelopeTest, OddTextsComeBackAsTheyWereWritten)
{
    const std::string ns = "http://ns.test/";
    const std::string texts[] = {"",
                                 " ",
                                 "   ",
                                 "\t",
                                 "\n",
                                 "  x  ",
                                 "a\r\nb",
                                 "a\rb",
                                 "\r",
                                 "line\n\nline",
                                 "张三 李四",
                                 "]]>",
                                 "9223372036854775807",
                                 "-0",
                                 "NaN",
                                 "a%b%c"};
    for (const std::string& text : texts)
    {
        const std::string request = BuildSoapRequest(ns, "ThirdLogin", {{"Through", text}, {"x", "1"}},
                                                     MySoapHeader{text, {{"Id", text}}});
        const Expected<SoapRequestView> view = ParseSoapRequest(request, ns);
        ASSERT_TRUE(view) << view.Error();
        EXPECT_EQ(view->parameters, (SoapParameters{{"Through", text}, {"x", "1"}})) << "[" << text << "]";
        ASSERT_TRUE(view->header);
        EXPECT_EQ(view->header->Sign, text) << "[" << text << "]";
        EXPECT_EQ(view->header->AnyAttr, (std::vector<std::pair<std::string, std::string>>{{"Id", text}}));
        // Written again from what was read, the request is the same bytes.
        EXPECT_EQ(BuildSoapRequest(ns, view->operation, view->parameters, view->header), request);

        const Expected<SoapReply> reply =
            ParseSoapResponse(BuildSoapResponse(ns, "GetData", text), ns, "GetData");
        ASSERT_TRUE(reply) << reply.Error();
        EXPECT_EQ(reply->result, text) << "[" << text << "]";
    }
}

TEST(SoapEnvelopeTest, HeadersTravelBothWaysAndOnlyWhenThereIsOne)
{
    const std::string ns = "http://ns.test/";
    const Expected<SoapRequestView> plain =
        ParseSoapRequest(BuildSoapRequest(ns, "HeGameLogin", {{"token", "t"}}, std::nullopt), ns);
    ASSERT_TRUE(plain) << plain.Error();
    EXPECT_FALSE(plain->header);
    const MySoapHeader sent{"5A<>", {{"Id", "7"}, {"actor", "a\"b"}}};
    const Expected<SoapRequestView> withHeader =
        ParseSoapRequest(BuildSoapRequest(ns, "HeGameLogin", {{"token", "t"}}, sent), ns);
    ASSERT_TRUE(withHeader);
    EXPECT_EQ(withHeader->header, sent);

    // A reply's header is read back; a reply without one has none.
    const Expected<SoapReply> bare = ParseSoapResponse(BuildSoapResponse(ns, "GetData", "r"), ns, "GetData");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->header);
    const Expected<SoapReply> returned = ParseSoapResponse(
        BuildSoapResponse(ns, "GetData", "r", MySoapHeader{"back", {{"Id", "9"}}}), ns, "GetData");
    ASSERT_TRUE(returned);
    EXPECT_EQ(returned->header, (MySoapHeader{"back", {{"Id", "9"}}}));

    const std::pair<const char*, bool> names[] = {
        {"Id", true},         {"_a-b.c", true}, {"", false},      {"9a", false},   {"a b", false},
        {"a=\"1\" b", false}, {"xmlns", false}, {"XMLid", false}, {"p:id", false},
    };
    for (const auto& [name, allowed] : names)
        EXPECT_EQ(IsHeaderAttributeName(name), allowed) << name;
}

TEST(SoapEnvelopeTest, ResponseParsing)
{
    const std::string ns = "http://ns.test/";
    struct Case
    {
        const char* name;
        std::string body;
        bool ok;
        std::string resultOrError;
    };
    const Case cases[] = {
        {"result", BuildSoapResponse(ns, "GetData", "a<b&c"), true, "a<b&c"},
        {"empty result", BuildSoapResponse(ns, "GetData", ""), true, ""},
        // A registration refused with a message holding a byte that is not UTF-8 showed only
        // "对不起，注册失败": the whole reply failed as JSON and its "Msg" was lost.
        {"bytes not UTF-8", BuildSoapResponse(ns, "GetData", "{\"Msg\":\"账号\xFF已\xE5\xAD存在\xC0\xAF\"}"),
         true, "{\"Msg\":\"账号\uFFFD已\uFFFD\uFFFD存在\uFFFD\uFFFD\"}"},
        {"fault", BuildSoapFault("soap:Server", "database down"), false, "database down"},
        {"other operation", BuildSoapResponse(ns, "UserReg", "x"), false, "not GetDataResponse"},
        {"other namespace", BuildSoapResponse("http://other/", "GetData", "x"), false, "not GetDataResponse"},
        {"no result element",
         "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
         "<GetDataResponse xmlns=\"http://ns.test/\"/></soap:Body></soap:Envelope>",
         false, "without GetDataResult"},
        {"not XML", "<soap:Envelope", false, "not XML"},
        {"not an envelope", "<html><body>500</body></html>", false, "not a SOAP 1.1 envelope"},
        {"no body", "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"/>", false,
         "without a body"},
        {"empty", "", false, "not XML"},
    };
    for (const Case& c : cases)
    {
        const Expected<SoapReply> reply = ParseSoapResponse(c.body, ns, "GetData");
        EXPECT_EQ(static_cast<bool>(reply), c.ok) << c.name;
        if (c.ok && reply)
            EXPECT_EQ(reply->result, c.resultOrError) << c.name;
        else if (!reply)
            EXPECT_NE(reply.Error().find(c.resultOrError), std::string::npos)
                << c.name << ": " << reply.Error();
    }
}

TEST_F(WebServiceTest, ServerListRequestIsEncryptedAndSigned)
{
    Outcomes outcomes;
    SendMsgForWebService::GetData_ServerIp("abc", outcomes.Reply(), outcomes.Failure());
    SendMsgForWebService::WaitForRequests();

    const auto requests = m_Service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].checkError, "");
    EXPECT_EQ(requests[0].operation, "GetData");
    EXPECT_EQ(requests[0].soapAction, "\"" + ServiceNamespace() + "GetData\"");
    EXPECT_TRUE(HasDisturbBetween(requests[0].through,
                                  R"({"action":"GetServiceIp","UniqueSerial":"abc","disturb":")", "\"}"))
        << requests[0].through;
    ASSERT_EQ(outcomes.replies.size(), 1u);
    EXPECT_TRUE(outcomes.failures.empty());
    EXPECT_EQ(AES::DecryptBase64(outcomes.replies[0], "MarblinqMarblinq").Value(),
              R"({"Code":"200","Msg":"127.0.0.1:1","Value":"","Data":""})");
}

TEST_F(WebServiceTest, OverlappingRequestsEachCarryTheirOwnSign)
{
    FakeSoapReply slow;
    slow.result = "ok";
    slow.delayMs = 150;
    m_Service.SetReply("UserReg", slow);
    Outcomes outcomes;
    constexpr int kRequests = 6;
    for (int i = 0; i < kRequests; ++i)
        SendMsgForWebService::UserReg("user" + std::to_string(i), "nick", "pwd", "serial", outcomes.Reply(),
                                      outcomes.Failure());
    SendMsgForWebService::WaitForRequests();

    const auto requests = m_Service.Requests();
    ASSERT_EQ(requests.size(), size_t(kRequests));
    std::set<std::string> signs;
    std::set<std::string> users;
    for (const auto& request : requests)
    {
        EXPECT_EQ(request.checkError, "") << request.through;
        signs.insert(request.sign);
        users.insert(request.through.substr(0, request.through.find(',')));
    }
    EXPECT_EQ(signs.size(), size_t(kRequests));
    EXPECT_EQ(users.size(), size_t(kRequests));
    EXPECT_EQ(outcomes.replies.size(), size_t(kRequests));
}

TEST_F(WebServiceTest, FailedCallsNeverInvokeTheReplyCallback)
{
    struct Case
    {
        const char* name;
        FakeSoapReply reply;
        std::string expectedError;
        // Only the time-out case runs on a short limit: a loaded machine may take longer
        // than that to answer the others.
        const char* timeoutMs = "10000";
    };
    FakeSoapReply fault;
    fault.faultString = "no such user";
    FakeSoapReply notFound;
    notFound.status = 404;
    notFound.useRawBody = true;
    notFound.rawBody = "missing";
    FakeSoapReply unreadable;
    unreadable.useRawBody = true;
    unreadable.rawBody = "<soap:Envelope";
    FakeSoapReply slow;
    slow.delayMs = 600;
    slow.result = "late";
    const Case cases[] = {
        {"fault", fault, "no such user"},
        {"status 404", notFound, "HTTP status 404"},
        {"unreadable", unreadable, "not XML"},
        {"time-out", slow, "timed out", "200"},
    };
    for (const Case& c : cases)
    {
        SettingsTesting::Set("web.timeout_ms", c.timeoutMs);
        m_Service.SetReply("ThirdLogin", c.reply);
        Outcomes outcomes;
        LogCapture log;
        SendMsgForWebService::ThirdLogin(R"({"openid":"1"})", outcomes.Reply(), outcomes.Failure());
        SendMsgForWebService::WaitForRequests();
        // ThirdLogin's outcomes arrive through the main-thread queue.
        GameNet::RunDueMainThreadActions();
        EXPECT_TRUE(outcomes.replies.empty()) << c.name;
        ASSERT_EQ(outcomes.failures.size(), 1u) << c.name;
        EXPECT_NE(outcomes.failures[0].find(c.expectedError), std::string::npos)
            << c.name << ": " << outcomes.failures[0];
        EXPECT_TRUE(log.Contains(LogModeWarning, "web service request ThirdLogin failed")) << c.name;
        EXPECT_TRUE(log.ContainsText("Iphone send")) << c.name;
        EXPECT_FALSE(log.ContainsText("openid")) << c.name;
    }
}

// The service's answer as real servers, proxies and gateways frame it: the call gives the
// result, or fails with a reason; a cut reply is never read as a result, and no shape holds
// the call past its time limit.
TEST_F(WebServiceTest, RepliesInTheirRealShapesGiveTheResultOrAFailure)
{
    using Testing::RawReply;
    Testing::RawReplyServer raw;
    SetWebName(raw.Address());
    const std::string envelope = BuildSoapResponse(ServiceNamespace(), "GetData", "the list");
    const std::string fault = BuildSoapFault("soap:Server", "Server was unable to process request.");
    const std::string length = "Content-Length: " + std::to_string(envelope.size()) + "\r\n";
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
    // The envelope as chunks of 16 bytes, sizes in upper-case hexadecimal with an extension.
    std::string chunks;
    for (size_t at = 0; at < envelope.size(); at += 16)
    {
        const std::string piece = envelope.substr(at, 16);
        char size[16];
        std::snprintf(size, sizeof(size), "%zX", piece.size());
        chunks += std::string(size) + ";x=1\r\n" + piece + "\r\n";
    }
    struct Case
    {
        const char* name;
        RawReply reply;
        // Empty: the call gives "the list".
        std::string error;
    };
    const Case cases[] = {
        {"chunked with a trailer",
         RawReply::Whole(ok + "Transfer-Encoding: chunked\r\n\r\n" + chunks + "0\r\nX-Trailer: 1\r\n\r\n"),
         ""},
        {"chunked, closed before the last chunk",
         RawReply::Whole(ok + "Transfer-Encoding: chunked\r\n\r\n" + chunks), "Transferred a partial file"},
        {"no length, ends at the close", RawReply::Whole(ok + "Connection: close\r\n\r\n" + envelope), ""},
        {"HTTP/1.0", RawReply::Whole("HTTP/1.0 200 OK\r\n\r\n" + envelope), ""},
        {"100 Continue first",
         RawReply::Whole("HTTP/1.1 100 Continue\r\n\r\n" + ok + length + "\r\n" + envelope), ""},
        {"no phrase, bare line feeds, names in any case",
         RawReply::Whole("HTTP/1.1 200\ncontent-length:   " + std::to_string(envelope.size()) + " \n\n" +
                         envelope),
         ""},
        {"keep-alive, then the next bytes",
         RawReply::Whole(ok + length + "\r\n" + envelope + "HTTP/1.1 200 OK\r\n\r\n", false), ""},
        {"a byte at a time", RawReply::Bytewise(ok + length + "\r\n" + envelope, 0), ""},
        {"longer than its length", RawReply::Whole(ok + length + "\r\n" + envelope + "<trailing/>"), ""},
        {"closed mid-body", RawReply::Whole(ok + length + "\r\n" + envelope.substr(0, envelope.size() / 2)),
         "Transferred a partial file"},
        {"a 500 with a SOAP fault",
         RawReply::Whole("HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml\r\nContent-Length: " +
                         std::to_string(fault.size()) + "\r\n\r\n" + fault),
         "HTTP status 500, SOAP fault soap:Server: Server was unable to process request."},
        {"a redirect",
         RawReply::Whole("HTTP/1.1 301 Moved Permanently\r\nLocation: /elsewhere\r\n" + length + "\r\n" +
                         envelope),
         "HTTP status 301"},
        {"204 without a body", RawReply::Whole("HTTP/1.1 204 No Content\r\n\r\n"),
         "HTTP status 204, reply is not XML"},
        {"gzip sent though not asked for",
         RawReply::Whole(ok + "Content-Encoding: gzip\r\nContent-Length: 3\r\n\r\n\x1f\x8b\x08"),
         "HTTP status 200"},
        {"closed before a byte", RawReply::Whole(""), "Server returned nothing"},
    };
    ServiceTV proxy;
    for (const Case& c : cases)
    {
        raw.SetReply("/ServiceTV.asmx", c.reply);
        const SoapCallResult outcome = proxy.GetData("x");
        EXPECT_EQ(outcome.ok, c.error.empty()) << c.name << ": " << outcome.error;
        if (c.error.empty())
            EXPECT_EQ(outcome.result, "the list") << c.name;
        else
            EXPECT_NE(outcome.error.find(c.error), std::string::npos) << c.name << ": " << outcome.error;
    }
    for (const Testing::RawRequestRecord& request : raw.Requests())
        EXPECT_EQ(request.head.find("Accept-Encoding"), std::string::npos) << request.head;
}

TEST_F(WebServiceTest, RefusedConnectionFailsTheCall)
{
    int freePort = 0;
    {
        FakeSoapService closed;
        freePort = closed.Port();
    }
    SetWebName("127.0.0.1:" + std::to_string(freePort));
    Outcomes outcomes;
    LogCapture log;
    SendMsgForWebService::GetData_ServerIp("abc", outcomes.Reply(), outcomes.Failure());
    SendMsgForWebService::WaitForRequests();
    EXPECT_TRUE(outcomes.replies.empty());
    EXPECT_EQ(outcomes.failures.size(), 1u);
    EXPECT_TRUE(log.Contains(LogModeWarning, "web service request GetData failed"));
}

// A system at its thread cap refuses a request's thread: the request fails at once with that
// reason, through the failure callback or the call's completion, instead of the standard
// thread's exception ending the process; the network layer's stop has nothing to wait for.
TEST_F(WebServiceTest, ARequestWhoseThreadIsRefusedFailsWithTheReason)
{
    Outcomes outcomes;
    LogCapture log;
    std::vector<SoapCallCompletion> completions;
    ServiceTV proxy;
    {
        ThreadStartRefusal refusal;
        SendMsgForWebService::GetData_ServerIp("abc", outcomes.Reply(), outcomes.Failure());
        proxy.InvokeAsync(
            ServiceOperation::GetData, {{"Through", "abc"}},
            [&completions](const SoapCallCompletion& completion) { completions.push_back(completion); },
            &outcomes);
    }
    SendMsgForWebService::WaitForRequests();
    const std::string reason = "the system refused a new thread: Resource temporarily unavailable";
    EXPECT_TRUE(outcomes.replies.empty());
    EXPECT_EQ(outcomes.failures, std::vector<std::string>{reason});
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].error, reason);
    EXPECT_EQ(completions[0].userState, &outcomes);
    EXPECT_TRUE(completions[0].results.empty());
    EXPECT_TRUE(log.Contains(LogModeError, "web service request GetData not sent: " + reason));
    EXPECT_TRUE(log.Contains(LogModeError, "web service call GetData not sent: " + reason));
    EXPECT_TRUE(m_Service.Requests().empty());
}

// Under a crypto policy that refuses MD5 (asked here of the library's default properties) the
// signature's key has no digest and the signature is empty: the plain requests are then refused
// before they go, each said and given to its failure callback, and the service sees none.
TEST_F(WebServiceTest, ARequestWithoutItsSignatureIsNotSent)
{
    const struct
    {
        const char* operation;
        std::function<void(Outcomes&)> send;
    } cases[] = {
        {"ChinaMobilePay",
         [](Outcomes& outcomes) {
             (void)SendMsgForWebService::AppleOrder("p1", "42", "name", 3, outcomes.Reply(),
                                                    outcomes.Failure());
         }},
        {"ApplePay", [](Outcomes& outcomes)
         { (void)SendMsgForWebService::ApplePay("order1", "key2", outcomes.Reply(), outcomes.Failure()); }},
        {"GetMoneyByTpOrderNo", [](Outcomes& outcomes)
         { SendMsgForWebService::GetMoneyByTpOrderNo("TP-1", outcomes.Reply(), outcomes.Failure()); }},
    };
    for (const auto& c : cases)
    {
        Outcomes outcomes;
        LogCapture log;
        ASSERT_EQ(EVP_default_properties_enable_fips(nullptr, 1), 1);
        c.send(outcomes);
        ASSERT_EQ(EVP_default_properties_enable_fips(nullptr, 0), 1);
        SendMsgForWebService::WaitForRequests();
        EXPECT_TRUE(outcomes.replies.empty()) << c.operation;
        EXPECT_EQ(outcomes.failures, std::vector<std::string>{"the request's signature could not be made"})
            << c.operation;
        EXPECT_TRUE(log.Contains(LogModeError, std::string("web service request ") + c.operation +
                                                   " not sent: the request's signature could not be made"))
            << c.operation;
        EXPECT_TRUE(m_Service.Requests().empty()) << c.operation;

        // Allowed again, the same request goes out signed.
        c.send(outcomes);
        SendMsgForWebService::WaitForRequests();
        ASSERT_EQ(m_Service.Requests().size(), 1u) << c.operation;
        EXPECT_EQ(m_Service.Requests()[0].operation, c.operation);
        EXPECT_EQ(m_Service.Requests()[0].checkError, "") << c.operation;
        m_Service.Forget();
    }
}

// The encrypted requests carry a one-off nonce, an MD5 digest too: under the same policy none of
// them goes out, neither with an empty nonce nor unsigned.
TEST_F(WebServiceTest, ARequestWhoseNonceCannotBeMadeIsNotSent)
{
    const struct
    {
        const char* operation;
        std::function<void(Outcomes&)> send;
    } cases[] = {
        {"GetData", [](Outcomes& outcomes)
         { SendMsgForWebService::GetData_ServerIp("abc", outcomes.Reply(), outcomes.Failure()); }},
        {"UserReg",
         [](Outcomes& outcomes) {
             SendMsgForWebService::UserReg("ann", "Ann", "secret", "abc", outcomes.Reply(),
                                           outcomes.Failure());
         }},
        {"ThirdPayOrder",
         [](Outcomes& outcomes)
         {
             (void)SendMsgForWebService::SendPayAndroid("p1", "42", "ann", 1, outcomes.Reply(), "abc",
                                                        outcomes.Failure());
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.operation);
        Outcomes outcomes;
        LogCapture log;
        ASSERT_EQ(SendMsgForWebService::Disturb().size(), 16u);
        ASSERT_EQ(EVP_default_properties_enable_fips(nullptr, 1), 1);
        EXPECT_EQ(SendMsgForWebService::Disturb(), "");
        c.send(outcomes);
        ASSERT_EQ(EVP_default_properties_enable_fips(nullptr, 0), 1);
        SendMsgForWebService::WaitForRequests();
        EXPECT_TRUE(outcomes.replies.empty());
        EXPECT_EQ(outcomes.failures.size(), 1u);
        EXPECT_TRUE(log.ContainsText(std::string("web service request ") + c.operation + " not sent: "));
        EXPECT_TRUE(m_Service.Requests().empty());
        m_Service.Forget();
    }
}

// A service that takes the connection and never answers: the network layer's clean-up cancels
// the waiting call instead of waiting out its 15-second time-out.
TEST_F(WebServiceTest, ACallTheServiceNeverAnswersDoesNotHoldUpTheEnd)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
    ASSERT_EQ(listen(listener, 4), 0); // the kernel completes the connect; nobody ever reads
    SetWebName("127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
    Outcomes outcomes;
    LogCapture log;
    SendMsgForWebService::GetData_ServerIp("abc", outcomes.Reply(), outcomes.Failure());
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the request is sent and waits
    const auto start = std::chrono::steady_clock::now();
    StartupDriver::Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_TRUE(outcomes.replies.empty());
    ASSERT_EQ(outcomes.failures.size(), 1u);
    EXPECT_EQ(outcomes.failures[0], "GetData: cancelled");
    // The game's own end cancelled it: no warning says the request failed.
    EXPECT_FALSE(log.ContainsText("web service request GetData failed"));
    close(listener);
}

// A web address set with its scheme or a path would make "http://http://..." or a path after a
// path: it is said, and the default address is used.
TEST(WebAddressSetting, AnAddressWithASchemeOrPathGivesTheDefault)
{
    for (const char* value : {"http://10.0.0.5:8017", "10.0.0.5:8017/ServiceTV.asmx"})
    {
        SCOPED_TRACE(value);
        SettingsTesting::Set("web.address", value);
        Settings::Reload();
        LogCapture log;
        EXPECT_EQ(ServiceTV::EndpointUrl(), "http://127.0.0.1:8017/ServiceTV.asmx");
        EXPECT_TRUE(log.Contains(LogModeError, "Setting 'web.address' is not a host with or without a port"));
    }
    SettingsTesting::Set("web.address", "10.0.0.5:8017");
    EXPECT_EQ(ServiceTV::EndpointUrl(), "http://10.0.0.5:8017/ServiceTV.asmx");
    SettingsTesting::Clear();
}

TEST_F(WebServiceTest, EndpointIsResolvedPerCall)
{
    FakeSoapService second;
    Outcomes outcomes;
    SendMsgForWebService::GetData("{}", outcomes.Reply());
    SendMsgForWebService::WaitForRequests();
    SetWebName(second.Address());
    EXPECT_EQ(ServiceTV::EndpointUrl(), "http://" + second.Address() + "/ServiceTV.asmx");
    SendMsgForWebService::GetData("{}", outcomes.Reply());
    SendMsgForWebService::WaitForRequests();
    EXPECT_EQ(m_Service.Requests().size(), 1u);
    EXPECT_EQ(second.Requests().size(), 1u);
    EXPECT_EQ(outcomes.replies.size(), 2u);
}

TEST_F(WebServiceTest, PaymentCallsReportTheServersAnswer)
{
    Outcomes outcomes;
    EXPECT_EQ(SendMsgForWebService::AppleOrder("p1", "42", "name", 3, outcomes.Reply()), "执行成功");
    SendMsgForWebService::WaitForRequests();
    EXPECT_EQ(SendMsgForWebService::ApplePay("order&1", "key<2>", outcomes.Reply()), "执行成功");
    SendMsgForWebService::WaitForRequests();
    EXPECT_EQ(SendMsgForWebService::SendPayAndroid("p2", "42", "name", 5, outcomes.Reply(), "serial"),
              "执行成功");
    SendMsgForWebService::WaitForRequests();
    // Without a reply callback nothing is sent.
    EXPECT_EQ(SendMsgForWebService::SendPayAndroid("p3", "42", "name", 5, nullptr, "serial"), "执行成功");
    SendMsgForWebService::WaitForRequests();

    const auto requests = m_Service.Requests();
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& request : requests)
        EXPECT_EQ(request.checkError, "") << request.operation;
    EXPECT_EQ(requests[0].operation, "ChinaMobilePay");
    const SoapParameters order{{"pid", "p1"}, {"userID", "42"}, {"userName", "name"}, {"type", "3"}};
    EXPECT_EQ(requests[0].parameters, order);
    const SoapParameters pay{{"Orderid", "order&1"}, {"AppleKey", "key<2>"}};
    EXPECT_EQ(requests[1].parameters, pay);
    EXPECT_EQ(requests[2].operation, "ThirdPayOrder");
    EXPECT_TRUE(HasDisturbBetween(
        requests[2].through,
        R"({"uniqueSerial":"serial","pid":"p2","userID":"42","userName":"name","spdata":5,"disturb":")",
        "\"}"))
        << requests[2].through;
    const std::vector<std::string> answers{"ORDER-0001", "1|ok", "ORDER-0001"};
    EXPECT_EQ(outcomes.replies, answers);

    // A refused payment reaches the caller as a failure, not as an order.
    FakeSoapReply refused;
    refused.faultString = "order refused";
    m_Service.SetReply("ChinaMobilePay", refused);
    Outcomes refusedOutcomes;
    LogCapture log;
    SendMsgForWebService::AppleOrder("p1", "42", "name", 3, refusedOutcomes.Reply(),
                                     refusedOutcomes.Failure());
    SendMsgForWebService::WaitForRequests();
    EXPECT_TRUE(refusedOutcomes.replies.empty());
    EXPECT_EQ(refusedOutcomes.failures.size(), 1u);
    EXPECT_TRUE(log.Contains(LogModeWarning, "order refused"));
}

TEST_F(WebServiceTest, KeysAreSettings)
{
    SettingsTesting::Set("web.payload_key", "0123456789abcdef");
    SettingsTesting::Set("web.sign_key", "abcdefgh");
    SettingsTesting::Set("web.namespace", "http://game.test/ws/");
    Outcomes outcomes;
    SendMsgForWebService::UserReg(R"({"username":"u"})", outcomes.Reply(), outcomes.Failure());
    SendMsgForWebService::WaitForRequests();
    const auto requests = m_Service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].checkError, "");
    EXPECT_EQ(requests[0].soapAction, "\"http://game.test/ws/UserReg\"");
    EXPECT_EQ(requests[0].through, R"({"username":"u"})");
    EXPECT_EQ(requests[0].sign, EncryptClass::DESCEncryptClass::Encrypt(
                                    "through=" + requests[0].parameters[0].second, "abcdefgh"));
    EXPECT_EQ(outcomes.replies.size(), 1u);
}

// A payload key of the wrong length: each request fails to its caller as before, the setting is
// named once, and no piece of the key reaches the log.
TEST_F(WebServiceTest, AWrongLengthPayloadKeyIsNamedOnceWithoutItsValue)
{
    Settings::Reload();
    SettingsTesting::Set("web.payload_key", "Qz9xWv3#Lp");
    LogCapture log;
    Outcomes outcomes;
    SendMsgForWebService::UserReg(R"({"username":"u"})", outcomes.Reply(), outcomes.Failure());
    SendMsgForWebService::UserReg(R"({"username":"v"})", outcomes.Reply(), outcomes.Failure());
    SendMsgForWebService::WaitForRequests();
    EXPECT_TRUE(m_Service.Requests().empty());
    EXPECT_TRUE(outcomes.replies.empty());
    EXPECT_EQ(outcomes.failures.size(), 2u);
    EXPECT_TRUE(log.Contains(LogModeError, "Setting 'web.payload_key' is not 16, 24 or 32 bytes long"));
    EXPECT_EQ(log.CountText("web.payload_key"), 1u);
    EXPECT_FALSE(log.ContainsPieceOf("Qz9xWv3#Lp", 3));
}

// A service that checks with other keys refuses the call; the fault reaches the caller.
TEST_F(WebServiceTest, WrongSignIsAFault)
{
    ServiceTV proxy;
    proxy.set_MySoapHeaderValue(MySoapHeader{"00", {}});
    const SoapCallResult outcome = proxy.GetMoneyByTpOrderNo("T1");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.httpStatus, 500);
    EXPECT_NE(outcome.error.find("Sign does not match"), std::string::npos) << outcome.error;
    ASSERT_EQ(m_Service.Requests().size(), 1u);
    EXPECT_EQ(m_Service.Requests()[0].checkError, "Sign does not match the call");
}
// The fake service holds the client to the service's form, as every flow test trusts it to: a
// call whose SOAP action names another operation, or whose parameters come in another order, is
// a fault (and uses up no reply queued for the operation), and a fault the test sets is answered
// with status 500 also where its reply keeps status 200.
TEST_F(WebServiceTest, TheFakeServiceRefusesACallOutsideTheServicesForm)
{
    FakeSoapReply order;
    order.result = "ORDER-QUEUED";
    m_Service.QueueReply("AlliPay", order);
    ServiceTV proxy;
    const SoapCallResult swapped =
        proxy.Invoke("AlliPay", {{"userID", "7"}, {"pid", "1"}, {"userName", "ann"}}, std::nullopt);
    EXPECT_FALSE(swapped.ok);
    EXPECT_EQ(swapped.httpStatus, 500);

    // Raw posts of the call: one whose SOAP action is another operation's, and one of a body the
    // service reads as XML only, under another content type (SOAP 1.2's).
    const std::string body = BuildSoapRequest(
        ServiceNamespace(), "AlliPay", {{"pid", "1"}, {"userID", "7"}, {"userName", "ann"}}, std::nullopt);
    const auto rawPost = [&](const std::string& contentType, const std::string& operation)
    {
        const std::string post =
            "POST /ServiceTV.asmx HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + contentType +
            "\r\nSOAPAction: \"" + ServiceNamespace() + operation +
            "\"\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        const int connection = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(m_Service.Port()));
        std::string answer;
        if (connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            send(connection, post.data(), post.size(), 0) == static_cast<ssize_t>(post.size()))
        {
            char buffer[4096];
            for (ssize_t got; (got = recv(connection, buffer, sizeof(buffer), 0)) > 0;)
                answer.append(buffer, static_cast<size_t>(got));
        }
        close(connection);
        return answer;
    };
    const std::string otherAction = rawPost("text/xml; charset=utf-8", "Pay360");
    EXPECT_EQ(otherAction.rfind("HTTP/1.1 500", 0), 0u) << otherAction;
    const std::string otherType = rawPost("application/soap+xml; charset=utf-8", "AlliPay");
    EXPECT_EQ(otherType.rfind("HTTP/1.1 500", 0), 0u) << otherType;

    const auto requests = m_Service.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].checkError, "AlliPay does not carry its parameters in their order");
    EXPECT_EQ(requests[1].checkError.rfind("SOAP action", 0), 0u) << requests[1].checkError;
    EXPECT_EQ(requests[2].checkError.rfind("Content-Type", 0), 0u) << requests[2].checkError;
    const SoapCallResult good = proxy.AlliPay("1", "7", "ann");
    EXPECT_TRUE(good.ok) << good.error;
    EXPECT_EQ(good.result, "ORDER-QUEUED");

    FakeSoapReply busy;
    busy.faultString = "busy";
    m_Service.QueueReply("AlliPay", busy);
    const SoapCallResult refused = proxy.AlliPay("1", "7", "ann");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.httpStatus, 500);
    EXPECT_NE(refused.error.find("busy"), std::string::npos) << refused.error;
}

// The login screen's callbacks touch its objects, so both outcomes of ThirdLogin wait for the
// main thread instead of running on the request's thread.
TEST_F(WebServiceTest, ThirdLoginAnswersOnTheMainThread)
{
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> replies;
    std::vector<std::string> failures;
    std::vector<std::thread::id> threads;
    const auto reply = [&](const std::string& text)
    {
        threads.push_back(std::this_thread::get_id());
        replies.push_back(text);
    };
    const auto failure = [&](const std::string& error)
    {
        threads.push_back(std::this_thread::get_id());
        failures.push_back(error);
    };
    SendMsgForWebService::ThirdLogin(R"({"openid":"o1"})", reply, failure);
    SendMsgForWebService::WaitForRequests();
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(GameNet::RunDueMainThreadActions(), 1u);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_NE(replies[0].find(R"("UserName":"player")"), std::string::npos);

    FakeSoapReply fault;
    fault.faultString = "login refused";
    m_Service.SetReply("ThirdLogin", fault);
    {
        LogCapture log;
        SendMsgForWebService::ThirdLogin(R"({"openid":"o1"})", reply, failure);
        SendMsgForWebService::WaitForRequests();
        EXPECT_TRUE(failures.empty());
        EXPECT_EQ(GameNet::RunDueMainThreadActions(), 1u);
        EXPECT_TRUE(log.Contains(LogModeWarning, "web service request ThirdLogin failed"));
    }
    EXPECT_EQ(replies.size(), 1u);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("login refused"), std::string::npos);
    EXPECT_EQ(threads, (std::vector<std::thread::id>{mainThread, mainThread}));
}

TEST_F(WebServiceTest, APurchaseOrderNeedsADecimalPurchaseType)
{
    Outcomes outcomes;
    ServerInfo::str_platformID() = "7";
    {
        LogCapture log;
        EXPECT_EQ(
            SendMsgForWebService::Sendpay("p1", "42", "name", "3", outcomes.Reply(), outcomes.Failure()),
            "执行成功");
        SendMsgForWebService::WaitForRequests();
        EXPECT_TRUE(log.Contains(LogModeLog, "Sendpay platform 7"));
    }
    auto requests = m_Service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].checkError, "");
    EXPECT_EQ(requests[0].operation, "ChinaMobilePay");
    EXPECT_EQ(requests[0].parameters.back(), (std::pair<std::string, std::string>{"type", "3"}));
    EXPECT_EQ(outcomes.replies, std::vector<std::string>{"ORDER-0001"});

    // The scenes never store a type: nothing is sent, the caller hears why.
    for (const char* type : {"", "3a", " 3", "99999999999"})
    {
        LogCapture log;
        Outcomes refused;
        EXPECT_EQ(SendMsgForWebService::Sendpay("p1", "42", "name", type, refused.Reply(), refused.Failure()),
                  "")
            << type;
        EXPECT_TRUE(log.Contains(LogModeError, "ChinaMobilePay not sent")) << type;
        EXPECT_EQ(refused.failures.size(), 1u) << type;
    }
    SendMsgForWebService::WaitForRequests();
    EXPECT_EQ(m_Service.Requests().size(), 1u);
}

// Every operation of the service, synchronously and asynchronously, with the proxy's header.
TEST_F(WebServiceTest, EveryOperationSendsItsParametersInOrder)
{
    const std::string through = AES::EncryptBase64("{}", SendMsgForWebService::ThroughPsw()).Value();
    const auto sign = [](const std::string& text)
    { return EncryptClass::DESCEncryptClass::Encrypt(text, SendMsgForWebService::Key()); };
    struct Case
    {
        ServiceOperation operation;
        std::function<SoapCallResult(ServiceTV&)> call;
        std::function<void(ServiceTV&, const void*)> callAsync;
        SoapParameters parameters;
        // The header's Sign (the service checks the signed operations').
        std::string headerSign;
        std::string reply;
    };
    using S = ServiceTV;
    const std::string login = R"({"Code":"200","Msg":"","UserName":"player","Ts":"0","Data":""})";
    const std::string registered = R"({"Code":"200","Msg":"","Value":"","Data":""})";
    const SoapParameters registration{
        {"userName", "u"}, {"userPass", "p"}, {"nickName", "n"}, {"platformid", "4"}, {"MacIP", "m"}};
    SoapParameters agency = registration;
    agency.emplace_back("AgencyId", "-5");
    const SoapParameters order{{"pid", "p1"}, {"userID", "42"}, {"userName", "name"}};
    const Case cases[] = {
        {ServiceOperation::MobileReg, [](S& p) { return p.MobileReg("u", "p", "n", "4", "m"); },
         [](S& p, const void* u) { p.MobileRegAsync("u", "p", "n", "4", "m", u); }, registration, "any",
         registered},
        {ServiceOperation::ProMobileReg, [](S& p) { return p.ProMobileReg("u", "p", "n", "4", "m", -5); },
         [](S& p, const void* u) { p.ProMobileRegAsync("u", "p", "n", "4", "m", -5, u); }, agency, "any",
         registered},
        {ServiceOperation::AlliPay, [](S& p) { return p.AlliPay("p1", "42", "name"); },
         [](S& p, const void* u) { p.AlliPayAsync("p1", "42", "name", u); }, order, "any", "ORDER-0001"},
        {ServiceOperation::Pay360, [](S& p) { return p.Pay360("p1", "42", "name"); },
         [](S& p, const void* u) { p.Pay360Async("p1", "42", "name", u); }, order, "any", "ORDER-0001"},
        {ServiceOperation::ApplePay,
         [](S& p) { return p.ApplePay("o1", "k1"); },
         [](S& p, const void* u) { p.ApplePayAsync("o1", "k1", u); },
         {{"Orderid", "o1"}, {"AppleKey", "k1"}},
         sign("orderid=o1&applekey=k1"),
         "1|ok"},
        {ServiceOperation::HeGameLogin,
         [](S& p) { return p.HeGameLogin("t1"); },
         [](S& p, const void* u) { p.HeGameLoginAsync("t1", u); },
         {{"token", "t1"}},
         "any",
         login},
        {ServiceOperation::ChinaMobilePay,
         [](S& p) { return p.ChinaMobilePay("p1", "42", "name", 3); },
         [](S& p, const void* u) { p.ChinaMobilePayAsync("p1", "42", "name", 3, u); },
         {{"pid", "p1"}, {"userID", "42"}, {"userName", "name"}, {"type", "3"}},
         sign("pid=p1&userid=42&username=name&type=3"),
         "ORDER-0001"},
        {ServiceOperation::MidasLogin,
         [](S& p) { return p.MidasLogin("o", "k", 2); },
         [](S& p, const void* u) { p.MidasLoginAsync("o", "k", 2, u); },
         {{"openid", "o"}, {"openkey", "k"}, {"loginType", "2"}},
         "any",
         login},
        {ServiceOperation::MidasLoginAddAgency,
         [](S& p) { return p.MidasLoginAddAgency("o", "k", 2, 17); },
         [](S& p, const void* u) { p.MidasLoginAddAgencyAsync("o", "k", 2, 17, u); },
         {{"openid", "o"}, {"openkey", "k"}, {"loginType", "2"}, {"AgencyId", "17"}},
         "any",
         login},
        {ServiceOperation::GetMoneyByTpOrderNo,
         [](S& p) { return p.GetMoneyByTpOrderNo("T1"); },
         [](S& p, const void* u) { p.GetMoneyByTpOrderNoAsync("T1", u); },
         {{"tpOrderNo", "T1"}},
         sign("Sign=T1"),
         "0"},
        {ServiceOperation::AppleOrder, [](S& p) { return p.AppleOrder("p1", "42", "name"); },
         [](S& p, const void* u) { p.AppleOrderAsync("p1", "42", "name", u); }, order, "any", "ORDER-0001"},
        {ServiceOperation::ReturnServiceIp,
         [](S& p) { return p.ReturnServiceIp("t2"); },
         [](S& p, const void* u) { p.ReturnServiceIpAsync("t2", u); },
         {{"token", "t2"}},
         "any",
         "0"},
        {ServiceOperation::ThirdLogin,
         [&](S& p) { return p.ThirdLogin(through); },
         [&](S& p, const void* u) { p.ThirdLoginAsync(through, u); },
         {{"Through", through}},
         sign("through=" + through),
         login},
        {ServiceOperation::GetData,
         [&](S& p) { return p.GetData(through); },
         [&](S& p, const void* u) { p.GetDataAsync(through, u); },
         {{"Through", through}},
         sign("through=" + through),
         ""},
        {ServiceOperation::ThirdPayOrder,
         [&](S& p) { return p.ThirdPayOrder(through); },
         [&](S& p, const void* u) { p.ThirdPayOrderAsync(through, u); },
         {{"Through", through}},
         sign("through=" + through),
         "ORDER-0001"},
        {ServiceOperation::UserReg,
         [&](S& p) { return p.UserReg(through); },
         [&](S& p, const void* u) { p.UserRegAsync(through, u); },
         {{"Through", through}},
         sign("through=" + through),
         registered},
    };
    ASSERT_EQ(std::size(cases), size_t(ServiceOperation::Count));
    for (const Case& c : cases)
    {
        const std::string name = OperationName(c.operation);
        ServiceTV proxy;
        proxy.set_MySoapHeaderValue(MySoapHeader{c.headerSign, {}});
        const SoapCallResult outcome = c.call(proxy);
        EXPECT_TRUE(outcome.ok) << name << ": " << outcome.error;
        if (c.operation != ServiceOperation::GetData)
            EXPECT_EQ(outcome.result, c.reply) << name;

        // The asynchronous form: the same call, its result through the completion.
        std::mutex mutex;
        std::vector<SoapCallCompletion> completions;
        EXPECT_FALSE(proxy.HasOperationCompleted(c.operation)) << name;
        proxy.InvokeAsync(
            c.operation, c.parameters,
            [&](const SoapCallCompletion& completion)
            {
                std::lock_guard<std::mutex> lock(mutex);
                completions.push_back(completion);
            },
            &c);
        c.callAsync(proxy, &c);
        EXPECT_TRUE(proxy.HasOperationCompleted(c.operation)) << name;
        const size_t expected = 3 * size_t(&c - cases + 1);
        ASSERT_TRUE(WaitUntil(
            [&]
            {
                std::lock_guard<std::mutex> lock(mutex);
                return completions.size() == 1 && m_Service.Requests().size() == expected;
            }))
            << name;
        EXPECT_EQ(completions[0].error, "") << name;
        EXPECT_EQ(completions[0].userState, &c) << name;

        const auto requests = m_Service.Requests();
        for (size_t i = expected - 3; i < expected; ++i)
        {
            EXPECT_EQ(requests[i].checkError, "") << name;
            EXPECT_EQ(requests[i].operation, name);
            EXPECT_EQ(requests[i].soapAction, "\"" + ServiceNamespace() + name + "\"");
            EXPECT_EQ(requests[i].parameters, c.parameters) << name;
            EXPECT_EQ(requests[i].header, (MySoapHeader{c.headerSign, {}})) << name;
        }
    }
}

TEST_F(WebServiceTest, AnAsynchronousCallRaisesItsCompletionEvent)
{
    ServiceTV proxy;
    proxy.set_MySoapHeaderValue(MySoapHeader{
        EncryptClass::DESCEncryptClass::Encrypt("orderid=o&applekey=k", SendMsgForWebService::Key()), {}});
    std::mutex mutex;
    std::vector<std::string> seen;
    const auto record = [&](const std::string& entry)
    {
        std::lock_guard<std::mutex> lock(mutex);
        seen.push_back(entry);
    };
    const auto count = [&]
    {
        std::lock_guard<std::mutex> lock(mutex);
        return seen.size();
    };
    int token = 0;
    const ServiceTV::EventToken first = proxy.add_ApplePayCompleted(
        [&](ServiceTV* sender, const ApplePayCompletedEventArgs& e)
        {
            std::string error;
            const std::optional<std::string> result = e.Result(&error);
            record(std::string(sender == &proxy ? "proxy " : "other ") +
                   (result ? *result : "error " + error) + (e.UserState() == &token ? " token" : " none"));
        });
    proxy.add_ApplePayCompleted([&](ServiceTV*, const ApplePayCompletedEventArgs&) { record("second"); });
    proxy.ApplePayAsync("o", "k", &token);
    ASSERT_TRUE(WaitUntil([&] { return count() == 2; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"proxy 1|ok token", "second"}));

    // A call that fails brings its error; Result gives no text.
    FakeSoapReply fault;
    fault.faultString = "no such order";
    m_Service.SetReply("ApplePay", fault);
    proxy.remove_ApplePayCompleted(first);
    const ServiceTV::EventToken failure = proxy.add_ApplePayCompleted(
        [&](ServiceTV*, const ApplePayCompletedEventArgs& e)
        {
            std::string error;
            EXPECT_FALSE(e.Result(&error));
            EXPECT_FALSE(e.Cancelled());
            record(error);
        });
    proxy.ApplePayAsync("o", "k");
    ASSERT_TRUE(WaitUntil([&] { return count() == 4; }));
    EXPECT_EQ(seen[2], "second");
    EXPECT_NE(seen[3].find("no such order"), std::string::npos) << seen[3];

    // Another operation's completion reaches none of these handlers.
    proxy.remove_ApplePayCompleted(failure);
    SoapCallCompletion done;
    done.results = {"x"};
    proxy.OnGetDataOperationCompleted(done);
    EXPECT_EQ(count(), 4u);
    proxy.OnApplePayOperationCompleted(done);
    EXPECT_EQ(seen.back(), "second");
    EXPECT_EQ(count(), 5u);
}

TEST_F(WebServiceTest, CancellingEndsOnlyTheCallsOfThatState)
{
    FakeSoapReply held;
    held.held = true;
    held.result = "late";
    m_Service.SetReply("HeGameLogin", held);
    ServiceTV proxy;
    std::mutex mutex;
    std::vector<std::pair<const void*, std::string>> seen;
    proxy.add_HeGameLoginCompleted(
        [&](ServiceTV*, const HeGameLoginCompletedEventArgs& e)
        {
            std::string error;
            const std::optional<std::string> result = e.Result(&error);
            std::lock_guard<std::mutex> lock(mutex);
            seen.emplace_back(e.UserState(), result ? *result : error);
        });
    int a = 0;
    int b = 0;
    proxy.HeGameLoginAsync("t", &a);
    proxy.HeGameLoginAsync("t", &b);
    ASSERT_TRUE(WaitUntil([&] { return m_Service.HeldCount() == 2; }));
    proxy.CancelAsync(&a);
    const auto seenCount = [&]
    {
        std::lock_guard<std::mutex> lock(mutex);
        return seen.size();
    };
    ASSERT_TRUE(WaitUntil([&] { return seenCount() == 1; }));
    EXPECT_EQ(seen[0], (std::pair<const void*, std::string>{&a, "the call was cancelled"}));
    m_Service.ReleaseHeldReplies();
    ASSERT_TRUE(WaitUntil([&] { return seenCount() == 2; }));
    EXPECT_EQ(seen[1], (std::pair<const void*, std::string>{&b, "late"}));
}

TEST_F(WebServiceTest, TheProxysHeaderGoesWithEveryCallAndTheServicesComesBack)
{
    // No header until one is set: the call carries none.
    ServiceTV proxy;
    EXPECT_FALSE(proxy.get_MySoapHeaderValue());
    ASSERT_TRUE(proxy.ReturnServiceIp("t").ok);
    ASSERT_EQ(m_Service.Requests().size(), 1u);
    EXPECT_FALSE(m_Service.Requests()[0].header);

    const MySoapHeader mine{"S1", {{"Id", "7"}}};
    proxy.set_MySoapHeaderValue(mine);
    FakeSoapReply answered;
    answered.result = "1.2.3.4";
    answered.header = MySoapHeader{"S2", {}};
    m_Service.QueueReply("ReturnServiceIp", answered);
    const SoapCallResult outcome = proxy.ReturnServiceIp("t");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(outcome.result, "1.2.3.4");
    EXPECT_EQ(m_Service.Requests()[1].header, mine);
    EXPECT_EQ(proxy.get_MySoapHeaderValue(), (MySoapHeader{"S2", {}}));

    // An attribute that would break the header element is refused before anything is sent.
    proxy.set_MySoapHeaderValue(MySoapHeader{"S3", {{"a=\"1\" b", "x"}}});
    const SoapCallResult refused = proxy.ReturnServiceIp("t");
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("is not allowed"), std::string::npos) << refused.error;
    EXPECT_EQ(m_Service.Requests().size(), 2u);
}
} // namespace
