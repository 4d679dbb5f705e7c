#include "testing/script-bridge/EngineTestImage.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ScriptingObjectBindings.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "base/Utilities/StartupDriver.h"

#include <cstdlib>

namespace EngineImage
{
zrt::String* StackTraceUtility::s_Trace = nullptr;
int32_t StackTraceUtility::s_ProjectFolderCalls = 0;
bool StackTraceUtility::s_PostprocessThrows = false;

zrt::String* StackTraceUtility::ExtractStackTrace()
{
    return s_Trace ? s_Trace : zrt::String::Empty();
}

zrt::String* StackTraceUtility::PostprocessStacktrace(zrt::String* trace, bool stripEngineInternalInformation)
{
    if (s_PostprocessThrows)
        zrt::RaiseInvalidOperationException("cannot postprocess");
    return zrt::String::New((stripEngineInternalInformation ? "stripped: " : "kept: ") +
                            zrt::String::ToUTF8(trace));
}

void StackTraceUtility::ExtractStringFromExceptionInternal(zrt::Object* exception, zrt::String*& message,
                                                           zrt::String*& stackTrace)
{
    auto* typed = zrt::Cast<zrt::Exception>(exception);
    if (!typed)
        return;
    message = zrt::String::New(std::string(typed->GetClass()->GetName()) + ": " + typed->GetMessage());
    stackTrace = typed->stack_trace;
}

void StackTraceUtility::SetProjectFolder(zrt::String*)
{
    ++s_ProjectFolderCalls;
}

} // namespace EngineImage

// Classes with nothing to describe.
#define ZEMRA_REGISTER_PLAIN(Type, assembly, nameSpace)                                                      \
    ZRT_BEGIN_CLASS(Type, assembly, nameSpace)                                                               \
    ZRT_END_CLASS()
ZEMRA_REGISTER_PLAIN(EngineImage::Camera, zrt::kEngineAssemblyName, "ZemraEngine")
ZEMRA_REGISTER_PLAIN(EngineImage::Transform, zrt::kEngineAssemblyName, "ZemraEngine")
ZEMRA_REGISTER_PLAIN(EngineImage::Texture, zrt::kEngineAssemblyName, "ZemraEngine")
ZEMRA_REGISTER_PLAIN(EngineImage::RenderTexture, zrt::kEngineAssemblyName, "ZemraEngine")
ZEMRA_REGISTER_PLAIN(EngineImage::Texture2D, zrt::kEngineAssemblyName, "ZemraEngine")
ZEMRA_REGISTER_PLAIN(EngineImage::Collider, zrt::kEngineAssemblyName, "ZemraEngine")
ZEMRA_REGISTER_PLAIN(EngineImage::ZemraException, zrt::kEngineAssemblyName, "ZemraEngine")
ZEMRA_REGISTER_PLAIN(EngineImage::GameObject, zrt::kEngineAssemblyName, "ZemraEngine")
ZEMRA_REGISTER_PLAIN(EngineImage::Renderer, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_BEGIN_CLASS(EngineImage::Coroutine, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Ptr).Private();
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(EngineImage::AsyncOperation, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Ptr).Private();
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(EngineImage::WaitForSeconds, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Seconds).Private();
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(EngineImage::WWW, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Ptr).Private();
ZRT_END_CLASS()
ZEMRA_REGISTER_PLAIN(GameImage::Camera, zrt::kGameAssemblyName, "")
ZEMRA_REGISTER_PLAIN(GameImage::FastPlayer, zrt::kGameAssemblyName, "")
ZEMRA_REGISTER_PLAIN(GameImage::Helper, zrt::kGameAssemblyName, "")
ZRT_BEGIN_CLASS(GameImage::CoroutineStart, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(Awake);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(GameImage::PlainStart, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Start);
    ZRT_METHOD(OnRenderImage);
    ZRT_METHOD(OnTriggerEnter);
    ZRT_METHOD(OnBecameVisible);
    ZRT_METHOD(Update);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(GameImage::OwnUpdate, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Update).Private();
ZRT_END_CLASS()
ZEMRA_REGISTER_PLAIN(GameImage::InheritedUpdate, zrt::kGameAssemblyName, "")
ZEMRA_REGISTER_PLAIN(EngineImage::ImageEffectOpaque, zrt::kEngineAssemblyName, "ZemraEngine")
ZEMRA_REGISTER_PLAIN(EngineImage::ImageEffectTransformsToLDR, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_BEGIN_CLASS(GameImage::ImageFilterScript, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Start);
    ZRT_METHOD(OnRenderImage);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(GameImage::OpaqueImageFilterScript, zrt::kGameAssemblyName, "")
    ZRT_METHOD(OnRenderImage).Attribute<EngineImage::ImageEffectOpaque>();
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(GameImage::ConvertingImageFilterScript, zrt::kGameAssemblyName, "")
    ZRT_METHOD(OnRenderImage).Attribute<EngineImage::ImageEffectTransformsToLDR>();
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(GameImage::RenderObjectScript, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Start);
    ZRT_METHOD(OnPostRender);
    ZRT_METHOD(OnRenderObject);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(GameImage::BadSignatures, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Start);
    ZRT_METHOD(OnRenderImage);
    ZRT_METHOD(OnTriggerEnter);
ZRT_END_CLASS()

zrt::Enumerator GameImage::CoroutineStart::Start()
{
    co_yield nullptr;
}

zrt::Enumerator GameImage::CoroutineStart::Update()
{
    co_yield nullptr;
}
ZRT_BEGIN_CLASS(EngineImage::StackTraceUtility, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_METHOD(ExtractStackTrace);
    ZRT_METHOD(PostprocessStacktrace);
    ZRT_METHOD(ExtractStringFromExceptionInternal);
    ZRT_METHOD(SetProjectFolder);
ZRT_END_CLASS()

std::vector<std::string>& GameImage::ScriptCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

std::function<void(::Object*, const std::string&)>& GameImage::ScriptHook()
{
    static std::function<void(::Object*, const std::string&)> hook;
    return hook;
}

namespace
{
std::string WrapperName(zrt::Object* wrapper)
{
    auto* native = wrapper ? static_cast<::Object*>(GetCachedPtrFromScriptingWrapper(wrapper)) : nullptr;
    return native ? native->GetName() : "null";
}

void RecordRenderImage(zrt::Object* self, zrt::Object* source, zrt::Object* destination)
{
    GameImage::ScriptCalls().push_back(WrapperName(self) + ".OnRenderImage:" + WrapperName(source) + ">" +
                                       WrapperName(destination));
}
} // namespace

void GameImage::ImageFilterScript::Start()
{
    ScriptCalls().push_back(WrapperName(this) + ".Start");
}

void GameImage::ImageFilterScript::OnRenderImage(EngineImage::RenderTexture* source,
                                                 EngineImage::RenderTexture* destination)
{
    RecordRenderImage(this, source, destination);
}

void GameImage::OpaqueImageFilterScript::OnRenderImage(EngineImage::RenderTexture* source,
                                                       EngineImage::RenderTexture* destination)
{
    RecordRenderImage(this, source, destination);
}

void GameImage::ConvertingImageFilterScript::OnRenderImage(EngineImage::RenderTexture* source,
                                                           EngineImage::RenderTexture* destination)
{
    RecordRenderImage(this, source, destination);
}

namespace
{
void RecordRenderObjectCall(zrt::Object* self, const char* method)
{
    auto* native = static_cast<::Object*>(GetCachedPtrFromScriptingWrapper(self));
    GameImage::ScriptCalls().push_back(WrapperName(self) + "." + method);
    if (GameImage::ScriptHook() && native)
        GameImage::ScriptHook()(native, method);
}
} // namespace

void GameImage::RenderObjectScript::Start()
{
    RecordRenderObjectCall(this, "Start");
}

void GameImage::RenderObjectScript::OnPostRender()
{
    RecordRenderObjectCall(this, "OnPostRender");
}

void GameImage::RenderObjectScript::OnRenderObject()
{
    RecordRenderObjectCall(this, "OnRenderObject");
}

void GameImage::LifeCycle::Record(const std::string& entry)
{
    auto* native = static_cast<::Object*>(GetCachedPtrFromScriptingWrapper(this));
    const std::string method = entry.substr(0, entry.find(':'));
    ScriptCalls().push_back(std::string(native ? native->GetName() : "?") + "." + entry);
    if (ScriptHook() && native)
        ScriptHook()(native, method);
}

void GameImage::LifeCycle::Awake()
{
    Record("Awake");
}
void GameImage::LifeCycle::OnEnable()
{
    Record("OnEnable");
}
void GameImage::LifeCycle::Start()
{
    Record("Start");
}
void GameImage::LifeCycle::Update()
{
    Record("Update");
}
void GameImage::LifeCycle::FixedUpdate()
{
    Record("FixedUpdate");
}
void GameImage::LifeCycle::LateUpdate()
{
    Record("LateUpdate");
}
void GameImage::LifeCycle::OnDisable()
{
    Record("OnDisable");
}
void GameImage::LifeCycle::OnDestroy()
{
    Record("OnDestroy");
}
void GameImage::LifeCycle::Tick()
{
    Record("Tick");
}
void GameImage::LifeCycle::Ping(zrt::String* text)
{
    Record("Ping:" + zrt::String::ToUTF8(text));
}
void GameImage::LifeCycle::Hit(float damage)
{
    Record("Hit:" + std::to_string(damage));
}
void GameImage::LifeCycle::Count(int32_t count)
{
    Record("Count:" + std::to_string(count));
}
void GameImage::LifeCycle::Pair(int32_t a, int32_t b)
{
    Record("Pair:" + std::to_string(a + b));
}
void GameImage::LifeCycle::OnTransformParentChanged()
{
    Record("OnTransformParentChanged");
}
void GameImage::LifeCycle::OnWillRenderObject()
{
    Record("OnWillRenderObject");
}
void GameImage::LifeCycle::OnApplicationPause(bool paused)
{
    Record("OnApplicationPause:" + std::to_string(paused));
}
void GameImage::LifeCycle::OnLevelWasLoaded(int32_t level)
{
    Record("OnLevelWasLoaded:" + std::to_string(level));
}

ZRT_BEGIN_CLASS(GameImage::LifeCycle, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(FixedUpdate);
    ZRT_METHOD(LateUpdate);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(Tick);
    ZRT_METHOD(Ping);
    ZRT_METHOD(Hit);
    ZRT_METHOD(Count);
    ZRT_METHOD(Pair);
    ZRT_METHOD(OnTransformParentChanged);
    ZRT_METHOD(OnWillRenderObject);
    ZRT_METHOD(OnApplicationPause);
    ZRT_METHOD(OnLevelWasLoaded);
ZRT_END_CLASS()
ZEMRA_REGISTER_PLAIN(GameImage::LateLifeCycle, zrt::kGameAssemblyName, "")

void GameImage::SettingsAsset::Record(const char* method)
{
    auto* native = static_cast<::Object*>(GetCachedPtrFromScriptingWrapper(this));
    ScriptCalls().push_back(std::string(native ? native->GetName() : "?") + "." + method);
}
ZRT_BEGIN_CLASS(GameImage::SettingsAsset, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
ZRT_END_CLASS()

zrt::Object* EngineImage::SetupCoroutine::InvokeMember(zrt::Object* target, zrt::String* name, zrt::Object*)
{
    auto* native = static_cast<::Object*>(GetCachedPtrFromScriptingWrapper(target));
    GameImage::ScriptCalls().push_back(std::string(native ? native->GetName() : "?") +
                                       ".InvokeMember:" + zrt::String::ToUTF8(name));
    return nullptr;
}
ZRT_BEGIN_CLASS(EngineImage::SetupCoroutine, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_METHOD(InvokeMember);
    ZRT_METHOD(InvokeStatic);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(GameImage::Player, zrt::kGameAssemblyName, "")
    ZRT_FIELD(score);
    ZRT_FIELD(speed);
    ZRT_FIELD(lastName);
    ZRT_FIELD(scores);
    ZRT_FIELD(history);
    ZRT_METHOD(Hit);
    ZRT_METHOD(Rename);
    ZRT_METHOD(Add);
    ZRT_METHOD(IsFast);
    ZRT_METHOD(Fail);
ZRT_END_CLASS()

void GameImage::Player::Fail()
{
    zrt::RaiseArgumentException("bad move");
}

// The rest of the engine image: classes the bridge finds by name only, each with the
// methods it looks up in them (bodies do nothing).
#define ZEMRA_GAMECENTER "ZemraEngine.SocialPlatforms.GameCenter"
// clang-format off
#define ZEMRA_NAMED_ENGINE_CLASSES(X0, X1, X2, X3)                                                          \
    X0(Resolution, "ZemraEngine") X0(Particle, "ZemraEngine")                                                \
    X0(WaitForFixedUpdate, "ZemraEngine") X0(WaitForEndOfFrame, "ZemraEngine") \
    X0(CharacterInfo, "ZemraEngine") X1(Font, "ZemraEngine", InvokeTextureRebuilt_Internal)                  \
    X1(Event, "ZemraEngine", Internal_MakeMasterEventCurrent)                   \
    X0(HideInInspector, "ZemraEngine")                                                                       \
    X0(TextGenerator, "ZemraEngine")                                                                         \
    X0(BoneWeight, "ZemraEngine") X0(AnimationEvent, "ZemraEngine") X0(AssetBundleRequest, "ZemraEngine")    \
    X0(AssetBundleCreateRequest, "ZemraEngine") X0(CacheIndex, "ZemraEngine") \
    X0(Keyframe, "ZemraEngine")                                                                              \
    X3(AttributeHelperEngine, "ZemraEngine", GetRequiredComponents, GetParentTypeDisallowingMultipleInclusion, \
       CheckIsEditorScript)                                                                                  \
    X1(Application, "ZemraEngine", CallLogCallback) \
    X2(GUIUtility, "ZemraEngine", BeginGUI, EndGUI) X1(GUI, "ZemraEngine", CallWindowDelegate)              \
    X1(SendMouseEvents, "ZemraEngine", DoSendMouseEvents)                                                    \
    X0(GradientColorKey, "ZemraEngine") X0(GradientAlphaKey, "ZemraEngine") X0(AnimatorStateInfo, "ZemraEngine") \
    X0(AnimatorTransitionInfo, "ZemraEngine") X0(SkeletonBone, "ZemraEngine") X0(HumanBone, "ZemraEngine")   \
    X0(UIVertex, "ZemraEngine") X0(UICharInfo, "ZemraEngine") X0(UILineInfo, "ZemraEngine")                  \
    X0(GameCenterPlatform, ZEMRA_GAMECENTER) X0(GcAchievementData, ZEMRA_GAMECENTER)                         \
    X0(GcAchievementDescriptionData, ZEMRA_GAMECENTER) X0(GcScoreData, ZEMRA_GAMECENTER)                     \
    X0(GcUserProfileData, ZEMRA_GAMECENTER) X2(Display, "ZemraEngine", RecreateDisplayList, FireDisplaysUpdated)
// clang-format on

namespace EngineImage
{
#define ZEMRA_DECLARE_NAMED0(Name, ns)                                                                       \
    class Name : public zrt::Object                                                                          \
    {                                                                                                        \
        ZRT_CLASS(Name, zrt::Object)                                                                         \
    };
#define ZEMRA_DECLARE_NAMED1(Name, ns, M1)                                                                   \
    class Name : public zrt::Object                                                                          \
    {                                                                                                        \
        ZRT_CLASS(Name, zrt::Object)                                                                         \
        static void M1() {}                                                                                  \
    };
#define ZEMRA_DECLARE_NAMED2(Name, ns, M1, M2)                                                               \
    class Name : public zrt::Object                                                                          \
    {                                                                                                        \
        ZRT_CLASS(Name, zrt::Object)                                                                         \
        static void M1() {}                                                                                  \
        static void M2() {}                                                                                  \
    };
#define ZEMRA_DECLARE_NAMED3(Name, ns, M1, M2, M3)                                                           \
    class Name : public zrt::Object                                                                          \
    {                                                                                                        \
        ZRT_CLASS(Name, zrt::Object)                                                                         \
        static void M1() {}                                                                                  \
        static void M2() {}                                                                                  \
        static void M3() {}                                                                                  \
    };
ZEMRA_NAMED_ENGINE_CLASSES(ZEMRA_DECLARE_NAMED0, ZEMRA_DECLARE_NAMED1, ZEMRA_DECLARE_NAMED2,
                           ZEMRA_DECLARE_NAMED3)
} // namespace EngineImage

#define ZEMRA_REGISTER_NAMED0(Name, ns) ZEMRA_REGISTER_PLAIN(EngineImage::Name, zrt::kEngineAssemblyName, ns)
#define ZEMRA_REGISTER_NAMED1(Name, ns, M1)                                                                  \
    ZRT_BEGIN_CLASS(EngineImage::Name, zrt::kEngineAssemblyName, ns)                                         \
        ZRT_METHOD(M1);                                                                                      \
    ZRT_END_CLASS()
#define ZEMRA_REGISTER_NAMED2(Name, ns, M1, M2)                                                              \
    ZRT_BEGIN_CLASS(EngineImage::Name, zrt::kEngineAssemblyName, ns)                                         \
        ZRT_METHOD(M1);                                                                                      \
        ZRT_METHOD(M2);                                                                                      \
    ZRT_END_CLASS()
#define ZEMRA_REGISTER_NAMED3(Name, ns, M1, M2, M3)                                                          \
    ZRT_BEGIN_CLASS(EngineImage::Name, zrt::kEngineAssemblyName, ns)                                         \
        ZRT_METHOD(M1);                                                                                      \
        ZRT_METHOD(M2);                                                                                      \
        ZRT_METHOD(M3);                                                                                      \
    ZRT_END_CLASS()
ZEMRA_NAMED_ENGINE_CLASSES(ZEMRA_REGISTER_NAMED0, ZEMRA_REGISTER_NAMED1, ZEMRA_REGISTER_NAMED2,
                           ZEMRA_REGISTER_NAMED3)

void RegisterBridgeTestImages()
{
    // The runtime through the bridge's start-up step, which stops it at the driver's shutdown;
    // unless the run (a player, the scripting API's fixture) started it already.
    if (GetScriptingObjectBindings() == nullptr)
    {
        Zemra::RegisterScriptingStartup();
        if (!StartupDriver::Run(StartupLevel::Scripting))
            std::abort();
    }
    RegisterEngineScriptClasses();
    zrt::RegisterClasses<
        EngineImage::Camera, EngineImage::Transform, EngineImage::Texture, EngineImage::RenderTexture,
        EngineImage::Texture2D, EngineImage::Collider, EngineImage::ZemraException,
        EngineImage::StackTraceUtility, GameImage::Camera, GameImage::Player, GameImage::FastPlayer,
        GameImage::Helper, GameImage::CoroutineStart, GameImage::PlainStart, GameImage::OwnUpdate,
        GameImage::InheritedUpdate, GameImage::BadSignatures, GameImage::LifeCycle, GameImage::LateLifeCycle,
        GameImage::SettingsAsset, EngineImage::SetupCoroutine, EngineImage::GameObject, EngineImage::Renderer,
        EngineImage::Coroutine, EngineImage::AsyncOperation, EngineImage::WaitForSeconds, EngineImage::WWW,
        GameImage::Stepper, GameImage::OtherAsset, EngineImage::ImageEffectOpaque,
        EngineImage::ImageEffectTransformsToLDR, GameImage::ImageFilterScript,
        GameImage::OpaqueImageFilterScript, GameImage::ConvertingImageFilterScript,
        GameImage::RenderObjectScript>();
#define ZEMRA_MAKE_NAMED(Name, ...) zrt::ClassOf<EngineImage::Name>();
    ZEMRA_NAMED_ENGINE_CLASSES(ZEMRA_MAKE_NAMED, ZEMRA_MAKE_NAMED, ZEMRA_MAKE_NAMED, ZEMRA_MAKE_NAMED)
}

// ---- Coroutine subjects ---------------------------------------------------------------------

void GameImage::Stepper::Step(const char* coroutine, int32_t step)
{
    Record(std::string(coroutine) + ":" + std::to_string(step));
}

zrt::Enumerator GameImage::Stepper::YieldNull()
{
    Step("YieldNull", 1);
    co_yield nullptr;
    Step("YieldNull", 2);
}

zrt::Enumerator GameImage::Stepper::YieldSeconds(float seconds)
{
    Step("YieldSeconds", 1);
    auto* wait = zrt::New<EngineImage::WaitForSeconds>();
    wait->m_Seconds = seconds;
    co_yield wait;
    Step("YieldSeconds", 2);
}

zrt::Enumerator GameImage::Stepper::YieldFixed()
{
    Step("YieldFixed", 1);
    co_yield zrt::New<EngineImage::WaitForFixedUpdate>();
    Step("YieldFixed", 2);
}

zrt::Enumerator GameImage::Stepper::YieldEndOfFrame()
{
    Step("YieldEndOfFrame", 1);
    co_yield zrt::New<EngineImage::WaitForEndOfFrame>();
    Step("YieldEndOfFrame", 2);
}

zrt::Enumerator GameImage::Stepper::YieldOther()
{
    Step("YieldOther", 1);
    co_yield zrt::String::New("any value");
    Step("YieldOther", 2);
}

zrt::Enumerator GameImage::Stepper::Immediate()
{
    Step("Immediate", 1);
    co_return;
}

zrt::Enumerator GameImage::Stepper::Forever()
{
    for (int32_t step = 1;; ++step)
    {
        Step("Forever", step);
        co_yield nullptr;
    }
}

zrt::Enumerator GameImage::Stepper::Await(zrt::Object* other)
{
    Step("Await", 1);
    co_yield other;
    Step("Await", 2);
}

zrt::Enumerator GameImage::Stepper::AwaitBoth(zrt::Object* first, zrt::Object* second)
{
    Step("AwaitBoth", 1);
    co_yield first;
    Step("AwaitBoth", 2);
    co_yield second;
    Step("AwaitBoth", 3);
}

zrt::Enumerator GameImage::Stepper::Raise()
{
    Step("Raise", 1);
    co_yield nullptr;
    zrt::RaiseArgumentException("broken step");
}

zrt::Object* GameImage::Stepper::NotAnEnumerator()
{
    Step("NotAnEnumerator", 1);
    return zrt::String::New("not an enumerator");
}

ZRT_BEGIN_CLASS(GameImage::Stepper, zrt::kGameAssemblyName, "")
    ZRT_METHOD(YieldNull);
    ZRT_METHOD(YieldSeconds);
    ZRT_METHOD(YieldFixed);
    ZRT_METHOD(YieldEndOfFrame);
    ZRT_METHOD(YieldOther);
    ZRT_METHOD(Immediate);
    ZRT_METHOD(Forever);
    ZRT_METHOD(Await);
    ZRT_METHOD(AwaitBoth);
    ZRT_METHOD(Raise);
    ZRT_METHOD(NotAnEnumerator);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(GameImage::OtherAsset, zrt::kGameAssemblyName, "Tools", "SettingsAsset")
ZRT_END_CLASS()
