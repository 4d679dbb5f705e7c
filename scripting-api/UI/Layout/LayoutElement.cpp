#include "scripting-api/UI/Layout/LayoutElement.h"

#include "scripting-api/UI/Support/SetPropertyUtility.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"

#include <algorithm>
#include <climits>

namespace ZemraEngine::UI
{
ZRT_BEGIN_CLASS(LayoutElement, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_IMPLEMENTS(ILayoutElement);
    ZRT_IMPLEMENTS(ILayoutIgnorer);
    ZRT_FIELD(m_IgnoreLayout).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_MinWidth).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_MinHeight).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_PreferredWidth).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_PreferredHeight).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_FlexibleWidth).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_FlexibleHeight).Private().Attribute<SerializeField>();
    ZRT_METHOD_NAMED("get_ignoreLayout", ignoreLayout);
    ZRT_METHOD(set_ignoreLayout);
    ZRT_METHOD_NAMED("get_minWidth", minWidth);
    ZRT_METHOD(set_minWidth);
    ZRT_METHOD_NAMED("get_minHeight", minHeight);
    ZRT_METHOD(set_minHeight);
    ZRT_METHOD_NAMED("get_preferredWidth", preferredWidth);
    ZRT_METHOD(set_preferredWidth);
    ZRT_METHOD_NAMED("get_preferredHeight", preferredHeight);
    ZRT_METHOD(set_preferredHeight);
    ZRT_METHOD_NAMED("get_flexibleWidth", flexibleWidth);
    ZRT_METHOD(set_flexibleWidth);
    ZRT_METHOD_NAMED("get_flexibleHeight", flexibleHeight);
    ZRT_METHOD(set_flexibleHeight);
    ZRT_METHOD_NAMED("get_layoutPriority", layoutPriority);
    ZRT_METHOD(CalculateLayoutInputHorizontal);
    ZRT_METHOD(CalculateLayoutInputVertical);
ZRT_END_CLASS()

// ---- LayoutElement ----

void LayoutElement::SetValue(float& field, float value)
{
    if (SetPropertyUtility::SetStruct(field, value))
        SetDirty();
}

void LayoutElement::set_ignoreLayout(bool value)
{
    if (SetPropertyUtility::SetStruct(m_IgnoreLayout, value))
        SetDirty();
}

void LayoutElement::set_minWidth(float value)
{
    SetValue(m_MinWidth, value);
}

void LayoutElement::set_minHeight(float value)
{
    SetValue(m_MinHeight, value);
}

void LayoutElement::set_preferredWidth(float value)
{
    SetValue(m_PreferredWidth, value);
}

void LayoutElement::set_preferredHeight(float value)
{
    SetValue(m_PreferredHeight, value);
}

void LayoutElement::set_flexibleWidth(float value)
{
    SetValue(m_FlexibleWidth, value);
}

void LayoutElement::set_flexibleHeight(float value)
{
    SetValue(m_FlexibleHeight, value);
}

void LayoutElement::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(zrt::Cast<RectTransform>(transform()));
}

void LayoutElement::OnEnable()
{
    UIBehaviour::OnEnable();
    SetDirty();
}

void LayoutElement::OnTransformParentChanged()
{
    SetDirty();
}

void LayoutElement::OnDisable()
{
    // No longer active here, yet the layout it took part in must be laid out without it.
    LayoutRebuilder::MarkLayoutForRebuild(zrt::Cast<RectTransform>(transform()));
    UIBehaviour::OnDisable();
}

void LayoutElement::OnDidApplyAnimationProperties()
{
    SetDirty();
}

void LayoutElement::OnBeforeTransformParentChanged()
{
    SetDirty();
}

// ---- LayoutUtility ----

float LayoutUtility::GetMinSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect);
}

float LayoutUtility::GetPreferredSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
}

float LayoutUtility::GetFlexibleSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
}

float LayoutUtility::GetMinWidth(RectTransform* rect)
{
    return GetLayoutProperty(rect, &ILayoutElement::minWidth, 0.0f);
}

float LayoutUtility::GetMinHeight(RectTransform* rect)
{
    return GetLayoutProperty(rect, &ILayoutElement::minHeight, 0.0f);
}

float LayoutUtility::GetPreferredWidth(RectTransform* rect)
{
    return std::max(GetLayoutProperty(rect, &ILayoutElement::minWidth, 0.0f),
                    GetLayoutProperty(rect, &ILayoutElement::preferredWidth, 0.0f));
}

float LayoutUtility::GetPreferredHeight(RectTransform* rect)
{
    return std::max(GetLayoutProperty(rect, &ILayoutElement::minHeight, 0.0f),
                    GetLayoutProperty(rect, &ILayoutElement::preferredHeight, 0.0f));
}

float LayoutUtility::GetFlexibleWidth(RectTransform* rect)
{
    return GetLayoutProperty(rect, &ILayoutElement::flexibleWidth, 0.0f);
}

float LayoutUtility::GetFlexibleHeight(RectTransform* rect)
{
    return GetLayoutProperty(rect, &ILayoutElement::flexibleHeight, 0.0f);
}

float LayoutUtility::GetLayoutProperty(RectTransform* rect, LayoutProperty property, float defaultValue,
                                       zrt::Object** source)
{
    if (source != nullptr)
        *source = nullptr;
    if (!ZemraEngine::Object::Alive(rect))
        return 0.0f;
    float value = defaultValue;
    int32_t bestPriority = INT32_MIN;
    ComponentListPool::ComponentList* elements = ComponentListPool::Get();
    LayoutRebuilder::GetComponentsWithRole(rect->gameObject(), zrt::ClassOf<ILayoutElement>(), elements);
    LayoutRebuilder::StripDisabledBehavioursFromList(elements);
    for (int32_t i = 0; i < elements->Count(); ++i)
    {
        Component* element = (*elements)[i];
        const int32_t priority = ILayoutElement::layoutPriority(element);
        if (priority < bestPriority)
            continue;
        const float candidate = property(element);
        if (candidate < 0.0f)
            continue;
        // A higher priority overrides any value; at the same priority the larger value wins.
        if (priority > bestPriority || candidate > value)
        {
            value = candidate;
            bestPriority = priority;
            if (source != nullptr)
                *source = element;
        }
    }
    ComponentListPool::Release(elements);
    return value;
}

void RegisterLayoutElementClasses()
{
    zrt::RegisterClasses<LayoutElement>();
}
} // namespace ZemraEngine::UI
