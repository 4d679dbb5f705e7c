#include "toolkit/Interaction/Layout/UIGrid.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Tools/TolkStrings.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Interaction/Scrolling/UIScrollView.h"
#include "toolkit/Interaction/Tweens/SpringPosition.h"

#include <algorithm>
#include <vector>

ZRT_BEGIN_ENUM(UIGrid::Arrangement, zrt::kGameAssemblyName, "UIGrid")
    ZRT_ENUM_VALUE(Horizontal);
    ZRT_ENUM_VALUE(Vertical);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(UIGrid::Sorting, zrt::kGameAssemblyName, "UIGrid")
    ZRT_ENUM_VALUE(None);
    ZRT_ENUM_VALUE(Alphabetic);
    ZRT_ENUM_VALUE(Horizontal);
    ZRT_ENUM_VALUE(Vertical);
    ZRT_ENUM_VALUE(Custom);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS_NAMED(UIGrid::OnReposition, zrt::kGameAssemblyName, "UIGrid", "OnReposition")
    ZRT_CLASS_FLAGS(zrt::kTypeSealed);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(UIGrid::TransformComparison, zrt::kGameAssemblyName, "UIGrid", "TransformComparison")
    ZRT_CLASS_FLAGS(zrt::kTypeSealed);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UIGrid, zrt::kGameAssemblyName, "")
    ZRT_FIELD(arrangement);
    ZRT_FIELD(sorting);
    ZRT_FIELD(pivot);
    ZRT_FIELD(maxPerLine);
    ZRT_FIELD(cellWidth);
    ZRT_FIELD(cellHeight);
    ZRT_FIELD(animateSmoothly);
    ZRT_FIELD(hideInactive);
    ZRT_FIELD(keepWithinPanel);
    ZRT_FIELD(onReposition);
    ZRT_FIELD(onCustomSort);
    ZRT_FIELD(sorted).Attribute<ZemraEngine::SerializeField>().Attribute<ZemraEngine::HideInInspector>();
    ZRT_FIELD(mReposition).Private().NotSerialized();
    ZRT_FIELD(mPanel).Private().NotSerialized();
    ZRT_FIELD(mInitDone).Private().NotSerialized();
    ZRT_METHOD(set_repositionNow).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(GetChildList);
    ZRT_METHOD(GetChild);
    ZRT_METHOD(GetIndex);
    ZRT_METHOD_OVERLOAD(AddChild, void(ZemraEngine::Transform*));
    ZRT_METHOD_OVERLOAD(AddChild, void(ZemraEngine::Transform*, bool));
    ZRT_METHOD(RemoveChild);
    ZRT_METHOD(Init);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(Sort);
    ZRT_METHOD(Reposition).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(ConstrainWithinPanel);
    ZRT_METHOD(OnValidate);
    ZRT_METHOD(SortByName);
    ZRT_METHOD(SortHorizontal);
    ZRT_METHOD(SortVertical);
ZRT_END_CLASS()

UIGrid::TransformComparison* UIGrid::TransformComparison::New(Function function, zrt::Object* target)
{
    TransformComparison* comparison = zrt::New<TransformComparison>();
    comparison->m_Function = function;
    comparison->m_target = target;
    return comparison;
}

void UIGrid::set_repositionNow(bool value)
{
    if (!value)
        return;
    mReposition = true;
    set_enabled(true);
}

zrt::List<ZemraEngine::Transform*>* UIGrid::GetChildList()
{
    return CollectChildren(this, sorting, onCustomSort);
}

ZemraEngine::Transform* UIGrid::GetChild(int32_t index)
{
    zrt::List<ZemraEngine::Transform*>* list = GetChildList();
    return index >= 0 && index < list->Count() ? (*list)[index] : nullptr;
}

int32_t UIGrid::GetIndex(ZemraEngine::Transform* trans)
{
    return GetChildList()->IndexOf(trans);
}

void UIGrid::AddChild(ZemraEngine::Transform* trans)
{
    AddChild(trans, true);
}

void UIGrid::AddChild(ZemraEngine::Transform* trans, bool)
{
    // Both forms lay the fresh, sorted child list out.
    if (!Alive(trans))
        return;
    trans->set_parent(transform());
    ResetPosition(GetChildList());
}

bool UIGrid::RemoveChild(ZemraEngine::Transform* t)
{
    zrt::List<ZemraEngine::Transform*>* list = GetChildList();
    if (!list->Remove(t))
        return false;
    ResetPosition(list);
    return true;
}

void UIGrid::Init()
{
    mInitDone = true;
    mPanel = TolkTools::FindInParents<UIPanel>(gameObject());
}

void UIGrid::Start()
{
    if (!mInitDone)
        Init();
    // The first layout always places the children directly.
    const bool smooth = animateSmoothly;
    animateSmoothly = false;
    Reposition();
    animateSmoothly = smooth;
    set_enabled(false);
}

void UIGrid::Update()
{
    Reposition();
    set_enabled(false);
}

void UIGrid::Sort(zrt::List<ZemraEngine::Transform*>*) {}

void UIGrid::Reposition()
{
    if (ZemraEngine::Application::isPlaying() && !mInitDone && TolkTools::GetActive(gameObject()))
        Init();
    if (sorted)
    {
        sorted = false;
        if (sorting == Sorting::None)
            sorting = Sorting::Alphabetic;
    }
    ResetPosition(GetChildList());
    if (keepWithinPanel)
        ConstrainWithinPanel();
    if (onReposition != nullptr)
        onReposition->Invoke();
}

void UIGrid::ConstrainWithinPanel()
{
    ConstrainToPanel(mPanel, transform());
}

void UIGrid::ConstrainToPanel(UIPanel* panel, ZemraEngine::Transform* target)
{
    if (!Alive(panel))
        return;
    UIScrollView* sv = panel->GetComponent<UIScrollView>();
    // A layout on the scroll view's own object: moving the panel's transform alone would carry
    // the clip region along with the content, so the view moves the content inside the region.
    // Content that fits starts where the view's reset puts it; longer content is pulled in at
    // its nearer end.
    if (Alive(sv) && target == panel->transform())
    {
        sv->InvalidateBounds();
        if ((sv->canMoveVertically() && sv->shouldMoveVertically()) ||
            (sv->canMoveHorizontally() && sv->shouldMoveHorizontally()))
            (void)sv->RestrictWithinBounds(true);
        else
            sv->ResetPosition();
    }
    else
        (void)panel->ConstrainTargetToBounds(target, true);
    if (Alive(sv))
        sv->UpdateScrollbars(true);
}

void UIGrid::OnValidate()
{
    if (!ZemraEngine::Application::isPlaying() && TolkTools::GetActive(this))
        Reposition();
}

int32_t UIGrid::SortByName(ZemraEngine::Transform* a, ZemraEngine::Transform* b)
{
    return TolkStrings::CompareNames(zrt::String::New(a->name()), zrt::String::New(b->name()));
}

int32_t UIGrid::SortHorizontal(ZemraEngine::Transform* a, ZemraEngine::Transform* b)
{
    const float ax = a->localPosition().x, bx = b->localPosition().x;
    return ax < bx ? -1 : (ax > bx ? 1 : 0);
}

int32_t UIGrid::SortVertical(ZemraEngine::Transform* a, ZemraEngine::Transform* b)
{
    const float ay = a->localPosition().y, by = b->localPosition().y;
    return by < ay ? -1 : (by > ay ? 1 : 0);
}

void UIGrid::ResetPosition(zrt::List<ZemraEngine::Transform*>* list)
{
    using ZemraEngine::Vector3;
    mReposition = false;
    int32_t x = 0, y = 0, maxX = 0, maxY = 0;
    const bool playing = ZemraEngine::Application::isPlaying();
    for (ZemraEngine::Transform* t : *list)
    {
        const Vector3 now = t->localPosition();
        const Vector3 target = arrangement == Arrangement::Horizontal
                                   ? Vector3(cellWidth * float(x), -cellHeight * float(y), now.z)
                                   : Vector3(cellWidth * float(y), -cellHeight * float(x), now.z);
        if (animateSmoothly && playing && (now - target).sqrMagnitude() >= 0.0001f)
        {
            SpringPosition* sp = SpringPosition::Begin(t->gameObject(), target, 15.0f);
            sp->ignoreTimeScale = true;
            sp->updateScrollView = true;
        }
        else
            t->set_localPosition(target);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        if (++x >= maxPerLine && maxPerLine > 0)
        {
            x = 0;
            ++y;
        }
    }
    if (pivot == UIWidget::Pivot::TopLeft)
        return;
    const ZemraEngine::Vector2 po = TolkMath::GetPivotOffset(pivot);
    float fx, fy;
    if (arrangement == Arrangement::Horizontal)
    {
        fx = TolkMath::Lerp(0.0f, float(maxX) * cellWidth, po.x);
        fy = TolkMath::Lerp(-float(maxY) * cellHeight, 0.0f, po.y);
    }
    else
    {
        fx = TolkMath::Lerp(0.0f, float(maxY) * cellWidth, po.x);
        fy = TolkMath::Lerp(-float(maxX) * cellHeight, 0.0f, po.y);
    }
    ShiftChildren(transform(), fx, fy);
}

void UIGrid::ShiftChildren(ZemraEngine::Transform* parent, float fx, float fy)
{
    for (int32_t i = 0, count = parent->childCount(); i < count; ++i)
    {
        ZemraEngine::Transform* t = parent->GetChild(i);
        SpringPosition* sp = t->GetComponent<SpringPosition>();
        if (Alive(sp))
        {
            sp->target.x -= fx;
            sp->target.y -= fy;
            // A spring that has stopped no longer moves its object, which would stay where the
            // layout put it before the shift: the position takes the shift as well.
            if (sp->enabled())
                continue;
        }
        ZemraEngine::Vector3 pos = t->localPosition();
        pos.x -= fx;
        pos.y -= fy;
        t->set_localPosition(pos);
    }
}

zrt::List<ZemraEngine::Transform*>* UIGrid::ChildrenOf(ZemraEngine::Transform* parent, bool hideInactive)
{
    zrt::List<ZemraEngine::Transform*>* list = zrt::List<ZemraEngine::Transform*>::New();
    for (int32_t i = 0, count = parent->childCount(); i < count; ++i)
    {
        ZemraEngine::Transform* t = parent->GetChild(i);
        if (!hideInactive || (Alive(t->gameObject()) && t->gameObject()->activeInHierarchy()))
            list->Add(t);
    }
    return list;
}

void UIGrid::SortList(zrt::List<ZemraEngine::Transform*>* list,
                      int32_t (*compare)(zrt::Object*, ZemraEngine::Transform*, ZemraEngine::Transform*),
                      zrt::Object* target)
{
    // Stable, so that a comparison that is not a strict order cannot upset the sort.
    std::stable_sort(list->begin(), list->end(),
                     [&](ZemraEngine::Transform* a, ZemraEngine::Transform* b)
                     { return compare(target, a, b) < 0; });
}

bool UIGrid::Ordered(zrt::List<ZemraEngine::Transform*>* list, Sorting sorting, TransformComparison* custom)
{
    switch (sorting)
    {
    case Sorting::None:
        return true;
    case Sorting::Alphabetic:
        SortList(
            list,
            [](zrt::Object*, ZemraEngine::Transform* a, ZemraEngine::Transform* b)
            { return SortByName(a, b); },
            nullptr);
        return true;
    case Sorting::Horizontal:
        SortList(
            list,
            [](zrt::Object*, ZemraEngine::Transform* a, ZemraEngine::Transform* b)
            { return SortHorizontal(a, b); },
            nullptr);
        return true;
    case Sorting::Vertical:
        SortList(
            list,
            [](zrt::Object*, ZemraEngine::Transform* a, ZemraEngine::Transform* b)
            { return SortVertical(a, b); },
            nullptr);
        return true;
    default:
        if (custom == nullptr)
            return false;
        SortList(list, custom->m_Function, custom->m_target);
        return true;
    }
}
