#pragma once
// The sizes a rect transform reports to the automatic layout, and how to read them: LayoutElement
// is a component that sets minimum, preferred and flexible sizes of its own (a negative value sets
// nothing) at priority 1, or takes its rect transform out of its parent group's layout. LayoutUtility
// reads a size of a rect transform from all its enabled layout elements: among those of the
// highest priority that set the size the largest value wins, and 0 when none sets it.

#include "scripting-api/UI/Layout/LayoutRebuilder.h"
#include "scripting-api/UI/Support/UIBehaviour.h"

#include <cstdint>

namespace ZemraEngine::UI
{
class LayoutElement : public EventSystems::UIBehaviour
{
    ZRT_CLASS(LayoutElement, EventSystems::UIBehaviour)
public:
    // Stored.
    bool m_IgnoreLayout = false;
    float m_MinWidth = -1.0f;
    float m_MinHeight = -1.0f;
    float m_PreferredWidth = -1.0f;
    float m_PreferredHeight = -1.0f;
    float m_FlexibleWidth = -1.0f;
    float m_FlexibleHeight = -1.0f;

    // Each setter marks the layout for rebuild when the value changed.
    [[nodiscard]] virtual bool ignoreLayout() { return m_IgnoreLayout; }
    virtual void set_ignoreLayout(bool value);
    virtual float minWidth() { return m_MinWidth; }
    virtual void set_minWidth(float value);
    virtual float minHeight() { return m_MinHeight; }
    virtual void set_minHeight(float value);
    virtual float preferredWidth() { return m_PreferredWidth; }
    virtual void set_preferredWidth(float value);
    virtual float preferredHeight() { return m_PreferredHeight; }
    virtual void set_preferredHeight(float value);
    virtual float flexibleWidth() { return m_FlexibleWidth; }
    virtual void set_flexibleWidth(float value);
    virtual float flexibleHeight() { return m_FlexibleHeight; }
    virtual void set_flexibleHeight(float value);
    virtual int32_t layoutPriority() { return 1; }
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}

    void OnEnable() override;
    void OnTransformParentChanged() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;
    void OnBeforeTransformParentChanged() override;

protected:
    // While active: marks the layout of its rect transform for rebuild.
    void SetDirty();

private:
    void SetValue(float& field, float value);
};

class LayoutUtility
{
public:
    // A layout property: one of ILayoutElement's size getters.
    using LayoutProperty = float (*)(zrt::Object* element);

    // Axis 0 the width form, 1 the height form.
    static float GetMinSize(RectTransform* rect, int32_t axis);
    static float GetPreferredSize(RectTransform* rect, int32_t axis);
    static float GetFlexibleSize(RectTransform* rect, int32_t axis);
    static float GetMinWidth(RectTransform* rect);
    static float GetMinHeight(RectTransform* rect);
    // The larger of the minimum and the preferred size.
    static float GetPreferredWidth(RectTransform* rect);
    static float GetPreferredHeight(RectTransform* rect);
    static float GetFlexibleWidth(RectTransform* rect);
    static float GetFlexibleHeight(RectTransform* rect);
    // 0 for a null rect transform; `source` (when given) the element that supplied the value, or
    // null when none set it.
    static float GetLayoutProperty(RectTransform* rect, LayoutProperty property, float defaultValue,
                                   zrt::Object** source = nullptr);
};

void RegisterLayoutElementClasses();
} // namespace ZemraEngine::UI
