#include "Runtime/Mono/ObjectInternalCalls.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/RectTransform.h"
#include "Runtime/GameCode/TagManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/ComponentSearch.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptObjectLifetime.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "base/Utilities/Log.h"

#include <iterator>
#include <string>

namespace Zemra
{
GameObject* CreateGameObjectFromScript(const char* name)
{
    return CreateGameObjectWithComponents(name ? name : "New Game Object", {"Transform"});
}

zrt::Object* AddComponentFromScriptType(GameObject& gameObject, zrt::Object* systemType)
{
    ::ScriptingClassPtr klass = Scripting::ClassFromSystemType(systemType);
    if (!klass)
        return nullptr;
    const int32_t gameObjectId = gameObject.GetInstanceID();
    std::string error;
    Component* component = nullptr;
    ::ScriptingClassPtr monoBehaviour = GetCoreScriptingClasses().monoBehaviour;
    if (monoBehaviour && Scripting::ClassIsSubclassOf(klass, monoBehaviour))
    {
        ScriptingManager* manager = GetScriptingManagerPtr();
        if (manager && !manager->FindScriptByClass(klass))
            CreateMonoScriptObject(klass);
        component = AddComponent(gameObject, ClassID(MonoBehaviour), klass, error);
    }
    else
        component = AddComponent(gameObject, StringToClassId(Scripting::ClassGetName(klass)), nullptr, error);
    if (!component)
    {
        DebugStringToFile(error, __LINE__, LogModeLog, PPtrToObject(gameObjectId) ? gameObjectId : 0);
        return nullptr;
    }
    return ScriptingObjectFromNative(component);
}

uint16_t StringToTagChecked(const char* name)
{
    const int32_t tag = TagManager::StringToTag(name ? name : "");
    if (tag < 0)
        RaiseZemraException("Tag: %s is not defined!", name ? name : "");
    return uint16_t(tag);
}
} // namespace Zemra

namespace
{
using Zemra::Behaviour;
using Zemra::Component;
using Zemra::GameObject;
using Zemra::Transform;

std::string Utf8(zrt::String* string)
{
    return Scripting::StringToUTF8(string);
}

// ---- Object ---------------------------------------------------------------------------------

int32_t Object_CompareBaseObjectsInternal(zrt::Object* lhs, zrt::Object* rhs)
{
    return ScriptingWrapperToNative<Object>(lhs) == ScriptingWrapperToNative<Object>(rhs) ? 1 : 0;
}

void Object_Destroy(zrt::Object* object, float delay)
{
    DestroyObjectFromScript(GetInstanceIDFromScriptingWrapper(object), delay);
}

void Object_DestroyImmediate(zrt::Object* object, int32_t /*allowDestroyingAssets*/)
{
    DestroyObjectFromScriptImmediate(ScriptingWrapperToNative<Object>(object));
}

zrt::ArrayBase* Object_FindObjectsOfType(zrt::Object* type)
{
    return Zemra::FindAllObjectsOfType(type, 1);
}

zrt::String* Object_get_name(zrt::Object* self)
{
    return Scripting::StringNew(ScriptingWrapperToNativeOrThrow<Object>(self)->GetName());
}

void Object_set_name(zrt::Object* self, zrt::String* name)
{
    ScriptingWrapperToNativeOrThrow<Object>(self)->SetName(Utf8(name).c_str());
}

int32_t Object_get_hideFlags(zrt::Object* self)
{
    return int32_t(ScriptingWrapperToNativeOrThrow<Object>(self)->GetHideFlags());
}

void Object_set_hideFlags(zrt::Object* self, int32_t flags)
{
    ScriptingWrapperToNativeOrThrow<Object>(self)->SetHideFlags(uint32_t(flags));
}

zrt::String* Object_ToString(zrt::Object* self)
{
    return Scripting::StringNew(
        Zemra::GetObjectDescriptionString(ScriptingWrapperToNative<Object>(self)).c_str());
}

// ---- Component ------------------------------------------------------------------------------

GameObject& AttachedGameObject(zrt::Object* self)
{
    GameObject* gameObject = ScriptingWrapperToNativeOrThrow<Component>(self)->GetGameObjectPtr();
    if (!gameObject)
        RaiseZemraException("The component is not attached to any game object!");
    return *gameObject;
}

// The first component of the class (exactly, or derived from it) as a wrapper.
template <int32_t ClassId, bool Exact> zrt::Object* FirstComponent(GameObject& gameObject)
{
    Component* component = Exact ? gameObject.QueryComponentByExactClassId(ClassId)
                                 : gameObject.QueryComponentDerivedFrom(ClassId);
    return ScriptingObjectFromNativeComponent(component);
}

template <int32_t ClassId, bool Exact> zrt::Object* Component_FirstComponent(zrt::Object* self)
{
    return FirstComponent<ClassId, Exact>(AttachedGameObject(self));
}

template <int32_t ClassId, bool Exact> zrt::Object* GameObject_FirstComponent(zrt::Object* self)
{
    return FirstComponent<ClassId, Exact>(*ScriptingWrapperToNativeOrThrow<GameObject>(self));
}

zrt::Object* Component_InternalGetTransform(zrt::Object* self)
{
    return ScriptingObjectFromNative(AttachedGameObject(self).QueryTransform());
}

zrt::Object* Component_InternalGetGameObject(zrt::Object* self)
{
    return ScriptingObjectFromNative(ScriptingWrapperToNativeOrThrow<Component>(self)->GetGameObjectPtr());
}

zrt::Object* Component_GetComponent(zrt::Object* self, zrt::Object* type)
{
    return Zemra::GetComponentByScriptingType(AttachedGameObject(self), type);
}

zrt::ArrayBase* Component_GetComponentsWithCorrectReturnType(zrt::Object* self, zrt::Object* type)
{
    return Zemra::GetComponentsAsArray(AttachedGameObject(self), type, true, false, true, false);
}

void Component_GetComponentsForListInternal(zrt::Object* self, zrt::Object* searchType,
                                            zrt::Object* listElementType, int32_t recursive,
                                            int32_t includeInactive, zrt::Object* resultList)
{
    Zemra::GetComponentsIntoList(AttachedGameObject(self), searchType, listElementType, recursive != 0,
                                 includeInactive != 0, false, resultList);
}

zrt::String* Component_get_tag(zrt::Object* self)
{
    const std::string& name = Zemra::TagManager::TagToString(AttachedGameObject(self).GetTag());
    if (name.empty())
        RaiseZemraException("GameObject has undefined tag!");
    return Scripting::StringNew(name.c_str());
}

void Component_set_tag(zrt::Object* self, zrt::String* tag)
{
    GameObject& gameObject = AttachedGameObject(self);
    gameObject.SetTag(Zemra::StringToTagChecked(Utf8(tag).c_str()));
}

// ---- GameObject -----------------------------------------------------------------------------

GameObject& Self(zrt::Object* self)
{
    return *ScriptingWrapperToNativeOrThrow<GameObject>(self);
}

zrt::Object* GameObject_GetComponent(zrt::Object* self, zrt::Object* type)
{
    return Zemra::GetComponentByScriptingType(Self(self), type);
}

void GameObject_set_isStatic(zrt::Object* self, int32_t value)
{
    Self(self).SetIsStaticNoOp(value != 0);
}

void GameObject_GetComponentsForListInternal(zrt::Object* self, zrt::Object* searchType,
                                             zrt::Object* listElementType, int32_t recursive,
                                             int32_t includeInactive, int32_t reverse,
                                             zrt::Object* resultList)
{
    Zemra::GetComponentsIntoList(Self(self), searchType, listElementType, recursive != 0,
                                 includeInactive != 0, reverse != 0, resultList);
}

zrt::ArrayBase* GameObject_GetComponentsInternal(zrt::Object* self, zrt::Object* type,
                                                 int32_t useSearchTypeAsArrayReturnType, int32_t recursive,
                                                 int32_t includeInactive, int32_t reverse)
{
    return Zemra::GetComponentsAsArray(Self(self), type, useSearchTypeAsArrayReturnType != 0, recursive != 0,
                                       includeInactive != 0, reverse != 0);
}

zrt::Object* GameObject_get_transform(zrt::Object* self)
{
    return ScriptingObjectFromNative(Self(self).QueryTransform());
}

int32_t GameObject_get_layer(zrt::Object* self)
{
    return int32_t(Self(self).GetLayer());
}

void GameObject_set_layer(zrt::Object* self, int32_t layer)
{
    Self(self).SetLayer(uint32_t(layer));
}

void GameObject_SetActive(zrt::Object* self, int32_t value)
{
    Self(self).SetActive(value != 0);
}

int32_t GameObject_get_activeSelf(zrt::Object* self)
{
    return Self(self).IsSelfActive() ? 1 : 0;
}

int32_t GameObject_get_activeInHierarchy(zrt::Object* self)
{
    return Self(self).IsActive() ? 1 : 0;
}

zrt::Object* GameObject_Internal_AddComponentWithType(zrt::Object* self, zrt::Object* type)
{
    return Zemra::AddComponentFromScriptType(Self(self), type);
}

void GameObject_Internal_CreateGameObject(zrt::Object* mono, zrt::String* name)
{
    const std::string utf8 = Utf8(name);
    GameObject* gameObject = Zemra::CreateGameObjectFromScript(name ? utf8.c_str() : nullptr);
    if (gameObject && mono)
        ConnectScriptingWrapper(mono, gameObject);
}

zrt::Object* GameObject_Find(zrt::String* path)
{
    Transform* found = Zemra::FindActiveGameObjectByPath(Utf8(path).c_str());
    return ScriptingObjectFromNative(found ? found->GetGameObjectPtr() : nullptr);
}

// ---- Transform ------------------------------------------------------------------------------

Transform& Me(zrt::Object* self)
{
    return *ScriptingWrapperToNativeOrThrow<Transform>(self);
}

void Transform_INTERNAL_get_position(zrt::Object* self, Vector3f* value)
{
    *value = Me(self).GetPosition();
}
void Transform_INTERNAL_set_position(zrt::Object* self, const Vector3f* value)
{
    Me(self).SetPosition(*value);
}
void Transform_INTERNAL_get_localPosition(zrt::Object* self, Vector3f* value)
{
    *value = Me(self).GetLocalPosition();
}
void Transform_INTERNAL_set_localPosition(zrt::Object* self, const Vector3f* value)
{
    Me(self).SetLocalPosition(*value);
}
void Transform_INTERNAL_get_localEulerAngles(zrt::Object* self, Vector3f* value)
{
    *value = Me(self).GetLocalEulerAngles();
}
void Transform_INTERNAL_set_localEulerAngles(zrt::Object* self, const Vector3f* value)
{
    Me(self).SetLocalEulerAngles(*value);
}
void Transform_INTERNAL_get_rotation(zrt::Object* self, Quaternionf* value)
{
    *value = Me(self).GetRotation();
}
void Transform_INTERNAL_set_rotation(zrt::Object* self, const Quaternionf* value)
{
    Me(self).SetRotationNormalized(*value);
}
void Transform_INTERNAL_get_localRotation(zrt::Object* self, Quaternionf* value)
{
    *value = Me(self).GetLocalRotation();
}
void Transform_INTERNAL_set_localRotation(zrt::Object* self, const Quaternionf* value)
{
    Me(self).SetLocalRotationNormalized(*value);
}
void Transform_INTERNAL_get_localScale(zrt::Object* self, Vector3f* value)
{
    *value = Me(self).GetLocalScale();
}
void Transform_INTERNAL_set_localScale(zrt::Object* self, const Vector3f* value)
{
    Me(self).SetLocalScale(*value);
}

zrt::Object* Transform_get_parentInternal(zrt::Object* self)
{
    return ScriptingObjectFromNative(Me(self).GetParent());
}

void Transform_set_parentInternal(zrt::Object* self, zrt::Object* parent)
{
    (void)Me(self).SetParent(ScriptingWrapperToNative<Transform>(parent), Zemra::kWorldPositionStays);
}

void Transform_SetParent(zrt::Object* self, zrt::Object* parent, int32_t worldPositionStays)
{
    (void)Me(self).SetParent(ScriptingWrapperToNative<Transform>(parent),
                             worldPositionStays ? Zemra::kWorldPositionStays : Zemra::kLocalPositionStays);
}

void Transform_INTERNAL_get_worldToLocalMatrix(zrt::Object* self, Matrix4x4f* value)
{
    *value = Me(self).GetWorldToLocalMatrix();
}
void Transform_INTERNAL_get_localToWorldMatrix(zrt::Object* self, Matrix4x4f* value)
{
    *value = Me(self).GetLocalToWorldMatrix();
}
void Transform_INTERNAL_CALL_TransformDirection(zrt::Object* self, const Vector3f* direction, Vector3f* value)
{
    *value = Me(self).TransformDirection(*direction);
}
void Transform_INTERNAL_CALL_InverseTransformDirection(zrt::Object* self, const Vector3f* direction,
                                                       Vector3f* value)
{
    *value = Me(self).InverseTransformDirection(*direction);
}
void Transform_INTERNAL_CALL_TransformPoint(zrt::Object* self, const Vector3f* point, Vector3f* value)
{
    *value = Me(self).TransformPointFrom(*point);
}
void Transform_INTERNAL_CALL_InverseTransformPoint(zrt::Object* self, const Vector3f* point, Vector3f* value)
{
    *value = Me(self).InverseTransformPointRecursive(*point);
}

int32_t Transform_get_childCount(zrt::Object* self)
{
    return Me(self).GetChildrenCount();
}

void Transform_SetAsFirstSibling(zrt::Object* self)
{
    Me(self).SetAsFirstSibling();
}

zrt::Object* Transform_Find(zrt::Object* self, zrt::String* name)
{
    return ScriptingObjectFromNative(Zemra::FindRelativeTransformWithPath(Me(self), Utf8(name).c_str()));
}

void Transform_INTERNAL_get_lossyScale(zrt::Object* self, Vector3f* value)
{
    const Matrix3x3f matrix = Me(self).GetWorldRotationAndScaleMatrix();
    *value = Vector3f(matrix.Get(0, 0), matrix.Get(1, 1), matrix.Get(2, 2));
}

// ---- RectTransform --------------------------------------------------------------------------

// Only a rectangle transform answers; any other object counts as dead.
Zemra::UI::RectTransform& RectTransformSelf(zrt::Object* self)
{
    Object* object = ScriptingWrapperToNative<Object>(self);
    if (object == nullptr || !object->IsDerivedFromClassID(ClassID(RectTransform)))
        RaiseNullExceptionObject(self);
    return *static_cast<Zemra::UI::RectTransform*>(object);
}

void RectTransform_INTERNAL_get_rect(zrt::Object* self, Zemra::UI::Rectf* value)
{
    *value = RectTransformSelf(self).GetRect();
}

#define ZEMRA_RECT_VECTOR_PROPERTY(property, Name)                                                           \
    void RectTransform_INTERNAL_get_##property(zrt::Object* self, Vector2f* value)                           \
    {                                                                                                        \
        *value = RectTransformSelf(self).Get##Name();                                                        \
    }                                                                                                        \
    void RectTransform_INTERNAL_set_##property(zrt::Object* self, const Vector2f* value)                     \
    {                                                                                                        \
        RectTransformSelf(self).Set##Name(*value);                                                           \
    }
ZEMRA_RECT_VECTOR_PROPERTY(anchorMin, AnchorMin)
ZEMRA_RECT_VECTOR_PROPERTY(anchorMax, AnchorMax)
ZEMRA_RECT_VECTOR_PROPERTY(anchoredPosition, AnchoredPosition)
ZEMRA_RECT_VECTOR_PROPERTY(sizeDelta, SizeDelta)
ZEMRA_RECT_VECTOR_PROPERTY(pivot, Pivot)
#undef ZEMRA_RECT_VECTOR_PROPERTY

int32_t Transform_get_hasChanged(zrt::Object* self)
{
    return Me(self).HasChanged() ? 1 : 0;
}

void Transform_set_hasChanged(zrt::Object* self, int32_t value)
{
    Me(self).SetHasChanged(value != 0);
}

zrt::Object* Transform_GetChild(zrt::Object* self, int32_t index)
{
    Transform& transform = Me(self);
    if (index < 0 || index >= transform.GetChildrenCount())
        RaiseZemraException("Transform child out of bounds");
    return ScriptingObjectFromNative(transform.GetChild(index));
}

// ---- Behaviour and MonoBehaviour --------------------------------------------------------------

int32_t Behaviour_get_isActiveAndEnabled(zrt::Object* self)
{
    return ScriptingWrapperToNativeOrThrow<Behaviour>(self)->IsAddedToManager() ? 1 : 0;
}

// A live object of another class is refused with its own message.
MonoBehaviour& ScriptBehaviour(zrt::Object* self, const char* notABehaviour)
{
    Object* object = ScriptingWrapperToNativeOrThrow<Object>(self);
    if (!IsNativeObjectOfClass<MonoBehaviour>(*object))
        RaiseArgumentException("%s", notABehaviour);
    return *static_cast<MonoBehaviour*>(object);
}

constexpr const char kStartOnlyOnBehaviours[] = "Coroutines can only be started from a MonoBehaviour";
constexpr const char kStopOnlyOnBehaviours[] = "Coroutines can only be stopped on a MonoBehaviour";

void MonoBehaviour_ctor(zrt::Object*) {}

void MonoBehaviour_Internal_CancelInvokeAll(zrt::Object* self)
{
    ScriptingWrapperToNativeOrThrow<MonoBehaviour>(self)->CancelInvokeAll();
}

void MonoBehaviour_Invoke(zrt::Object* self, zrt::String* methodName, float delay)
{
    ScriptingWrapperToNativeOrThrow<MonoBehaviour>(self)->Invoke(Utf8(methodName).c_str(), delay);
}

void MonoBehaviour_InvokeRepeating(zrt::Object* self, zrt::String* methodName, float delay, float rate)
{
    ScriptingWrapperToNativeOrThrow<MonoBehaviour>(self)->InvokeRepeating(Utf8(methodName).c_str(), delay,
                                                                          rate);
}

void MonoBehaviour_CancelInvoke(zrt::Object* self, zrt::String* methodName)
{
    ScriptingWrapperToNativeOrThrow<MonoBehaviour>(self)->CancelInvoke(Utf8(methodName).c_str());
}

zrt::Object* MonoBehaviour_StartCoroutine_Auto(zrt::Object* self, zrt::Object* routine)
{
    Scripting::RaiseIfNull(routine);
    return ScriptBehaviour(self, kStartOnlyOnBehaviours).StartCoroutineFromScript(routine);
}

zrt::Object* MonoBehaviour_StartCoroutine(zrt::Object* self, zrt::String* methodName, zrt::Object* value)
{
    Scripting::RaiseIfNull(methodName);
    const std::string name = Utf8(methodName);
    return ScriptBehaviour(self, kStartOnlyOnBehaviours).StartCoroutineByName(name.c_str(), value);
}

void MonoBehaviour_StopCoroutine(zrt::Object* self, zrt::String* methodName)
{
    ScriptingWrapperToNativeOrThrow<MonoBehaviour>(self)->StopCoroutineByName(Utf8(methodName).c_str());
}

void MonoBehaviour_StopCoroutineViaEnumerator_Auto(zrt::Object* self, zrt::Object* routine)
{
    Scripting::RaiseIfNull(routine);
    ScriptBehaviour(self, kStopOnlyOnBehaviours).StopCoroutineByEnumerator(routine);
}

void MonoBehaviour_StopAllCoroutines(zrt::Object* self)
{
    ScriptBehaviour(self, kStopOnlyOnBehaviours).StopAllCoroutines();
}

void MonoBehaviour_StopCoroutine_Auto(zrt::Object* self, zrt::Object* routine)
{
    Coroutine* coroutine = GetCoroutineFromScripting(routine);
    Scripting::RaiseIfNull(coroutine);
    ScriptBehaviour(self, kStopOnlyOnBehaviours).StopCoroutine(coroutine);
}

// ---- ScriptableObject and Coroutine ---------------------------------------------------------------

void ScriptableObject_Internal_CreateScriptableObject(zrt::Object* self)
{
    CreateScriptableObjectForManagedInstance(self);
}

zrt::Object* ScriptableObject_CreateInstance(zrt::String* className)
{
    return CreateScriptableObjectFromName(Utf8(className).c_str());
}

zrt::Object* ScriptableObject_CreateInstanceFromType(zrt::Object* type)
{
    return CreateScriptableObjectFromType(type);
}

// The finalizer of a script Coroutine object.
void Coroutine_ReleaseCoroutine(zrt::Object* self)
{
    Coroutine::CleanupCoroutine(GetCoroutineFromScripting(self));
    SetCoroutineOfScripting(self, nullptr);
}

#define ZEMRA_OBJECT_CALL(klass, method)                                                                     \
    {                                                                                                        \
        "ZemraEngine." #klass "::" #method, ZEMRA_INTERNAL_CALL(klass##_##method)                            \
    }
#define ZEMRA_OBJECT_CALL_AS(klass, method, function)                                                        \
    {                                                                                                        \
        "ZemraEngine." #klass "::" method, ZEMRA_INTERNAL_CALL(function)                                     \
    }

const EngineInternalCall kObjectModelCalls[] = {
    ZEMRA_OBJECT_CALL(Object, CompareBaseObjectsInternal),
    ZEMRA_OBJECT_CALL(Object, Destroy),
    ZEMRA_OBJECT_CALL(Object, DestroyImmediate),
    ZEMRA_OBJECT_CALL(Object, FindObjectsOfType),
    ZEMRA_OBJECT_CALL(Object, get_name),
    ZEMRA_OBJECT_CALL(Object, set_name),
    ZEMRA_OBJECT_CALL(Object, get_hideFlags),
    ZEMRA_OBJECT_CALL(Object, set_hideFlags),
    ZEMRA_OBJECT_CALL(Object, ToString),

    ZEMRA_OBJECT_CALL(Component, InternalGetTransform),
    ZEMRA_OBJECT_CALL_AS(Component, "get_rigidbody", (Component_FirstComponent<ClassID(Rigidbody), false>)),
    ZEMRA_OBJECT_CALL_AS(Component, "get_rigidbody2D",
                         (Component_FirstComponent<ClassID(Rigidbody2D), true>)),
    ZEMRA_OBJECT_CALL_AS(Component, "get_camera", (Component_FirstComponent<ClassID(Camera), true>)),
    ZEMRA_OBJECT_CALL_AS(Component, "get_light", (Component_FirstComponent<ClassID(Light), true>)),
    ZEMRA_OBJECT_CALL_AS(Component, "get_animation", (Component_FirstComponent<ClassID(Animation), true>)),
    ZEMRA_OBJECT_CALL_AS(Component, "get_renderer", (Component_FirstComponent<ClassID(Renderer), false>)),
    ZEMRA_OBJECT_CALL_AS(Component, "get_audio", (Component_FirstComponent<ClassID(AudioSource), false>)),
    ZEMRA_OBJECT_CALL_AS(Component, "get_collider", (Component_FirstComponent<ClassID(Collider), false>)),
    ZEMRA_OBJECT_CALL_AS(Component, "get_collider2D", (Component_FirstComponent<ClassID(Collider2D), false>)),
    ZEMRA_OBJECT_CALL(Component, InternalGetGameObject),
    ZEMRA_OBJECT_CALL(Component, GetComponent),
    ZEMRA_OBJECT_CALL(Component, GetComponentsWithCorrectReturnType),
    ZEMRA_OBJECT_CALL(Component, GetComponentsForListInternal),
    ZEMRA_OBJECT_CALL(Component, get_tag),
    ZEMRA_OBJECT_CALL(Component, set_tag),

    ZEMRA_OBJECT_CALL(GameObject, GetComponent),
    ZEMRA_OBJECT_CALL(GameObject, set_isStatic),
    ZEMRA_OBJECT_CALL(GameObject, GetComponentsForListInternal),
    ZEMRA_OBJECT_CALL(GameObject, GetComponentsInternal),
    ZEMRA_OBJECT_CALL(GameObject, get_transform),
    ZEMRA_OBJECT_CALL_AS(GameObject, "get_rigidbody", (GameObject_FirstComponent<ClassID(Rigidbody), false>)),
    ZEMRA_OBJECT_CALL_AS(GameObject, "get_light", (GameObject_FirstComponent<ClassID(Light), true>)),
    ZEMRA_OBJECT_CALL_AS(GameObject, "get_renderer", (GameObject_FirstComponent<ClassID(Renderer), false>)),
    ZEMRA_OBJECT_CALL(GameObject, get_layer),
    ZEMRA_OBJECT_CALL(GameObject, set_layer),
    ZEMRA_OBJECT_CALL(GameObject, SetActive),
    ZEMRA_OBJECT_CALL(GameObject, get_activeSelf),
    ZEMRA_OBJECT_CALL(GameObject, get_activeInHierarchy),
    ZEMRA_OBJECT_CALL(GameObject, Internal_AddComponentWithType),
    ZEMRA_OBJECT_CALL(GameObject, Internal_CreateGameObject),
    ZEMRA_OBJECT_CALL(GameObject, Find),

    ZEMRA_OBJECT_CALL(Transform, INTERNAL_get_position),
    ZEMRA_OBJECT_CALL(Transform, INTERNAL_set_position),
    ZEMRA_OBJECT_CALL(Transform, INTERNAL_get_localPosition),
    ZEMRA_OBJECT_CALL(Transform, INTERNAL_set_localPosition),
    ZEMRA_OBJECT_CALL(Transform, INTERNAL_get_localEulerAngles),
    ZEMRA_OBJECT_CALL(Transform, INTERNAL_set_localEulerAngles),
    ZEMRA_OBJECT_CALL(Transform, INTERNAL_get_rotation),
    ZEMRA_OBJECT_CALL(Transform, INTERNAL_set_rotation),
    ZEMRA_OBJECT_CALL(Transform, INTERNAL_get_localRotation),
    ZEMRA_OBJECT_CALL(Transform, INTERNAL_set_localRotation),
    ZEMRA_OBJECT_CALL(Transform, INTERNAL_get_localScale),
    ZEMRA_OBJECT_CALL(Transform, INTERNAL_set_localScale),
    ZEMRA_OBJECT_CALL(Transform, get_parentInternal),
    ZEMRA_OBJECT_CALL(Transform, set_parentInternal),
    ZEMRA_OBJECT_CALL(Transform, SetParent),
    ZEMRA_OBJECT_CALL(Transform, INTERNAL_get_worldToLocalMatrix),
    ZEMRA_OBJECT_CALL(Transform, INTERNAL_get_localToWorldMatrix),
    ZEMRA_OBJECT_CALL(Transform, INTERNAL_CALL_TransformDirection),
    ZEMRA_OBJECT_CALL(Transform, INTERNAL_CALL_InverseTransformDirection),
    ZEMRA_OBJECT_CALL(Transform, INTERNAL_CALL_TransformPoint),
    ZEMRA_OBJECT_CALL(Transform, INTERNAL_CALL_InverseTransformPoint),
    ZEMRA_OBJECT_CALL(Transform, get_childCount),
    ZEMRA_OBJECT_CALL(Transform, SetAsFirstSibling),
    ZEMRA_OBJECT_CALL(Transform, Find),
    ZEMRA_OBJECT_CALL(Transform, INTERNAL_get_lossyScale),
    ZEMRA_OBJECT_CALL(Transform, get_hasChanged),
    ZEMRA_OBJECT_CALL(Transform, set_hasChanged),
    ZEMRA_OBJECT_CALL(Transform, GetChild),

    ZEMRA_OBJECT_CALL(RectTransform, INTERNAL_get_rect),
    ZEMRA_OBJECT_CALL(RectTransform, INTERNAL_get_anchorMin),
    ZEMRA_OBJECT_CALL(RectTransform, INTERNAL_set_anchorMin),
    ZEMRA_OBJECT_CALL(RectTransform, INTERNAL_get_anchorMax),
    ZEMRA_OBJECT_CALL(RectTransform, INTERNAL_set_anchorMax),
    ZEMRA_OBJECT_CALL(RectTransform, INTERNAL_get_anchoredPosition),
    ZEMRA_OBJECT_CALL(RectTransform, INTERNAL_set_anchoredPosition),
    ZEMRA_OBJECT_CALL(RectTransform, INTERNAL_get_sizeDelta),
    ZEMRA_OBJECT_CALL(RectTransform, INTERNAL_set_sizeDelta),
    ZEMRA_OBJECT_CALL(RectTransform, INTERNAL_get_pivot),
    ZEMRA_OBJECT_CALL(RectTransform, INTERNAL_set_pivot),

    ZEMRA_OBJECT_CALL(Behaviour, get_isActiveAndEnabled),

    ZEMRA_OBJECT_CALL_AS(MonoBehaviour, ".ctor", MonoBehaviour_ctor),
    ZEMRA_OBJECT_CALL(MonoBehaviour, Internal_CancelInvokeAll),
    ZEMRA_OBJECT_CALL(MonoBehaviour, Invoke),
    ZEMRA_OBJECT_CALL(MonoBehaviour, InvokeRepeating),
    ZEMRA_OBJECT_CALL(MonoBehaviour, CancelInvoke),
    ZEMRA_OBJECT_CALL(MonoBehaviour, StartCoroutine_Auto),
    ZEMRA_OBJECT_CALL(MonoBehaviour, StartCoroutine),
    ZEMRA_OBJECT_CALL(MonoBehaviour, StopCoroutine),
    ZEMRA_OBJECT_CALL(MonoBehaviour, StopCoroutineViaEnumerator_Auto),
    ZEMRA_OBJECT_CALL(MonoBehaviour, StopCoroutine_Auto),
    ZEMRA_OBJECT_CALL(MonoBehaviour, StopAllCoroutines),

    ZEMRA_OBJECT_CALL(ScriptableObject, Internal_CreateScriptableObject),
    ZEMRA_OBJECT_CALL(ScriptableObject, CreateInstance),
    ZEMRA_OBJECT_CALL(ScriptableObject, CreateInstanceFromType),
    ZEMRA_OBJECT_CALL(Coroutine, ReleaseCoroutine),
};
#undef ZEMRA_OBJECT_CALL
#undef ZEMRA_OBJECT_CALL_AS
} // namespace

const EngineInternalCall* GetObjectModelInternalCalls(size_t& count)
{
    count = std::size(kObjectModelCalls);
    return kObjectModelCalls;
}
