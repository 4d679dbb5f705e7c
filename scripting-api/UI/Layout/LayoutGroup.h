#pragma once
// Components that measure the child rect transforms of their own and place them. A layout group
// is a layout element (it reports the sizes its children need, plus its padding) and a layout
// group controller (it sets the children's anchors, anchored positions and size deltas). The
// layout rebuild calls it in its four passes: the horizontal calculation gathers the children
// taking part (active, not ignoring the layout) and the later passes use that list.
//
// HorizontalLayoutGroup places its children in a row from the left, VerticalLayoutGroup in a
// column from the top. Along the run, a group smaller than the children's preferred sizes shrinks
// every child between its minimum and its preferred size in the same proportion, and space beyond
// the preferred sizes goes to the children by their flexible sizes (forced expansion makes each
// flexible size at least 1); a run that takes no flexible space is aligned as a block. Across the
// run each child takes the inner size, within its minimum and (flexible: the group's size, else)
// its preferred size, and is aligned on its own. Sizes and positions are in the group's local
// units.

#include "scripting-api/UI/Layout/LayoutRebuilder.h"
#include "scripting-api/UI/Support/SetPropertyUtility.h"
#include "scripting-api/UI/Support/UIBehaviour.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/RectTransform.h"
#include "scripting-api/ZemraEngine/Text.h"
#include "scripting-api/ZemraEngine/Vectors.h"

#include <cstdint>

namespace ZemraEngine::UI
{
class LayoutGroup : public EventSystems::UIBehaviour
{
    ZRT_CLASS(LayoutGroup, EventSystems::UIBehaviour)
public:
    // Stored (the alignment was stored as "m_Alignment" before; fields are read by position).
    RectOffset* m_Padding = nullptr; // made by the script constructor
    TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;
    // Run-time.
    RectTransform* m_Rect = nullptr;
    DrivenRectTransformTracker m_Tracker;
    Vector2 m_TotalMinSize = Vector2(0.0f, 0.0f);
    Vector2 m_TotalPreferredSize = Vector2(0.0f, 0.0f);
    Vector2 m_TotalFlexibleSize = Vector2(0.0f, 0.0f);
    zrt::List<RectTransform*>* m_RectChildren = zrt::List<RectTransform*>::New();

    // The script constructor: an all-zero padding.
    void Init();

    // Setters store a different value and mark the layout (a padding is the same only when it is
    // the very same object).
    RectOffset* padding() { return m_Padding; }
    void set_padding(RectOffset* value);
    TextAnchor childAlignment() { return m_ChildAlignment; }
    void set_childAlignment(TextAnchor value);
    // The own rect transform, cached; null on a game object without one.
    RectTransform* rectTransform();
    // The children taking part, as the last horizontal calculation gathered them.
    zrt::List<RectTransform*>* rectChildren() { return m_RectChildren; }

    // The virtual operations in their slot order. The horizontal calculation gathers the
    // children; the other three have no behaviour of their own (the script class is abstract).
    virtual void CalculateLayoutInputHorizontal();
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() { return GetTotalMinSize(0); }
    virtual float preferredWidth() { return GetTotalPreferredSize(0); }
    virtual float flexibleWidth() { return GetTotalFlexibleSize(0); }
    virtual float minHeight() { return GetTotalMinSize(1); }
    virtual float preferredHeight() { return GetTotalPreferredSize(1); }
    virtual float flexibleHeight() { return GetTotalFlexibleSize(1); }
    virtual int32_t layoutPriority() { return 0; }
    virtual void SetLayoutHorizontal() {}
    virtual void SetLayoutVertical() {}
    virtual void OnTransformChildrenChanged();

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnDidApplyAnimationProperties() override;

protected:
    // The four insets of the padding, all 0 without one.
    struct Insets
    {
        float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
        float Sum(int32_t axis) const { return axis == 0 ? left + right : top + bottom; }
        float Start(int32_t axis) const { return axis == 0 ? left : top; }
    };
    Insets PaddingInsets();

    float GetTotalMinSize(int32_t axis) { return m_TotalMinSize[axis]; }
    float GetTotalPreferredSize(int32_t axis) { return m_TotalPreferredSize[axis]; }
    float GetTotalFlexibleSize(int32_t axis) { return m_TotalFlexibleSize[axis]; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int32_t axis);
    // Where a block `requiredSpaceWithoutPadding` long starts on the axis (0 from the left, 1 from
    // the top): the padding's start plus the surplus (possibly negative) as the alignment asks.
    float GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding);
    // Drives the child's anchors, anchored position and size delta and sets it `pos` in from the
    // parent's left (axis 0) or top (axis 1) edge, `size` long. Nothing for a null rect.
    void SetChildAlongAxis(RectTransform* rect, int32_t axis, float pos, float size);
    // True without a parent, or when no component of the parent is a layout group.
    [[nodiscard]] bool isRootLayoutGroup();
    // While active: marks the own layout for rebuild.
    void SetDirty();
    // The own rect's size on the axis.
    float OwnSize(int32_t axis);
    // Stores a different value and marks the layout.
    template <class T> void SetProperty(T& currentValue, const T& newValue)
    {
        if (SetPropertyUtility::SetStruct(currentValue, newValue))
            SetDirty();
    }
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup
{
    ZRT_CLASS(HorizontalOrVerticalLayoutGroup, LayoutGroup)
public:
    // Stored.
    float m_Spacing = 0.0f;
    bool m_ChildForceExpandWidth = true;
    bool m_ChildForceExpandHeight = true;

    float spacing() { return m_Spacing; }
    void set_spacing(float value);
    [[nodiscard]] bool childForceExpandWidth() { return m_ChildForceExpandWidth; }
    void set_childForceExpandWidth(bool value);
    [[nodiscard]] bool childForceExpandHeight() { return m_ChildForceExpandHeight; }
    void set_childForceExpandHeight(bool value);

protected:
    // Measures the gathered children on the axis; the run goes along axis 1 when isVertical.
    void CalcAlongAxis(int32_t axis, bool isVertical);
    // Places the gathered children on the axis.
    void SetChildrenAlongAxis(int32_t axis, bool isVertical);

private:
    struct ChildSizes
    {
        float min, preferred, flexible;
    };
    // The child's sizes on the axis, the flexible size at least 1 under forced expansion.
    ChildSizes SizesOf(RectTransform* child, int32_t axis);
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
    ZRT_CLASS(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
    ZRT_CLASS(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

void RegisterLayoutGroupClasses();
} // namespace ZemraEngine::UI
