#include "scripting-api/ZemraEngine/ObjectModel.h"

#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/EngineCall.h"
#include "scripting-api/ZemraEngine/RectTransform.h"

namespace ZemraEngine
{
namespace
{
zrt::String* S(const std::string& text)
{
    return zrt::String::New(text);
}
std::string Text(zrt::String* text)
{
    return text ? zrt::String::ToUTF8(text) : std::string();
}
// The engine object a wrapper is bound to, or null when it is null, has no instance ID or its
// cached pointer is not (or no longer) set.
const void* BoundObjectOf(const Object* wrapper)
{
    if (wrapper == nullptr || zrt::EngineWrapper::GetInstanceID(wrapper) == 0)
        return nullptr;
    return zrt::EngineWrapper::GetCachedPtr(wrapper);
}
} // namespace

ZRT_BEGIN_ENUM(HideFlags, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_ENUM_VALUE(None);
    ZRT_ENUM_VALUE(HideInHierarchy);
    ZRT_ENUM_VALUE(HideInInspector);
    ZRT_ENUM_VALUE(DontSave);
    ZRT_ENUM_VALUE(NotEditable);
    ZRT_ENUM_VALUE(HideAndDontSave);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(SendMessageOptions, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_ENUM_VALUE(RequireReceiver);
    ZRT_ENUM_VALUE(DontRequireReceiver);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(Object, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Component, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Behaviour, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(MonoBehaviour, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(GameObject, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Transform, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Coroutine, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Ptr);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(AsyncOperation, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Ptr);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(AssetBundleRequest, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(AssetBundleCreateRequest, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(WaitForSeconds, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Seconds);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(WaitForEndOfFrame, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(WaitForFixedUpdate, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()

void RegisterObjectModelClasses()
{
    zrt::RegisterClasses<Object, Component, Behaviour, MonoBehaviour, GameObject, Transform, Coroutine,
                         AsyncOperation, AssetBundleRequest, AssetBundleCreateRequest, WaitForSeconds,
                         WaitForEndOfFrame, WaitForFixedUpdate>();
    zrt::ClassOf<HideFlags>();
    zrt::ClassOf<SendMessageOptions>();
}

// ---- AsyncOperation ----

bool AsyncOperation::isDone()
{
    return EngineCall<"AsyncOperation::get_isDone", bool(AsyncOperation*)>(this);
}

float AsyncOperation::progress()
{
    return EngineCall<"AsyncOperation::get_progress", float(AsyncOperation*)>(this);
}

int32_t AsyncOperation::priority()
{
    return EngineCall<"AsyncOperation::get_priority", int32_t(AsyncOperation*)>(this);
}

void AsyncOperation::set_priority(int32_t value)
{
    EngineCall<"AsyncOperation::set_priority", void(AsyncOperation*, int32_t)>(this, value);
}

bool AsyncOperation::allowSceneActivation()
{
    return EngineCall<"AsyncOperation::get_allowSceneActivation", bool(AsyncOperation*)>(this);
}

void AsyncOperation::set_allowSceneActivation(bool value)
{
    EngineCall<"AsyncOperation::set_allowSceneActivation", void(AsyncOperation*, bool)>(this, value);
}

void Coroutine::Finalize()
{
    if (m_Ptr != nullptr)
        EngineCall<"Coroutine::ReleaseCoroutine", void(Coroutine*)>(this);
}

void AsyncOperation::Finalize()
{
    if (m_Ptr != nullptr)
        EngineCall<"AsyncOperation::InternalDestroy", void(AsyncOperation*)>(this);
}

// ---- Resources ----

Object* Resources::Load(zrt::String* path, zrt::Object* systemType)
{
    return EngineCall<"Resources::Load", Object*(zrt::String*, zrt::Object*)>(path, systemType);
}

Object* Resources::GetBuiltinResource(zrt::Object* systemType, zrt::String* path)
{
    return EngineCall<"Resources::GetBuiltinResource", Object*(zrt::Object*, zrt::String*)>(systemType, path);
}

zrt::ArrayBase* Resources::FindObjectsOfTypeAll(zrt::Object* systemType)
{
    return EngineCall<"Resources::FindObjectsOfTypeAll", zrt::ArrayBase*(zrt::Object*)>(systemType);
}

AsyncOperation* Resources::UnloadUnusedAssets()
{
    return EngineCall<"Resources::UnloadUnusedAssets", AsyncOperation*()>();
}

// ---- Object ----

bool Object::Equals(const Object* a, const Object* b)
{
    // The same wrapper (or null twice) is equal whatever the engine says of it; this spares
    // the engine call for the many liveness tests of empty references.
    if (a == b)
        return true;
    // A wrapper still bound to its object (an instance ID and the cached pointer, which the
    // engine clears when it destroys the object) stands for that object, as the engine's
    // comparison reads it; only an unbound wrapper needs the engine to look its object up.
    const void* pa = BoundObjectOf(a);
    const void* pb = BoundObjectOf(b);
    if ((pa != nullptr || a == nullptr) && (pb != nullptr || b == nullptr))
        return pa == pb;
    return EngineCall<"Object::CompareBaseObjectsInternal", int32_t(const Object*, const Object*)>(a, b) != 0;
}

std::string Object::name()
{
    return Text(EngineCall<"Object::get_name", zrt::String*(Object*)>(this));
}

void Object::set_name(const std::string& value)
{
    EngineCall<"Object::set_name", void(Object*, zrt::String*)>(this, S(value));
}

int32_t Object::hideFlags()
{
    return EngineCall<"Object::get_hideFlags", int32_t(Object*)>(this);
}

void Object::set_hideFlags(int32_t flags)
{
    EngineCall<"Object::set_hideFlags", void(Object*, int32_t)>(this, flags);
}

void Object::Destroy(Object* object, float delay)
{
    EngineCall<"Object::Destroy", void(Object*, float)>(object, delay);
}

void Object::DestroyImmediate(Object* object, bool allowDestroyingAssets)
{
    EngineCall<"Object::DestroyImmediate", void(Object*, int32_t)>(object, allowDestroyingAssets ? 1 : 0);
}

void Object::DontDestroyOnLoad(Object* target)
{
    EngineCall<"Object::DontDestroyOnLoad", void(Object*)>(target);
}

Object* Object::Instantiate(Object* original)
{
    return EngineCall<"Object::Internal_CloneSingle", Object*(Object*)>(original);
}

Object* Object::Instantiate(Object* original, const Vector3& position, const Quaternion& rotation)
{
    return EngineCall<"Object::INTERNAL_CALL_Internal_InstantiateSingle",
                      Object*(Object*, const Vector3*, const Quaternion*)>(original, &position, &rotation);
}

zrt::ArrayBase* Object::FindObjectsOfType(zrt::Object* type)
{
    return EngineCall<"Object::FindObjectsOfType", zrt::ArrayBase*(zrt::Object*)>(type);
}

// ---- Component ----

Transform* Component::transform()
{
    return EngineCall<"Component::InternalGetTransform", Transform*(Component*)>(this);
}

GameObject* Component::gameObject()
{
    return EngineCall<"Component::InternalGetGameObject", GameObject*(Component*)>(this);
}

std::string Component::tag()
{
    return Text(EngineCall<"Component::get_tag", zrt::String*(Component*)>(this));
}

void Component::set_tag(const std::string& value)
{
    EngineCall<"Component::set_tag", void(Component*, zrt::String*)>(this, S(value));
}

Component* Component::GetComponent(zrt::Object* type)
{
    return EngineCall<"Component::GetComponent", Component*(Component*, zrt::Object*)>(this, type);
}

void Component::SendMessage(const std::string& methodName, zrt::Object* value, SendMessageOptions options)
{
    EngineCall<"Component::SendMessage", void(Component*, zrt::String*, zrt::Object*, int32_t)>(
        this, S(methodName), value, int32_t(options));
}

void Component::BroadcastMessage(const std::string& methodName, zrt::Object* value,
                                 SendMessageOptions options)
{
    EngineCall<"Component::BroadcastMessage", void(Component*, zrt::String*, zrt::Object*, int32_t)>(
        this, S(methodName), value, int32_t(options));
}

bool Behaviour::enabled()
{
    return EngineCall<"Behaviour::get_enabled", int32_t(Behaviour*)>(this) != 0;
}

void Behaviour::set_enabled(bool value)
{
    EngineCall<"Behaviour::set_enabled", void(Behaviour*, int32_t)>(this, value ? 1 : 0);
}

bool Behaviour::isActiveAndEnabled()
{
    return EngineCall<"Behaviour::get_isActiveAndEnabled", int32_t(Behaviour*)>(this) != 0;
}

// ---- MonoBehaviour ----

Coroutine* MonoBehaviour::StartCoroutine(zrt::Object* routine)
{
    return EngineCall<"MonoBehaviour::StartCoroutine_Auto", Coroutine*(MonoBehaviour*, zrt::Object*)>(
        this, routine);
}

Coroutine* MonoBehaviour::StartCoroutine(const std::string& methodName, zrt::Object* value)
{
    return EngineCall<"MonoBehaviour::StartCoroutine",
                      Coroutine*(MonoBehaviour*, zrt::String*, zrt::Object*)>(this, S(methodName), value);
}

void MonoBehaviour::StopCoroutine(const std::string& methodName)
{
    EngineCall<"MonoBehaviour::StopCoroutine", void(MonoBehaviour*, zrt::String*)>(this, S(methodName));
}

void MonoBehaviour::StopCoroutine(zrt::Object* routine)
{
    EngineCall<"MonoBehaviour::StopCoroutineViaEnumerator_Auto", void(MonoBehaviour*, zrt::Object*)>(this,
                                                                                                     routine);
}

void MonoBehaviour::StopCoroutine(Coroutine* routine)
{
    EngineCall<"MonoBehaviour::StopCoroutine_Auto", void(MonoBehaviour*, Coroutine*)>(this, routine);
}

void MonoBehaviour::StopAllCoroutines()
{
    EngineCall<"MonoBehaviour::StopAllCoroutines", void(MonoBehaviour*)>(this);
}

void MonoBehaviour::Invoke(const std::string& methodName, float time)
{
    EngineCall<"MonoBehaviour::Invoke", void(MonoBehaviour*, zrt::String*, float)>(this, S(methodName), time);
}

void MonoBehaviour::InvokeRepeating(const std::string& methodName, float time, float repeatRate)
{
    EngineCall<"MonoBehaviour::InvokeRepeating", void(MonoBehaviour*, zrt::String*, float, float)>(
        this, S(methodName), time, repeatRate);
}

void MonoBehaviour::CancelInvoke()
{
    EngineCall<"MonoBehaviour::Internal_CancelInvokeAll", void(MonoBehaviour*)>(this);
}

void MonoBehaviour::CancelInvoke(const std::string& methodName)
{
    EngineCall<"MonoBehaviour::CancelInvoke", void(MonoBehaviour*, zrt::String*)>(this, S(methodName));
}

void MonoBehaviour::print(zrt::Object* message)
{
    Debug::Log(message);
}

// ---- GameObject ----

GameObject* GameObject::New(const std::string& name)
{
    GameObject* created = zrt::New<GameObject>();
    EngineCall<"GameObject::Internal_CreateGameObject", void(GameObject*, zrt::String*)>(
        created, name.empty() ? nullptr : S(name));
    return created;
}

GameObject* GameObject::New(const std::string& name, const std::vector<zrt::Object*>& components)
{
    GameObject* created = New(name);
    for (zrt::Object* type : components)
        created->AddComponent(type);
    return created;
}

GameObject* GameObject::Find(const std::string& path)
{
    return EngineCall<"GameObject::Find", GameObject*(zrt::String*)>(S(path));
}

void GameObject::GetComponentsForList(zrt::Object* type, zrt::Object* listElementType, bool recursive,
                                      bool includeInactive, bool parents, zrt::Object* results)
{
    EngineCall<"GameObject::GetComponentsForListInternal",
               void(GameObject*, zrt::Object*, zrt::Object*, int32_t, int32_t, int32_t, zrt::Object*)>(
        this, type, listElementType, recursive ? 1 : 0, includeInactive ? 1 : 0, parents ? 1 : 0, results);
}

Transform* GameObject::transform()
{
    return EngineCall<"GameObject::get_transform", Transform*(GameObject*)>(this);
}

void GameObject::SetActive(bool value)
{
    EngineCall<"GameObject::SetActive", void(GameObject*, int32_t)>(this, value ? 1 : 0);
}

bool GameObject::activeSelf()
{
    return EngineCall<"GameObject::get_activeSelf", int32_t(GameObject*)>(this) != 0;
}

bool GameObject::activeInHierarchy()
{
    return EngineCall<"GameObject::get_activeInHierarchy", int32_t(GameObject*)>(this) != 0;
}

int32_t GameObject::layer()
{
    return EngineCall<"GameObject::get_layer", int32_t(GameObject*)>(this);
}

void GameObject::set_layer(int32_t value)
{
    EngineCall<"GameObject::set_layer", void(GameObject*, int32_t)>(this, value);
}

// The tag is the same through the game object's Transform.
std::string GameObject::tag()
{
    return transform()->tag();
}

void GameObject::set_tag(const std::string& value)
{
    transform()->set_tag(value);
}

Component* GameObject::AddComponent(zrt::Object* type)
{
    return EngineCall<"GameObject::Internal_AddComponentWithType", Component*(GameObject*, zrt::Object*)>(
        this, type);
}

Component* GameObject::GetComponent(zrt::Object* type)
{
    return EngineCall<"GameObject::GetComponent", Component*(GameObject*, zrt::Object*)>(this, type);
}

zrt::ArrayBase* GameObject::GetComponentsInternal(zrt::Object* type, bool recursive, bool includeInactive,
                                                  bool parents)
{
    return EngineCall<"GameObject::GetComponentsInternal",
                      zrt::ArrayBase*(GameObject*, zrt::Object*, int32_t, int32_t, int32_t, int32_t)>(
        this, type, 1, recursive ? 1 : 0, includeInactive ? 1 : 0, parents ? 1 : 0);
}

void GameObject::SendMessage(const std::string& methodName, zrt::Object* value, SendMessageOptions options)
{
    EngineCall<"GameObject::SendMessage", void(GameObject*, zrt::String*, zrt::Object*, int32_t)>(
        this, S(methodName), value, int32_t(options));
}

void GameObject::BroadcastMessage(const std::string& methodName, zrt::Object* value,
                                  SendMessageOptions options)
{
    transform()->BroadcastMessage(methodName, value, options);
}

// ---- Transform ----

#define ZEMRA_TRANSFORM_VALUE(Type, getter, setter, name)                                                    \
    Type Transform::getter()                                                                                 \
    {                                                                                                        \
        Type value;                                                                                          \
        EngineCall<"Transform::INTERNAL_get_" name, void(Transform*, Type*)>(this, &value);                  \
        return value;                                                                                        \
    }                                                                                                        \
    void Transform::setter(const Type& value)                                                                \
    {                                                                                                        \
        EngineCall<"Transform::INTERNAL_set_" name, void(Transform*, const Type*)>(this, &value);            \
    }
ZEMRA_TRANSFORM_VALUE(Vector3, position, set_position, "position")
ZEMRA_TRANSFORM_VALUE(Vector3, localPosition, set_localPosition, "localPosition")
ZEMRA_TRANSFORM_VALUE(Quaternion, rotation, set_rotation, "rotation")
ZEMRA_TRANSFORM_VALUE(Quaternion, localRotation, set_localRotation, "localRotation")
ZEMRA_TRANSFORM_VALUE(Vector3, localEulerAngles, set_localEulerAngles, "localEulerAngles")
ZEMRA_TRANSFORM_VALUE(Vector3, localScale, set_localScale, "localScale")
#undef ZEMRA_TRANSFORM_VALUE

Vector3 Transform::lossyScale()
{
    Vector3 value;
    EngineCall<"Transform::INTERNAL_get_lossyScale", void(Transform*, Vector3*)>(this, &value);
    return value;
}

Transform* Transform::parent()
{
    return EngineCall<"Transform::get_parentInternal", Transform*(Transform*)>(this);
}

void Transform::set_parent(Transform* value)
{
    if (GetClass()->IsSubclassOf(zrt::ClassOf<RectTransform>()))
        Debug::LogWarning(
            "Parent of RectTransform is being set with parent property. Consider using the SetParent method "
            "instead, with the worldPositionStays argument set to false. This will retain local orientation "
            "and scale rather than world orientation and scale, which can prevent common UI scaling issues.",
            this);
    EngineCall<"Transform::set_parentInternal", void(Transform*, Transform*)>(this, value);
}

void Transform::SetParent(Transform* value, bool worldPositionStays)
{
    EngineCall<"Transform::SetParent", void(Transform*, Transform*, int32_t)>(this, value,
                                                                              worldPositionStays ? 1 : 0);
}

int32_t Transform::childCount()
{
    return EngineCall<"Transform::get_childCount", int32_t(Transform*)>(this);
}

Transform* Transform::GetChild(int32_t index)
{
    return EngineCall<"Transform::GetChild", Transform*(Transform*, int32_t)>(this, index);
}

Transform* Transform::Find(const std::string& name)
{
    return EngineCall<"Transform::Find", Transform*(Transform*, zrt::String*)>(this, S(name));
}

void Transform::Rotate(float xAngle, float yAngle, float zAngle)
{
    set_localRotation(localRotation() * Quaternion::Euler(xAngle, yAngle, zAngle));
}

void Transform::Translate(float x, float y, float z)
{
    set_position(position() + TransformDirection(Vector3(x, y, z)));
}

void Transform::SetAsFirstSibling()
{
    EngineCall<"Transform::SetAsFirstSibling", void(Transform*)>(this);
}

#define ZEMRA_TRANSFORM_MAP(method)                                                                          \
    Vector3 Transform::method(const Vector3& input)                                                          \
    {                                                                                                        \
        Vector3 value;                                                                                       \
        EngineCall<"Transform::INTERNAL_CALL_" #method, void(Transform*, const Vector3*, Vector3*)>(         \
            this, &input, &value);                                                                           \
        return value;                                                                                        \
    }
ZEMRA_TRANSFORM_MAP(TransformPoint)
ZEMRA_TRANSFORM_MAP(InverseTransformPoint)
ZEMRA_TRANSFORM_MAP(TransformDirection)
ZEMRA_TRANSFORM_MAP(InverseTransformDirection)
#undef ZEMRA_TRANSFORM_MAP

Matrix4x4 Transform::localToWorldMatrix()
{
    Matrix4x4 value;
    EngineCall<"Transform::INTERNAL_get_localToWorldMatrix", void(Transform*, Matrix4x4*)>(this, &value);
    return value;
}

Matrix4x4 Transform::worldToLocalMatrix()
{
    Matrix4x4 value;
    EngineCall<"Transform::INTERNAL_get_worldToLocalMatrix", void(Transform*, Matrix4x4*)>(this, &value);
    return value;
}

bool Transform::hasChanged()
{
    return EngineCall<"Transform::get_hasChanged", int32_t(Transform*)>(this) != 0;
}

void Transform::set_hasChanged(bool value)
{
    EngineCall<"Transform::set_hasChanged", void(Transform*, int32_t)>(this, value ? 1 : 0);
}
} // namespace ZemraEngine
