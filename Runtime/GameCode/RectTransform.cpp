#include "Runtime/GameCode/RectTransform.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Serialize/Transfers.h"

namespace Zemra::UI
{
RectTransform::RectTransform(MemoryLabel label, ObjectCreationMode mode)
    : Transform(label, mode), m_AnchorMin(0.5f, 0.5f), m_AnchorMax(0.5f, 0.5f),
      m_AnchoredPosition(0.0f, 0.0f), m_SizeDelta(100.0f, 100.0f), m_Pivot(0.5f, 0.5f)
{
}

void RectTransform::Reset()
{
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
    m_Rect = Rectf();
    Super::Reset();
}

template <class TransferFunction> void RectTransform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AnchorMin, "m_AnchorMin");
    transfer.Transfer(m_AnchorMax, "m_AnchorMax");
    transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition");
    transfer.Transfer(m_SizeDelta, "m_SizeDelta");
    transfer.Transfer(m_Pivot, "m_Pivot");
}

void RectTransform::SetAnchorMin(const Vector2f& value)
{
    m_AnchorMin = value;
    UpdateRectAndNotify();
}

void RectTransform::SetAnchorMax(const Vector2f& value)
{
    m_AnchorMax = value;
    UpdateRectAndNotify();
}

void RectTransform::SetAnchoredPosition(const Vector2f& value)
{
    m_AnchoredPosition = value;
    UpdateRectAndNotify();
}

void RectTransform::SetSizeDelta(const Vector2f& value)
{
    m_SizeDelta = value;
    UpdateRectAndNotify();
}

void RectTransform::SetPivot(const Vector2f& value)
{
    m_Pivot = value;
    UpdateRectAndNotify();
}

Rectf RectTransform::CalculateRect(Vector2f& localPosition)
{
    Rectf parentRect;
    Transform* parent = GetParent();
    if (parent != nullptr && parent->GetClassID() == ClassID(RectTransform))
        parentRect = static_cast<RectTransform*>(parent)->GetRect();
    const Vector2f minPos(parentRect.x + m_AnchorMin.x * parentRect.width,
                          parentRect.y + m_AnchorMin.y * parentRect.height);
    const Vector2f maxPos(parentRect.x + m_AnchorMax.x * parentRect.width,
                          parentRect.y + m_AnchorMax.y * parentRect.height);
    const Vector2f size = (maxPos - minPos) + m_SizeDelta;
    const Vector2f pivotReference(minPos.x + (maxPos.x - minPos.x) * m_Pivot.x,
                                  minPos.y + (maxPos.y - minPos.y) * m_Pivot.y);
    localPosition = pivotReference + m_AnchoredPosition;
    return Rectf{-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y};
}

Rectf RectTransform::GetRect()
{
    if (m_Rect.x == 0.0f && m_Rect.y == 0.0f && m_Rect.width == 0.0f && m_Rect.height == 0.0f)
    {
        Vector2f localPosition;
        m_Rect = CalculateRect(localPosition);
    }
    return m_Rect;
}

void RectTransform::UpdateRectAndNotify()
{
    Vector2f localPosition;
    const Rectf rect = CalculateRect(localPosition);
    const Vector3f& current = GetLocalPosition();
    if (current.x != localPosition.x || current.y != localPosition.y)
        SetLocalPosition(Vector3f(localPosition.x, localPosition.y, current.z));
    if (rect == m_Rect)
        return;
    m_Rect = rect;
    SendTransformChanged(kRectChanged);
    for (int i = 0; i < GetChildrenCount(); ++i)
    {
        Transform* child = GetChild(i);
        if (child != nullptr && child->GetClassID() == ClassID(RectTransform))
            static_cast<RectTransform*>(child)->UpdateRectAndNotify();
    }
    MessageData data;
    SendMessage(kOnRectTransformDimensionsChange, data);
}

void RectTransform::GetReparentState(Vector3f& worldPosition, Rectf& rect)
{
    rect = GetRect();
    worldPosition = GetPosition();
}

void RectTransform::ApplyReparentState(const Vector3f& savedWorldPosition, const Rectf& savedRect)
{
    Vector2f localPosition;
    m_Rect = CalculateRect(localPosition);
    m_SizeDelta = m_SizeDelta + Vector2f(savedRect.width - m_Rect.width, savedRect.height - m_Rect.height);
    m_Rect = CalculateRect(localPosition);
    const Vector3f difference = savedWorldPosition - GetPosition();
    Transform* parent = GetParent();
    const Matrix4x4f worldToLocal =
        parent != nullptr ? parent->GetWorldToLocalMatrix() : GetWorldToLocalMatrix();
    const Vector3f localDifference = worldToLocal.MultiplyVector3(difference);
    m_AnchoredPosition = m_AnchoredPosition + Vector2f(localDifference.x, localDifference.y);
    UpdateRectAndNotify();
}

ZEMRA_IMPLEMENT_SERIALIZE(RectTransform)
} // namespace Zemra::UI
