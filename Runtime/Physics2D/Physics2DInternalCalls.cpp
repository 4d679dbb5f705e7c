#include "Runtime/Physics2D/Physics2DInternalCalls.h"

#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "platform/script-runtime/ValueLayouts.h"

#include <cstring>
#include <iterator>

namespace
{
using Zemra::BoxCollider2D;
using Zemra::Collider2D;
using Zemra::RaycastHit2D;

static_assert(sizeof(RaycastHit2D) == sizeof(zrt::layout::RaycastHit2D) &&
              offsetof(RaycastHit2D, m_Distance) == offsetof(zrt::layout::RaycastHit2D, m_Distance) &&
              offsetof(RaycastHit2D, m_Collider) == offsetof(zrt::layout::RaycastHit2D, m_Collider));

// The scripting API's Ray: origin, then direction.
struct ScriptRay2D
{
    Vector3f origin;
    Vector3f direction;
};

// A native hit as the script value: the collider becomes its script object.
zrt::layout::RaycastHit2D ToScriptHit(const RaycastHit2D& hit)
{
    zrt::layout::RaycastHit2D script;
    script.m_Centroid = {hit.m_Centroid.x, hit.m_Centroid.y};
    script.m_Point = {hit.m_Point.x, hit.m_Point.y};
    script.m_Normal = {hit.m_Normal.x, hit.m_Normal.y};
    script.m_Distance = hit.m_Distance;
    script.m_Fraction = hit.m_Fraction;
    script.m_Collider = ScriptingObjectFromNative(hit.m_Collider);
    return script;
}

ScriptingClassPtr RaycastHit2DClass()
{
    ScriptingClassPtr klass = GetCoreScriptingClasses().raycastHit2D;
    if (!klass)
        RaiseNullException("The script image has no RaycastHit2D");
    return klass;
}

void Physics2D_INTERNAL_CALL_Internal_Raycast(const Vector2f* origin, const Vector2f* direction,
                                              float distance, int32_t layerMask, float minDepth,
                                              float maxDepth, zrt::layout::RaycastHit2D* raycastHit)
{
    Zemra::Physics2DManager* manager = Zemra::GetPhysics2DManager();
    RaycastHit2D hit;
    if (manager != nullptr && raycastHit != nullptr &&
        manager->Raycast(*origin, *direction, distance, layerMask, minDepth, maxDepth, &hit, 1) == 1)
        *raycastHit = ToScriptHit(hit);
}

zrt::ArrayBase* Physics2D_INTERNAL_CALL_RaycastAll(const Vector2f* origin, const Vector2f* direction,
                                                   float distance, int32_t layerMask, float minDepth,
                                                   float maxDepth)
{
    std::vector<RaycastHit2D> hits;
    if (Zemra::Physics2DManager* manager = Zemra::GetPhysics2DManager())
        manager->RaycastAll(*origin, *direction, distance, layerMask, minDepth, maxDepth, hits);
    zrt::ArrayBase* array = Scripting::ArrayNew(
        RaycastHit2DClass(), int32_t(sizeof(zrt::layout::RaycastHit2D)), int32_t(hits.size()));
    for (size_t i = 0; i < hits.size(); ++i)
    {
        const zrt::layout::RaycastHit2D script = ToScriptHit(hits[i]);
        std::memcpy(Scripting::ArrayElementAddress(array, int32_t(i), int32_t(sizeof(script))), &script,
                    sizeof(script));
    }
    return array;
}

int32_t Physics2D_INTERNAL_CALL_GetRayIntersectionNonAlloc(const ScriptRay2D* ray, zrt::ArrayBase* results,
                                                           float distance, int32_t layerMask)
{
    // A null array has length 0.
    const int32_t capacity = Scripting::ArrayLength(results);
    Zemra::Physics2DManager* manager = Zemra::GetPhysics2DManager();
    if (capacity == 0 || manager == nullptr)
        return 0;
    std::vector<RaycastHit2D> hits(static_cast<size_t>(capacity));
    const int32_t count = manager->GetRayIntersection(Zemra::Ray2DQueryRay{ray->origin, ray->direction},
                                                      distance, layerMask, hits.data(), capacity);
    for (int32_t i = 0; i < count; ++i)
    {
        const zrt::layout::RaycastHit2D script = ToScriptHit(hits[size_t(i)]);
        std::memcpy(Scripting::ArrayElementAddress(results, i, int32_t(sizeof(script))), &script,
                    sizeof(script));
    }
    return count;
}

zrt::Object* Physics2D_INTERNAL_CALL_OverlapPoint(const Vector2f* point, int32_t layerMask, float minDepth,
                                                  float maxDepth)
{
    Zemra::Physics2DManager* manager = Zemra::GetPhysics2DManager();
    return manager != nullptr
               ? ScriptingObjectFromNative(manager->OverlapPoint(*point, layerMask, minDepth, maxDepth))
               : nullptr;
}

zrt::ArrayBase* Physics2D_INTERNAL_CALL_OverlapPointAll(const Vector2f* point, int32_t layerMask,
                                                        float minDepth, float maxDepth)
{
    std::vector<Collider2D*> colliders;
    if (Zemra::Physics2DManager* manager = Zemra::GetPhysics2DManager())
        manager->OverlapPointAll(*point, layerMask, minDepth, maxDepth, colliders);
    MonoManager* scripting = GetMonoManagerPtr();
    ScriptingClassPtr klass =
        scripting != nullptr && scripting->GetClassIDTableSize() > size_t(ClassID(Collider2D))
            ? scripting->GetScriptingClassForClassID(ClassID(Collider2D))
            : nullptr;
    if (!klass)
        RaiseNullException("The script image has no Collider2D");
    zrt::ArrayBase* array = Scripting::ArrayNew(klass, 8, int32_t(colliders.size()));
    for (size_t i = 0; i < colliders.size(); ++i)
        Scripting::ArraySetObject(array, int32_t(i), ScriptingObjectFromNative(colliders[i]));
    return array;
}

int32_t Collider2D_get_isTrigger(zrt::Object* self)
{
    return ScriptingWrapperToNativeOrThrow<Collider2D>(self)->GetIsTrigger() ? 1 : 0;
}

void Collider2D_set_isTrigger(zrt::Object* self, int32_t value)
{
    ScriptingWrapperToNativeOrThrow<Collider2D>(self)->SetIsTrigger(value != 0);
}

zrt::Object* Collider2D_get_attachedRigidbody(zrt::Object* self)
{
    return ScriptingObjectFromNative(ScriptingWrapperToNativeOrThrow<Collider2D>(self)->GetRigidbody());
}

void BoxCollider2D_INTERNAL_get_center(zrt::Object* self, Vector2f* value)
{
    *value = ScriptingWrapperToNativeOrThrow<BoxCollider2D>(self)->GetCenter();
}

void BoxCollider2D_INTERNAL_set_center(zrt::Object* self, const Vector2f* value)
{
    ScriptingWrapperToNativeOrThrow<BoxCollider2D>(self)->SetCenter(*value);
}

void BoxCollider2D_INTERNAL_get_size(zrt::Object* self, Vector2f* value)
{
    *value = ScriptingWrapperToNativeOrThrow<BoxCollider2D>(self)->GetSize();
}

void BoxCollider2D_INTERNAL_set_size(zrt::Object* self, const Vector2f* value)
{
    ScriptingWrapperToNativeOrThrow<BoxCollider2D>(self)->SetSize(*value);
}

const EngineInternalCall kPhysics2DInternalCalls[] = {
    ZEMRA_ENGINE_CALL(Physics2D, INTERNAL_CALL_Internal_Raycast),
    ZEMRA_ENGINE_CALL(Physics2D, INTERNAL_CALL_RaycastAll),
    ZEMRA_ENGINE_CALL(Physics2D, INTERNAL_CALL_GetRayIntersectionNonAlloc),
    ZEMRA_ENGINE_CALL(Physics2D, INTERNAL_CALL_OverlapPoint),
    ZEMRA_ENGINE_CALL(Physics2D, INTERNAL_CALL_OverlapPointAll),
    ZEMRA_ENGINE_CALL(Collider2D, get_isTrigger),
    ZEMRA_ENGINE_CALL(Collider2D, set_isTrigger),
    ZEMRA_ENGINE_CALL(Collider2D, get_attachedRigidbody),
    ZEMRA_ENGINE_CALL(BoxCollider2D, INTERNAL_get_center),
    ZEMRA_ENGINE_CALL(BoxCollider2D, INTERNAL_set_center),
    ZEMRA_ENGINE_CALL(BoxCollider2D, INTERNAL_get_size),
    ZEMRA_ENGINE_CALL(BoxCollider2D, INTERNAL_set_size),
};

// Writes a value into a script object's field by name; false when the class lacks it.
template <class T> bool SetScriptField(zrt::Object* object, const char* name, const T& value)
{
    ScriptingFieldPtr field = Scripting::ClassGetFieldFromName(Scripting::ObjectGetClass(object), name);
    if (!field)
        return false;
    std::memcpy(reinterpret_cast<char*>(object) + Scripting::FieldGetOffset(field), &value, sizeof(T));
    return true;
}
} // namespace

namespace Zemra
{
zrt::Object* ConvertCollision2DToScripting(void* parameter)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (parameter == nullptr || !core.collision2D || !core.contactPoint2D)
        return nullptr;
    const ContactRecord2D& record = *static_cast<const ContactRecord2D*>(parameter);
    // A message for side A describes the other side (B), seen from A.
    const bool swap = record.swap;
    Rigidbody2D* rigidbody = swap ? record.rigidbodyB : record.rigidbodyA;
    Collider2D* collider = swap ? record.colliderB : record.colliderA;
    Collider2D* other = swap ? record.colliderA : record.colliderB;
    const float sign = swap ? -1.0f : 1.0f;
    const zrt::layout::Vector2 normal{sign * record.normal.x, sign * record.normal.y};

    zrt::Object* colliderObject = ScriptingObjectFromNative(collider);
    zrt::Object* otherObject = ScriptingObjectFromNative(other);
    const int32_t pointCount = int32_t(std::min<uint32_t>(record.pointCount, 2));
    zrt::ArrayBase* contacts =
        Scripting::ArrayNew(core.contactPoint2D, int32_t(sizeof(zrt::layout::ContactPoint2D)), pointCount);
    for (int32_t i = 0; i < pointCount; ++i)
    {
        const zrt::layout::ContactPoint2D contact{
            {record.points[i].x, record.points[i].y}, normal, colliderObject, otherObject};
        std::memcpy(Scripting::ArrayElementAddress(contacts, i, int32_t(sizeof(contact))), &contact,
                    sizeof(contact));
    }
    zrt::Object* collision = Scripting::ObjectNew(core.collision2D);
    SetScriptField<zrt::Object*>(collision, "m_Rigidbody", ScriptingObjectFromNative(rigidbody));
    SetScriptField<zrt::Object*>(collision, "m_Collider", colliderObject);
    SetScriptField<zrt::Object*>(collision, "m_Contacts", contacts);
    SetScriptField(collision, "m_RelativeVelocity",
                   zrt::layout::Vector2{sign * record.relativeVelocity.x, sign * record.relativeVelocity.y});
    return collision;
}

void AddPhysics2DInternalCalls()
{
    AddEngineInternalCallList(kPhysics2DInternalCalls, std::size(kPhysics2DInternalCalls));
}
} // namespace Zemra
