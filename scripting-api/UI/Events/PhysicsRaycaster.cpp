#include "scripting-api/UI/Events/PhysicsRaycaster.h"

#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Physics2D.h"
#include "scripting-api/ZemraEngine/Textures.h"

#include <algorithm>

namespace ZemraEngine::EventSystems
{
ZRT_BEGIN_CLASS(PhysicsRaycaster, ZemraUI::kUIAssemblyName, ZemraUI::kEventSystemsNamespace)
    ZRT_FIELD(m_EventCamera).Private().NotSerialized();
    ZRT_FIELD(m_EventMask).Protected().Attribute<SerializeField>();
    ZRT_METHOD_NAMED("get_depth", depth);
    ZRT_METHOD_NAMED("get_finalEventMask", finalEventMask);
    ZRT_METHOD_NAMED("get_eventMask", eventMask);
    ZRT_METHOD(set_eventMask);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Physics2DRaycaster, ZemraUI::kUIAssemblyName, ZemraUI::kEventSystemsNamespace)
ZRT_END_CLASS()

namespace
{
// Depth of a physics raycaster without a camera: behind every camera's hits.
constexpr int32_t kNoCameraDepth = 0xFFFFFF;

bool NearerHit(const RaycastHit& a, const RaycastHit& b)
{
    return a.distance() < b.distance();
}
} // namespace

Camera* PhysicsRaycaster::eventCamera()
{
    if (!ZemraEngine::Object::Alive(m_EventCamera))
        m_EventCamera = GetComponent<Camera>();
    return ZemraEngine::Object::Alive(m_EventCamera) ? m_EventCamera : Camera::main();
}

int32_t PhysicsRaycaster::depth()
{
    Camera* camera = eventCamera();
    return ZemraEngine::Object::Alive(camera) ? int32_t(camera->depth()) : kNoCameraDepth;
}

int32_t PhysicsRaycaster::finalEventMask()
{
    Camera* camera = eventCamera();
    return ZemraEngine::Object::Alive(camera) ? camera->cullingMask() & m_EventMask.value() : kNoEventMaskSet;
}

bool PhysicsRaycaster::ComputeRay(PointerEventData* eventData, Ray& ray, float& distance)
{
    Camera* camera = eventCamera();
    if (!ZemraEngine::Object::Alive(camera))
        return false;
    ray = camera->ScreenPointToRay(Vector3(eventData->position));
    distance = camera->farClipPlane() - camera->nearClipPlane();
    return true;
}

void PhysicsRaycaster::Raycast(PointerEventData* eventData, zrt::List<RaycastResult>* resultAppendList)
{
    Ray ray;
    float distance = 0.0f;
    if (!ComputeRay(eventData, ray, distance))
        return;
    zrt::Array<RaycastHit>* hits = Physics::RaycastAll(ray, distance, finalEventMask());
    if (hits->Length() > 1)
        std::sort(hits->begin(), hits->end(), &NearerHit);
    for (const RaycastHit& hit : *hits)
    {
        RaycastResult result;
        result.set_gameObject(hit.collider()->gameObject());
        result.module = this;
        result.distance = hit.distance();
        result.worldPosition = hit.point();
        result.worldNormal = hit.normal();
        result.index = float(resultAppendList->Count());
        resultAppendList->Add(result);
    }
}

void Physics2DRaycaster::Raycast(PointerEventData* eventData, zrt::List<RaycastResult>* resultAppendList)
{
    Ray ray;
    float distance = 0.0f;
    if (!ComputeRay(eventData, ray, distance))
        return;
    Camera* camera = eventCamera();
    zrt::Array<RaycastHit2D>* hits =
        Physics2D::RaycastAll(Vector2(ray.origin()), Vector2(ray.direction()), distance, finalEventMask());
    for (const RaycastHit2D& hit : *hits)
    {
        GameObject* hitObject = hit.collider()->gameObject();
        auto* sprite = hitObject->GetComponent<SpriteRenderer>();
        RaycastResult result;
        result.set_gameObject(hitObject);
        result.module = this;
        result.distance = Vector3::Distance(camera->transform()->position(), hit.transform()->position());
        result.worldPosition = Vector3(hit.point());
        result.worldNormal = Vector3(hit.normal());
        result.index = float(resultAppendList->Count());
        if (ZemraEngine::Object::Alive(sprite))
        {
            result.sortingLayer = sprite->sortingLayerID();
            result.sortingOrder = sprite->sortingOrder();
        }
        resultAppendList->Add(result);
    }
}

void RegisterPhysicsRaycasterClasses()
{
    zrt::RegisterClasses<PhysicsRaycaster, Physics2DRaycaster>();
}
} // namespace ZemraEngine::EventSystems
