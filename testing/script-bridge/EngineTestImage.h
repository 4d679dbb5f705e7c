#pragma once
// The script images the bridge tests run against: "ZemraEngine.dll" with the engine
// classes and methods the bridge looks up by name, and "Assembly-CSharp.dll" with a few
// game classes. Declared the way the scripting API and game code declare theirs.

#include "platform/script-runtime/ScriptRuntime.h"
#include "testing/script-classes/EngineScriptClasses.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Object;

namespace EngineImage
{
#define ZEMRA_TEST_ENGINE_CLASS(Name, Parent)                                                                \
    class Name : public Parent                                                                               \
    {                                                                                                        \
        ZRT_CLASS(Name, Parent)                                                                              \
    };
ZEMRA_TEST_ENGINE_CLASS(Camera, Behaviour)
ZEMRA_TEST_ENGINE_CLASS(Transform, Component)
ZEMRA_TEST_ENGINE_CLASS(Texture, Object)
ZEMRA_TEST_ENGINE_CLASS(RenderTexture, Texture)
ZEMRA_TEST_ENGINE_CLASS(Texture2D, Texture)
ZEMRA_TEST_ENGINE_CLASS(Collider, Component)
ZEMRA_TEST_ENGINE_CLASS(ZemraException, zrt::Exception)
ZEMRA_TEST_ENGINE_CLASS(GameObject, Object)
ZEMRA_TEST_ENGINE_CLASS(Renderer, Component)
#undef ZEMRA_TEST_ENGINE_CLASS

// The attributes that mark an image filter's OnRenderImage.
class ImageEffectOpaque : public zrt::Attribute
{
    ZRT_CLASS(ImageEffectOpaque, zrt::Attribute)
};
class ImageEffectTransformsToLDR : public zrt::Attribute
{
    ZRT_CLASS(ImageEffectTransformsToLDR, zrt::Attribute)
};

// Script objects that carry a native pointer.
class Coroutine : public zrt::Object
{
    ZRT_CLASS(Coroutine, zrt::Object)
public:
    void* m_Ptr;
};
class AsyncOperation : public zrt::Object
{
    ZRT_CLASS(AsyncOperation, zrt::Object)
public:
    void* m_Ptr;
};
class WaitForSeconds : public zrt::Object
{
    ZRT_CLASS(WaitForSeconds, zrt::Object)
public:
    float m_Seconds;
};
// A download: its native part in the first field.
class WWW : public zrt::Object
{
    ZRT_CLASS(WWW, zrt::Object)
public:
    void* m_Ptr;
};

// Script methods the engine calls by name.
class StackTraceUtility : public zrt::Object
{
    ZRT_CLASS(StackTraceUtility, zrt::Object)
public:
    // What ExtractStackTrace answers (null: the empty trace).
    static zrt::String* s_Trace;
    static int32_t s_ProjectFolderCalls;
    static bool s_PostprocessThrows;

    static zrt::String* ExtractStackTrace();
    static zrt::String* PostprocessStacktrace(zrt::String* trace, bool stripEngineInternalInformation);
    // "ClassName: message" and the exception's stack trace.
    static void ExtractStringFromExceptionInternal(zrt::Object* exception, zrt::String*& message,
                                                   zrt::String*& stackTrace);
    static void SetProjectFolder(zrt::String* folder);
};
} // namespace EngineImage

namespace GameImage
{
// A behaviour named like a native class that is no behaviour.
class Camera : public EngineImage::MonoBehaviour
{
    ZRT_CLASS(Camera, EngineImage::MonoBehaviour)
};

class Player : public EngineImage::MonoBehaviour
{
    ZRT_CLASS(Player, EngineImage::MonoBehaviour)
public:
    int32_t score;
    float speed;
    zrt::String* lastName;
    zrt::Array<int32_t>* scores;
    zrt::List<int32_t>* history;

    void Hit(float damage) { speed -= damage; }
    void Rename(zrt::String* name) { lastName = name; }
    int32_t Add(int32_t a, int32_t b) { return a + b; }
    bool IsFast() { return speed > 1.0f; }
    void Fail(); // raises ArgumentException "bad move"
};

class FastPlayer : public Player
{
    ZRT_CLASS(FastPlayer, Player)
};

// Message-cache subjects.
class CoroutineStart : public EngineImage::MonoBehaviour
{
    ZRT_CLASS(CoroutineStart, EngineImage::MonoBehaviour)
public:
    zrt::Enumerator Start();
    zrt::Enumerator Update();
    void OnEnable(int32_t) {}
    void Awake() {}
};

class PlainStart : public EngineImage::MonoBehaviour
{
    ZRT_CLASS(PlainStart, EngineImage::MonoBehaviour)
public:
    void Start() {}
    void OnRenderImage(EngineImage::Texture*, EngineImage::Texture*) {}
    void OnTriggerEnter(EngineImage::Component*) {}
    void OnBecameVisible(int32_t) {}
    void Update() {}
};

// Hides its base's Update with its own.
class OwnUpdate : public PlainStart
{
    ZRT_CLASS(OwnUpdate, PlainStart)
public:
    void Update() {}
};

// Inherits its base's private Update.
class InheritedUpdate : public OwnUpdate
{
    ZRT_CLASS(InheritedUpdate, OwnUpdate)
};

class BadSignatures : public EngineImage::MonoBehaviour
{
    ZRT_CLASS(BadSignatures, EngineImage::MonoBehaviour)
public:
    void Start(int32_t) {}
    void OnRenderImage(EngineImage::RenderTexture*) {}
    void OnTriggerEnter(zrt::String*) {}
};

// What the script behaviours below received, as "<game object or name>.<method>[:argument]".
std::vector<std::string>& ScriptCalls();
// Runs after each recorded call with the behaviour's native object and the method name (a
// test makes a script destroy things or raise there). Raising inside it raises from the method.
std::function<void(::Object* behaviour, const std::string& method)>& ScriptHook();

// Records every life-cycle message and the test methods.
class LifeCycle : public EngineImage::MonoBehaviour
{
    ZRT_CLASS(LifeCycle, EngineImage::MonoBehaviour)
public:
    void Awake();
    void OnEnable();
    void Start();
    void Update();
    void FixedUpdate();
    void LateUpdate();
    void OnDisable();
    void OnDestroy();
    void Tick();
    void Ping(zrt::String* text);
    void Hit(float damage);
    void Count(int32_t count);
    void Pair(int32_t a, int32_t b);
    // Engine messages.
    void OnTransformParentChanged();
    void OnWillRenderObject();
    void OnApplicationPause(bool paused);
    void OnLevelWasLoaded(int32_t level);
    void Record(const std::string& entry);
};

// Image filters: record Start and each OnRenderImage as "<game object>.OnRenderImage:<source
// name>><destination name>" ("null" for none). The opaque one's method carries
// ImageEffectOpaque, the converting one's ImageEffectTransformsToLDR.
class ImageFilterScript : public EngineImage::MonoBehaviour
{
    ZRT_CLASS(ImageFilterScript, EngineImage::MonoBehaviour)
public:
    void Start();
    void OnRenderImage(EngineImage::RenderTexture* source, EngineImage::RenderTexture* destination);
};
class OpaqueImageFilterScript : public EngineImage::MonoBehaviour
{
    ZRT_CLASS(OpaqueImageFilterScript, EngineImage::MonoBehaviour)
public:
    void OnRenderImage(EngineImage::RenderTexture* source, EngineImage::RenderTexture* destination);
};
class ConvertingImageFilterScript : public EngineImage::MonoBehaviour
{
    ZRT_CLASS(ConvertingImageFilterScript, EngineImage::MonoBehaviour)
public:
    void OnRenderImage(EngineImage::RenderTexture* source, EngineImage::RenderTexture* destination);
};

// Records Start, OnPostRender and OnRenderObject as "<game object>.<method>", then runs
// ScriptHook.
class RenderObjectScript : public EngineImage::MonoBehaviour
{
    ZRT_CLASS(RenderObjectScript, EngineImage::MonoBehaviour)
public:
    void Start();
    void OnPostRender();
    void OnRenderObject();
};

// Inherits every method of LifeCycle.
class LateLifeCycle : public LifeCycle
{
    ZRT_CLASS(LateLifeCycle, LifeCycle)
};

// A scriptable object: wakes without a game object.
class SettingsAsset : public EngineImage::ScriptableObject
{
    ZRT_CLASS(SettingsAsset, EngineImage::ScriptableObject)
public:
    void Awake() { Record("Awake"); }
    void OnEnable() { Record("OnEnable"); }
    void OnDisable() { Record("OnDisable"); }
    void Record(const char* method);
};

// Coroutines recording each step as "<name>.<coroutine>:<step>".
class Stepper : public LifeCycle
{
    ZRT_CLASS(Stepper, LifeCycle)
public:
    zrt::Enumerator YieldNull();
    zrt::Enumerator YieldSeconds(float seconds);
    zrt::Enumerator YieldFixed();
    zrt::Enumerator YieldEndOfFrame();
    zrt::Enumerator YieldOther();
    zrt::Enumerator Immediate();
    zrt::Enumerator Forever();
    // Yields the object (a Coroutine, an AsyncOperation or a WWW) once.
    zrt::Enumerator Await(zrt::Object* other);
    // Yields the first, then the second.
    zrt::Enumerator AwaitBoth(zrt::Object* first, zrt::Object* second);
    // Raises in its second step.
    zrt::Enumerator Raise();
    zrt::Object* NotAnEnumerator();
    void Step(const char* coroutine, int32_t step);
};

// "Tools.SettingsAsset": a scriptable object sharing SettingsAsset's class name.
class OtherAsset : public EngineImage::ScriptableObject
{
    ZRT_CLASS(OtherAsset, EngineImage::ScriptableObject)
};

// No engine object at all.
class Helper : public zrt::Object
{
    ZRT_CLASS(Helper, zrt::Object)
};
} // namespace GameImage

namespace EngineImage
{
// Calls a method by name from script code (the fallback of argument conversion).
class SetupCoroutine : public zrt::Object
{
    ZRT_CLASS(SetupCoroutine, zrt::Object)
public:
    static zrt::Object* InvokeMember(zrt::Object* target, zrt::String* name, zrt::Object* argument);
    static void InvokeStatic() {}
};
} // namespace EngineImage

// Makes the classes of both images (idempotent) and starts scripting once per process.
void RegisterBridgeTestImages();
