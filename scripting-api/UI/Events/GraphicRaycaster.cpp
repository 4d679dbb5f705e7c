#include "scripting-api/UI/Events/GraphicRaycaster.h"

#include "scripting-api/UI/Graphics/GraphicRegistry.h"
#include "scripting-api/UI/ScriptingUIState.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Physics2D.h"

#include <algorithm>
#include <climits>
#include <limits>

namespace ZemraEngine::UI
{
ZRT_BEGIN_ENUM(GraphicRaycaster::BlockingObjects, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_ENUM_VALUE(None);
    ZRT_ENUM_VALUE(TwoD);
    ZRT_ENUM_VALUE(ThreeD);
    ZRT_ENUM_VALUE(All);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(GraphicRaycaster, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_FIELD(m_IgnoreReversedGraphics).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_BlockingObjects).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_BlockingMask).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_Canvas).Private().NotSerialized();
    ZRT_FIELD(m_RaycastResults).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_ignoreReversedGraphics", ignoreReversedGraphics);
    ZRT_METHOD(set_ignoreReversedGraphics);
    ZRT_METHOD_NAMED("get_blockingObjects", blockingObjects);
    ZRT_METHOD(set_blockingObjects);
ZRT_END_CLASS()

namespace
{
constexpr int32_t kOverlay = 0;

zrt::List<Graphic*>* SortedGraphics()
{
    ScriptingUIState& state = GetScriptingUIState();
    if (state.sortedGraphics == nullptr)
        state.sortedGraphics = zrt::List<Graphic*>::New();
    return state.sortedGraphics;
}

// The world direction of a transform's local +z.
Vector3 ForwardOf(Transform* transform)
{
    return transform->rotation() * Vector3::forward();
}

// Whether the graphic can take hits: drawn by its canvas (a depth), and so with a canvas renderer.
bool IsDrawn(Graphic* graphic)
{
    CanvasRenderer* renderer = graphic->canvasRenderer();
    return ZemraEngine::Object::Alive(renderer) && renderer->absoluteDepth() != -1;
}
} // namespace

Canvas* GraphicRaycaster::canvas()
{
    if (!ZemraEngine::Object::Alive(m_Canvas))
        m_Canvas = GetComponent<Canvas>();
    return m_Canvas;
}

bool GraphicRaycaster::IsOverlay()
{
    Canvas* own = canvas();
    return ZemraEngine::Object::Alive(own) && own->renderMode() == kOverlay;
}

int32_t GraphicRaycaster::sortOrderPriority()
{
    return IsOverlay() ? canvas()->sortingOrder() : INT32_MIN;
}

int32_t GraphicRaycaster::renderOrderPriority()
{
    return IsOverlay() ? canvas()->renderOrder() : INT32_MIN;
}

Camera* GraphicRaycaster::eventCamera()
{
    Canvas* own = canvas();
    if (!ZemraEngine::Object::Alive(own) || own->renderMode() == kOverlay)
        return nullptr;
    Camera* camera = own->worldCamera();
    return ZemraEngine::Object::Alive(camera) ? camera : Camera::main();
}

void GraphicRaycaster::Raycast(EventSystems::PointerEventData* eventData,
                               zrt::List<EventSystems::RaycastResult>* resultAppendList)
{
    Canvas* own = canvas();
    if (!ZemraEngine::Object::Alive(own))
        return;
    Camera* camera = eventCamera();
    const bool hasCamera = ZemraEngine::Object::Alive(camera);
    const Vector2 pointer = eventData->position;

    const Vector3 viewport =
        hasCamera ? camera->ScreenToViewportPoint(Vector3(pointer))
                  : Vector3(pointer.x / float(Screen::width()), pointer.y / float(Screen::height()), 0.0f);
    if (viewport.x < 0.0f || viewport.y < 0.0f || viewport.x > 1.0f || viewport.y > 1.0f)
        return;

    // Physics objects in front of the canvas. Without an event camera there is no ray to test
    // them along, and nothing blocks.
    float hitDistance = std::numeric_limits<float>::max();
    Ray ray;
    if (hasCamera)
        ray = camera->ScreenPointToRay(Vector3(pointer));
    if (hasCamera && own->renderMode() != kOverlay && m_BlockingObjects != BlockingObjects::None)
    {
        const float distance = camera->farClipPlane() - camera->nearClipPlane();
        if (m_BlockingObjects == BlockingObjects::ThreeD || m_BlockingObjects == BlockingObjects::All)
        {
            RaycastHit hit;
            if (Physics::Raycast(ray, hit, distance, m_BlockingMask.value()))
                hitDistance = hit.distance();
        }
        if (m_BlockingObjects == BlockingObjects::TwoD || m_BlockingObjects == BlockingObjects::All)
        {
            const RaycastHit2D hit = Physics2D::Raycast(Vector2(ray.origin()), Vector2(ray.direction()),
                                                        distance, m_BlockingMask.value());
            if (ZemraEngine::Object::Alive(hit.collider()))
                hitDistance = hit.fraction() * distance;
        }
    }

    if (m_RaycastResults == nullptr)
        m_RaycastResults = zrt::List<Graphic*>::New();
    m_RaycastResults->Clear();
    Raycast(own, camera, pointer, m_RaycastResults);

    const bool overlay = own->renderMode() == kOverlay;
    for (int32_t i = 0; i < m_RaycastResults->Count(); ++i)
    {
        Graphic* graphic = (*m_RaycastResults)[i];
        Transform* graphicTransform = graphic->transform();
        if (m_IgnoreReversedGraphics)
        {
            const Vector3 cameraForward = hasCamera ? ForwardOf(camera->transform()) : Vector3::forward();
            if (Vector3::Dot(cameraForward, ForwardOf(graphicTransform)) <= 0.0f)
                continue;
        }
        float distance = 0.0f;
        if (hasCamera && !overlay)
        {
            // Along the ray to the graphic's plane.
            const Vector3 forward = ForwardOf(graphicTransform);
            distance = Vector3::Dot(forward, graphicTransform->position() - ray.origin()) /
                       Vector3::Dot(forward, ray.direction());
            if (distance < 0.0f)
                continue;
        }
        if (distance >= hitDistance)
            continue;

        EventSystems::RaycastResult result;
        result.set_gameObject(graphic->gameObject());
        result.module = this;
        result.distance = distance;
        result.index = float(resultAppendList->Count());
        result.depth = graphic->depth();
        result.sortingLayer = own->cachedSortingLayerValue();
        result.sortingOrder = own->sortingOrder();
        resultAppendList->Add(result);
    }
}

void GraphicRaycaster::Raycast(Canvas* canvas, Camera* eventCamera, Vector2 pointerPosition,
                               zrt::List<Graphic*>* results)
{
    GraphicRegistry::GraphicSet* graphics = GraphicRegistry::GetGraphicsForCanvas(canvas);
    zrt::List<Graphic*>* sorted = SortedGraphics();
    sorted->Clear();
    for (int32_t i = 0; i < graphics->Count(); ++i)
    {
        Graphic* graphic = (*graphics)[i];
        if (!IsDrawn(graphic))
            continue;
        if (!RectTransformUtility::RectangleContainsScreenPoint(graphic->rectTransform(), pointerPosition,
                                                                eventCamera))
            continue;
        if (graphic->Raycast(pointerPosition, eventCamera))
            sorted->Add(graphic);
    }
    if (sorted->Count() > 1)
        std::sort(sorted->begin(), sorted->end(),
                  [](Graphic* a, Graphic* b) { return a->depth() > b->depth(); });
    for (Graphic* graphic : *sorted)
        results->Add(graphic);
}

void RegisterGraphicRaycasterClasses()
{
    zrt::RegisterClasses<GraphicRaycaster>();
    zrt::ClassOf<GraphicRaycaster::BlockingObjects>();
}
} // namespace ZemraEngine::UI
