#include "game/Net/MainThreadActions.h"
#include "game/Net/PayloadCiphers.h"
#include "game/Net/SendMsgForWebService.h"
#include "game/Net/ServiceTV.h"
#include "game/Net/SoapEnvelope.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Settings.h"
#include "testing/LogCapture.h"
#include "testing/fake-soap-service/FakeSoapService.h"

#include <gtest/gtest.h>

#include <atomic>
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

class WebServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { SetWebName(m_Service.Address()); }
    void TearDown() override
    {
        SendMsgForWebService::WaitForRequests();
        GameNet::ResetMainThreadActions();
        ResetWebName();
        Settings::ClearOverridesForTests();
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
    const std::string xml =
        BuildSoapRequest("http://ns.test/", "ChinaMobilePay",
                         {{"pid", hostile}, {"userID", "7"}, {"userName", "u"}, {"type", "3"}}, "AB<&>");
    EXPECT_EQ(xml.find("<Extra>"), std::string::npos);
    SoapRequestView view;
    std::string error;
    ASSERT_TRUE(ParseSoapRequest(xml, "http://ns.test/", view, error)) << error;
    EXPECT_EQ(view.operation, "ChinaMobilePay");
    EXPECT_EQ(view.sign, "AB<&>");
    const SoapParameters expected{{"pid", hostile}, {"userID", "7"}, {"userName", "u"}, {"type", "3"}};
    EXPECT_EQ(view.parameters, expected);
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
        std::string result;
        std::string error;
        const bool ok = ParseSoapResponse(c.body, ns, "GetData", result, error);
        EXPECT_EQ(ok, c.ok) << c.name;
        if (c.ok)
            EXPECT_EQ(result, c.resultOrError) << c.name;
        else
            EXPECT_NE(error.find(c.resultOrError), std::string::npos) << c.name << ": " << error;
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
    std::string list;
    ASSERT_TRUE(AES::DecryptBase64(outcomes.replies[0], "MarblinqMarblinq", list));
    EXPECT_EQ(list, R"({"Code":"200","Msg":"127.0.0.1:1","Value":"","Data":""})");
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
        Settings::SetOverrideForTests("web.timeout_ms", c.timeoutMs);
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
        EXPECT_FALSE(log.ContainsText("openid")) << c.name;
    }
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
    Settings::SetOverrideForTests("web.payload_key", "0123456789abcdef");
    Settings::SetOverrideForTests("web.sign_key", "abcdefgh");
    Settings::SetOverrideForTests("web.namespace", "http://game.test/ws/");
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

// A service that checks with other keys refuses the call; the fault reaches the caller.
TEST_F(WebServiceTest, WrongSignIsAFault)
{
    ServiceTV proxy;
    const SoapCallResult outcome = proxy.GetMoneyByTpOrderNo("T1", "00");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.httpStatus, 500);
    EXPECT_NE(outcome.error.find("Sign does not match"), std::string::npos) << outcome.error;
    ASSERT_EQ(m_Service.Requests().size(), 1u);
    EXPECT_EQ(m_Service.Requests()[0].checkError, "Sign does not match the call");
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
} // namespace
