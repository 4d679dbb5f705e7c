#include "scripting-api/UI/Layout/SizeFitters.h"

#include "scripting-api/UI/Layout/LayoutElement.h"
#include "scripting-api/UI/Support/SetPropertyUtility.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"

namespace ZemraEngine::UI
{
ZRT_BEGIN_ENUM(ContentSizeFitter::FitMode, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_ENUM_VALUE(Unconstrained);
    ZRT_ENUM_VALUE(MinSize);
    ZRT_ENUM_VALUE(PreferredSize);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(AspectRatioFitter::AspectMode, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_ENUM_VALUE(None);
    ZRT_ENUM_VALUE(WidthControlsHeight);
    ZRT_ENUM_VALUE(HeightControlsWidth);
    ZRT_ENUM_VALUE(FitInParent);
    ZRT_ENUM_VALUE(EnvelopeParent);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(ContentSizeFitter, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_IMPLEMENTS(ILayoutSelfController);
    ZRT_FIELD(m_HorizontalFit).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_VerticalFit).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_Rect).Private().NotSerialized();
    ZRT_FIELD(m_Tracker).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_horizontalFit", horizontalFit);
    ZRT_METHOD(set_horizontalFit);
    ZRT_METHOD_NAMED("get_verticalFit", verticalFit);
    ZRT_METHOD(set_verticalFit);
    ZRT_METHOD_NAMED("get_rectTransform", rectTransform).Private();
    ZRT_METHOD(SetLayoutHorizontal);
    ZRT_METHOD(SetLayoutVertical);
    ZRT_METHOD(SetDirty);
    ZRT_METHOD(HandleSelfFittingAlongAxis).Private();
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(AspectRatioFitter, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_IMPLEMENTS(ILayoutSelfController);
    ZRT_FIELD(m_AspectMode).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_AspectRatio).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_Rect).Private().NotSerialized();
    ZRT_FIELD(m_Tracker).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_aspectMode", aspectMode);
    ZRT_METHOD(set_aspectMode);
    ZRT_METHOD_NAMED("get_aspectRatio", aspectRatio);
    ZRT_METHOD(set_aspectRatio);
    ZRT_METHOD_NAMED("get_rectTransform", rectTransform).Private();
    ZRT_METHOD(SetLayoutHorizontal);
    ZRT_METHOD(SetLayoutVertical);
    ZRT_METHOD(SetDirty);
    ZRT_METHOD(UpdateRect).Private();
    ZRT_METHOD(GetSizeDeltaToProduceSize).Private();
    ZRT_METHOD(GetParentSize).Private();
ZRT_END_CLASS()

namespace
{
RectTransform* CachedRectTransform(Component* owner, RectTransform*& cache)
{
    if (cache == nullptr)
        cache = owner->GetComponent<RectTransform>();
    return cache;
}
} // namespace

// ---- ContentSizeFitter ----

RectTransform* ContentSizeFitter::rectTransform()
{
    return CachedRectTransform(this, m_Rect);
}

void ContentSizeFitter::set_horizontalFit(FitMode value)
{
    if (SetPropertyUtility::SetStruct(m_HorizontalFit, value))
        SetDirty();
}

void ContentSizeFitter::set_verticalFit(FitMode value)
{
    if (SetPropertyUtility::SetStruct(m_VerticalFit, value))
        SetDirty();
}

void ContentSizeFitter::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void ContentSizeFitter::OnEnable()
{
    UIBehaviour::OnEnable();
    SetDirty();
}

void ContentSizeFitter::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
    UIBehaviour::OnDisable();
}

void ContentSizeFitter::OnRectTransformDimensionsChange()
{
    SetDirty();
}

void ContentSizeFitter::SetLayoutHorizontal()
{
    m_Tracker.Clear();
    HandleSelfFittingAlongAxis(0);
}

void ContentSizeFitter::SetLayoutVertical()
{
    HandleSelfFittingAlongAxis(1);
}

void ContentSizeFitter::HandleSelfFittingAlongAxis(int32_t axis)
{
    const FitMode fitting = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    RectTransform* rect = rectTransform();
    // A stored mode of another value fits nothing, as Unconstrained.
    if ((fitting != FitMode::MinSize && fitting != FitMode::PreferredSize) ||
        !ZemraEngine::Object::Alive(rect))
        return;
    m_Tracker.Add(this, rect,
                  axis == 0 ? DrivenTransformProperties::SizeDeltaX : DrivenTransformProperties::SizeDeltaY);
    const float size = fitting == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis)
                                                   : LayoutUtility::GetPreferredSize(rect, axis);
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis(axis), size);
}

// ---- AspectRatioFitter ----

RectTransform* AspectRatioFitter::rectTransform()
{
    return CachedRectTransform(this, m_Rect);
}

void AspectRatioFitter::set_aspectMode(AspectMode value)
{
    if (SetPropertyUtility::SetStruct(m_AspectMode, value))
        SetDirty();
}

void AspectRatioFitter::set_aspectRatio(float value)
{
    if (SetPropertyUtility::SetStruct(m_AspectRatio, value))
        SetDirty();
}

void AspectRatioFitter::SetDirty()
{
    if (!IsActive())
        return;
    UpdateRect();
}

void AspectRatioFitter::OnEnable()
{
    SetDirty();
}

void AspectRatioFitter::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void AspectRatioFitter::OnRectTransformDimensionsChange()
{
    UpdateRect();
}

void AspectRatioFitter::UpdateRect()
{
    RectTransform* rect = rectTransform();
    if (!IsActive() || !ZemraEngine::Object::Alive(rect))
        return;
    m_Tracker.Clear();
    switch (m_AspectMode)
    {
    case AspectMode::WidthControlsHeight:
        m_Tracker.Add(this, rect, DrivenTransformProperties::SizeDeltaY);
        rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rect->rect().width() / m_AspectRatio);
        break;
    case AspectMode::HeightControlsWidth:
        m_Tracker.Add(this, rect, DrivenTransformProperties::SizeDeltaX);
        rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal,
                                        rect->rect().height() * m_AspectRatio);
        break;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent:
    {
        m_Tracker.Add(this, rect,
                      DrivenTransformProperties::Anchors | DrivenTransformProperties::AnchoredPosition |
                          DrivenTransformProperties::SizeDelta);
        rect->set_anchorMin(Vector2::zero());
        rect->set_anchorMax(Vector2::one());
        rect->set_anchoredPosition(Vector2::zero());
        Vector2 sizeDelta = Vector2::zero();
        const Vector2 parentSize = GetParentSize();
        // Inside the parent the constrained side is the one the ratio would overflow; covering
        // it, the other one.
        const bool widthFits = parentSize.y * m_AspectRatio < parentSize.x;
        if (widthFits != (m_AspectMode == AspectMode::FitInParent))
            sizeDelta.y = GetSizeDeltaToProduceSize(parentSize.x / m_AspectRatio, 1);
        else
            sizeDelta.x = GetSizeDeltaToProduceSize(parentSize.y * m_AspectRatio, 0);
        rect->set_sizeDelta(sizeDelta);
        break;
    }
    default:
        break;
    }
}

float AspectRatioFitter::GetSizeDeltaToProduceSize(float size, int32_t axis)
{
    RectTransform* rect = rectTransform();
    return size - GetParentSize()[axis] * (rect->anchorMax()[axis] - rect->anchorMin()[axis]);
}

Vector2 AspectRatioFitter::GetParentSize()
{
    auto* parent = zrt::Cast<RectTransform>(rectTransform()->parent());
    if (!ZemraEngine::Object::Alive(parent))
        return Vector2::zero();
    return parent->rect().size();
}

void RegisterSizeFitterClasses()
{
    zrt::RegisterClasses<ContentSizeFitter, AspectRatioFitter>();
    zrt::ClassOf<ContentSizeFitter::FitMode>();
    zrt::ClassOf<AspectRatioFitter::AspectMode>();
}
} // namespace ZemraEngine::UI
