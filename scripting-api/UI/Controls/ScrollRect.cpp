#include "scripting-api/UI/Controls/ScrollRect.h"

#include "scripting-api/UI/Controls/Scrollbar.h"
#include "scripting-api/UI/Events/ExecuteEvents.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/Canvas.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "scripting-api/ZemraEngine/Matrix4x4.h"
#include "scripting-api/ZemraEngine/Services.h"

#include <limits>

namespace ZemraEngine::UI
{
ZRT_BEGIN_ENUM(ScrollRect::MovementType, ZemraUI::kUIAssemblyName, "ScrollRect")
    ZRT_ENUM_VALUE(Unrestricted);
    ZRT_ENUM_VALUE(Elastic);
    ZRT_ENUM_VALUE(Clamped);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS_NAMED(ScrollRect::ScrollRectEvent, ZemraUI::kUIAssemblyName, "ScrollRect", "ScrollRectEvent")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(ScrollRect, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_IMPLEMENTS(EventSystems::IInitializePotentialDragHandler);
    ZRT_IMPLEMENTS(EventSystems::IBeginDragHandler);
    ZRT_IMPLEMENTS(EventSystems::IEndDragHandler);
    ZRT_IMPLEMENTS(EventSystems::IDragHandler);
    ZRT_IMPLEMENTS(EventSystems::IScrollHandler);
    ZRT_IMPLEMENTS(ICanvasElement);
    ZRT_FIELD(m_Content).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_Horizontal).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_Vertical).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_MovementType).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_Elasticity).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_Inertia).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_DecelerationRate).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_ScrollSensitivity).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_HorizontalScrollbar).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_VerticalScrollbar).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_OnValueChanged).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_PointerStartLocalCursor).Private().NotSerialized();
    ZRT_FIELD(m_ContentStartPosition).Private().NotSerialized();
    ZRT_FIELD(m_ViewRect).Private().NotSerialized();
    ZRT_FIELD(m_ContentBounds).Private().NotSerialized();
    ZRT_FIELD(m_ViewBounds).Private().NotSerialized();
    ZRT_FIELD(m_Velocity).Private().NotSerialized();
    ZRT_FIELD(m_Dragging).Private().NotSerialized();
    ZRT_FIELD(m_PrevPosition).Private().NotSerialized();
    ZRT_FIELD(m_PrevContentBounds).Private().NotSerialized();
    ZRT_FIELD(m_PrevViewBounds).Private().NotSerialized();
    ZRT_FIELD(m_HasRebuiltLayout).Private().NotSerialized();
    ZRT_FIELD(m_Corners).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_content", content);
    ZRT_METHOD(set_content);
    ZRT_METHOD_NAMED("get_horizontal", horizontal);
    ZRT_METHOD(set_horizontal);
    ZRT_METHOD_NAMED("get_vertical", vertical);
    ZRT_METHOD(set_vertical);
    ZRT_METHOD_NAMED("get_movementType", movementType);
    ZRT_METHOD(set_movementType);
    ZRT_METHOD_NAMED("get_elasticity", elasticity);
    ZRT_METHOD(set_elasticity);
    ZRT_METHOD_NAMED("get_inertia", inertia);
    ZRT_METHOD(set_inertia);
    ZRT_METHOD_NAMED("get_decelerationRate", decelerationRate);
    ZRT_METHOD(set_decelerationRate);
    ZRT_METHOD_NAMED("get_scrollSensitivity", scrollSensitivity);
    ZRT_METHOD(set_scrollSensitivity);
    ZRT_METHOD_NAMED("get_horizontalScrollbar", horizontalScrollbar);
    ZRT_METHOD(set_horizontalScrollbar);
    ZRT_METHOD_NAMED("get_verticalScrollbar", verticalScrollbar);
    ZRT_METHOD(set_verticalScrollbar);
    ZRT_METHOD_NAMED("get_onValueChanged", onValueChanged);
    ZRT_METHOD(set_onValueChanged);
    ZRT_METHOD_NAMED("get_viewRect", viewRect).Private();
    ZRT_METHOD_NAMED("get_velocity", velocity);
    ZRT_METHOD(set_velocity);
    ZRT_METHOD(Rebuild);
    ZRT_METHOD(StopMovement);
    ZRT_METHOD(OnScroll);
    ZRT_METHOD(OnInitializePotentialDrag);
    ZRT_METHOD(OnBeginDrag);
    ZRT_METHOD(OnEndDrag);
    ZRT_METHOD(OnDrag);
    ZRT_METHOD(SetContentAnchoredPosition);
    ZRT_METHOD(LateUpdate);
    ZRT_METHOD(IsDestroyed);
    ZRT_METHOD(get_transform);
    ZRT_METHOD(UpdatePrevData).Private();
    ZRT_METHOD(UpdateScrollbars).Private();
    ZRT_METHOD_NAMED("get_normalizedPosition", normalizedPosition);
    ZRT_METHOD(set_normalizedPosition);
    ZRT_METHOD_NAMED("get_horizontalNormalizedPosition", horizontalNormalizedPosition);
    ZRT_METHOD(set_horizontalNormalizedPosition);
    ZRT_METHOD_NAMED("get_verticalNormalizedPosition", verticalNormalizedPosition);
    ZRT_METHOD(set_verticalNormalizedPosition);
    ZRT_METHOD(SetHorizontalNormalizedPosition).Private();
    ZRT_METHOD(SetVerticalNormalizedPosition).Private();
    ZRT_METHOD(SetNormalizedPosition).Private();
    ZRT_METHOD(RubberDelta).Private();
    ZRT_METHOD(UpdateBounds).Private();
    ZRT_METHOD(GetBounds).Private();
    ZRT_METHOD(CalculateOffset).Private();
    ZRT_METHOD(EnsureLayoutHasRebuilt).Private();
ZRT_END_CLASS()

void ScrollRect::HorizontalScrollbarMoved(zrt::Object* target, float value)
{
    static_cast<ScrollRect*>(target)->SetHorizontalNormalizedPosition(value);
}

void ScrollRect::VerticalScrollbarMoved(zrt::Object* target, float value)
{
    static_cast<ScrollRect*>(target)->SetVerticalNormalizedPosition(value);
}

void ScrollRect::set_horizontalScrollbar(Scrollbar* value)
{
    if (ZemraEngine::Object::Alive(m_HorizontalScrollbar))
        m_HorizontalScrollbar->onValueChanged()->RemoveListener(&HorizontalScrollbarMoved, this);
    m_HorizontalScrollbar = value;
    if (ZemraEngine::Object::Alive(m_HorizontalScrollbar))
        m_HorizontalScrollbar->onValueChanged()->AddListener(&HorizontalScrollbarMoved, this);
}

void ScrollRect::set_verticalScrollbar(Scrollbar* value)
{
    if (ZemraEngine::Object::Alive(m_VerticalScrollbar))
        m_VerticalScrollbar->onValueChanged()->RemoveListener(&VerticalScrollbarMoved, this);
    m_VerticalScrollbar = value;
    if (ZemraEngine::Object::Alive(m_VerticalScrollbar))
        m_VerticalScrollbar->onValueChanged()->AddListener(&VerticalScrollbarMoved, this);
}

RectTransform* ScrollRect::viewRect()
{
    if (m_ViewRect == nullptr)
    {
        Transform* own = transform();
        m_ViewRect = zrt::Cast<RectTransform>(own);
        if (m_ViewRect == nullptr && own != nullptr)
            zrt::RaiseInvalidCastException("Specified cast is not valid.");
    }
    return m_ViewRect;
}

void ScrollRect::Rebuild(CanvasUpdate executing)
{
    if (executing != CanvasUpdate::PostLayout)
        return;
    UpdateBounds();
    UpdateScrollbars(Vector2::zero());
    UpdatePrevData();
    m_HasRebuiltLayout = true;
}

void ScrollRect::OnEnable()
{
    UIBehaviour::OnEnable();
    if (ZemraEngine::Object::Alive(m_HorizontalScrollbar))
        m_HorizontalScrollbar->onValueChanged()->AddListener(&HorizontalScrollbarMoved, this);
    if (ZemraEngine::Object::Alive(m_VerticalScrollbar))
        m_VerticalScrollbar->onValueChanged()->AddListener(&VerticalScrollbarMoved, this);
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
}

void ScrollRect::OnDisable()
{
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    if (ZemraEngine::Object::Alive(m_HorizontalScrollbar))
        m_HorizontalScrollbar->onValueChanged()->RemoveListener(&HorizontalScrollbarMoved, this);
    if (ZemraEngine::Object::Alive(m_VerticalScrollbar))
        m_VerticalScrollbar->onValueChanged()->RemoveListener(&VerticalScrollbarMoved, this);
    m_HasRebuiltLayout = false;
    UIBehaviour::OnDisable();
}

bool ScrollRect::IsActive()
{
    return UIBehaviour::IsActive() && ZemraEngine::Object::Alive(m_Content);
}

void ScrollRect::EnsureLayoutHasRebuilt()
{
    if (!m_HasRebuiltLayout && !CanvasUpdateRegistry::IsRebuildingLayout())
        Canvas::ForceUpdateCanvases();
}

void ScrollRect::OnScroll(EventSystems::PointerEventData* data)
{
    if (!IsActive())
        return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    Vector2 delta = data->scrollDelta;
    // Wheel up (positive) moves the content down.
    delta.y *= -1.0f;
    if (m_Vertical && !m_Horizontal)
    {
        if (Mathf::Abs(delta.x) > Mathf::Abs(delta.y))
            delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (m_Horizontal && !m_Vertical)
    {
        if (Mathf::Abs(delta.y) > Mathf::Abs(delta.x))
            delta.x = delta.y;
        delta.y = 0.0f;
    }
    Vector2 position = m_Content->anchoredPosition();
    position = position + delta * m_ScrollSensitivity;
    if (m_MovementType == MovementType::Clamped)
        position = position + CalculateOffset(position - m_Content->anchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::OnInitializePotentialDrag(EventSystems::PointerEventData*)
{
    m_Velocity = Vector2::zero();
}

void ScrollRect::OnBeginDrag(EventSystems::PointerEventData* eventData)
{
    if (eventData->button != EventSystems::InputButton::Left || !IsActive())
        return;
    UpdateBounds();
    m_PointerStartLocalCursor = Vector2::zero();
    (void)RectTransformUtility::ScreenPointToLocalPointInRectangle(
        viewRect(), eventData->position, eventData->pressEventCamera(), m_PointerStartLocalCursor);
    m_ContentStartPosition = m_Content->anchoredPosition();
    m_Dragging = true;
}

void ScrollRect::OnEndDrag(EventSystems::PointerEventData* eventData)
{
    if (eventData->button == EventSystems::InputButton::Left)
        m_Dragging = false;
}

void ScrollRect::OnDrag(EventSystems::PointerEventData* eventData)
{
    if (eventData->button != EventSystems::InputButton::Left || !IsActive())
        return;
    Vector2 localCursor;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), eventData->position,
                                                                  eventData->pressEventCamera(), localCursor))
        return;
    UpdateBounds();
    const Vector2 pointerDelta = localCursor - m_PointerStartLocalCursor;
    Vector2 position = m_ContentStartPosition + pointerDelta;
    // Back inside the view, then (elastic) out again by the shown part of the over-stretch.
    const Vector2 offset = CalculateOffset(position - m_Content->anchoredPosition());
    position = position + offset;
    if (m_MovementType == MovementType::Elastic)
    {
        const Vector3 viewSize = m_ViewBounds.size();
        for (int32_t axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0.0f)
                position[axis] -= RubberDelta(offset[axis], viewSize[axis]);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position)
{
    const Vector2 current = m_Content->anchoredPosition();
    if (!m_Horizontal)
        position.x = current.x;
    if (!m_Vertical)
        position.y = current.y;
    if (position != current)
    {
        m_Content->set_anchoredPosition(position);
        UpdateBounds();
    }
}

void ScrollRect::LateUpdate()
{
    if (!ZemraEngine::Object::Alive(m_Content))
        return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float deltaTime = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset(Vector2::zero());
    if (!m_Dragging && (offset != Vector2::zero() || m_Velocity != Vector2::zero()))
    {
        const Vector2 anchored = m_Content->anchoredPosition();
        Vector2 position = anchored;
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            if (m_MovementType == MovementType::Elastic && offset[axis] != 0.0f)
            {
                // The spring's speed replaces the coasting on this axis.
                float speed = m_Velocity[axis];
                position[axis] = Mathf::SmoothDamp(anchored[axis], anchored[axis] + offset[axis], speed,
                                                   m_Elasticity, Mathf::Infinity, deltaTime);
                m_Velocity[axis] = speed;
            }
            else if (m_Inertia)
            {
                m_Velocity[axis] *= Mathf::Pow(m_DecelerationRate, deltaTime);
                if (Mathf::Abs(m_Velocity[axis]) < 1.0f)
                    m_Velocity[axis] = 0.0f;
                position[axis] += m_Velocity[axis] * deltaTime;
            }
            else
                m_Velocity[axis] = 0.0f;
        }
        if (m_Velocity != Vector2::zero())
        {
            if (m_MovementType == MovementType::Clamped)
            {
                offset = CalculateOffset(position - anchored);
                position = position + offset;
            }
            SetContentAnchoredPosition(position);
        }
    }
    // A frame of no duration (the clock did not move) gives no speed: sampling it would divide
    // by zero and carry the content off to infinity once released.
    if (m_Dragging && m_Inertia && deltaTime > 0.0f)
    {
        const Vector2 newVelocity = (m_Content->anchoredPosition() - m_PrevPosition) / deltaTime;
        m_Velocity = Vector2::Lerp(m_Velocity, newVelocity, deltaTime * 10.0f);
    }
    if (m_ViewBounds != m_PrevViewBounds || m_ContentBounds != m_PrevContentBounds ||
        m_Content->anchoredPosition() != m_PrevPosition)
    {
        UpdateScrollbars(offset);
        zrt::RaiseIfNull(m_OnValueChanged);
        m_OnValueChanged->Invoke(normalizedPosition());
        UpdatePrevData();
    }
}

void ScrollRect::UpdatePrevData()
{
    m_PrevPosition = ZemraEngine::Object::Alive(m_Content) ? m_Content->anchoredPosition() : Vector2::zero();
    m_PrevViewBounds = m_ViewBounds;
    m_PrevContentBounds = m_ContentBounds;
}

void ScrollRect::UpdateScrollbars(Vector2 offset)
{
    const Vector3 viewSize = m_ViewBounds.size();
    const Vector3 contentSize = m_ContentBounds.size();
    Scrollbar* scrollbars[2] = {m_HorizontalScrollbar, m_VerticalScrollbar};
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        Scrollbar* scrollbar = scrollbars[axis];
        if (!ZemraEngine::Object::Alive(scrollbar))
            continue;
        // An over-stretched content shows a shorter handle.
        scrollbar->set_size(
            contentSize[axis] > 0.0f
                ? Mathf::Clamp01((viewSize[axis] - Mathf::Abs(offset[axis])) / contentSize[axis])
                : 1.0f);
        scrollbar->set_value(NormalizedPosition(axis));
    }
}

Vector2 ScrollRect::normalizedPosition()
{
    return Vector2(horizontalNormalizedPosition(), verticalNormalizedPosition());
}

void ScrollRect::set_normalizedPosition(Vector2 value)
{
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

float ScrollRect::horizontalNormalizedPosition()
{
    return NormalizedPosition(0);
}

float ScrollRect::verticalNormalizedPosition()
{
    return NormalizedPosition(1);
}

float ScrollRect::NormalizedPosition(int32_t axis)
{
    UpdateBounds();
    const float contentSize = m_ContentBounds.size()[axis];
    const float viewSize = m_ViewBounds.size()[axis];
    const float viewMin = m_ViewBounds.min()[axis];
    const float contentMin = m_ContentBounds.min()[axis];
    if (contentSize <= viewSize)
        return viewMin > contentMin ? 1.0f : 0.0f;
    return (viewMin - contentMin) / (contentSize - viewSize);
}

void ScrollRect::SetNormalizedPosition(float value, int32_t axis)
{
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float hiddenLength = m_ContentBounds.size()[axis] - m_ViewBounds.size()[axis];
    const float contentMinPosition = m_ViewBounds.min()[axis] - value * hiddenLength;
    zrt::RaiseIfNull(m_Content);
    Vector3 localPosition = m_Content->localPosition();
    const float newLocalPosition = localPosition[axis] + contentMinPosition - m_ContentBounds.min()[axis];
    // Moves of 0.01 or less are the echo of a scrollbar this view has just set.
    if (Mathf::Abs(localPosition[axis] - newLocalPosition) > 0.01f)
    {
        localPosition[axis] = newLocalPosition;
        m_Content->set_localPosition(localPosition);
        m_Velocity[axis] = 0.0f;
        UpdateBounds();
    }
}

float ScrollRect::RubberDelta(float overStretching, float viewSize)
{
    return (1.0f - 1.0f / (Mathf::Abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           Mathf::Sign(overStretching);
}

void ScrollRect::UpdateBounds()
{
    const Rect view = viewRect()->rect();
    m_ViewBounds = Bounds(Vector3(view.center()), Vector3(view.size()));
    m_ContentBounds = GetBounds();
    if (!ZemraEngine::Object::Alive(m_Content))
        return;
    // Content smaller than the view counts as the view's size, placed at its pivot.
    Vector3 contentSize = m_ContentBounds.size();
    Vector3 contentPos = m_ContentBounds.center();
    const Vector3 excess = m_ViewBounds.size() - contentSize;
    const Vector2 pivot = m_Content->pivot();
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        if (excess[axis] > 0.0f)
        {
            contentPos[axis] -= excess[axis] * (pivot[axis] - 0.5f);
            contentSize[axis] = m_ViewBounds.size()[axis];
        }
    }
    m_ContentBounds.size(contentSize);
    m_ContentBounds.center(contentPos);
}

Bounds ScrollRect::GetBounds()
{
    if (!ZemraEngine::Object::Alive(m_Content))
        return Bounds();
    constexpr float kMax = std::numeric_limits<float>::max();
    Vector3 vMin(kMax, kMax, kMax);
    Vector3 vMax(-kMax, -kMax, -kMax);
    const Matrix4x4 toLocal = viewRect()->worldToLocalMatrix();
    m_Content->GetWorldCorners(m_Corners);
    for (const Vector3& corner : *m_Corners)
    {
        const Vector3 v = toLocal.MultiplyPoint3x4(corner);
        vMin = Vector3::Min(v, vMin);
        vMax = Vector3::Max(v, vMax);
    }
    Bounds bounds(vMin, Vector3::zero());
    bounds.Encapsulate(vMax);
    return bounds;
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta)
{
    Vector2 offset = Vector2::zero();
    if (m_MovementType == MovementType::Unrestricted)
        return offset;
    Vector2 min = m_ContentBounds.min();
    Vector2 max = m_ContentBounds.max();
    const Vector2 viewMin = m_ViewBounds.min();
    const Vector2 viewMax = m_ViewBounds.max();
    if (m_Horizontal)
    {
        min.x += delta.x;
        max.x += delta.x;
        if (min.x > viewMin.x)
            offset.x = viewMin.x - min.x;
        else if (max.x < viewMax.x)
            offset.x = viewMax.x - max.x;
    }
    if (m_Vertical)
    {
        min.y += delta.y;
        max.y += delta.y;
        if (max.y < viewMax.y)
            offset.y = viewMax.y - max.y;
        else if (min.y > viewMin.y)
            offset.y = viewMin.y - min.y;
    }
    return offset;
}

void RegisterScrollRectClasses()
{
    zrt::RegisterClasses<ScrollRect::ScrollRectEvent, ScrollRect>();
    zrt::ClassOf<ScrollRect::MovementType>();
}
} // namespace ZemraEngine::UI
