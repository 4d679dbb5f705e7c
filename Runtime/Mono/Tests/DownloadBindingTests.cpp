// Downloads and bundles from scripts: a coroutine waiting for a download, the WWW calls
// (headers, bytes before and after the download, disposal), and AssetBundle.Load (lower-cased
// keys, components of stored game objects, the preload range loaded first).

#include "Runtime/Downloads/WWW.h"
#include "Runtime/GameCode/AssetBundle.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/DownloadBindings.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Tests/CoroutineFixture.h"
#include "testing/web-server/LoopbackWebServer.h"

#include <gmock/gmock.h>

#include <chrono>
#include <thread>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
using WWWCall = zrt::Object*(zrt::Object*);
using WWWBytes = zrt::ArrayBase*(zrt::Object*);
using WWWDone = bool(zrt::Object*);
using WWWDestroy = void(zrt::Object*, bool);
using WWWInit = void(zrt::Object*, zrt::String*, zrt::ArrayBase*, zrt::ArrayBase*);
using BundleLoad = zrt::Object*(zrt::Object*, zrt::String*, zrt::Object*);

// A download whose outcome the test decides.
class FakeDownload : public WWW
{
public:
    explicit FakeDownload(int* destroyed) : WWW(false, 0, 0), m_Destroyed(destroyed) {}
    const uint8_t* GetData() override { return data.empty() ? nullptr : data.data(); }
    const uint8_t* GetPartialData() override { return GetData(); }
    size_t GetSize() override { return data.size(); }
    size_t GetPartialSize() override { return data.size(); }
    float GetETA() override { return 0.0f; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override { cancelled = true; }
    float GetProgress() override { return done ? 1.0f : 0.0f; }
    float GetUploadProgress() override { return 1.0f; }
    std::string GetError() override { return error; }
    std::string GetUrl() override { return "http://127.0.0.1/fake"; }
    bool IsDownloadingDone() override { return done; }
    void BlockUntilDone() override {}
    int32_t GetType() override { return 1; }

    bool done = false;
    bool cancelled = false;
    std::vector<uint8_t> data;
    std::string error;

private:
    ~FakeDownload() override { ++*m_Destroyed; }
    int* m_Destroyed;
};

class DownloadBindingTest : public CoroutineTest
{
protected:
    static zrt::Object* DownloadObject(WWW* download)
    {
        auto* object = zrt::New<EngineImage::WWW>();
        object->m_Ptr = download;
        return object;
    }

    static std::string Bytes(zrt::ArrayBase* array)
    {
        EXPECT_NE(array, nullptr);
        const auto* begin = static_cast<const char*>(array->Data());
        return std::string(begin, begin + array->Length());
    }
};

TEST_F(DownloadBindingTest, ACoroutineWaitingForADownloadResumesTheFrameAfterItIsDone)
{
    int destroyed = 0;
    auto* download = new FakeDownload(&destroyed);
    // Done already in the frame it is yielded: the wait still starts with the next frame.
    download->done = true;
    Start("Await", DownloadObject(download));
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.Await:1"));
    EXPECT_EQ(download->GetRefCount(), 2);
    RunFrame();
    EXPECT_THAT(TakeCalls(), ElementsAre("frame 2", "Go.FixedUpdate", "Go.Update", "Go.Await:2",
                                         "Go.LateUpdate", "Render"));
    // The wait gave its reference back.
    EXPECT_EQ(download->GetRefCount(), 1);

    // Not done: every pass after Update and after LateUpdate looks again.
    download->done = false;
    Start("Await", DownloadObject(download));
    TakeCalls();
    RunFrame();
    RunFrame();
    EXPECT_THAT(TakeCalls(),
                ElementsAre("frame 3", "Go.FixedUpdate", "Go.Update", "Go.LateUpdate", "Render", "frame 4",
                            "Go.FixedUpdate", "Go.Update", "Go.LateUpdate", "Render"));
    // Finished during this frame's Update: resumed in the pass right after it.
    GameImage::ScriptHook() = [download](Object*, const std::string& called)
    {
        if (called == "Update")
            download->done = true;
    };
    RunFrame();
    EXPECT_THAT(TakeCalls(), ElementsAre("frame 5", "Go.FixedUpdate", "Go.Update", "Go.Await:2",
                                         "Go.LateUpdate", "Render"));
    GameImage::ScriptHook() = nullptr;
    EXPECT_EQ(download->GetRefCount(), 1);
    download->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(DownloadBindingTest, StoppingTheCoroutinesEndsTheWaitAndADisposedDownloadEndsTheCoroutine)
{
    int destroyed = 0;
    auto* download = new FakeDownload(&destroyed);
    Start("Await", DownloadObject(download));
    EXPECT_EQ(download->GetRefCount(), 2);
    m_Object->SetActive(false);
    EXPECT_EQ(download->GetRefCount(), 1);
    EXPECT_EQ(m_Behaviour->GetActiveCoroutineCount(), 0);
    m_Object->SetActive(true);
    TakeCalls();

    // No native part (disposed): the coroutine does not go on.
    Start("Await", DownloadObject(nullptr));
    RunFrame();
    RunFrame();
    const std::vector<std::string> calls = TakeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Go.Await:2"), 0);
    EXPECT_EQ(m_Behaviour->GetActiveCoroutineCount(), 0);
    download->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(DownloadBindingTest, BytesAndErrorsOfADownloadAndItsDisposal)
{
    int destroyed = 0;
    auto* download = new FakeDownload(&destroyed);
    zrt::Object* www = DownloadObject(download);
    // Before the transfer is done: an empty array, not null, whatever has arrived.
    download->data = {'h', 'i'};
    EXPECT_EQ(Bytes(Call<WWWBytes>("ZemraEngine.WWW::get_bytes")(www)), "");
    EXPECT_FALSE(Call<WWWDone>("ZemraEngine.WWW::get_isDone")(www));
    EXPECT_EQ(Call<WWWCall>("ZemraEngine.WWW::get_error")(www), nullptr);
    download->done = true;
    download->error = "404: Not Found";
    EXPECT_EQ(Bytes(Call<WWWBytes>("ZemraEngine.WWW::get_bytes")(www)), "hi");
    EXPECT_TRUE(Call<WWWDone>("ZemraEngine.WWW::get_isDone")(www));
    EXPECT_EQ(
        zrt::String::ToUTF8(static_cast<zrt::String*>(Call<WWWCall>("ZemraEngine.WWW::get_error")(www))),
        "404: Not Found");

    // Disposing twice does nothing the second time; reads afterwards raise.
    Call<WWWDestroy>("ZemraEngine.WWW::DestroyWWW")(www, false);
    EXPECT_EQ(destroyed, 1);
    Call<WWWDestroy>("ZemraEngine.WWW::DestroyWWW")(www, true);
    for (const char* name : {"ZemraEngine.WWW::get_error", "ZemraEngine.WWW::get_responseHeadersString"})
        EXPECT_EQ(Raised([&] { Call<WWWCall>(name)(www); }),
                  "NullReferenceException:WWW class has already been disposed.")
            << name;
    EXPECT_EQ(Raised([&] { Call<WWWBytes>("ZemraEngine.WWW::get_bytes")(www); }),
              "NullReferenceException:WWW class has already been disposed.");
    EXPECT_EQ(Raised([&] { Call<WWWDone>("ZemraEngine.WWW::get_isDone")(www); }),
              "NullReferenceException:WWW class has already been disposed.");

    // Disposing with cancel aborts a running transfer first.
    auto* running = new FakeDownload(&destroyed);
    running->Retain();
    Call<WWWDestroy>("ZemraEngine.WWW::DestroyWWW")(DownloadObject(running), true);
    EXPECT_TRUE(running->cancelled);
    running->Release();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(DownloadBindingTest, InitWWWTakesTheHeadersAsPairsAndPostsOnlyBytes)
{
    Testing::LoopbackWebServer server;
    server.SetReply("/form", Testing::WebReply(200, "ok"));
    const auto init = Call<WWWInit>("ZemraEngine.WWW::InitWWW");
    const auto wait = [](zrt::Object* www)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!GetDownloadOrThrow(www).IsDone() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    };

    auto* headers = zrt::Array<zrt::String*>::New(5);
    const char* texts[] = {"X-A", "1", "X-A", "2", "X-Trailing"};
    for (int32_t i = 0; i < 5; ++i)
        (*headers)[i] = zrt::String::New(texts[i]);
    auto* body = zrt::Array<uint8_t>::New(3);
    (*body)[0] = 'a';
    (*body)[1] = '=';
    (*body)[2] = '1';
    zrt::Object* post = zrt::New<EngineImage::WWW>();
    init(post, zrt::String::New(server.Url("/form")), body, headers);
    zrt::Object* get = zrt::New<EngineImage::WWW>();
    init(get, zrt::String::New(server.Url("/form")), nullptr, nullptr);
    zrt::Object* empty = zrt::New<EngineImage::WWW>();
    init(empty, zrt::String::New(server.Url("/form")), zrt::Array<uint8_t>::New(0), nullptr);
    for (zrt::Object* www : {post, get, empty})
    {
        wait(www);
        EXPECT_EQ(Bytes(Call<WWWBytes>("ZemraEngine.WWW::get_bytes")(www)), "ok");
        Call<WWWDestroy>("ZemraEngine.WWW::DestroyWWW")(www, false);
    }

    std::vector<Testing::WebRequestRecord> requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    std::sort(requests.begin(), requests.end(),
              [](const auto& a, const auto& b) { return a.body.size() > b.body.size(); });
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "a=1");
    EXPECT_EQ(requests[0].headers.at("X-A"), "2");
    EXPECT_EQ(requests[0].headers.count("X-Trailing"), 0u);
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[2].method, "GET");
}

TEST_F(DownloadBindingTest, AssetBundleLoadFindsLowerCasedKeysAndLoadsThePreloadRangeFirst)
{
    // Dependencies in a file, read only when something loads them.
    SerializedFileBuilder file;
    for (int32_t id = 1; id <= 3; ++id)
        file.AddObject(id, ClassID(TextAsset),
                       ByteStreamBuilder().String("dependency").String("").String("").Data());
    ASSERT_TRUE(file.WriteToFile(m_DataFolder + "/bundle-assets"));
    PersistentManager& manager = GetPersistentManager();
    const auto fileObject = [&](int32_t localId)
    { return PPtr<Object>(manager.GetInstanceIDForPathAndLocalID("bundle-assets", localId)); };

    Zemra::GameObject* prefab = MakeGameObject("Prefab");
    std::string error;
    Zemra::Component* renderer =
        Zemra::AddComponentUnchecked(*prefab, ClassID(MeshRenderer), nullptr, &error);
    ASSERT_NE(renderer, nullptr);
    Object* texture = CreateObjectByClassId(ClassID(Texture2D), 0, kMemBaseObject, CreateDefault);
    auto* bundle = static_cast<Zemra::AssetBundle*>(
        CreateObjectByClassId(ClassID(AssetBundle), 0, kMemBaseObject, CreateDefault));
    bundle->m_PreloadTable = {fileObject(1), fileObject(2), fileObject(3)};
    const auto add = [&](const char* key, int32_t index, int32_t size, Object* asset)
    {
        Zemra::AssetInfo info;
        info.preloadIndex = index;
        info.preloadSize = size;
        info.asset = PPtr<Object>(asset->GetInstanceID());
        bundle->m_Container.emplace(key, info);
    };
    // Two entries of one key: a type request finds the first that has it.
    add("assets/ui/prefab", 2, 5, texture);
    add("assets/ui/prefab", 0, 2, prefab);
    add("Assets/Capitals", 0, 0, texture);

    const auto load = [&](const char* name, ScriptingClassPtr klass)
    {
        return Call<BundleLoad>("ZemraEngine.AssetBundle::Load")(
            ScriptingObjectFromNative(bundle), zrt::String::New(name), Scripting::ClassGetTypeObject(klass));
    };
    const auto loaded = [&](int32_t localId)
    { return FindObjectNoLock(fileObject(localId).GetInstanceID()); };
    // A component of the stored game object; its range (the first two) is read first.
    EXPECT_EQ(load("Assets/UI/Prefab", EngineImage::Renderer::StaticClass()),
              ScriptingObjectFromNative(renderer));
    EXPECT_NE(loaded(1), nullptr);
    EXPECT_NE(loaded(2), nullptr);
    EXPECT_EQ(loaded(3), nullptr);
    EXPECT_EQ(load("assets/ui/prefab", EngineImage::GameObject::StaticClass()),
              ScriptingObjectFromNative(prefab));
    // The texture's range reaches past the table: cut at its end.
    EXPECT_EQ(load("ASSETS/UI/PREFAB", EngineImage::Texture::StaticClass()),
              ScriptingObjectFromNative(texture));
    EXPECT_NE(loaded(3), nullptr);
    // Keys stored with capitals are never found; neither are missing names or types.
    EXPECT_EQ(load("Assets/Capitals", EngineImage::Texture::StaticClass()), nullptr);
    EXPECT_EQ(load("assets/missing", EngineImage::Texture::StaticClass()), nullptr);
    EXPECT_EQ(load("assets/ui/prefab", EngineImage::Camera::StaticClass()), nullptr);

    // A null type raises before the bundle is looked at; a dead bundle raises with no message.
    const auto raw = Call<BundleLoad>("ZemraEngine.AssetBundle::Load");
    EXPECT_EQ(Raised([&] { raw(nullptr, zrt::String::New("x"), nullptr); }), "NullReferenceException:(null)");
    EXPECT_EQ(Raised(
                  [&] {
                      raw(nullptr, zrt::String::New("x"),
                          Scripting::ClassGetTypeObject(EngineImage::Texture::StaticClass()));
                  }),
              "NullReferenceException:");
    DeleteObject(bundle);
    DeleteObject(texture);
}

TEST_F(DownloadBindingTest, ACreateRequestWithoutANativeRequestAnswersNoBundle)
{
    using RequestBundle = zrt::Object*(zrt::Object*);
    auto* script = zrt::New<EngineImage::AsyncOperation>();
    script->m_Ptr = nullptr;
    EXPECT_EQ(Call<RequestBundle>("ZemraEngine.AssetBundleCreateRequest::get_assetBundle")(script), nullptr);
    Call<void(zrt::Object*)>("ZemraEngine.AssetBundleCreateRequest::DisableCompatibilityChecks")(script);

    auto* bundle = CreateObjectByClassId(ClassID(AssetBundle), 0, kMemBaseObject, CreateDefault);
    auto* request = new AssetBundleCreateRequest();
    request->m_AssetBundle = PPtr<Zemra::AssetBundle>(bundle->GetInstanceID());
    script->m_Ptr = request;
    EXPECT_EQ(Call<RequestBundle>("ZemraEngine.AssetBundleCreateRequest::get_assetBundle")(script),
              ScriptingObjectFromNative(bundle));
    Call<void(zrt::Object*)>("ZemraEngine.AssetBundleCreateRequest::DisableCompatibilityChecks")(script);
    EXPECT_FALSE(request->m_CheckCompatibility);
    request->Release();
    DeleteObject(bundle);
}
} // namespace
