#pragma once
// The transform of every element of the engine's UI system: besides the local pose it lays
// out a rectangle relative to its parent RectTransform's (anchors, anchored position, size
// delta, pivot), caches it, keeps it current on changes and re-parenting, and turns direct
// moves of its local position into a new anchored position. It lives beside Transform
// because re-parenting calls it.

#include "Runtime/GameCode/Transform.h"
#include "base/Math/Vector2.h"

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

    static void InitializeClass();

    void AwakeAfterLoad(int32_t mode) override;
    void Reset() override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    void Deactivate(int32_t mode) override;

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

    // Result bits of UpdateRect.
    enum UpdateRectResult : uint32_t
    {
        kLocalPositionMoved = 1,
        kRectChangedResult = 2,
    };

    // The cached local rectangle (x, y: its minimum corner relative to the pivot);
    // recomputed first when all four values are 0.
    const Rectf& GetRect();
    // The rectangle (minimum corner, size) in the parent's local space.
    Rectf GetRectInParent();
    // The local position the layout gives: the pivot inside the rectangle in the parent.
    Vector3f GetPivotPosition();
    // Recomputes the local position and the cached rectangle (UpdateRectResult bits).
    uint32_t UpdateRect();
    // UpdateRect; when the rectangle changed, the child rectangles and then this game
    // object hear "OnRectTransformDimensionsChange" (deepest first).
    void UpdateRectAndNotify();
    // Handler of OnTransformChanged: a new parent lays the rectangle out again; a direct
    // move of the local position becomes a new anchored position.
    void OnTransformChanged(int32_t mask);

    // The scripting side re-applies what other components drive on this rectangle (after a
    // load or wake, and when it is deactivated); skipped while the hook is empty.
    void SendReapplyDrivenProperties();

    void GetReparentState(Vector3f& worldPosition, Rectf& rect);
    void ApplyReparentState(const Vector3f& savedWorldPosition, const Rectf& savedRect);

private:
    Vector3f PivotPositionIn(const Rectf& rectInParent) const;
    void UpdateChildRects();
    void EnableTransformNotifications() { SetSupportsTransformChangedInternal(8); }

    SerializedVector2f m_AnchorMin;
    SerializedVector2f m_AnchorMax;
    SerializedVector2f m_AnchoredPosition;
    SerializedVector2f m_SizeDelta;
    SerializedVector2f m_Pivot;
    Rectf m_Rect;
};

// Asks the scripting side to re-apply a rect transform's driven properties: filled by the
// script bridge while the runtime runs (it lies above this layer); null empties it.
using ReapplyDrivenPropertiesHook = void (*)(RectTransform& rect);
void SetReapplyDrivenPropertiesHook(ReapplyDrivenPropertiesHook hook);
ReapplyDrivenPropertiesHook GetReapplyDrivenPropertiesHook();
} // namespace Zemra::UI
