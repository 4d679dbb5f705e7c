// Downloads against a web server on 127.0.0.1: GET and POST, the version header, error
// texts, the size limit and the idle time-out, refused headers, and a web bundle detected in
// the bytes and handed to a stream (kept in memory or in the cache).

#include "Runtime/Downloads/CachingManager.h"
#include "Runtime/Downloads/Tests/DownloadsFixture.h"
#include "Runtime/Downloads/WWW.h"
#include "Runtime/Downloads/iPhoneWWW.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/PlatformClock.h"
#include "testing/ConsoleCapture.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"
#include "testing/ThreadStartRefusal.h"
#include "testing/web-server/LoopbackWebServer.h"
#include "testing/web-server/RawReplyServer.h"

#include <cmath>

namespace
{
class WWWTest : public DownloadsTest
{
protected:
    static WWW* Get(const std::string& url, const WWW::RequestHeaders& headers = {})
    {
        return WWW::Create(url, nullptr, -1, headers);
    }
    // Waits for the download, running the frame's web-stream step meanwhile.
    static bool Finish(WWW& www)
    {
        return WaitUntil(
            [&]
            {
                WebStreamManager::Update();
                return www.IsDone();
            });
    }
    static std::string Text(WWW& www)
    {
        const uint8_t* data = www.GetData();
        return data != nullptr ? std::string(reinterpret_cast<const char*>(data), www.GetSize())
                               : std::string();
    }

    Testing::LoopbackWebServer m_Server;
};

TEST_F(WWWTest, GetAndPostCarryTheVersionHeaderAndAnEmptyPostIsAGet)
{
    m_Server.SetReply("/hello", {200, "hello", {{"X-Reply", "yes"}}});
    WWW* get = Get(m_Server.Url("/hello"), {{"X-Zemra-Version", "9.9"}, {"Accept", "text/plain"}});
    ASSERT_TRUE(Finish(*get));
    EXPECT_EQ(Text(*get), "hello");
    EXPECT_EQ(get->GetError(), "");
    EXPECT_EQ(get->GetProgress(), 1.0f);
    EXPECT_EQ(get->GetETA(), 0.0f);
    EXPECT_NE(get->GetResponseHeaders().find("X-Reply: yes\n"), std::string::npos)
        << get->GetResponseHeaders();
    EXPECT_EQ(get->GetWebStream(), nullptr);
    get->Release();

    const std::string form = "name=zemra&score=10";
    WWW* post = WWW::Create(m_Server.Url("/hello"), reinterpret_cast<const uint8_t*>(form.data()),
                            static_cast<int32_t>(form.size()), {});
    ASSERT_TRUE(Finish(*post));
    post->Release();
    const uint8_t nothing = 0;
    WWW* empty = WWW::Create(m_Server.Url("/hello"), &nothing, 0, {});
    ASSERT_TRUE(Finish(*empty));
    empty->Release();

    const std::vector<Testing::WebRequestRecord> requests = m_Server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "GET");
    // The caller's own version header is replaced.
    EXPECT_EQ(requests[0].headers.at("X-Zemra-Version"), "4.6.6f2");
    EXPECT_EQ(requests[0].headers.at("Accept"), "text/plain");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].body, form);
    EXPECT_EQ(requests[1].headers.at("X-Zemra-Version"), "4.6.6f2");
    EXPECT_EQ(requests[2].method, "GET");
    EXPECT_EQ(requests[2].body, "");
}

TEST_F(WWWTest, OnlyHttpAndHttpsRequestsGetTheVersionHeader)
{
    struct Case
    {
        const char* url;
        bool versioned;
    };
    const Case cases[] = {
        {"http://host/a", true}, {"https://host/a", true}, {"ftp://host/a", false},
        {"file:///a", false},    {"htt", false},           {"http", true},
    };
    for (const Case& c : cases)
    {
        const WWW::RequestHeaders headers = WWW::MakeRequestHeaders(c.url, {{"X-Zemra-Version", "mine"}});
        EXPECT_EQ(headers.at("X-Zemra-Version"), c.versioned ? "4.6.6f2" : "mine") << c.url;
    }
}

TEST_F(WWWTest, FailedTransfersReportTheirTexts)
{
    m_Server.SetReply("/large", {200, std::string(100, 'x')});
    struct Case
    {
        std::string url;
        std::string error;
    };
    const Case cases[] = {
        {m_Server.Url("/missing"), "404: Not Found"},
        // Nothing listens on port 1.
        {"http://127.0.0.1:1/", "Couldn't connect to server"},
        {m_Server.Url("/large"), "Response larger than the allowed 10 bytes."},
        {"gopher://127.0.0.1/", "Unsupported protocol"},
    };
    SettingsTesting::Set("www.max_response_bytes", "10");
    for (const Case& c : cases)
    {
        WWW* www = Get(c.url);
        ASSERT_TRUE(Finish(*www)) << c.url;
        EXPECT_EQ(www->GetError(), c.error) << c.url;
        EXPECT_EQ(www->GetSize(), 0u) << c.url;
        www->Release();
    }

    // A header that could start another one is refused: nothing is sent.
    LogCapture log;
    WWW* injected = Get(m_Server.Url("/large"), {{"X-A", "1\r\nX-B: 2"}});
    ASSERT_TRUE(Finish(*injected));
    EXPECT_EQ(injected->GetError(), "Request headers refused: a header name or value contains a line break");
    EXPECT_TRUE(log.Contains(LogModeError, "Request headers refused"));
    injected->Release();

    // A system at its thread cap refuses the transfer's thread: the download ends with that
    // error instead of never ending.
    WWW* refused = nullptr;
    {
        ThreadStartRefusal refusal;
        refused = Get(m_Server.Url("/large"));
    }
    ASSERT_TRUE(Finish(*refused));
    EXPECT_EQ(refused->GetError(), "Could not start the transfer: the system refused a new thread");
    EXPECT_EQ(refused->GetSize(), 0u);
    EXPECT_TRUE(log.Contains(LogModeError, "Failed to create a thread (errno:11)"));
    refused->Release();
}

// Replies as real servers, proxies and gateways frame them: each gives its whole body, or an
// error naming what went wrong; none gives a cut body as a success, and none hangs.
TEST_F(WWWTest, RepliesInTheirRealShapesGiveTheirBodyOrAnError)
{
    using Testing::RawReply;
    Testing::RawReplyServer raw;
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    raw.SetReply("/target", RawReply::Whole(ok + "Content-Length: 6\r\nX-Final: 1\r\n\r\nmoved!"));
    struct Case
    {
        const char* name;
        RawReply reply;
        std::string body;
        std::string error;
        // A line the response headers hold, and one they must not.
        std::string headerLine = {};
        std::string notHeaderLine = {};
    };
    const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    const Case cases[] = {
        {"chunked, extensions, both hex cases, a trailer",
         RawReply::Whole(chunked + "5;name=\"v\"\r\nhello\r\n1A\r\nabcdefghijklmnopqrstuvwxyz\r\n"
                                   "a\r\n0123456789\r\n0\r\nX-Trailer: t\r\n\r\n"),
         "helloabcdefghijklmnopqrstuvwxyz0123456789", ""},
        {"chunked, closed inside a chunk", RawReply::Whole(chunked + "a\r\n01234"), "01234",
         "Transferred a partial file"},
        {"chunked, closed before the last chunk", RawReply::Whole(chunked + "2\r\nok\r\n"), "ok",
         "Transferred a partial file"},
        {"no length, ends at the close", RawReply::Whole(ok + "Connection: close\r\n\r\nto the end"),
         "to the end", ""},
        {"HTTP/1.0 without a length", RawReply::Whole("HTTP/1.0 200 OK\r\n\r\nold"), "old", ""},
        {"100 Continue first",
         RawReply::Whole("HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\n" + ok +
                         "Content-Length: 2\r\n\r\nok"),
         "ok", "", "Content-Length: 2\n", "X-Interim: 1\n"},
        {"only 100 Continue", RawReply::Whole("HTTP/1.1 100 Continue\r\n\r\n"), "",
         "Server returned nothing (no headers, no data)"},
        {"a status without a phrase", RawReply::Whole("HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nok"), "ok",
         ""},
        {"an error without a phrase", RawReply::Whole("HTTP/1.1 404\r\nContent-Length: 4\r\n\r\ngone"), "",
         "404: Not Found"},
        {"a gateway's own phrase",
         RawReply::Whole("HTTP/1.1 503 Service Temporarily Unavailable\r\nContent-Length: 0\r\n\r\n"), "",
         "503: Service Temporarily Unavailable"},
        {"bare line feeds", RawReply::Whole("HTTP/1.1 200 OK\nContent-Length: 2\nX-A: b\n\nok"), "ok", "",
         "X-A: b\n"},
        {"names in any case, extra blanks",
         RawReply::Whole(ok + "content-LENGTH:    2  \r\nx-odd:   v  \r\n\r\nok"), "ok", "", "x-odd: v\n"},
        {"one name twice",
         RawReply::Whole(ok + "Set-Cookie: a=1\r\nSet-Cookie: b=2\r\nContent-Length: 2\r\n\r\nok"), "ok", "",
         "Set-Cookie: a=1\nSet-Cookie: b=2\n"},
        {"a 64 KiB header line",
         RawReply::Whole(ok + "X-Long: " + std::string(65536, 'l') + "\r\nContent-Length: 2\r\n\r\nok"), "ok",
         ""},
        {"a relative redirect, followed",
         RawReply::Whole(
             "HTTP/1.1 301 Moved Permanently\r\nLocation: /target\r\nContent-Length: 3\r\n\r\nold"),
         "moved!", "", "X-Final: 1\n", "Location: /target\n"},
        {"a redirect to https that cannot be followed",
         RawReply::Whole("HTTP/1.1 302 Found\r\nLocation: https://" + raw.Address() +
                         "/target\r\nContent-Length: 0\r\n\r\n"),
         "", "SSL connect error"},
        // Said closed, as the server closes it: a hop sent on a connection the server has just
        // closed would be reset ("Failure when receiving data from the peer") on a busy machine.
        {"a redirect to itself",
         RawReply::Whole(
             "HTTP/1.1 302 Found\r\nLocation: /shape\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"),
         "", "Number of redirects hit maximum amount"},
        // A server never makes the download read a local file.
        {"a redirect to a file",
         RawReply::Whole("HTTP/1.1 302 Found\r\nLocation: file:///etc/hostname\r\n\r\n"), "",
         "Unsupported protocol"},
        {"a redirect without a location",
         RawReply::Whole("HTTP/1.1 302 Found\r\nContent-Length: 2\r\n\r\nmv"), "", "302: Found"},
        {"204 without a body", RawReply::Whole("HTTP/1.1 204 No Content\r\n\r\n"), "", ""},
        {"304 without a body", RawReply::Whole("HTTP/1.1 304 Not Modified\r\n\r\n", false), "",
         "304: Not Modified"},
        {"gzip sent though not asked for",
         RawReply::Whole(ok + "Content-Encoding: gzip\r\nContent-Length: 3\r\n\r\n\x1f\x8b\x08"),
         "\x1f\x8b\x08", ""},
        {"keep-alive, then the next bytes",
         RawReply::Whole(ok + "Content-Length: 2\r\n\r\nokHTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n",
                         false),
         "ok", ""},
        {"a byte at a time", RawReply::Bytewise(ok + "Content-Length: 5\r\n\r\nbytes"), "bytes", ""},
        {"longer than its length", RawReply::Whole(ok + "Content-Length: 2\r\n\r\noverlong"), "ov", ""},
        {"closed mid-body", RawReply::Whole(ok + "Content-Length: 10\r\n\r\nhalf"), "half",
         "Transferred a partial file"},
        {"a 500 with a SOAP fault",
         RawReply::Whole(
             "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml\r\nContent-Length: 7\r\n\r\n"
             "<Fault>"),
         "", "500: Internal Server Error"},
        {"closed before a byte", RawReply::Whole(""), "", "Server returned nothing (no headers, no data)"},
    };
    for (const Case& c : cases)
    {
        raw.SetReply("/shape", c.reply);
        WWW* www = Get(raw.Url("/shape"));
        ASSERT_TRUE(Finish(*www)) << c.name;
        EXPECT_EQ(www->GetError(), c.error) << c.name;
        if (c.error.empty())
        {
            EXPECT_EQ(Text(*www), c.body) << c.name;
            EXPECT_EQ(www->GetProgress(), 1.0f) << c.name;
        }
        const std::string headers = www->GetResponseHeaders();
        if (!c.headerLine.empty())
            EXPECT_NE(headers.find(c.headerLine), std::string::npos) << c.name << ": " << headers;
        if (!c.notHeaderLine.empty())
            EXPECT_EQ(headers.find(c.notHeaderLine), std::string::npos) << c.name << ": " << headers;
        www->Release();
    }
    // Nothing is asked for that the download cannot read.
    for (const Testing::RawRequestRecord& request : raw.Requests())
        EXPECT_EQ(request.head.find("Accept-Encoding"), std::string::npos) << request.head;
}

// A chunked body's length is its chunks': a Content-Length beside it (as some proxies leave it)
// announces nothing, so the progress of a body still arriving stays below 1.
TEST_F(WWWTest, AChunkedBodyIgnoresTheLengthBesideIt)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> lines;
        int64_t expectedLength;
    };
    const Case cases[] = {
        {"a length", {"HTTP/1.1 200 OK\r\n", "Content-Length: 5\r\n"}, 5},
        {"chunked after the length",
         {"HTTP/1.1 200 OK\r\n", "Content-Length: 9\r\n", "Transfer-Encoding: chunked\r\n"},
         -1},
        {"chunked before the length",
         {"HTTP/1.1 200 OK\n", "transfer-encoding:  Chunked\n", "content-length: 9\n"},
         -1},
        {"chunked after another coding",
         {"HTTP/1.1 200 OK\r\n", "Transfer-Encoding: gzip, chunked\r\n", "Content-Length: 9\r\n"},
         -1},
        {"the next response's own length",
         {"HTTP/1.1 200 OK\r\n", "Transfer-Encoding: chunked\r\n", "HTTP/1.1 200 OK\r\n",
          "Content-Length: 7\r\n"},
         7},
    };
    for (const Case& c : cases)
    {
        HttpReplyHead head;
        for (const std::string& line : c.lines)
            ReadHttpReplyLine(line, head);
        EXPECT_EQ(head.expectedLength, c.expectedLength) << c.name;
        // Nothing announced is refused for its size.
        EXPECT_EQ(JudgeHttpReply(head, 8), "") << c.name;
    }

    using Testing::RawReply;
    Testing::RawReplyServer raw;
    RawReply reply;
    reply.pieces = {{"HTTP/1.1 200 OK\r\nContent-Length: 4\r\nTransfer-Encoding: chunked\r\n\r\n"
                     "8\r\n01234567\r\n",
                     1500},
                    {"2\r\n89\r\n0\r\n\r\n", 0}};
    raw.SetReply("/proxied", reply);
    WWW* www = Get(raw.Url("/proxied"));
    ASSERT_TRUE(WaitUntil([&] { return www->GetSize() == 8 || www->IsDone(); }));
    ASSERT_FALSE(www->IsDone());
    EXPECT_EQ(www->GetProgress(), 0.0f);
    ASSERT_TRUE(Finish(*www));
    EXPECT_EQ(www->GetError(), "");
    EXPECT_EQ(Text(*www), "0123456789");
    www->Release();
}

// A POST redirected with 307 is sent again whole; with 302 the next request is a GET.
TEST_F(WWWTest, RedirectedPostsKeepOrDropTheirBodyAsTheStatusSays)
{
    using Testing::RawReply;
    Testing::RawReplyServer raw;
    raw.SetReply("/again", RawReply::Whole("HTTP/1.1 307 Temporary Redirect\r\nLocation: /form\r\n\r\n"));
    raw.SetReply("/elsewhere",
                 RawReply::Whole("HTTP/1.1 302 Found\r\nLocation: /form\r\nContent-Length: 0\r\n\r\n"));
    raw.SetReply("/form", RawReply::Whole("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ndone"));
    const std::string form = "a=1&b=2";
    for (const char* path : {"/again", "/elsewhere"})
    {
        WWW* www = WWW::Create(raw.Url(path), reinterpret_cast<const uint8_t*>(form.data()),
                               static_cast<int32_t>(form.size()), {});
        ASSERT_TRUE(Finish(*www)) << path;
        EXPECT_EQ(www->GetError(), "") << path;
        EXPECT_EQ(Text(*www), "done") << path;
        www->Release();
    }
    const std::vector<Testing::RawRequestRecord> requests = raw.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].body, form);
    EXPECT_EQ(requests[3].method, "GET");
    EXPECT_EQ(requests[3].body, "");
}

TEST_F(WWWTest, ATransferThatReceivesNothingTimesOut)
{
    SettingsTesting::Set("www.idle_timeout_s", "1");
    Testing::WebReply stalled{200, "late"};
    stalled.held = true;
    m_Server.SetReply("/stalled", stalled);
    WWW* www = Get(m_Server.Url("/stalled"));
    ASSERT_TRUE(Finish(*www));
    EXPECT_EQ(www->GetError(), "Timeout was reached");
    www->Release();
}

TEST_F(WWWTest, AWebBundleInTheBytesIsHandedToAStream)
{
    Testing::WebBundleSpec spec;
    spec.files = {{"CAB-one", BundleFile("one")}, {"CAB-two", BundleFile("two", 300000)}};
    const std::vector<uint8_t> bundle = Testing::BuildWebBundle(spec);
    m_Server.SetReply("/level.bundle", {200, std::string(bundle.begin(), bundle.end())});
    for (bool cached : {false, true})
    {
        SCOPED_TRACE(cached ? "cached" : "in memory");
        ConsoleCapture console;
        WWW* www = WWW::Create(m_Server.Url("/level.bundle"), nullptr, -1, {}, cached, 5,
                               Testing::WebBundleCrc(spec.files));
        ASSERT_TRUE(Finish(*www));
        EXPECT_EQ(www->GetError(), "");
        WebStream* stream = www->GetWebStream();
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->GetError(), "");
        EXPECT_TRUE(stream->IsDone());
        EXPECT_EQ(www->IsCached(), cached);
        EXPECT_EQ(www->GetWebStreamFileSize(), bundle.size());
        // The bytes stay available as they arrived.
        EXPECT_EQ(www->GetSize(), bundle.size());
        const std::string entry =
            CacheRoot() + "/Shared/" + GetCacheEntryName(m_Server.Url("/level.bundle"), 5);
        EXPECT_EQ(std::filesystem::exists(entry + "/CAB-two"), cached);
        www->Release();
    }
}

// A download, the web stream it hands a bundle to and the cache's scan, each left until its
// thread has ended (the usual case), are joined all the same when they go or run again: the
// ThreadSanitizer build fails the executable on any thread left unjoined.
TEST_F(WWWTest, ThreadsThatHaveEndedAreStillJoinedByTheirOwners)
{
    Testing::WebBundleSpec spec;
    spec.files = {{"CAB-one", BundleFile("one")}};
    const std::vector<uint8_t> bundle = Testing::BuildWebBundle(spec);
    m_Server.SetReply("/level.bundle", {200, std::string(bundle.begin(), bundle.end())});
    ConsoleCapture console;
    WWW* www = WWW::Create(m_Server.Url("/level.bundle"), nullptr, -1, {}, true, 1,
                           Testing::WebBundleCrc(spec.files));
    ASSERT_TRUE(Finish(*www));
    ASSERT_NE(www->GetWebStream(), nullptr);
    EXPECT_EQ(www->GetWebStream()->GetError(), "");
    Thread::Sleep(0.05); // both threads end after their last report
    www->Release();

    BundleCache& cache = *GetCurrentBundleCache();
    for (int scan = 0; scan < 2; ++scan)
    {
        cache.WaitForScan();
        EXPECT_TRUE(cache.IsScanDone());
        Thread::Sleep(0.02);
        cache.Open("Shared", true); // the same thread object scans again
    }
    cache.WaitForScan();
    EXPECT_EQ(cache.GetEntries().size(), 1u);
}

TEST_F(WWWTest, TheRemainingTimeNeedsSomethingReceived)
{
    const double start = GetTimeSinceStartup();
    const WWW::RemainingTime none = WWW::EstimateRemainingTime(0, 1000, start);
    EXPECT_EQ(none.seconds, 0.0);
    EXPECT_EQ(none.remainingBytes, 1000u);
    // At least 0.1 s counts as elapsed: 500 bytes in 0.1 s leave 0.1 s for the other 500.
    const WWW::RemainingTime half = WWW::EstimateRemainingTime(500, 1000, start + 10.0);
    EXPECT_NEAR(half.seconds, 0.1, 1e-9);
    const WWW::RemainingTime over = WWW::EstimateRemainingTime(1200, 1000, start);
    EXPECT_EQ(over.remainingBytes, 0u);
    EXPECT_EQ(over.difference, -200);
    EXPECT_TRUE(std::isfinite(over.seconds));
}

TEST(RequestHeadersTest, HeadersPassInKeyOrderAndLineBreaksRefuseTheWholeMap)
{
    using Headers = std::map<std::string, std::string>;
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    Pairs out = {{"stale", "x"}};
    EXPECT_TRUE(MakeRequestHeadersDictionary({}, out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(MakeRequestHeadersDictionary({{"X-B", "2"}, {"Accept", "text/plain; q=0.5"}}, out));
    EXPECT_EQ(out, (Pairs{{"Accept", "text/plain; q=0.5"}, {"X-B", "2"}}));

    for (const Headers& bad : {Headers{{"X-A", "1\r\nX-Injected: 1"}}, Headers{{"X\nB", "1"}},
                               Headers{{"Ok", "1"}, {"X-C", "\r"}}})
    {
        LogCapture log;
        EXPECT_FALSE(MakeRequestHeadersDictionary(bad, out));
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(log.Contains(LogModeError, "Request headers refused"));
    }
}
} // namespace
