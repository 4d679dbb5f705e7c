#include "toolkit/Core/Events/UICamera.h"

#include "base/Utilities/CurrentThread.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Physics2D.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/ToolkitCoreState.h"
#include "toolkit/Core/Tools/RealTime.h"
#include "toolkit/Core/Tools/TolkDebug.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Core/Widgets/UIRoot.h"
#include "toolkit/Core/Widgets/UIWidget.h"

#include <cmath>
#include <limits>

using ZemraEngine::Camera;
using ZemraEngine::GameObject;
using ZemraEngine::KeyCode;
using ZemraEngine::Object;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;

ZRT_BEGIN_ENUM(UICamera::EventType, zrt::kGameAssemblyName, "UICamera")
    ZRT_ENUM_VALUE(World_3D);
    ZRT_ENUM_VALUE(UI_3D);
    ZRT_ENUM_VALUE(World_2D);
    ZRT_ENUM_VALUE(UI_2D);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(UICamera::ControlScheme, zrt::kGameAssemblyName, "UICamera")
    ZRT_ENUM_VALUE(Mouse);
    ZRT_ENUM_VALUE(Touch);
    ZRT_ENUM_VALUE(Controller);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(UICamera::ClickNotification, zrt::kGameAssemblyName, "UICamera")
    ZRT_ENUM_VALUE(None);
    ZRT_ENUM_VALUE(Always);
    ZRT_ENUM_VALUE(BasedOnDelta);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(UICamera::MouseOrTouch, zrt::kGameAssemblyName, "UICamera")
    ZRT_FIELD(pos);
    ZRT_FIELD(lastPos);
    ZRT_FIELD(delta);
    ZRT_FIELD(totalDelta);
    ZRT_FIELD(pressedCam);
    ZRT_FIELD(last);
    ZRT_FIELD(current);
    ZRT_FIELD(pressed);
    ZRT_FIELD(dragged);
    ZRT_FIELD(pressTime);
    ZRT_FIELD(clickTime);
    ZRT_FIELD(clickNotification);
    ZRT_FIELD(touchBegan);
    ZRT_FIELD(pressStarted);
    ZRT_FIELD(dragStarted);
    ZRT_METHOD_NAMED("get_deltaTime", deltaTime);
    ZRT_METHOD_NAMED("get_isOverUI", isOverUI);
ZRT_END_CLASS()

ZRT_BEGIN_STRUCT(UICamera::DepthEntry, zrt::kGameAssemblyName, "UICamera")
    ZRT_FIELD(depth);
    ZRT_FIELD(hit);
    ZRT_FIELD(point);
    ZRT_FIELD(go);
ZRT_END_CLASS()

#define ZEMRA_UICAMERA_CALLBACK(Type)                                                                        \
    ZRT_BEGIN_CLASS(UICamera::Type, zrt::kGameAssemblyName, "UICamera")                                      \
    ZRT_END_CLASS()
ZEMRA_UICAMERA_CALLBACK(OnScreenResize)
ZEMRA_UICAMERA_CALLBACK(OnCustomInput)
ZEMRA_UICAMERA_CALLBACK(MoveDelegate)
ZEMRA_UICAMERA_CALLBACK(VoidDelegate)
ZEMRA_UICAMERA_CALLBACK(BoolDelegate)
ZEMRA_UICAMERA_CALLBACK(FloatDelegate)
ZEMRA_UICAMERA_CALLBACK(VectorDelegate)
ZEMRA_UICAMERA_CALLBACK(ObjectDelegate)
ZEMRA_UICAMERA_CALLBACK(KeyCodeDelegate)
#undef ZEMRA_UICAMERA_CALLBACK

ZRT_BEGIN_CLASS(UICamera, zrt::kGameAssemblyName, "")
    ZemraEngine::RequireComponent::On<Camera>(zrt_builder);
    ZRT_FIELD(eventType);
    ZRT_FIELD(eventReceiverMask);
    ZRT_FIELD(debug);
    ZRT_FIELD(useMouse);
    ZRT_FIELD(useTouch);
    ZRT_FIELD(allowMultiTouch);
    ZRT_FIELD(useKeyboard);
    ZRT_FIELD(useController);
    ZRT_FIELD(stickyTooltip);
    ZRT_FIELD(tooltipDelay);
    ZRT_FIELD(mouseDragThreshold);
    ZRT_FIELD(mouseClickThreshold);
    ZRT_FIELD(touchDragThreshold);
    ZRT_FIELD(touchClickThreshold);
    ZRT_FIELD(rangeDistance);
    ZRT_FIELD(scrollAxisName);
    ZRT_FIELD(verticalAxisName);
    ZRT_FIELD(horizontalAxisName);
    ZRT_FIELD(submitKey0);
    ZRT_FIELD(submitKey1);
    ZRT_FIELD(cancelKey0);
    ZRT_FIELD(cancelKey1);
    ZRT_FIELD(mTooltip).Private().NotSerialized();
    ZRT_FIELD(mCam).Private().NotSerialized();
    ZRT_FIELD(mTooltipTime).Private().NotSerialized();
    ZRT_FIELD(mNextRaycast).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_cachedCamera", cachedCamera);
    ZRT_METHOD_NAMED("get_handlesEvents", handlesEvents);
    ZRT_METHOD_NAMED("get_stickyPress", stickyPress);
    ZRT_METHOD(FindCameraForLayer);
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(LateUpdate);
    ZRT_METHOD(OnApplicationPause);
    ZRT_METHOD(ProcessTouches);
    ZRT_METHOD(ProcessMouse);
    ZRT_METHOD(ProcessOthers);
    ZRT_METHOD(ProcessTouch);
    ZRT_METHOD(ProcessFakeTouches);
    ZRT_METHOD(ShowTooltip);
    ZRT_METHOD(ChangeSelection).Private();
ZRT_END_CLASS()

namespace
{
// The rigidbody that owns a hit object in the world modes: the walk up ends at a panel.
template <class Body> Body* FindRootBody(ZemraEngine::Transform* trans)
{
    while (Object::Alive(trans))
    {
        if (Object::Alive(trans->GetComponent<UIPanel>()))
            return nullptr;
        Body* body = trans->GetComponent<Body>();
        if (Object::Alive(body))
            return body;
        trans = trans->parent();
    }
    return nullptr;
}

// Clears the delivery flag however the delivery ends.
struct NotifyingScope
{
    bool& flag;
    explicit NotifyingScope(bool& f) : flag(f) { flag = true; }
    ~NotifyingScope() { flag = false; }
    NotifyingScope(const NotifyingScope&) = delete;
    NotifyingScope& operator=(const NotifyingScope&) = delete;
};
} // namespace

// The class-wide fields, in the running toolkit's state.
#define ZEMRA_UICAMERA_FIELD(name) ZEMRA_TOOLKIT_CLASS_FIELD(UICamera, objects->cameraFields, name)
ZEMRA_UICAMERA_FIELD(GetKeyDown)
ZEMRA_UICAMERA_FIELD(GetKeyUp)
ZEMRA_UICAMERA_FIELD(GetKey)
ZEMRA_UICAMERA_FIELD(GetAxis)
ZEMRA_UICAMERA_FIELD(onScreenResize)
ZEMRA_UICAMERA_FIELD(onCustomInput)
ZEMRA_UICAMERA_FIELD(showTooltips)
ZEMRA_UICAMERA_FIELD(lastTouchPosition)
ZEMRA_UICAMERA_FIELD(lastWorldPosition)
ZEMRA_UICAMERA_FIELD(lastHit)
ZEMRA_UICAMERA_FIELD(current)
ZEMRA_UICAMERA_FIELD(currentCamera)
ZEMRA_UICAMERA_FIELD(currentScheme)
ZEMRA_UICAMERA_FIELD(currentTouchID)
ZEMRA_UICAMERA_FIELD(currentKey)
ZEMRA_UICAMERA_FIELD(currentTouch)
ZEMRA_UICAMERA_FIELD(inputHasFocus)
ZEMRA_UICAMERA_FIELD(fallThrough)
ZEMRA_UICAMERA_FIELD(onClick)
ZEMRA_UICAMERA_FIELD(onDoubleClick)
ZEMRA_UICAMERA_FIELD(onHover)
ZEMRA_UICAMERA_FIELD(onPress)
ZEMRA_UICAMERA_FIELD(onSelect)
ZEMRA_UICAMERA_FIELD(onScroll)
ZEMRA_UICAMERA_FIELD(onDragStart)
ZEMRA_UICAMERA_FIELD(onDrag)
ZEMRA_UICAMERA_FIELD(onDragOver)
ZEMRA_UICAMERA_FIELD(onDragOut)
ZEMRA_UICAMERA_FIELD(onDragEnd)
ZEMRA_UICAMERA_FIELD(onDrop)
ZEMRA_UICAMERA_FIELD(onKey)
ZEMRA_UICAMERA_FIELD(onTooltip)
ZEMRA_UICAMERA_FIELD(onMouseMove)
ZEMRA_UICAMERA_FIELD(isDragging)
ZEMRA_UICAMERA_FIELD(hoveredObject)
#undef ZEMRA_UICAMERA_FIELD

namespace
{
// The plane of 2D raycasts: z = 0, facing the camera.
const ZemraEngine::Plane m2DPlane(Vector3(0.0f, 0.0f, -1.0f), 0.0f);
} // namespace

GameObject* UICamera::selectedObject()
{
    return UICameraRun().mCurrentSelection;
}

GameObject* UICamera::genericEventHandler()
{
    return UICameraRun().mGenericHandler;
}

void UICamera::set_genericEventHandler(GameObject* value)
{
    UICameraRun().mGenericHandler = value;
}

template <class Test> int32_t UICamera::CountRecords(Test test)
{
    int32_t count = 0;
    for (int32_t i = 0; i < 3; ++i)
        count += test(GetMouse(i)) ? 1 : 0;
    if (BetterList<MouseOrTouch*>* touches = UICameraRun().mTouches)
        for (MouseOrTouch* touch : *touches)
            count += test(touch) ? 1 : 0;
    return count + (test(controller()) ? 1 : 0);
}

// ---- Pointer records ----

float UICamera::MouseOrTouch::deltaTime()
{
    return touchBegan ? RealTime::time() - pressTime : 0.0f;
}

bool UICamera::MouseOrTouch::isOverUI()
{
    return ZemraEngine::Object::Alive(current) && !ZemraEngine::Object::Equals(current, fallThrough()) &&
           ZemraEngine::Object::Alive(TolkTools::FindInParents<UIRoot>(current));
}

// ---- Class state ----

BetterList<UICamera*>* UICamera::list()
{
    return HeldOrMade(UICameraRun().s_List, [] { return BetterList<UICamera*>::New(); });
}

UICamera::MouseOrTouch* UICamera::controller()
{
    return HeldOrMade(UICameraRun().s_Controller, [] { return zrt::New<MouseOrTouch>(); });
}

UICamera::MouseOrTouch* UICamera::GetMouse(int32_t button)
{
    if (UICameraRun().mMouse == nullptr)
    {
        UICameraRun().mMouse = zrt::Array<MouseOrTouch*>::New(3);
        for (int32_t i = 0; i < 3; ++i)
            (*UICameraRun().mMouse)[i] = zrt::New<MouseOrTouch>();
    }
    return (*UICameraRun().mMouse)[button];
}

UICamera::MouseOrTouch* UICamera::GetTouch(int32_t id)
{
    if (id < 0)
        return GetMouse(-id - 1);
    if (UICameraRun().mTouchIDs == nullptr)
    {
        UICameraRun().mTouchIDs = BetterList<int32_t>::New();
        UICameraRun().mTouches = BetterList<MouseOrTouch*>::New();
    }
    for (int32_t i = 0; i < UICameraRun().mTouchIDs->size; ++i)
        if ((*UICameraRun().mTouchIDs)[i] == id)
            return (*UICameraRun().mTouches)[i];
    MouseOrTouch* touch = zrt::New<MouseOrTouch>();
    touch->pressTime = RealTime::time();
    touch->touchBegan = true;
    UICameraRun().mTouchIDs->Add(id);
    UICameraRun().mTouches->Add(touch);
    return touch;
}

void UICamera::RemoveTouch(int32_t id)
{
    if (UICameraRun().mTouchIDs == nullptr)
        return;
    for (int32_t i = 0; i < UICameraRun().mTouchIDs->size; ++i)
    {
        if ((*UICameraRun().mTouchIDs)[i] == id)
        {
            UICameraRun().mTouchIDs->RemoveAt(i);
            UICameraRun().mTouches->RemoveAt(i);
            return;
        }
    }
}

// ---- Cameras ----

Camera* UICamera::cachedCamera()
{
    if (!Object::Alive(mCam))
        mCam = camera();
    return mCam;
}

UICamera* UICamera::FindCameraForLayer(int32_t layer)
{
    const int32_t mask = TolkTools::LayerBit(layer);
    BetterList<UICamera*>* cameras = list();
    for (int32_t i = 0; i < cameras->size; ++i)
    {
        UICamera* eventCamera = (*cameras)[i];
        if (!Object::Alive(eventCamera))
            continue;
        Camera* own = eventCamera->cachedCamera();
        if (Object::Alive(own) && (own->cullingMask() & mask) != 0)
            return eventCamera;
    }
    return nullptr;
}

int32_t UICamera::CompareFunc(UICamera* a, UICamera* b)
{
    const float depthA = a->cachedCamera()->depth();
    const float depthB = b->cachedCamera()->depth();
    if (depthA < depthB)
        return 1;
    if (depthA > depthB)
        return -1;
    return 0;
}

UICamera* UICamera::eventHandler()
{
    BetterList<UICamera*>* cameras = list();
    for (int32_t i = 0; i < cameras->size; ++i)
    {
        UICamera* eventCamera = (*cameras)[i];
        if (TolkTools::GetActive(eventCamera))
            return eventCamera;
    }
    return nullptr;
}

Camera* UICamera::mainCamera()
{
    UICamera* handler = eventHandler();
    return handler != nullptr ? handler->cachedCamera() : nullptr;
}

ZemraEngine::Ray UICamera::currentRay()
{
    if (Object::Alive(currentCamera()) && currentTouch() != nullptr)
        return currentCamera()->ScreenPointToRay(Vector3(currentTouch()->pos.x, currentTouch()->pos.y, 0.0f));
    return ZemraEngine::Ray();
}

bool UICamera::isOverUI()
{
    if (currentTouch() != nullptr)
        return currentTouch()->isOverUI();
    if (!Object::Alive(hoveredObject()) || Object::Equals(hoveredObject(), fallThrough()))
        return false;
    return Object::Alive(TolkTools::FindInParents<UIRoot>(hoveredObject()));
}

// ---- Queries ----

bool UICamera::IsPressed(GameObject* go)
{
    return CountRecords([go](MouseOrTouch* record) { return Object::Equals(record->pressed, go); }) > 0;
}

bool UICamera::IsHighlighted(GameObject* go)
{
    switch (currentScheme())
    {
    case ControlScheme::Mouse:
        return Object::Equals(hoveredObject(), go);
    case ControlScheme::Controller:
        return Object::Equals(UICameraRun().mCurrentSelection, go);
    case ControlScheme::Touch:
        break;
    }
    return false;
}

int32_t UICamera::touchCount()
{
    return CountRecords([](MouseOrTouch* record) { return Object::Alive(record->pressed); });
}

int32_t UICamera::dragCount()
{
    return CountRecords([](MouseOrTouch* record) { return Object::Alive(record->dragged); });
}

ZemraEngine::Rigidbody* UICamera::FindRootRigidbody(ZemraEngine::Transform* trans)
{
    return FindRootBody<ZemraEngine::Rigidbody>(trans);
}

ZemraEngine::Rigidbody2D* UICamera::FindRootRigidbody2D(ZemraEngine::Transform* trans)
{
    return FindRootBody<ZemraEngine::Rigidbody2D>(trans);
}

// ---- Ray casts ----

bool UICamera::PassesFilter(GameObject* go, const Vector3& point)
{
    UIWidget* widget = go->GetComponent<UIWidget>();
    if (Object::Alive(widget))
        return widget->isVisible() && (widget->hitCheck == nullptr || widget->hitCheck->Invoke(point));
    UIRect* rect = TolkTools::FindInParents<UIRect>(go);
    return !Object::Alive(rect) || rect->finalAlpha >= 0.001f;
}

bool UICamera::IsVisible(const Vector3& worldPoint, GameObject* go)
{
    UIPanel* panel = TolkTools::FindInParents<UIPanel>(go);
    while (Object::Alive(panel))
    {
        if (!panel->IsVisible(worldPoint))
            return false;
        panel = panel->parentPanel();
    }
    return true;
}

bool UICamera::IsVisible(const DepthEntry& de)
{
    return IsVisible(de.point, de.go);
}

int32_t UICamera::CompareDepth(DepthEntry a, DepthEntry b)
{
    // Highest depth first; the list's sort swaps only on a positive answer, so equal depths
    // keep the query's order.
    if (a.depth < b.depth)
        return 1;
    if (a.depth > b.depth)
        return -1;
    return 0;
}

bool UICamera::PickTopHit(DepthEntry& winner)
{
    UICameraRun().mHits->Sort(&CompareDepth);
    bool found = false;
    for (int32_t i = 0; i < UICameraRun().mHits->size; ++i)
    {
        if (IsVisible((*UICameraRun().mHits)[i]))
        {
            winner = (*UICameraRun().mHits)[i];
            found = true;
            break;
        }
    }
    UICameraRun().mHits->Clear();
    return found;
}

void UICamera::AddCandidate(GameObject* go, const Vector3& point, const ZemraEngine::RaycastHit* hit)
{
    if (!PassesFilter(go, point))
        return;
    // The largest depth stands for an object whose widgets are all disabled.
    const int32_t depth = TolkTools::CalculateRaycastDepth(go);
    if (depth == std::numeric_limits<int32_t>::max())
        return;
    DepthEntry entry;
    entry.depth = depth;
    if (hit != nullptr)
        entry.hit = *hit;
    entry.point = point;
    entry.go = go;
    UICameraRun().mHits->Add(entry);
}

bool UICamera::Raycast(const Vector3& inPos)
{
    if (UICameraRun().mHits == nullptr)
        UICameraRun().mHits = BetterList<DepthEntry>::New();
    BetterList<UICamera*>* cameras = list();
    for (int32_t i = 0; i < cameras->size; ++i)
    {
        UICamera* cam = (*cameras)[i];
        if (!TolkTools::GetActive(cam))
            continue;
        currentCamera() = cam->cachedCamera();
        const Vector3 viewport = currentCamera()->ScreenToViewportPoint(inPos);
        // NaN fails both comparisons.
        if (!(viewport.x >= 0.0f && viewport.x <= 1.0f && viewport.y >= 0.0f && viewport.y <= 1.0f))
            continue;
        const ZemraEngine::Ray ray = currentCamera()->ScreenPointToRay(inPos);
        const int32_t mask = currentCamera()->cullingMask() & cam->eventReceiverMask;
        const float dist = cam->rangeDistance > 0.0f
                               ? cam->rangeDistance
                               : currentCamera()->farClipPlane() - currentCamera()->nearClipPlane();
        bool hit = false;
        switch (cam->eventType)
        {
        case EventType::World_3D:
            hit = RaycastWorld3D(ray, dist, mask);
            break;
        case EventType::UI_3D:
            hit = RaycastUI3D(ray, dist, mask);
            break;
        case EventType::World_2D:
            hit = RaycastWorld2D(ray, mask);
            break;
        case EventType::UI_2D:
            hit = RaycastUI2D(ray, mask);
            break;
        }
        if (hit)
            return true;
    }
    return false;
}

bool UICamera::RaycastWorld3D(const ZemraEngine::Ray& ray, float dist, int32_t mask)
{
    if (!ZemraEngine::Physics::Raycast(ray, lastHit(), dist, mask))
        return false;
    lastWorldPosition() = lastHit().point();
    hoveredObject() = lastHit().collider()->gameObject();
    ZemraEngine::Rigidbody* body = FindRootRigidbody(hoveredObject()->transform());
    if (body != nullptr)
        hoveredObject() = body->gameObject();
    return true;
}

bool UICamera::RaycastUI3D(const ZemraEngine::Ray& ray, float dist, int32_t mask)
{
    zrt::Array<ZemraEngine::RaycastHit>* hits = ZemraEngine::Physics::RaycastAll(ray, dist, mask);
    const int32_t count = hits != nullptr ? hits->Length() : 0;
    if (count == 0)
        return false;
    if (count == 1)
    {
        const ZemraEngine::RaycastHit& hit = (*hits)[0];
        GameObject* go = hit.collider()->gameObject();
        if (!PassesFilter(go, hit.point()) || !IsVisible(hit.point(), go))
            return false;
        lastHit() = hit;
        lastWorldPosition() = hit.point();
        hoveredObject() = go;
        return true;
    }
    for (int32_t h = 0; h < count; ++h)
    {
        const ZemraEngine::RaycastHit& hit = (*hits)[h];
        AddCandidate(hit.collider()->gameObject(), hit.point(), &hit);
    }
    DepthEntry winner;
    if (!PickTopHit(winner))
        return false;
    lastHit() = winner.hit;
    hoveredObject() = winner.go;
    lastWorldPosition() = winner.point;
    return true;
}

bool UICamera::RaycastWorld2D(const ZemraEngine::Ray& ray, int32_t mask)
{
    float enter = 0.0f;
    if (!m2DPlane.Raycast(ray, enter))
        return false;
    const Vector3 point = ray.GetPoint(enter);
    ZemraEngine::Collider2D* c = ZemraEngine::Physics2D::OverlapPoint(Vector2(point.x, point.y), mask);
    if (!Object::Alive(c))
        return false;
    lastWorldPosition() = point;
    hoveredObject() = c->gameObject();
    ZemraEngine::Rigidbody2D* body = FindRootRigidbody2D(hoveredObject()->transform());
    if (body != nullptr)
        hoveredObject() = body->gameObject();
    return true;
}

bool UICamera::RaycastUI2D(const ZemraEngine::Ray& ray, int32_t mask)
{
    float enter = 0.0f;
    if (!m2DPlane.Raycast(ray, enter))
        return false;
    lastWorldPosition() = ray.GetPoint(enter);
    zrt::Array<ZemraEngine::Collider2D*>* colliders =
        ZemraEngine::Physics2D::OverlapPointAll(Vector2(lastWorldPosition().x, lastWorldPosition().y), mask);
    const int32_t count = colliders != nullptr ? colliders->Length() : 0;
    if (count == 0)
        return false;
    if (count == 1)
    {
        GameObject* go = (*colliders)[0]->gameObject();
        if (!PassesFilter(go, lastWorldPosition()) || !IsVisible(lastWorldPosition(), go))
            return false;
        hoveredObject() = go;
        return true;
    }
    for (int32_t h = 0; h < count; ++h)
        AddCandidate((*colliders)[h]->gameObject(), lastWorldPosition(), nullptr);
    DepthEntry winner;
    if (!PickTopHit(winner))
        return false;
    hoveredObject() = winner.go;
    return true;
}

// ---- Delivery and selection ----

void UICamera::Notify(GameObject* go, const char* funcName, zrt::Object* obj)
{
    if (UICameraRun().mNotifying)
        return;
    NotifyingScope scope(UICameraRun().mNotifying);
    if (!TolkTools::GetActive(go))
        return;
    go->SendMessage(funcName, obj, ZemraEngine::SendMessageOptions::DontRequireReceiver);
    if (Object::Alive(UICameraRun().mGenericHandler) && !Object::Equals(UICameraRun().mGenericHandler, go))
        UICameraRun().mGenericHandler->SendMessage(funcName, obj,
                                                   ZemraEngine::SendMessageOptions::DontRequireReceiver);
}

void UICamera::SetSelection(GameObject* go, ControlScheme scheme)
{
    if (Object::Alive(UICameraRun().mNextSelection))
    {
        UICameraRun().mNextSelection = go;
        return;
    }
    if (Object::Equals(UICameraRun().mCurrentSelection, go))
        return;
    UICameraRun().mNextSelection = go;
    UICameraRun().mNextScheme = scheme;
    BetterList<UICamera*>* cameras = list();
    if (cameras->size == 0)
        return;
    UICamera* cam = Object::Alive(go) ? FindCameraForLayer(go->layer()) : (*cameras)[0];
    if (Object::Alive(cam))
        cam->StartCoroutine(cam->ChangeSelection());
}

zrt::Enumerator UICamera::ChangeSelection()
{
    co_yield zrt::New<ZemraEngine::WaitForEndOfFrame>();
    if (UICameraRun().mSettledChanges > 0)
    {
        --UICameraRun().mSettledChanges;
        co_return;
    }
    if (onSelect() != nullptr)
        onSelect()->Invoke(UICameraRun().mCurrentSelection, false);
    Notify(UICameraRun().mCurrentSelection, "OnSelect", zrt::Box(false));
    UICameraRun().mCurrentSelection = UICameraRun().mNextSelection;
    UICameraRun().mNextSelection = nullptr;
    if (Object::Alive(UICameraRun().mCurrentSelection))
    {
        current() = this;
        currentCamera() = cachedCamera();
        currentScheme() = UICameraRun().mNextScheme;
        zrt::Class* inputClass = zrt::FindClass("", "UIInput");
        inputHasFocus() =
            inputClass != nullptr &&
            Object::Alive(UICameraRun().mCurrentSelection->GetComponent(inputClass->GetTypeObject()));
        if (onSelect() != nullptr)
            onSelect()->Invoke(UICameraRun().mCurrentSelection, true);
        Notify(UICameraRun().mCurrentSelection, "OnSelect", zrt::Box(true));
        current() = nullptr;
    }
    else
    {
        inputHasFocus() = false;
    }
}

// ---- Life cycle ----

void UICamera::Awake()
{
    UICameraRun().mWidth = ZemraEngine::Screen::width();
    UICameraRun().mHeight = ZemraEngine::Screen::height();
    using ZemraEngine::RuntimePlatform;
    switch (ZemraEngine::Application::platform())
    {
    case RuntimePlatform::IPhonePlayer:
        useKeyboard = false;
        useController = false;
        useTouch = true;
        break;
    case RuntimePlatform::Android:
    case RuntimePlatform::WP8Player:
    case RuntimePlatform::BB10Player:
        useTouch = true;
        break;
    case RuntimePlatform::PS3:
    case RuntimePlatform::XBOX360:
        useMouse = false;
        useTouch = false;
        useKeyboard = false;
        useController = true;
        break;
    default:
        break;
    }
    const Vector3 mouse = ZemraEngine::Input::mousePosition();
    const Vector2 position(mouse.x, mouse.y);
    GetMouse(0)->pos = position;
    for (int32_t i = 1; i < 3; ++i)
    {
        GetMouse(i)->pos = position;
        GetMouse(i)->lastPos = position;
    }
    lastTouchPosition() = position;
}

void UICamera::OnEnable()
{
    list()->Add(this);
    list()->Sort(&CompareFunc);
}

void UICamera::OnDisable()
{
    (void)list()->Remove(this);
}

void UICamera::Start()
{
    // Orthographic transparency sorting (2) for widget cameras.
    constexpr int32_t kOrthographicSort = 2;
    if (eventType != EventType::World_3D && cachedCamera()->transparencySortMode() != kOrthographicSort)
        cachedCamera()->set_transparencySortMode(kOrthographicSort);
    if (ZemraEngine::Application::isPlaying())
    {
        if (!Object::Alive(fallThrough()))
        {
            UIRoot* root = TolkTools::FindInParents<UIRoot>(gameObject());
            if (Object::Alive(root))
                fallThrough() = root->gameObject();
            else if (Object::Alive(transform()->parent()))
                fallThrough() = transform()->parent()->gameObject();
            else
                fallThrough() = gameObject();
        }
        // The toolkit delivers the events itself: the engine sends no mouse messages of its
        // own through this camera.
        cachedCamera()->set_eventMask(0);
        if (handlesEvents())
            TolkDebug::set_debugRaycast(debug);
    }
}

void UICamera::LateUpdate()
{
    ASSERT_MAIN_THREAD("UICamera::LateUpdate");
    if (!handlesEvents())
        return;
    const int32_t width = ZemraEngine::Screen::width(), height = ZemraEngine::Screen::height();
    if (width == UICameraRun().mWidth && height == UICameraRun().mHeight)
        return;
    UICameraRun().mWidth = width;
    UICameraRun().mHeight = height;
    UIRoot::Broadcast("UpdateAnchors");
    if (onScreenResize() != nullptr)
        onScreenResize()->Invoke();
}
