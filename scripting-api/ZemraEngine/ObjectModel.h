#pragma once
// The engine's objects as game and toolkit code hold them: Object, Component, Behaviour,
// MonoBehaviour, GameObject and Transform wrappers, and the yield instructions coroutines
// return. Every member reaches the engine through its internal call, resolved once.
//
// Script code holds engine objects through these wrappers. A destroyed object compares equal
// to null: test liveness with Object::Alive or Object::Equals, never by the pointer alone.

#include "platform/script-runtime/ScriptRuntime.h"
#include "scripting-api/ZemraEngine/Matrix4x4.h"
#include "scripting-api/ZemraEngine/Quaternion.h"
#include "scripting-api/ZemraEngine/Vectors.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZemraEngine
{
class Camera;
class Light;
class GameObject;
class Renderer;
class Transform;

// How the editor and saving treat an object (bits of Object::hideFlags).
enum class HideFlags : int32_t
{
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSave = 4,
    NotEditable = 8,
    // Hidden, never saved, not editable.
    HideAndDontSave = 13,
};
ZRT_ENUM(HideFlags);

// Whether a message sent by name that no behaviour receives is an error (logged by the engine).
enum class SendMessageOptions : int32_t
{
    RequireReceiver = 0,
    DontRequireReceiver = 1,
};
ZRT_ENUM(SendMessageOptions);

class Object : public zrt::EngineWrapper
{
    ZRT_CLASS(Object, zrt::Object)
public:
    // Equal when both wrap the same live object; a destroyed object equals null.
    [[nodiscard]] static bool Equals(const Object* a, const Object* b);
    [[nodiscard]] static bool Alive(const Object* object) { return !Equals(object, nullptr); }

    std::string name();
    void set_name(const std::string& value);
    int32_t hideFlags();
    void set_hideFlags(int32_t flags);
    int32_t GetInstanceID() const { return m_ZemraRuntimeReferenceData.instanceID; }
    // The engine object's identity, stable for its life.
    int32_t GetHashCode() const { return GetInstanceID(); }

    // Destroyed after the current Update pass (or `delay` seconds later).
    static void Destroy(Object* object, float delay = 0.0f);
    static void DestroyImmediate(Object* object, bool allowDestroyingAssets = false);
    // Kept when another level loads (its root game object with it); null is ignored.
    static void DontDestroyOnLoad(Object* target);
    // A copy of the object (of its game object with every component and child), named
    // "<name>(Clone)" and woken; null raises.
    static Object* Instantiate(Object* original);
    static Object* Instantiate(Object* original, const Vector3& position, const Quaternion& rotation);
    template <class T> static T* Instantiate(T* original)
    {
        return static_cast<T*>(Instantiate(static_cast<Object*>(original)));
    }
    template <class T> static T* Instantiate(T* original, const Vector3& position, const Quaternion& rotation)
    {
        return static_cast<T*>(Instantiate(static_cast<Object*>(original), position, rotation));
    }
    // Every loaded object of the type (a System.Type).
    static zrt::ArrayBase* FindObjectsOfType(zrt::Object* type);
    template <class T> static std::vector<T*> FindObjectsOfType()
    {
        return Elements<T>(FindObjectsOfType(TypeOf<T>()));
    }

    template <class T> static zrt::Object* TypeOf() { return zrt::ClassOf<T>()->GetTypeObject(); }
    template <class T> static std::vector<T*> Elements(zrt::ArrayBase* array);
};

class Component : public Object
{
    ZRT_CLASS(Component, Object)
public:
    Transform* transform();
    GameObject* gameObject();
    std::string tag();
    void set_tag(const std::string& value);
    // The game object's first renderer, camera and light, or null (Rendering.h, Camera.h).
    Renderer* renderer();
    Camera* camera();
    Light* light();

    Component* GetComponent(zrt::Object* type);
    template <class T> T* GetComponent() { return static_cast<T*>(GetComponent(TypeOf<T>())); }
    template <class T> T* GetComponentInChildren();
    template <class T> T* GetComponentInParent();
    template <class T> std::vector<T*> GetComponents();
    // Into the list (its previous content replaced; a null list raises ArgumentException "The
    // results list cannot be null"): this game object's components of type T, or those of it and
    // its active descendants.
    template <class T> void GetComponents(zrt::List<T*>* results);
    template <class T> void GetComponentsInChildren(zrt::List<T*>* results);

    void SendMessage(const std::string& methodName, zrt::Object* value = nullptr,
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);
    void SendMessage(const std::string& methodName, SendMessageOptions options)
    {
        SendMessage(methodName, nullptr, options);
    }
    void BroadcastMessage(const std::string& methodName, zrt::Object* value = nullptr,
                          SendMessageOptions options = SendMessageOptions::RequireReceiver);
    void BroadcastMessage(const std::string& methodName, SendMessageOptions options)
    {
        BroadcastMessage(methodName, nullptr, options);
    }
};

class Behaviour : public Component
{
    ZRT_CLASS(Behaviour, Component)
public:
    // A disabled behaviour gets no update messages.
    [[nodiscard]] bool enabled();
    void set_enabled(bool value);
    [[nodiscard]] bool isActiveAndEnabled();
};

// What StartCoroutine answers; the engine keeps its native coroutine in m_Ptr.
class Coroutine : public zrt::Object
{
    ZRT_CLASS(Coroutine, zrt::Object)
public:
    // Gives the native record up: freed at once when its coroutine has ended, else when it ends.
    void Finalize() override;

    void* m_Ptr;
};
// A level load or asset unload in progress (yield it from a coroutine to wait for it); the
// engine keeps its native operation in m_Ptr and this object holds one reference to it.
class AsyncOperation : public zrt::Object
{
    ZRT_CLASS(AsyncOperation, zrt::Object)
public:
    [[nodiscard]] bool isDone();
    // 0 to 1; a level reports at most 0.9 until it is put into the scene.
    float progress();
    // Among queued operations the highest priority runs first.
    int32_t priority();
    void set_priority(int32_t value);
    // False holds a loaded level back from replacing the scene (at 0.9) until set again.
    [[nodiscard]] bool allowSceneActivation();
    void set_allowSceneActivation(bool value);
    // Gives the reference up.
    void Finalize() override;

    void* m_Ptr;
};
// An asset load from a bundle, and the load of a bundle, in progress.
class AssetBundleRequest : public AsyncOperation
{
    ZRT_CLASS(AssetBundleRequest, AsyncOperation)
};
class AssetBundleCreateRequest : public AsyncOperation
{
    ZRT_CLASS(AssetBundleCreateRequest, AsyncOperation)
};
// Yielded from a coroutine: resumes that many scaled seconds later.
class WaitForSeconds : public zrt::Object
{
    ZRT_CLASS(WaitForSeconds, zrt::Object)
public:
    WaitForSeconds() = default;
    explicit WaitForSeconds(float seconds) : m_Seconds(seconds) {}
    float m_Seconds = 0.0f;
};
// Resumes after the frame is rendered.
class WaitForEndOfFrame : public zrt::Object
{
    ZRT_CLASS(WaitForEndOfFrame, zrt::Object)
};
// Resumes after the next fixed step.
class WaitForFixedUpdate : public zrt::Object
{
    ZRT_CLASS(WaitForFixedUpdate, zrt::Object)
};

// Assets by path in the data's resource index, and the engine's built-in assets.
class Resources
{
public:
    // The first asset stored under the path (compared lower-cased) that is of the type (a
    // System.Type), or the component of that type of a stored game object; null when none.
    static Object* Load(zrt::String* path, zrt::Object* systemType);
    static Object* Load(zrt::String* path) { return Load(path, Object::TypeOf<Object>()); }
    template <class T> static T* Load(zrt::String* path)
    {
        return static_cast<T*>(Load(path, Object::TypeOf<T>()));
    }
    // A built-in asset by exact name and type; null when there is none. An empty path raises
    // ArgumentException "Invalid path".
    static Object* GetBuiltinResource(zrt::Object* systemType, zrt::String* path);
    template <class T> static T* GetBuiltinResource(zrt::String* path)
    {
        return static_cast<T*>(GetBuiltinResource(Object::TypeOf<T>(), path));
    }
    // Every object of the type in memory, assets included.
    static zrt::ArrayBase* FindObjectsOfTypeAll(zrt::Object* systemType);
    // Frees the assets nothing references, on the main thread at the next frames.
    static AsyncOperation* UnloadUnusedAssets();
};

class MonoBehaviour : public Behaviour
{
    ZRT_CLASS(MonoBehaviour, Behaviour)
public:
    // `routine` is a script IEnumerator (a coroutine method's result).
    Coroutine* StartCoroutine(zrt::Object* routine);
    Coroutine* StartCoroutine(zrt::Enumerator routine) { return StartCoroutine(routine.Get()); }
    // The registered coroutine method by name, with at most one argument.
    Coroutine* StartCoroutine(const std::string& methodName, zrt::Object* value = nullptr);
    void StopCoroutine(const std::string& methodName);
    void StopCoroutine(zrt::Object* routine);
    void StopCoroutine(zrt::Enumerator routine) { StopCoroutine(routine.Get()); }
    void StopCoroutine(Coroutine* routine);
    // Every coroutine running on this behaviour.
    void StopAllCoroutines();

    // The registered method by name after `time` seconds (then every `repeatRate` seconds).
    void Invoke(const std::string& methodName, float time);
    void InvokeRepeating(const std::string& methodName, float time, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(const std::string& methodName);

    // A line in the engine log, as Debug::Log writes it.
    static void print(zrt::Object* message);
};

class GameObject : public Object
{
    ZRT_CLASS(GameObject, Object)
public:
    // A new active game object with a Transform ("New Game Object" when unnamed).
    static GameObject* New(const std::string& name = std::string());
    // With a component of each type (System.Type objects) added in order.
    static GameObject* New(const std::string& name, const std::vector<zrt::Object*>& components);
    // The active game object at the path ("Root/Child"), or null.
    static GameObject* Find(const std::string& path);

    Transform* transform();
    // The first renderer and light, or null (Rendering.h, Camera.h).
    Renderer* renderer();
    Light* light();
    void SetActive(bool value);
    [[nodiscard]] bool activeSelf();
    [[nodiscard]] bool activeInHierarchy();
    int32_t layer();
    void set_layer(int32_t value);
    std::string tag();
    void set_tag(const std::string& value);

    Component* AddComponent(zrt::Object* type);
    template <class T> T* AddComponent() { return static_cast<T*>(AddComponent(TypeOf<T>())); }
    Component* GetComponent(zrt::Object* type);
    template <class T> T* GetComponent() { return static_cast<T*>(GetComponent(TypeOf<T>())); }
    // Of this game object, then (active ones only unless asked) its children or its parents.
    zrt::ArrayBase* GetComponentsInternal(zrt::Object* type, bool recursive, bool includeInactive,
                                          bool parents);
    template <class T> std::vector<T*> GetComponents()
    {
        return Elements<T>(GetComponentsInternal(TypeOf<T>(), false, true, false));
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false)
    {
        return Elements<T>(GetComponentsInternal(TypeOf<T>(), true, includeInactive, false));
    }
    template <class T> T* GetComponentInChildren() { return First(GetComponentsInChildren<T>()); }
    template <class T> T* GetComponentInParent()
    {
        return First(Elements<T>(GetComponentsInternal(TypeOf<T>(), true, false, true)));
    }
    // The list forms: the list's previous content replaced, in the order of the array forms
    // (the object first, then its descendants in child order or its ancestors nearest first).
    void GetComponentsForList(zrt::Object* type, zrt::Object* listElementType, bool recursive,
                              bool includeInactive, bool parents, zrt::Object* results);
    template <class T> void GetComponents(zrt::List<T*>* results)
    {
        GetComponentsForList(TypeOf<T>(), TypeOf<T>(), false, true, false, results);
    }
    template <class T> void GetComponentsInChildren(bool includeInactive, zrt::List<T*>* results)
    {
        GetComponentsForList(TypeOf<T>(), TypeOf<T>(), true, includeInactive, false, results);
    }
    template <class T> void GetComponentsInParent(bool includeInactive, zrt::List<T*>* results)
    {
        GetComponentsForList(TypeOf<T>(), TypeOf<T>(), true, includeInactive, true, results);
    }

    // The registered method of every behaviour of this game object (and of its children).
    void SendMessage(const std::string& methodName, zrt::Object* value = nullptr,
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);
    void SendMessage(const std::string& methodName, SendMessageOptions options)
    {
        SendMessage(methodName, nullptr, options);
    }
    void BroadcastMessage(const std::string& methodName, zrt::Object* value = nullptr,
                          SendMessageOptions options = SendMessageOptions::RequireReceiver);
    void BroadcastMessage(const std::string& methodName, SendMessageOptions options)
    {
        BroadcastMessage(methodName, nullptr, options);
    }

private:
    template <class T> static T* First(const std::vector<T*>& found)
    {
        return found.empty() ? nullptr : found[0];
    }
};

class Transform : public Component
{
    ZRT_CLASS(Transform, Component)
public:
    Vector3 position();
    void set_position(const Vector3& value);
    Vector3 localPosition();
    void set_localPosition(const Vector3& value);
    Quaternion rotation();
    void set_rotation(const Quaternion& value);
    Quaternion localRotation();
    void set_localRotation(const Quaternion& value);
    // Degrees.
    Vector3 localEulerAngles();
    void set_localEulerAngles(const Vector3& value);
    Vector3 localScale();
    void set_localScale(const Vector3& value);
    Vector3 lossyScale();

    // The world direction of the local +z axis.
    Vector3 forward() { return rotation() * Vector3::forward(); }

    Transform* parent();
    // Keeps the world pose; on a rect transform it first warns that SetParent with
    // worldPositionStays false is what UI elements want.
    void set_parent(Transform* value);
    void SetParent(Transform* value, bool worldPositionStays = true);
    int32_t childCount();
    // Raises ZemraException "Transform child out of bounds" past the children.
    Transform* GetChild(int32_t index);
    // The descendant at the relative path ("Arm/Hand"), or null.
    Transform* Find(const std::string& name);
    // The older name of Find.
    Transform* FindChild(const std::string& name) { return Find(name); }
    void SetAsFirstSibling();

    // Enumerating a transform gives its direct children in order (`for (Transform* child :
    // *transform)`); the children present when the enumeration began.
    class ChildIterator
    {
    public:
        ChildIterator(Transform* parent, int32_t index) : m_Parent(parent), m_Index(index) {}
        Transform* operator*() const { return m_Parent->GetChild(m_Index); }
        ChildIterator& operator++()
        {
            ++m_Index;
            return *this;
        }
        bool operator!=(const ChildIterator& other) const { return m_Index != other.m_Index; }

    private:
        Transform* m_Parent;
        int32_t m_Index;
    };
    ChildIterator begin() { return ChildIterator(this, 0); }
    ChildIterator end() { return ChildIterator(this, childCount()); }

    // Turned by Euler angles in degrees about its own axes (z, then x, then y, as Euler makes them).
    void Rotate(float xAngle, float yAngle, float zAngle);
    // Moved by (x, y, z) along its own axes, its scale left out.
    void Translate(float x, float y, float z);

    Vector3 TransformPoint(const Vector3& point);
    Vector3 InverseTransformPoint(const Vector3& point);
    Vector3 TransformDirection(const Vector3& direction);
    Vector3 InverseTransformDirection(const Vector3& direction);
    Matrix4x4 localToWorldMatrix();
    Matrix4x4 worldToLocalMatrix();

    // Set by the engine when the transform changes; cleared by script code.
    [[nodiscard]] bool hasChanged();
    void set_hasChanged(bool value);
};

template <class T> std::vector<T*> Object::Elements(zrt::ArrayBase* array)
{
    std::vector<T*> result;
    if (array == nullptr)
        return result;
    auto** items = static_cast<zrt::Object**>(array->Data());
    for (int32_t i = 0; i < array->Length(); ++i)
        result.push_back(static_cast<T*>(items[i]));
    return result;
}

template <class T> T* Component::GetComponentInChildren()
{
    return gameObject()->GetComponentInChildren<T>();
}
template <class T> T* Component::GetComponentInParent()
{
    return gameObject()->GetComponentInParent<T>();
}
template <class T> std::vector<T*> Component::GetComponents()
{
    return gameObject()->GetComponents<T>();
}
template <class T> void Component::GetComponents(zrt::List<T*>* results)
{
    gameObject()->GetComponents<T>(results);
}
template <class T> void Component::GetComponentsInChildren(zrt::List<T*>* results)
{
    gameObject()->GetComponentsInChildren<T>(false, results);
}

void RegisterObjectModelClasses();
} // namespace ZemraEngine
