// Downloads from game code in the player: a behaviour posts a form and fetches pages in a
// coroutine that yields each WWW, and reads their text and errors; the bytes before a
// download is done and a disposed download.

#include "scripting-api/ZemraEngine/Downloads.h"
#include "scripting-api/ZemraEngine/EngineApi.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "scripting-api/ZemraEngine/Tests/ScriptedPlayerTest.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/player/PlayerFixture.h"
#include "testing/web-server/LoopbackWebServer.h"

#include <gmock/gmock.h>

#include <chrono>
#include <thread>

using ::testing::ElementsAre;
using namespace ZemraEngine;

namespace
{
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

std::string& BaseUrl()
{
    static std::string url;
    return url;
}

std::string ErrorText(WWW* www)
{
    zrt::String* error = www->error();
    return error != nullptr ? zrt::String::ToUTF8(error) : "(none)";
}

// Posts a form, then fetches a page, a missing page and a refused address, one after the
// other, recording what each gave and whether it was done when the coroutine went on.
class Fetcher : public MonoBehaviour
{
    ZRT_CLASS(Fetcher, MonoBehaviour)
public:
    void Start() { StartCoroutine(Fetch()); }
    zrt::Enumerator Fetch()
    {
        WWWForm* form = WWWForm::New();
        form->AddField("user", "zemra player");
        form->AddField("score", 10);
        WWW* post = WWW::New(BaseUrl() + "/post", form);
        co_yield post;
        Record("post", post);
        for (const char* path : {"/hello", "/missing"})
        {
            WWW* get = WWW::New(BaseUrl() + path);
            co_yield get;
            Record(path, get);
        }
        WWW* refused = WWW::New("http://127.0.0.1:1/");
        co_yield refused;
        Record("refused", refused);
    }
    void Record(const std::string& what, WWW* www)
    {
        Heard().push_back(what + (www->isDone() ? " done: " : " running: ") + www->text() + " / " +
                          ErrorText(www));
        www->Dispose();
    }
};
} // namespace

ZRT_BEGIN_CLASS(Fetcher, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Start);
    ZRT_METHOD(Fetch);
ZRT_END_CLASS()

namespace
{
class DownloadScriptTest : public ScriptedPlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        Heard().clear();
        BaseUrl() = m_Server.Url("");
        m_Scripting = true;
        zrt::RegisterClasses<Fetcher>();
        BeginWriting();
        ASSERT_TRUE(WriteFile("mainData", Managers({"Assets/Main.scene"})));
        EndWriting();
        ASSERT_NO_FATAL_FAILURE(StartScriptedPlayer());
    }
    void TearDown() override
    {
        (void)PlayerShutdown();
        PlayerTest::TearDown();
    }
    // Runs frames until the condition holds (bounded, so a fault fails instead of hanging).
    static bool FramesUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Frame();
            std::this_thread::yield();
        }
        return true;
    }

    Testing::LoopbackWebServer m_Server;
};

TEST_F(DownloadScriptTest, ACoroutinePostsAFormAndReadsPagesAndErrorsOfEachDownload)
{
    m_Server.SetReply("/post", Testing::WebReply(200, "thanks"));
    m_Server.SetReply("/hello", Testing::WebReply(200, "hello"));
    GameObject::New("Fetcher")->AddComponent<Fetcher>();
    ASSERT_TRUE(FramesUntil([] { return Heard().size() == 4; })) << ::testing::PrintToString(Heard());
    // Each resumed only once its download was done.
    EXPECT_THAT(Heard(), ElementsAre("post done: thanks / (none)", "/hello done: hello / (none)",
                                     "/missing done:  / 404: Not Found",
                                     "refused done:  / Couldn't connect to server"));

    const std::vector<Testing::WebRequestRecord> requests = m_Server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "user=zemra+player&score=10");
    EXPECT_EQ(requests[0].headers.at("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].headers.at("X-Zemra-Version"), "4.6.6f2");
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].path, "/hello");
}

TEST_F(DownloadScriptTest, BytesAreEmptyUntilTheDownloadIsDoneAndADisposedDownloadRaises)
{
    Testing::WebReply held(200, "late");
    held.held = true;
    m_Server.SetReply("/held", held);
    WWW* www = WWW::New(BaseUrl() + "/held");
    ASSERT_TRUE(FramesUntil([&] { return m_Server.HeldCount() == 1; }));
    EXPECT_FALSE(www->isDone());
    EXPECT_EQ(www->bytes()->Length(), 0);
    EXPECT_EQ(www->error(), nullptr);
    m_Server.ReleaseHeldReplies();
    ASSERT_TRUE(FramesUntil([&] { return www->isDone(); }));
    EXPECT_EQ(www->text(), "late");
    EXPECT_NE(zrt::String::ToUTF8(www->responseHeadersString()).find("Content-Length: 4"), std::string::npos);

    www->Dispose();
    www->Dispose();
    EXPECT_EQ(RaisedBy([&] { (void)www->isDone(); }),
              "System.NullReferenceException: WWW class has already been disposed.");
    EXPECT_EQ(RaisedBy([&] { www->bytes(); }),
              "System.NullReferenceException: WWW class has already been disposed.");
}

using WWWFormTest = ScriptingRuntimeTest;

TEST_F(WWWFormTest, FieldsAreEscapedAndJoined)
{
    WWWForm* form = WWWForm::New();
    form->AddField("name", "a b&c=d/é");
    form->AddField("n*-_.", 42);
    zrt::Array<uint8_t>* data = form->data();
    EXPECT_EQ(std::string(data->begin(), data->end()), "name=a+b%26c%3Dd%2F%C3%A9&n*-_.=42");
    zrt::Array<zrt::String*>* headers = form->headers();
    ASSERT_EQ(headers->Length(), 2);
    EXPECT_EQ(zrt::String::ToUTF8((*headers)[0]), "Content-Type");
    EXPECT_EQ(zrt::String::ToUTF8((*headers)[1]), "application/x-www-form-urlencoded");
}
} // namespace
