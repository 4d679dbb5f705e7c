#pragma once
// The UI system's rectangle transform, as far as the transform hierarchy relies on it:
// anchors, anchored position, size delta and pivot, the rectangle computed from them
// and the parent's rectangle, and the state it keeps across re-parenting.

#include "Runtime/GameCode/Transform.h"
#include "Runtime/Math/Vector2.h"

namespace Zemra::UI
{
struct Rectf
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool operator==(const Rectf& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool operator!=(const Rectf& o) const { return !(*this == o); }
};

// A Vector2f field as it is serialized ("Vector2f" with "x" and "y").
struct SerializedVector2f : Vector2f
{
    using Vector2f::Vector2f;
    SerializedVector2f(const Vector2f& v) : Vector2f(v) {}
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

class RectTransform : public Transform
{
    ZEMRA_DECLARE_OBJECT(RectTransform, RectTransform, Transform, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    RectTransform(MemoryLabel label, ObjectCreationMode mode);

    void Reset() override;

    Vector2f GetAnchorMin() const { return m_AnchorMin; }
    Vector2f GetAnchorMax() const { return m_AnchorMax; }
    Vector2f GetAnchoredPosition() const { return m_AnchoredPosition; }
    Vector2f GetSizeDelta() const { return m_SizeDelta; }
    Vector2f GetPivot() const { return m_Pivot; }
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);

    // The cached local rectangle; recomputed first when all four values are 0.
    Rectf GetRect();
    // Recomputes the rectangle and local position; when the rectangle changed, notifies
    // the game object ("OnRectTransformDimensionsChange") and the child rectangles.
    void UpdateRectAndNotify();

    void GetReparentState(Vector3f& worldPosition, Rectf& rect);
    void ApplyReparentState(const Vector3f& savedWorldPosition, const Rectf& savedRect);

private:
    // Answers the new rectangle and the local position it implies.
    Rectf CalculateRect(Vector2f& localPosition);

    SerializedVector2f m_AnchorMin;
    SerializedVector2f m_AnchorMax;
    SerializedVector2f m_AnchoredPosition;
    SerializedVector2f m_SizeDelta;
    SerializedVector2f m_Pivot;
    Rectf m_Rect;
};
} // namespace Zemra::UI
