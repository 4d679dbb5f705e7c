#pragma once
// Self controllers that size their own rect transform outside the layout groups.
//
// ContentSizeFitter: in the layout rebuild, sets the width and (or) the height, with the current
// anchors, to the minimum or preferred size its own layout elements report; an unconstrained axis
// is left alone.
//
// AspectRatioFitter: keeps the rect at a width-to-height ratio whenever it is enabled, changed or
// resized (not in the layout passes): the height from the width, the width from the height, or the
// whole rect stretched over the parent's rectangle and then as large as fits inside it
// (FitInParent) or as small as covers it (EnvelopeParent), centred by the stretched anchors.

#include "scripting-api/UI/Layout/LayoutRebuilder.h"
#include "scripting-api/UI/Support/UIBehaviour.h"
#include "scripting-api/ZemraEngine/RectTransform.h"

#include <cstdint>

namespace ZemraEngine::UI
{
class ContentSizeFitter : public EventSystems::UIBehaviour
{
    ZRT_CLASS(ContentSizeFitter, EventSystems::UIBehaviour)
public:
    enum class FitMode : int32_t
    {
        Unconstrained = 0,
        MinSize = 1,
        PreferredSize = 2,
    };

    // Stored.
    FitMode m_HorizontalFit = FitMode::Unconstrained;
    FitMode m_VerticalFit = FitMode::Unconstrained;
    // Run-time.
    RectTransform* m_Rect = nullptr;
    DrivenRectTransformTracker m_Tracker;

    // The own rect transform, cached; null on a game object without one.
    RectTransform* rectTransform();

    // Setters store a different value and mark the layout.
    FitMode horizontalFit() { return m_HorizontalFit; }
    void set_horizontalFit(FitMode value);
    FitMode verticalFit() { return m_VerticalFit; }
    void set_verticalFit(FitMode value);

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    // The layout rebuild's control passes: the horizontal one releases what was driven first.
    virtual void SetLayoutHorizontal();
    virtual void SetLayoutVertical();

protected:
    // While active: marks the own layout for rebuild.
    void SetDirty();

private:
    void HandleSelfFittingAlongAxis(int32_t axis);
};
ZRT_ENUM(ContentSizeFitter::FitMode);

class AspectRatioFitter : public EventSystems::UIBehaviour
{
    ZRT_CLASS(AspectRatioFitter, EventSystems::UIBehaviour)
public:
    enum class AspectMode : int32_t
    {
        None = 0,
        WidthControlsHeight = 1,
        HeightControlsWidth = 2,
        FitInParent = 3,
        EnvelopeParent = 4,
    };

    // Stored.
    AspectMode m_AspectMode = AspectMode::None;
    float m_AspectRatio = 1.0f; // width / height
    // Run-time.
    RectTransform* m_Rect = nullptr;
    DrivenRectTransformTracker m_Tracker;

    // The own rect transform, cached; null on a game object without one.
    RectTransform* rectTransform();

    // Setters store a different value and fit the rect again.
    AspectMode aspectMode() { return m_AspectMode; }
    void set_aspectMode(AspectMode value);
    float aspectRatio() { return m_AspectRatio; }
    void set_aspectRatio(float value);

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    // The fitter acts when its rect changes, not in the layout passes.
    virtual void SetLayoutHorizontal() {}
    virtual void SetLayoutVertical() {}

protected:
    // While active: fits the rect.
    void SetDirty();

private:
    void UpdateRect();
    // The size delta on the axis that gives the rect `size` within the parent at its anchors.
    float GetSizeDeltaToProduceSize(float size, int32_t axis);
    // The parent rect transform's size; zero under a plain transform or none.
    Vector2 GetParentSize();
};
ZRT_ENUM(AspectRatioFitter::AspectMode);

void RegisterSizeFitterClasses();
} // namespace ZemraEngine::UI
