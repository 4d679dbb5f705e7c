#include "Runtime/GameCode/RectTransform.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/ScriptCallGuards.h"
#include "Runtime/Serialize/Transfers.h"

#include <algorithm>
#include <cmath>

namespace Zemra::UI
{
namespace
{
// Setters skip values this close to the stored ones: an absolute floor of 8e-5, else a
// relative step of 1e-6. A NaN set over a NaN is no change either: otherwise a driver that sets
// its part's NaN anchors again whenever its own rect changes (a slider under its own handle's
// rect) would notify itself without end.
bool RectValuesApproximatelyEqual(const Vector2f& a, const Vector2f& b)
{
    const auto close = [](float u, float v)
    {
        if (std::isnan(u) && std::isnan(v))
            return true;
        const float tolerance = std::max(8e-5f, 1e-6f * std::max(std::fabs(u), std::fabs(v)));
        return std::fabs(u - v) < tolerance;
    };
    return close(a.x, b.x) && close(a.y, b.y);
}

void RectTransformChanged(Object* receiver, int32_t, MessageData& data)
{
    static_cast<RectTransform*>(receiver)->OnTransformChanged(data.data.intValue);
}

void SendDimensionsChange(Transform& transform)
{
    if (GameObject* gameObject = transform.GetGameObjectPtr())
    {
        MessageData data;
        gameObject->SendMessage(kOnRectTransformDimensionsChange, data);
    }
}

RectTransform* AsRectTransform(Transform* transform)
{
    return transform != nullptr && transform->IsDerivedFromClassID(ClassID(RectTransform))
               ? static_cast<RectTransform*>(transform)
               : nullptr;
}
} // namespace

void RectTransform::SendReapplyDrivenProperties()
{
    if (ReapplyDrivenPropertiesHook hook = GetReapplyDrivenPropertiesHook())
        hook(*this);
}

RectTransform::RectTransform(MemoryLabel label, ObjectCreationMode mode)
    : Transform(label, mode), m_AnchorMin(0.5f, 0.5f), m_AnchorMax(0.5f, 0.5f),
      m_AnchoredPosition(0.0f, 0.0f), m_SizeDelta(100.0f, 100.0f), m_Pivot(0.5f, 0.5f)
{
    EnableTransformNotifications();
}

void RectTransform::InitializeClass()
{
    RegisterFieldRename("RectTransform", "m_Position", "m_AnchoredPosition");
    RegisterMessageHandler(ClassID(RectTransform), kOnTransformChanged, &RectTransformChanged,
                           kMessageParameterInt);
}

void RectTransform::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateRectAndNotify();
    SendReapplyDrivenProperties();
}

void RectTransform::Reset()
{
    Super::Reset();
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
}

void RectTransform::SupportedMessagesDidChange(uint32_t /*mask*/)
{
    // Whatever the components handle, the rectangle itself listens to transform changes.
    EnableTransformNotifications();
}

void RectTransform::Deactivate(int32_t mode)
{
    Super::Deactivate(mode);
    // Mode 2: this component alone is being destroyed.
    if (mode == 2)
    {
        MessageData data;
        BroadcastMessage(kOnRectTransformRemoved, data);
    }
    SendReapplyDrivenProperties();
}

template <class TransferFunction> void RectTransform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AnchorMin, "m_AnchorMin", kLocalTransformValueMask);
    transfer.Transfer(m_AnchorMax, "m_AnchorMax", kLocalTransformValueMask);
    transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition", kLocalTransformValueMask);
    transfer.Transfer(m_SizeDelta, "m_SizeDelta", kLocalTransformValueMask);
    transfer.Transfer(m_Pivot, "m_Pivot", kLocalTransformValueMask);
}

void RectTransform::SetAnchorMin(const Vector2f& value)
{
    if (RectValuesApproximatelyEqual(value, m_AnchorMin))
        return;
    m_AnchorMin = value;
    UpdateRectAndNotify();
}

void RectTransform::SetAnchorMax(const Vector2f& value)
{
    if (RectValuesApproximatelyEqual(value, m_AnchorMax))
        return;
    m_AnchorMax = value;
    UpdateRectAndNotify();
}

void RectTransform::SetAnchoredPosition(const Vector2f& value)
{
    if (RectValuesApproximatelyEqual(value, m_AnchoredPosition))
        return;
    m_AnchoredPosition = value;
    UpdateRectAndNotify();
}

void RectTransform::SetSizeDelta(const Vector2f& value)
{
    if (RectValuesApproximatelyEqual(value, m_SizeDelta))
        return;
    m_SizeDelta = value;
    UpdateRectAndNotify();
}

void RectTransform::SetPivot(const Vector2f& value)
{
    if (RectValuesApproximatelyEqual(value, m_Pivot))
        return;
    m_Pivot = value;
    UpdateRectAndNotify();
}

Rectf RectTransform::GetRectInParent()
{
    // A missing parent, or a plain Transform, lays out against an empty rectangle.
    Rectf parentRect;
    if (RectTransform* parent = AsRectTransform(GetParent()))
        parentRect = parent->GetRect();
    const float minX = parentRect.x + parentRect.width * m_AnchorMin.x;
    const float maxX = parentRect.x + parentRect.width * m_AnchorMax.x;
    const float minY = parentRect.y + parentRect.height * m_AnchorMin.y;
    const float maxY = parentRect.y + parentRect.height * m_AnchorMax.y;
    return Rectf{minX + m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x,
                 minY + m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y, maxX - minX + m_SizeDelta.x,
                 maxY - minY + m_SizeDelta.y};
}

Vector3f RectTransform::PivotPositionIn(const Rectf& rectInParent) const
{
    return Vector3f(rectInParent.x + rectInParent.width * m_Pivot.x,
                    rectInParent.y + rectInParent.height * m_Pivot.y, GetLocalPosition().z);
}

Vector3f RectTransform::GetPivotPosition()
{
    return PivotPositionIn(GetRectInParent());
}

const Rectf& RectTransform::GetRect()
{
    if (m_Rect.x == 0.0f && m_Rect.y == 0.0f && m_Rect.width == 0.0f && m_Rect.height == 0.0f)
        UpdateRect();
    return m_Rect;
}

uint32_t RectTransform::UpdateRect()
{
    const Rectf inParent = GetRectInParent();
    const Vector3f pivotPosition = PivotPositionIn(inParent);
    uint32_t result = 0;
    if (GetLocalPosition() != pivotPosition)
    {
        SetLocalPositionInternal(pivotPosition);
        AddPendingChangeMask(kPositionChanged);
        SendTransformChanged(kPositionChanged | kRectChanged);
        result |= kLocalPositionMoved;
    }
    const Rectf local{inParent.x - pivotPosition.x, inParent.y - pivotPosition.y, inParent.width,
                      inParent.height};
    if (local != m_Rect)
    {
        m_Rect = local;
        result |= kRectChangedResult;
    }
    return result;
}

void RectTransform::UpdateChildRects()
{
    // A notice's handler may destroy this rectangle (with its subtree) at once.
    const int32_t instanceId = GetInstanceID();
    const uint64_t erases = GetInstanceIdEraseCount();
    for (int i = 0; i < GetChildrenCount(); ++i)
    {
        // Only links both ends agree on, as transform notices do.
        RectTransform* child = AsRectTransform(GetChild(i));
        if (child == nullptr || child->GetParent() != this || (child->UpdateRect() & kRectChangedResult) == 0)
            continue;
        const int32_t childId = child->GetInstanceID();
        child->UpdateChildRects();
        if (StillThere(child, childId, erases))
            SendDimensionsChange(*child);
        if (!StillThere(this, instanceId, erases))
            return;
    }
}

void RectTransform::UpdateRectAndNotify()
{
    if ((UpdateRect() & kRectChangedResult) == 0)
        return;
    const int32_t instanceId = GetInstanceID();
    const uint64_t erases = GetInstanceIdEraseCount();
    UpdateChildRects();
    if (StillThere(this, instanceId, erases))
        SendDimensionsChange(*this);
}

void RectTransform::OnTransformChanged(int32_t mask)
{
    if ((mask & kParentChanged) != 0)
    {
        UpdateRectAndNotify();
        return;
    }
    // A move of the local position, not by the layout and not a sibling-order change.
    if ((mask & (kPositionChanged | kRectChanged | kSiblingOrderChanged)) == kPositionChanged)
    {
        const Vector3f& local = GetLocalPosition();
        const Vector3f pivot = GetPivotPosition();
        SetAnchoredPosition(
            Vector2f(local.x + m_AnchoredPosition.x - pivot.x, local.y + m_AnchoredPosition.y - pivot.y));
    }
}

void RectTransform::GetReparentState(Vector3f& worldPosition, Rectf& rect)
{
    rect = GetRect();
    worldPosition = GetPosition();
}

void RectTransform::ApplyReparentState(const Vector3f& savedWorldPosition, const Rectf& savedRect)
{
    UpdateRect();
    m_SizeDelta.x += savedRect.width - m_Rect.width;
    m_SizeDelta.y += savedRect.height - m_Rect.height;
    UpdateRect();
    const Vector3f difference = savedWorldPosition - GetPosition();
    Transform* parent = GetParent();
    const Matrix4x4f worldToLocal =
        parent != nullptr ? parent->GetWorldToLocalMatrix() : GetWorldToLocalMatrix();
    const Vector3f localDifference = worldToLocal.MultiplyVector3(difference);
    m_AnchoredPosition.x += localDifference.x;
    m_AnchoredPosition.y += localDifference.y;
    UpdateRectAndNotify();
}

ZEMRA_IMPLEMENT_SERIALIZE(RectTransform)
} // namespace Zemra::UI
