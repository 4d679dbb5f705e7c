#include "scripting-api/UI/Layout/LayoutGroup.h"

#include "scripting-api/UI/Layout/LayoutElement.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/Mathf.h"

#include <algorithm>

namespace ZemraEngine::UI
{
ZRT_BEGIN_CLASS(LayoutGroup, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_CLASS_FLAGS(zrt::kTypeAbstract);
    ZRT_IMPLEMENTS(ILayoutElement);
    ZRT_IMPLEMENTS(ILayoutGroup);
    ZRT_FIELD(m_Padding).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_ChildAlignment).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_Rect).Private().NotSerialized();
    ZRT_FIELD(m_Tracker).Protected().NotSerialized();
    ZRT_FIELD(m_TotalMinSize).Private().NotSerialized();
    ZRT_FIELD(m_TotalPreferredSize).Private().NotSerialized();
    ZRT_FIELD(m_TotalFlexibleSize).Private().NotSerialized();
    ZRT_FIELD(m_RectChildren).Private().NotSerialized();
    ZRT_CTOR(Init);
    ZRT_METHOD_NAMED("get_padding", padding);
    ZRT_METHOD(set_padding);
    ZRT_METHOD_NAMED("get_childAlignment", childAlignment);
    ZRT_METHOD(set_childAlignment);
    ZRT_METHOD_NAMED("get_rectTransform", rectTransform);
    ZRT_METHOD_NAMED("get_rectChildren", rectChildren);
    ZRT_METHOD(CalculateLayoutInputHorizontal);
    ZRT_METHOD(CalculateLayoutInputVertical);
    ZRT_METHOD_NAMED("get_minWidth", minWidth);
    ZRT_METHOD_NAMED("get_preferredWidth", preferredWidth);
    ZRT_METHOD_NAMED("get_flexibleWidth", flexibleWidth);
    ZRT_METHOD_NAMED("get_minHeight", minHeight);
    ZRT_METHOD_NAMED("get_preferredHeight", preferredHeight);
    ZRT_METHOD_NAMED("get_flexibleHeight", flexibleHeight);
    ZRT_METHOD_NAMED("get_layoutPriority", layoutPriority);
    ZRT_METHOD(SetLayoutHorizontal);
    ZRT_METHOD(SetLayoutVertical);
    ZRT_METHOD(OnTransformChildrenChanged);
    ZRT_METHOD(GetTotalMinSize);
    ZRT_METHOD(GetTotalPreferredSize);
    ZRT_METHOD(GetTotalFlexibleSize);
    ZRT_METHOD(GetStartOffset);
    ZRT_METHOD(SetLayoutInputForAxis);
    ZRT_METHOD(SetChildAlongAxis);
    ZRT_METHOD_NAMED("get_isRootLayoutGroup", isRootLayoutGroup).Private();
    ZRT_METHOD(SetDirty);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(HorizontalOrVerticalLayoutGroup, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_CLASS_FLAGS(zrt::kTypeAbstract);
    ZRT_FIELD(m_Spacing).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_ChildForceExpandWidth).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_ChildForceExpandHeight).Protected().Attribute<SerializeField>();
    ZRT_METHOD_NAMED("get_spacing", spacing);
    ZRT_METHOD(set_spacing);
    ZRT_METHOD_NAMED("get_childForceExpandWidth", childForceExpandWidth);
    ZRT_METHOD(set_childForceExpandWidth);
    ZRT_METHOD_NAMED("get_childForceExpandHeight", childForceExpandHeight);
    ZRT_METHOD(set_childForceExpandHeight);
    ZRT_METHOD(CalcAlongAxis);
    ZRT_METHOD(SetChildrenAlongAxis);
ZRT_END_CLASS()

// The two groups register their own four role operations: the override the layout calls.
#define ZEMRA_RUN_LAYOUT_GROUP(Group)                                                                        \
    ZRT_BEGIN_CLASS(Group, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)                                  \
        ZRT_METHOD(CalculateLayoutInputHorizontal);                                                          \
        ZRT_METHOD(CalculateLayoutInputVertical);                                                            \
        ZRT_METHOD(SetLayoutHorizontal);                                                                     \
        ZRT_METHOD(SetLayoutVertical);                                                                       \
    ZRT_END_CLASS()
ZEMRA_RUN_LAYOUT_GROUP(HorizontalLayoutGroup)
ZEMRA_RUN_LAYOUT_GROUP(VerticalLayoutGroup)
#undef ZEMRA_RUN_LAYOUT_GROUP

// ---- LayoutGroup ----

void LayoutGroup::Init()
{
    m_Padding = RectOffset::New();
}

void LayoutGroup::set_padding(RectOffset* value)
{
    if (SetPropertyUtility::SetClass(m_Padding, value))
        SetDirty();
}

void LayoutGroup::set_childAlignment(TextAnchor value)
{
    SetProperty(m_ChildAlignment, value);
}

RectTransform* LayoutGroup::rectTransform()
{
    if (m_Rect == nullptr)
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

LayoutGroup::Insets LayoutGroup::PaddingInsets()
{
    Insets insets;
    if (m_Padding == nullptr)
        return insets;
    insets.left = float(m_Padding->left());
    insets.right = float(m_Padding->right());
    insets.top = float(m_Padding->top());
    insets.bottom = float(m_Padding->bottom());
    return insets;
}

float LayoutGroup::OwnSize(int32_t axis)
{
    RectTransform* rect = rectTransform();
    if (!ZemraEngine::Object::Alive(rect))
        return 0.0f;
    return rect->rect().size()[axis];
}

void LayoutGroup::CalculateLayoutInputHorizontal()
{
    m_RectChildren->Clear();
    RectTransform* own = rectTransform();
    if (ZemraEngine::Object::Alive(own))
    {
        ComponentListPool::ComponentList* ignorers = ComponentListPool::Get();
        for (int32_t i = 0; i < own->childCount(); ++i)
        {
            auto* child = zrt::Cast<RectTransform>(own->GetChild(i));
            if (child == nullptr || !child->gameObject()->activeInHierarchy())
                continue;
            // Only the first ignorer counts, enabled or not.
            LayoutRebuilder::GetComponentsWithRole(child->gameObject(), zrt::ClassOf<ILayoutIgnorer>(),
                                                   ignorers);
            if (ignorers->Count() > 0 && ILayoutIgnorer::ignoreLayout((*ignorers)[0]))
                continue;
            m_RectChildren->Add(child);
        }
        ComponentListPool::Release(ignorers);
    }
    m_Tracker.Clear();
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible,
                                        int32_t axis)
{
    m_TotalMinSize[axis] = totalMin;
    m_TotalPreferredSize[axis] = totalPreferred;
    m_TotalFlexibleSize[axis] = totalFlexible;
}

float LayoutGroup::GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding)
{
    const Insets insets = PaddingInsets();
    const float requiredSpace = requiredSpaceWithoutPadding + insets.Sum(axis);
    const float surplusSpace = OwnSize(axis) - requiredSpace;
    const int32_t alignment = int32_t(m_ChildAlignment);
    const float alignmentOnAxis = axis == 0 ? float(alignment % 3) * 0.5f : float(alignment / 3) * 0.5f;
    return insets.Start(axis) + surplusSpace * alignmentOnAxis;
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int32_t axis, float pos, float size)
{
    if (!ZemraEngine::Object::Alive(rect))
        return;
    m_Tracker.Add(this, rect,
                  DrivenTransformProperties::Anchors | DrivenTransformProperties::AnchoredPosition |
                      DrivenTransformProperties::SizeDelta);
    rect->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos,
                                        size);
}

bool LayoutGroup::isRootLayoutGroup()
{
    Transform* parent = transform()->parent();
    if (!ZemraEngine::Object::Alive(parent))
        return true;
    ComponentListPool::ComponentList* groups = ComponentListPool::Get();
    LayoutRebuilder::GetComponentsWithRole(parent->gameObject(), zrt::ClassOf<ILayoutGroup>(), groups);
    const bool root = groups->Count() == 0;
    ComponentListPool::Release(groups);
    return root;
}

void LayoutGroup::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::OnEnable()
{
    UIBehaviour::OnEnable();
    SetDirty();
}

void LayoutGroup::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
    UIBehaviour::OnDisable();
}

void LayoutGroup::OnRectTransformDimensionsChange()
{
    UIBehaviour::OnRectTransformDimensionsChange();
    // A group inside another is sized by that one's rebuild already.
    if (isRootLayoutGroup())
        SetDirty();
}

void LayoutGroup::OnDidApplyAnimationProperties()
{
    SetDirty();
}

void LayoutGroup::OnTransformChildrenChanged()
{
    SetDirty();
}

// ---- HorizontalOrVerticalLayoutGroup ----

void HorizontalOrVerticalLayoutGroup::set_spacing(float value)
{
    SetProperty(m_Spacing, value);
}

void HorizontalOrVerticalLayoutGroup::set_childForceExpandWidth(bool value)
{
    SetProperty(m_ChildForceExpandWidth, value);
}

void HorizontalOrVerticalLayoutGroup::set_childForceExpandHeight(bool value)
{
    SetProperty(m_ChildForceExpandHeight, value);
}

HorizontalOrVerticalLayoutGroup::ChildSizes HorizontalOrVerticalLayoutGroup::SizesOf(RectTransform* child,
                                                                                     int32_t axis)
{
    ChildSizes sizes{LayoutUtility::GetMinSize(child, axis), LayoutUtility::GetPreferredSize(child, axis),
                     LayoutUtility::GetFlexibleSize(child, axis)};
    if (axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight)
        sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int32_t axis, bool isVertical)
{
    const float combinedPadding = PaddingInsets().Sum(axis);
    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0.0f;
    const bool alongOtherAxis = isVertical != (axis == 1);
    const int32_t count = m_RectChildren->Count();
    for (int32_t i = 0; i < count; ++i)
    {
        const ChildSizes sizes = SizesOf((*m_RectChildren)[i], axis);
        if (alongOtherAxis)
        {
            totalMin = std::max(sizes.min + combinedPadding, totalMin);
            totalPreferred = std::max(sizes.preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(sizes.flexible, totalFlexible);
        }
        else
        {
            totalMin += sizes.min + m_Spacing;
            totalPreferred += sizes.preferred + m_Spacing;
            totalFlexible += sizes.flexible;
        }
    }
    // No spacing after the last child of a run.
    if (!alongOtherAxis && count > 0)
    {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int32_t axis, bool isVertical)
{
    const float size = OwnSize(axis);
    const Insets insets = PaddingInsets();
    const bool alongOtherAxis = isVertical != (axis == 1);
    const int32_t count = m_RectChildren->Count();
    if (alongOtherAxis)
    {
        const float innerSize = size - insets.Sum(axis);
        for (int32_t i = 0; i < count; ++i)
        {
            RectTransform* child = (*m_RectChildren)[i];
            const ChildSizes sizes = SizesOf(child, axis);
            const float requiredSpace =
                Mathf::Clamp(innerSize, sizes.min, sizes.flexible > 0.0f ? size : sizes.preferred);
            SetChildAlongAxis(child, axis, GetStartOffset(axis, requiredSpace), requiredSpace);
        }
        return;
    }

    const float totalMin = GetTotalMinSize(axis);
    const float totalPreferred = GetTotalPreferredSize(axis);
    const float totalFlexible = GetTotalFlexibleSize(axis);
    float pos = insets.Start(axis);
    // A run taking no flexible space is aligned as a block.
    if (totalFlexible == 0.0f && totalPreferred < size)
        pos = GetStartOffset(axis, totalPreferred - insets.Sum(axis));
    float minMaxLerp = 0.0f;
    if (totalMin != totalPreferred)
        minMaxLerp = Mathf::Clamp01((size - totalMin) / (totalPreferred - totalMin));
    float itemFlexibleMultiplier = 0.0f;
    if (size > totalPreferred && totalFlexible > 0.0f)
        itemFlexibleMultiplier = (size - totalPreferred) / totalFlexible;
    for (int32_t i = 0; i < count; ++i)
    {
        RectTransform* child = (*m_RectChildren)[i];
        const ChildSizes sizes = SizesOf(child, axis);
        const float childSize =
            sizes.min + (sizes.preferred - sizes.min) * minMaxLerp + sizes.flexible * itemFlexibleMultiplier;
        SetChildAlongAxis(child, axis, pos, childSize);
        pos += childSize + m_Spacing;
    }
}

// ---- HorizontalLayoutGroup, VerticalLayoutGroup ----

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void HorizontalLayoutGroup::CalculateLayoutInputVertical()
{
    CalcAlongAxis(1, false);
}

void HorizontalLayoutGroup::SetLayoutHorizontal()
{
    SetChildrenAlongAxis(0, false);
}

void HorizontalLayoutGroup::SetLayoutVertical()
{
    SetChildrenAlongAxis(1, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

void VerticalLayoutGroup::CalculateLayoutInputVertical()
{
    CalcAlongAxis(1, true);
}

void VerticalLayoutGroup::SetLayoutHorizontal()
{
    SetChildrenAlongAxis(0, true);
}

void VerticalLayoutGroup::SetLayoutVertical()
{
    SetChildrenAlongAxis(1, true);
}

void RegisterLayoutGroupClasses()
{
    zrt::RegisterClasses<LayoutGroup, HorizontalOrVerticalLayoutGroup, HorizontalLayoutGroup,
                         VerticalLayoutGroup>();
}
} // namespace ZemraEngine::UI
