#include "toolkit/Core/Widgets/UIPanel.h"

#include "base/Utilities/CurrentThread.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/ScrollViewHooks.h"
#include "toolkit/Core/ToolkitCoreState.h"
#include "toolkit/Core/Tools/RealTime.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIRoot.h"
#include "toolkit/Core/Widgets/UIWidget.h"

#include <algorithm>
#include <cmath>
#include <limits>

using ZemraEngine::Mathf;
using ZemraEngine::Object;
using ZemraEngine::Transform;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using ZemraEngine::Vector4;

ZRT_BEGIN_ENUM(UIPanel::RenderQueue, zrt::kGameAssemblyName, "UIPanel")
    ZRT_ENUM_VALUE(Automatic);
    ZRT_ENUM_VALUE(StartAt);
    ZRT_ENUM_VALUE(Explicit);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS_NAMED(UIPanel::OnGeometryUpdated, zrt::kGameAssemblyName, "UIPanel", "OnGeometryUpdated")
    ZRT_CLASS_FLAGS(zrt::kTypeSealed);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(UIPanel::OnClippingMoved, zrt::kGameAssemblyName, "UIPanel", "OnClippingMoved")
    ZRT_CLASS_FLAGS(zrt::kTypeSealed);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UIPanel, zrt::kGameAssemblyName, "")
    ZRT_CLASS_ATTRIBUTE(ZemraEngine::ExecuteInEditMode);
    ZRT_FIELD(onGeometryUpdated).NotSerialized();
    ZRT_FIELD(showInPanelTool);
    ZRT_FIELD(generateNormals);
    ZRT_FIELD(widgetsAreStatic);
    ZRT_FIELD(cullWhileDragging);
    ZRT_FIELD(alwaysOnScreen);
    ZRT_FIELD(anchorOffset);
    ZRT_FIELD(softBorderPadding);
    ZRT_FIELD(renderQueue);
    ZRT_FIELD(startingRenderQueue);
    ZRT_FIELD(widgets).NotSerialized();
    ZRT_FIELD(drawCalls).NotSerialized();
    ZRT_FIELD(worldToLocal).NotSerialized();
    ZRT_FIELD(drawCallClipRange).NotSerialized();
    ZRT_FIELD(onClipMove).NotSerialized();
    ZRT_FIELD(mAlpha).Private().Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mClipping).Private().Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mClipRange).Private().Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mClipSoftness).Private().Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mDepth).Private().Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mSortingOrder).Private().Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mRebuild).Private().NotSerialized();
    ZRT_FIELD(mResized).Private().NotSerialized();
    ZRT_FIELD(mClipOffset).Private().Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mCullTime).Private().NotSerialized();
    ZRT_FIELD(mUpdateTime).Private().NotSerialized();
    ZRT_FIELD(mMatrixFrame).Private().NotSerialized();
    ZRT_FIELD(mAlphaFrameID).Private().NotSerialized();
    ZRT_FIELD(mLayer).Private().NotSerialized();
    ZRT_FIELD(mMin).Private().NotSerialized();
    ZRT_FIELD(mMax).Private().NotSerialized();
    ZRT_FIELD(mHalfPixelOffset).Private().NotSerialized();
    ZRT_FIELD(mUpdateScroll).NotSerialized();
    ZRT_FIELD(mParentPanel).Private().NotSerialized();
    ZRT_FIELD(mOnRender).Private().NotSerialized();
    ZRT_FIELD(mForced).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_nextUnusedDepth", nextUnusedDepth);
    ZRT_METHOD(CompareFunc);
    ZRT_METHOD(Find);
    ZRT_METHOD_NAMED("get_depth", depth);
    ZRT_METHOD(set_depth);
    ZRT_METHOD_NAMED("get_sortingOrder", sortingOrder);
    ZRT_METHOD(set_sortingOrder);
    ZRT_METHOD_NAMED("get_parentPanel", parentPanel);
    ZRT_METHOD_NAMED("get_clipping", clipping);
    ZRT_METHOD(set_clipping);
    ZRT_METHOD_NAMED("get_clipCount", clipCount);
    ZRT_METHOD_NAMED("get_hasClipping", hasClipping);
    ZRT_METHOD_NAMED("get_hasCumulativeClipping", hasCumulativeClipping);
    ZRT_METHOD_NAMED("get_clipsChildren", clipsChildren);
    ZRT_METHOD_NAMED("get_clipOffset", clipOffset);
    ZRT_METHOD(set_clipOffset);
    ZRT_METHOD_NAMED("get_baseClipRegion", baseClipRegion);
    ZRT_METHOD(set_baseClipRegion);
    ZRT_METHOD_NAMED("get_clipRange", clipRange);
    ZRT_METHOD(set_clipRange);
    ZRT_METHOD_NAMED("get_finalClipRegion", finalClipRegion);
    ZRT_METHOD_NAMED("get_clipSoftness", clipSoftness);
    ZRT_METHOD(set_clipSoftness);
    ZRT_METHOD(GetViewSize);
    ZRT_METHOD_NAMED("get_width", width);
    ZRT_METHOD_NAMED("get_height", height);
    ZRT_METHOD(GetWindowSize);
    ZRT_METHOD_NAMED("get_halfPixelOffset", halfPixelOffset);
    ZRT_METHOD_NAMED("get_usedForUI", usedForUI);
    ZRT_METHOD_NAMED("get_drawCallOffset", drawCallOffset);
    ZRT_METHOD(InvalidateClipping);
    ZRT_METHOD(UpdateTransformMatrix);
    ZRT_METHOD_OVERLOAD(IsVisible, bool(const Vector3&, const Vector3&, const Vector3&, const Vector3&));
    ZRT_METHOD_OVERLOAD(IsVisible, bool(const Vector3&));
    ZRT_METHOD_OVERLOAD(IsVisible, bool(UIWidget*));
    ZRT_METHOD(Affects);
    ZRT_METHOD(CalculateConstrainOffset);
    ZRT_METHOD(AddWidget);
    ZRT_METHOD(RemoveWidget);
    ZRT_METHOD(SortWidgets);
    ZRT_METHOD(RebuildAllDrawCalls);
    ZRT_METHOD(SetDirty);
    ZRT_METHOD(Refresh);
    ZRT_METHOD(FillDrawCall);
    ZRT_METHOD(UpdateDrawCalls);
    ZRT_METHOD(LateUpdate);
    ZRT_METHOD(Awake);
ZRT_END_CLASS()

UIPanel::UIPanel() : widgets(BetterList<UIWidget*>::New()), drawCalls(BetterList<UIDrawCall*>::New()) {}

zrt::List<UIPanel*>* UIPanel::list()
{
    return HeldOrMade(GetToolkitCoreState().objects->panels, [] { return zrt::List<UIPanel*>::New(); });
}

zrt::Array<Vector3>* UIPanel::Corners()
{
    return HeldOrMade(GetToolkitCoreState().objects->panelCorners,
                      [] { return zrt::Array<Vector3>::New(4); });
}

int32_t UIPanel::nextUnusedDepth()
{
    int32_t highest = std::numeric_limits<int32_t>::min();
    for (UIPanel* panel : *list())
        highest = std::max(highest, panel->mDepth);
    return highest == std::numeric_limits<int32_t>::min() ? 0 : highest + 1;
}

int32_t UIPanel::CompareFunc(UIPanel* a, UIPanel* b)
{
    if (Object::Equals(a, b) || !Object::Alive(a) || !Object::Alive(b))
        return 0;
    if (a->mDepth < b->mDepth)
        return -1;
    if (a->mDepth > b->mDepth)
        return 1;
    return a->GetInstanceID() < b->GetInstanceID() ? -1 : 1;
}

namespace
{
void SortPanels(zrt::List<UIPanel*>* panels)
{
    std::stable_sort(panels->begin(), panels->end(),
                     [](UIPanel* a, UIPanel* b) { return UIPanel::CompareFunc(a, b) < 0; });
}
} // namespace

UIPanel* UIPanel::Find(Transform* trans, bool createIfMissing, int32_t layer)
{
    UIPanel* panel = TolkTools::FindInParents<UIPanel>(trans);
    if (!Object::Alive(panel) && createIfMissing)
        panel = TolkTools::CreateUI(trans, false, layer);
    return Object::Alive(panel) ? panel : nullptr;
}

void UIPanel::set_depth(int32_t value)
{
    if (mDepth == value)
        return;
    mDepth = value;
    SortPanels(list());
}

void UIPanel::set_clipping(UIDrawCall::Clipping value)
{
    if (mClipping == value)
        return;
    mResized = true;
    mClipping = value;
    mMatrixFrame = -1;
}

Vector2 UIPanel::GetViewSize()
{
    if (mClipping != UIDrawCall::Clipping::None)
        return Vector2(mClipRange.z, mClipRange.w);
    return TolkTools::screenSize();
}

Vector4 UIPanel::finalClipRegion()
{
    const Vector2 size = GetViewSize();
    if (mClipping != UIDrawCall::Clipping::None)
        return Vector4(mClipRange.x + mClipOffset.x, mClipRange.y + mClipOffset.y, size.x, size.y);
    return Vector4(0.0f, 0.0f, size.x, size.y);
}

void UIPanel::set_sortingOrder(int32_t value)
{
    if (mSortingOrder == value)
        return;
    mSortingOrder = value;
    UpdateDrawCalls();
}

// ---- Clipping ----

int32_t UIPanel::clipCount()
{
    int32_t count = 0;
    for (UIPanel* p = this; Object::Alive(p); p = p->mParentPanel)
        if (p->mClipping == UIDrawCall::Clipping::SoftClip)
            ++count;
    return count;
}

void UIPanel::PauseCulling()
{
    mCullTime = mCullTime == 0.0f ? 0.001f : RealTime::time() + 0.15f;
}

void UIPanel::InvalidateClipping()
{
    mResized = true;
    mMatrixFrame = -1;
    PauseCulling();
    zrt::List<UIPanel*>* panels = list();
    for (int32_t i = 0, count = panels->Count(); i < count; ++i)
    {
        UIPanel* p = (*panels)[i];
        if (p != this && Object::Equals(p->mParentPanel, this))
            p->InvalidateClipping();
    }
}

namespace
{
// Some component differs by more than 0.001: smaller changes are scrolling noise.
bool ClipChanged(const Vector4& a, const Vector4& b)
{
    return std::fabs(a.x - b.x) > 0.001f || std::fabs(a.y - b.y) > 0.001f || std::fabs(a.z - b.z) > 0.001f ||
           std::fabs(a.w - b.w) > 0.001f;
}
} // namespace

void UIPanel::set_clipOffset(const Vector2& value)
{
    if (!ClipChanged(Vector4(value.x, value.y, 0.0f, 0.0f),
                     Vector4(mClipOffset.x, mClipOffset.y, 0.0f, 0.0f)))
        return;
    mClipOffset = value;
    InvalidateClipping();
    if (onClipMove != nullptr)
        onClipMove->Invoke(this);
}

void UIPanel::set_baseClipRegion(const Vector4& value)
{
    if (!ClipChanged(value, mClipRange))
        return;
    mResized = true;
    PauseCulling();
    mClipRange = value;
    mMatrixFrame = -1;
    // A scroll view on the panel keeps its scrolled position.
    if (const ScrollViewHooks::Functions* views = ScrollViewHooks::Get(); views != nullptr)
        views->updatePosition(cachedGameObject());
    if (onClipMove != nullptr)
        onClipMove->Invoke(this);
}

void UIPanel::set_clipSoftness(const Vector2& value)
{
    if (mClipSoftness != value)
        mClipSoftness = value;
}

Vector2 UIPanel::GetWindowSize()
{
    Vector2 size = TolkTools::screenSize();
    UIRoot* r = root();
    if (Object::Alive(r))
        size = size * r->GetPixelSizeAdjustment(Mathf::RoundToInt(size.y));
    return size;
}

bool UIPanel::usedForUI()
{
    ZemraEngine::Camera* camera = anchorCamera();
    return Object::Alive(camera) && camera->orthographic();
}

Vector3 UIPanel::drawCallOffset()
{
    ZemraEngine::Camera* camera = anchorCamera();
    if (mHalfPixelOffset && Object::Alive(camera) && camera->orthographic())
    {
        const float m = 1.0f / GetWindowSize().y / camera->orthographicSize();
        return Vector3(-m, m, 0.0f);
    }
    return Vector3::zero();
}

void UIPanel::UpdateTransformMatrix()
{
    const int32_t frame = ZemraEngine::Time::frameCount();
    if (mMatrixFrame == frame)
        return;
    mMatrixFrame = frame;
    worldToLocal = cachedTransform()->worldToLocalMatrix();
    const Vector2 half = GetViewSize() * 0.5f;
    const float cx = mClipOffset.x + mClipRange.x;
    const float cy = mClipOffset.y + mClipRange.y;
    mMin = Vector2(cx - half.x, cy - half.y);
    mMax = Vector2(cx + half.x, cy + half.y);
}

bool UIPanel::IsVisible(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d)
{
    UpdateTransformMatrix();
    const Vector3 p[4] = {worldToLocal.MultiplyPoint3x4(a), worldToLocal.MultiplyPoint3x4(b),
                          worldToLocal.MultiplyPoint3x4(c), worldToLocal.MultiplyPoint3x4(d)};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (int32_t i = 1; i < 4; ++i)
    {
        minX = std::min(minX, p[i].x);
        maxX = std::max(maxX, p[i].x);
        minY = std::min(minY, p[i].y);
        maxY = std::max(maxY, p[i].y);
    }
    // Touching an edge counts as visible.
    return !(maxX < mMin.x || maxY < mMin.y || minX > mMax.x || minY > mMax.y);
}

bool UIPanel::IsVisible(const Vector3& worldPos)
{
    if (mAlpha < 0.001f)
        return false;
    if (mClipping == UIDrawCall::Clipping::None || mClipping == UIDrawCall::Clipping::ConstrainButDontClip)
        return true;
    UpdateTransformMatrix();
    const Vector3 p = worldToLocal.MultiplyPoint3x4(worldPos);
    return p.x >= mMin.x && p.x <= mMax.x && p.y >= mMin.y && p.y <= mMax.y;
}

bool UIPanel::IsVisible(UIWidget* w)
{
    zrt::Array<Vector3>* corners = nullptr;
    for (UIPanel* p = this; Object::Alive(p); p = p->mParentPanel)
    {
        const bool clips = p->mClipping == UIDrawCall::Clipping::SoftClip;
        if (!clips && !w->hideIfOffScreen)
            continue;
        if (corners == nullptr)
            corners = w->worldCorners();
        if (!p->IsVisible((*corners)[0], (*corners)[1], (*corners)[2], (*corners)[3]))
            return false;
    }
    return true;
}

bool UIPanel::Affects(UIWidget* w)
{
    if (!Object::Alive(w) || !Object::Alive(w->panel))
        return false;
    for (UIPanel* p = this; Object::Alive(p);)
    {
        if (Object::Equals(p, w->panel))
            return true;
        if (p->clipCount() == 0 || !Object::Alive(p->mParentPanel))
            return false;
        p = p->mParentPanel;
    }
    return false;
}

Vector3 UIPanel::CalculateConstrainOffset(const Vector2& min, const Vector2& max)
{
    const Vector4 cr = finalClipRegion();
    Vector2 areaMin(cr.x - cr.z * 0.5f, cr.y - cr.w * 0.5f);
    Vector2 areaMax(cr.x + cr.z * 0.5f, cr.y + cr.w * 0.5f);
    if (softBorderPadding && hasClipping())
    {
        areaMin = areaMin + mClipSoftness;
        areaMax = areaMax - mClipSoftness;
    }
    const Vector2 offset = TolkMath::ConstrainRect(min, max, areaMin, areaMax);
    return Vector3(offset.x, offset.y, 0.0f);
}

namespace
{
// The interaction layer's position spring on the target, found by its class name, or null.
ZemraEngine::Behaviour* PanelTargetSpring(Transform* target)
{
    zrt::Class* springClass = zrt::FindClass("", "SpringPosition");
    if (springClass == nullptr)
        return nullptr;
    return zrt::Cast<ZemraEngine::Behaviour>(target->GetComponent(springClass->GetTypeObject()));
}
} // namespace

bool UIPanel::ConstrainTargetToBounds(Transform* target, ZemraEngine::Bounds& targetBounds, bool immediate)
{
    const Vector3 bmin = targetBounds.min();
    const Vector3 bmax = targetBounds.max();
    const Vector3 offset = CalculateConstrainOffset(Vector2(bmin.x, bmin.y), Vector2(bmax.x, bmax.y));
    if (offset.sqrMagnitude() <= 0.0f)
        return false;
    // Strength of the spring that carries the target in.
    constexpr float kConstrainStrength = 13.0f;
    const SpringStarter springStarter = GetSpringStarter();
    if (immediate || springStarter == nullptr)
    {
        target->set_localPosition(target->localPosition() + offset);
        targetBounds.center(targetBounds.center() + offset);
        ZemraEngine::Behaviour* spring = PanelTargetSpring(target);
        if (Object::Alive(spring))
            spring->set_enabled(false);
    }
    else
        springStarter(target, target->localPosition() + offset, kConstrainStrength);
    return true;
}

bool UIPanel::ConstrainTargetToBounds(Transform* target, bool immediate)
{
    ZemraEngine::Bounds bounds = TolkMath::CalculateRelativeWidgetBounds(cachedTransform(), target);
    return ConstrainTargetToBounds(target, bounds, immediate);
}

// ---- Widgets ----

void UIPanel::AddWidget(UIWidget* w)
{
    mUpdateScroll = true;
    const auto before = [&](int32_t i) { return UIWidget::PanelCompareFunc(w, (*widgets)[i]) == -1; };
    // After the last widget it does not sort before. The list is in draw order (a widget
    // whose depth or material changes leaves it and joins again), so that place is found by
    // halving: a panel of thousands of rows does not pass over every row for each widget it
    // gains. A list found out of order around that place is searched from its end.
    int32_t low = 0;
    for (int32_t high = widgets->size; low < high;)
    {
        const int32_t middle = low + (high - low) / 2;
        if (before(middle))
            high = middle;
        else
            low = middle + 1;
    }
    if ((low > 0 && before(low - 1)) || (low < widgets->size && !before(low)))
    {
        low = widgets->size;
        if (before(0))
            low = 0;
        else
            while (before(low - 1))
                --low;
    }
    widgets->Insert(low, w);
    FindDrawCall(w);
}

void UIPanel::RemoveWidget(UIWidget* w)
{
    if (!widgets->Remove(w) || !Object::Alive(w->drawCall))
        return;
    // A widget at the edge of its draw call's depth range changes the windows of the others.
    const int32_t depth = w->depth();
    if (depth == w->drawCall->depthStart || depth == w->drawCall->depthEnd)
        mRebuild = true;
    w->drawCall->isDirty = true;
    w->drawCall = nullptr;
}

void UIPanel::SortWidgets()
{
    widgets->Sort(&UIWidget::PanelCompareFunc);
}

UIDrawCall* UIPanel::FindDrawCall(UIWidget* w)
{
    ZemraEngine::Material* mat = w->material();
    ZemraEngine::Texture* tex = w->mainTexture();
    const int32_t depth = w->depth();
    for (int32_t i = 0; i < drawCalls->size; ++i)
    {
        UIDrawCall* dc = (*drawCalls)[i];
        const int32_t first =
            i == 0 ? std::numeric_limits<int32_t>::min() : (*drawCalls)[i - 1]->depthEnd + 1;
        const int32_t last = i + 1 == drawCalls->size ? std::numeric_limits<int32_t>::max()
                                                      : (*drawCalls)[i + 1]->depthStart - 1;
        if (depth < first || depth > last)
            continue;
        if (Object::Equals(dc->baseMaterial(), mat) && Object::Equals(dc->mainTexture(), tex))
        {
            if (!w->isVisible())
                return nullptr;
            w->drawCall = dc;
            if (w->hasVertices())
                dc->isDirty = true;
            return dc;
        }
        mRebuild = true;
        return nullptr;
    }
    mRebuild = true;
    return nullptr;
}

// ---- The frame update ----

namespace
{
// The first pass and the repeats after glyph texture rebuilds; a texture too small for one
// frame's text rebuilds on every pass, and the frame goes on after these.
constexpr int32_t kPanelPassesPerFrame = 3;
} // namespace

void UIPanel::LateUpdate()
{
    ASSERT_MAIN_THREAD("UIPanel::LateUpdate");
    const int32_t frame = ZemraEngine::Time::frameCount();
    int32_t& updateFrame = GetToolkitCoreState().panelUpdateFrame;
    if (updateFrame == frame)
        return;
    updateFrame = frame;

    zrt::List<UIPanel*>* panels = list();
    ToolkitCoreState& state = GetToolkitCoreState();
    // A label filled in this pass may make a dynamic font rebuild its glyph texture: the labels
    // filled before it then hold glyph places that are gone, and the frame would show them torn.
    // The labels were put back into their panels to be built again, so the pass runs once more.
    for (int32_t pass = 0; pass < kPanelPassesPerFrame; ++pass)
    {
        const int32_t rebuilds = state.labelRebuildCount;
        for (int32_t i = 0, count = panels->Count(); i < count; ++i)
            (*panels)[i]->UpdateSelf();
        if (state.labelRebuildCount == rebuilds)
            break;
    }

    int32_t rq = 3000;
    for (int32_t i = 0, count = panels->Count(); i < count; ++i)
    {
        UIPanel* p = (*panels)[i];
        if (p->renderQueue == RenderQueue::Automatic)
        {
            p->startingRenderQueue = rq;
            p->UpdateDrawCalls();
            rq += p->drawCalls->size;
        }
        else if (p->renderQueue == RenderQueue::StartAt)
        {
            p->UpdateDrawCalls();
            if (p->drawCalls->size != 0)
                rq = std::max(rq, p->startingRenderQueue + p->drawCalls->size);
        }
        else
        {
            p->UpdateDrawCalls();
            if (p->drawCalls->size != 0)
                rq = std::max(rq, p->startingRenderQueue + 1);
        }
    }
}

void UIPanel::Refresh()
{
    mRebuild = true;
    GetToolkitCoreState().panelUpdateFrame = -1;
    if (list()->Count() > 0)
        (*list())[0]->LateUpdate();
}

void UIPanel::UpdateSelf()
{
    mUpdateTime = RealTime::time();
    UpdateTransformMatrix();
    UpdateLayers();
    UpdateWidgets();
    if (mRebuild)
    {
        mRebuild = false;
        FillAllDrawCalls();
    }
    else
    {
        for (int32_t i = 0; i < drawCalls->size;)
        {
            UIDrawCall* dc = (*drawCalls)[i];
            if (!dc->isDirty && dc->mPositionsPatched && !dc->UploadPatchedPositions())
                dc->isDirty = true;
            if (dc->isDirty && !FillDrawCall(dc))
            {
                UIDrawCall::Destroy(dc);
                drawCalls->RemoveAt(i);
                continue;
            }
            ++i;
        }
    }
    if (mUpdateScroll)
    {
        mUpdateScroll = false;
        // A scroll view on the panel refreshes its bars from the new content.
        if (const ScrollViewHooks::Functions* views = ScrollViewHooks::Get(); views != nullptr)
            views->updateScrollbars(cachedGameObject());
    }
}

void UIPanel::UpdateLayers()
{
    const int32_t layer = cachedGameObject()->layer();
    if (mLayer == layer)
        return;
    mLayer = layer;
    TolkTools::SetChildLayer(cachedTransform(), layer);
    ResetAnchors();
    for (UIDrawCall* dc : *drawCalls)
        dc->gameObject()->set_layer(layer);
}

void UIPanel::UpdateWidgets()
{
    const bool forceVisible = !cullWhileDragging && mCullTime > mUpdateTime;
    if (mForced != forceVisible)
    {
        mForced = forceVisible;
        mResized = true;
    }
    const bool clipped = clipCount() != 0;
    const int32_t frame = ZemraEngine::Time::frameCount();
    bool changed = false;
    for (int32_t i = 0, count = widgets->size; i < count; ++i)
    {
        UIWidget* w = (*widgets)[i];
        if (w->panel != this || !Object::Alive(w) || !w->enabled())
            continue;
        if (w->UpdateTransform(frame) || mResized)
        {
            const bool visibleByAlpha = forceVisible || w->CalculateCumulativeAlpha(frame) > 0.001f;
            const bool visibleByPanel =
                forceVisible || ((clipped || w->hideIfOffScreen) ? IsVisible(w) : true);
            (void)w->UpdateVisibility(visibleByAlpha, visibleByPanel);
        }
        if (!w->UpdateGeometry(frame))
            continue;
        changed = true;
        if (mRebuild)
            continue;
        if (Object::Alive(w->drawCall))
        {
            if (!PatchMovedWidget(w, w->drawCall))
                w->drawCall->isDirty = true;
        }
        else
            FindDrawCall(w);
    }
    if (changed && onGeometryUpdated != nullptr)
        onGeometryUpdated->Invoke();
    mResized = false;
}

void UIPanel::WriteWidget(UIWidget* w, UIDrawCall* dc)
{
    w->drawCall = dc;
    w->mDrawCallStart = dc->verts->size;
    // The upload that follows the fill.
    w->mDrawCallUpload = dc->mUploads + 1;
    if (generateNormals)
        w->WriteToBuffers(dc->verts, dc->uvs, dc->cols, dc->norms, dc->tans);
    else
        w->WriteToBuffers(dc->verts, dc->uvs, dc->cols, nullptr, nullptr);
    w->mDrawCallCount = dc->verts->size - w->mDrawCallStart;
    if (w->mOnRender != nullptr)
        mOnRender = UIDrawCall::OnRenderCallback::Combine(mOnRender, w->mOnRender);
}

bool UIPanel::PatchMovedWidget(UIWidget* w, UIDrawCall* dc)
{
    if (dc->isDirty)
        return true; // refilled whole anyway
    // Normals and tangents turn with the widget; a widget written in an earlier upload may
    // have moved within the streams since.
    if (!w->mMovedOnly || generateNormals || !dc->mKeptValid || w->mDrawCallUpload != dc->mUploads ||
        dc->manager != this)
        return false;
    BetterList<Vector3>* moved = w->geometry->mRtpVerts;
    zrt::Array<Vector3>* kept = dc->verts->buffer;
    if (moved->size != w->mDrawCallCount || kept == nullptr ||
        w->mDrawCallStart + moved->size > kept->Length())
        return false;
    std::copy_n(moved->buffer->begin(), moved->size, kept->begin() + w->mDrawCallStart);
    dc->mPositionsPatched = true;
    return true;
}

void UIPanel::CloseDrawCall(UIDrawCall* dc, int32_t count)
{
    dc->UpdateGeometry(count);
    dc->onRender = mOnRender;
    mOnRender = nullptr;
}

void UIPanel::FillAllDrawCalls()
{
    for (int32_t i = 0; i < drawCalls->size; ++i)
        UIDrawCall::Destroy((*drawCalls)[i]);
    drawCalls->Clear();

    ZemraEngine::Material* mat = nullptr;
    ZemraEngine::Texture* tex = nullptr;
    ZemraEngine::Shader* sdr = nullptr;
    UIDrawCall* dc = nullptr;
    int32_t count = 0;
    for (int32_t i = 0; i < widgets->size; ++i)
    {
        UIWidget* w = (*widgets)[i];
        if (!w->isVisible() || !w->hasVertices())
        {
            w->drawCall = nullptr;
            continue;
        }
        ZemraEngine::Material* mt = w->material();
        ZemraEngine::Texture* tx = w->mainTexture();
        ZemraEngine::Shader* sd = w->shader();
        if (!Object::Equals(mat, mt) || !Object::Equals(tex, tx) || !Object::Equals(sdr, sd))
        {
            if (dc != nullptr && dc->verts->size != 0)
            {
                drawCalls->Add(dc);
                CloseDrawCall(dc, count);
                dc = nullptr;
                count = 0;
            }
            mat = mt;
            tex = tx;
            sdr = sd;
        }
        // A widget with neither material, texture nor shader is not drawn.
        if (!Object::Alive(mat) && !Object::Alive(sdr) && !Object::Alive(tex))
            continue;
        if (dc == nullptr)
        {
            dc = UIDrawCall::Create(this, mat, tex, sdr);
            dc->depthStart = w->depth();
            dc->depthEnd = w->depth();
            dc->panel = this;
        }
        else
        {
            dc->depthStart = std::min(dc->depthStart, w->depth());
            dc->depthEnd = std::max(dc->depthEnd, w->depth());
        }
        ++count;
        WriteWidget(w, dc);
    }
    if (dc != nullptr && dc->verts->size != 0)
    {
        drawCalls->Add(dc);
        CloseDrawCall(dc, count);
    }
}

bool UIPanel::FillDrawCall(UIDrawCall* dc)
{
    if (!Object::Alive(dc))
        return false;
    dc->isDirty = false;
    int32_t count = 0;
    for (int32_t i = 0; i < widgets->size;)
    {
        UIWidget* w = (*widgets)[i];
        if (!Object::Alive(w))
        {
            // A destroyed widget left behind.
            widgets->RemoveAt(i);
            continue;
        }
        // The same wrapper: cheaper than the engine's comparison, for every widget of the panel.
        if (w->drawCall == dc)
        {
            if (w->isVisible() && w->hasVertices())
            {
                ++count;
                WriteWidget(w, dc);
            }
            else
                w->drawCall = nullptr;
        }
        ++i;
    }
    if (dc->verts->size == 0)
        return false;
    CloseDrawCall(dc, count);
    return true;
}

void UIPanel::UpdateDrawCalls()
{
    Transform* trans = cachedTransform();
    if (mClipping != UIDrawCall::Clipping::None)
    {
        const Vector4 cr = finalClipRegion();
        drawCallClipRange = Vector4(cr.x, cr.y, cr.z * 0.5f, cr.w * 0.5f);
    }
    else
        drawCallClipRange = Vector4(0.0f, 0.0f, 0.0f, 0.0f);
    if (drawCallClipRange.z == 0.0f)
        drawCallClipRange.z = float(ZemraEngine::Screen::width()) * 0.5f;
    if (drawCallClipRange.w == 0.0f)
        drawCallClipRange.w = float(ZemraEngine::Screen::height()) * 0.5f;
    if (mHalfPixelOffset)
    {
        drawCallClipRange.x -= 0.5f;
        drawCallClipRange.y += 0.5f;
    }

    Vector3 pos;
    if (usedForUI())
    {
        Transform* above = trans->parent();
        pos = trans->localPosition();
        if (Object::Alive(above))
            pos = above->TransformPoint(pos);
        pos = pos + drawCallOffset();
    }
    else
        pos = trans->position();
    const ZemraEngine::Quaternion rot = trans->rotation();
    const Vector3 scale = trans->lossyScale();
    const bool keepBounds = alwaysOnScreen && (mClipping == UIDrawCall::Clipping::None ||
                                               mClipping == UIDrawCall::Clipping::ConstrainButDontClip);
    for (int32_t i = 0; i < drawCalls->size; ++i)
    {
        UIDrawCall* dc = (*drawCalls)[i];
        Transform* t = dc->cachedTransform();
        t->set_position(pos);
        t->set_rotation(rot);
        t->set_localScale(scale);
        dc->set_renderQueue(renderQueue == RenderQueue::Explicit ? startingRenderQueue
                                                                 : startingRenderQueue + i);
        dc->alwaysOnScreen = keepBounds;
        dc->set_sortingOrder(mSortingOrder);
    }
}

// ---- Alpha ----

void UIPanel::set_alpha(float value)
{
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    if (clamped == mAlpha)
        return;
    mAlphaFrameID = -1;
    mResized = true;
    mAlpha = clamped;
    SetDirty();
}

void UIPanel::SetDirty()
{
    for (UIDrawCall* dc : *drawCalls)
        dc->isDirty = true;
    Invalidate(true);
}

void UIPanel::Invalidate(bool includeChildren)
{
    mAlphaFrameID = -1;
    UIRect::Invalidate(includeChildren);
}

float UIPanel::CalculateFinalAlpha(int32_t frameID)
{
    if (mAlphaFrameID == frameID)
        return finalAlpha;
    mAlphaFrameID = frameID;
    UIRect* above = parent();
    finalAlpha = Object::Alive(above) ? above->CalculateFinalAlpha(frameID) * mAlpha : mAlpha;
    return finalAlpha;
}

// ---- Corners and sides ----

Vector4 UIPanel::ClipEdges()
{
    const float x0 = mClipOffset.x + mClipRange.x - 0.5f * mClipRange.z;
    const float y0 = mClipOffset.y + mClipRange.y - 0.5f * mClipRange.w;
    return Vector4(x0, y0, x0 + mClipRange.z, y0 + mClipRange.w);
}

zrt::Array<Vector3>* UIPanel::localCorners()
{
    if (mClipping == UIDrawCall::Clipping::None)
    {
        zrt::Array<Vector3>* corners = worldCorners();
        Transform* t = cachedTransform();
        for (Vector3& corner : *corners)
            corner = t->InverseTransformPoint(corner);
        return corners;
    }
    return EdgeCorners(ClipEdges(), Corners());
}

zrt::Array<Vector3>* UIPanel::worldCorners()
{
    if (mClipping != UIDrawCall::Clipping::None)
    {
        zrt::Array<Vector3>* corners = localCorners();
        Transform* t = cachedTransform();
        for (Vector3& corner : *corners)
            corner = t->TransformPoint(corner);
        return corners;
    }
    ZemraEngine::Camera* camera = anchorCamera();
    if (Object::Alive(camera))
        return TolkTools::GetWorldCorners(camera, cameraRayDistance(), nullptr);
    const Vector2 size = GetViewSize();
    zrt::Array<Vector3>* corners = Corners();
    EdgeCorners(Vector4(-0.5f * size.x, -0.5f * size.y, 0.5f * size.x, 0.5f * size.y), corners);
    // A camera below the panel moves with it, so its view already includes the offset.
    if (anchorOffset &&
        (!Object::Alive(camera) || !Object::Equals(camera->transform()->parent(), cachedTransform())))
    {
        const Vector3 position = cachedTransform()->position();
        for (Vector3& corner : *corners)
            corner = corner + position;
    }
    return corners;
}

zrt::Array<Vector3>* UIPanel::GetSides(Transform* relativeTo)
{
    if (mClipping != UIDrawCall::Clipping::None)
        return EdgeMidpoints(ClipEdges(), relativeTo, SharedSides());
    ZemraEngine::Camera* camera = anchorCamera();
    if (Object::Alive(camera) && anchorOffset)
    {
        zrt::Array<Vector3>* sides = TolkTools::GetSides(camera, cameraRayDistance(), nullptr);
        const Vector3 position = cachedTransform()->position();
        for (Vector3& side : *sides)
        {
            side = side + position;
            if (Object::Alive(relativeTo))
                side = relativeTo->InverseTransformPoint(side);
        }
        return sides;
    }
    return UIRect::GetSides(relativeTo);
}

// ---- Anchoring ----

void UIPanel::OnAnchor()
{
    if (mClipping == UIDrawCall::Clipping::None)
        return;
    Transform* trans = cachedTransform();
    Transform* above = trans->parent();
    const Vector2 size = GetViewSize();
    const Vector3 offset = trans->localPosition();
    const AnchoredEdges e =
        GetAnchoredEdges(above, Vector4(mClipRange.x - 0.5f * size.x, mClipRange.y - 0.5f * size.y,
                                        mClipRange.x + 0.5f * size.x, mClipRange.y + 0.5f * size.y));
    float lt = e.left, bt = e.bottom, rt = e.right, tt = e.top;

    const float ox = offset.x + mClipOffset.x;
    const float oy = offset.y + mClipOffset.y;
    lt -= ox;
    rt -= ox;
    bt -= oy;
    tt -= oy;
    const float width = std::max(rt - lt, std::max(2.0f, mClipSoftness.x));
    const float height = std::max(tt - bt, std::max(2.0f, mClipSoftness.y));
    set_baseClipRegion(Vector4(Mathf::Lerp(lt, rt, 0.5f), Mathf::Lerp(bt, tt, 0.5f), width, height));
}

void UIPanel::SetRect(float x, float y, float width, float height)
{
    // Whole pixels, even sizes of at least 2.
    const int32_t w = std::max((Mathf::FloorToInt(width + 0.5f) >> 1) << 1, 2);
    const int32_t h = std::max((Mathf::FloorToInt(height + 0.5f) >> 1) << 1, 2);
    set_baseClipRegion(Vector4(std::floor(x + 0.5f), std::floor(y + 0.5f), float(w), float(h)));
    if (!isAnchored())
        return;
    Transform* above = cachedTransform()->parent();
    if (Object::Alive(leftAnchor->target))
        leftAnchor->SetHorizontal(above, x);
    if (Object::Alive(rightAnchor->target))
        rightAnchor->SetHorizontal(above, x + width);
    if (Object::Alive(bottomAnchor->target))
        bottomAnchor->SetVertical(above, y);
    if (Object::Alive(topAnchor->target))
        topAnchor->SetVertical(above, y + height);
}

// ---- Life cycle ----

void UIPanel::Awake()
{
    mGo = gameObject();
    mTrans = transform();
    // Only Direct3D 9 class devices sample pixel centres half a pixel off; never the device.
    mHalfPixelOffset = false;
}

void UIPanel::OnEnable()
{
    mRebuild = true;
    mAlphaFrameID = -1;
    mMatrixFrame = -1;
    OnStart();
    UIRect::OnEnable();
    mMatrixFrame = -1;
}

void UIPanel::OnStart()
{
    mLayer = cachedGameObject()->layer();
}

void UIPanel::OnInit()
{
    UIRect::OnInit();
    FindParent();
    // A top panel seen by a 3D event camera moves as a kinematic body, so touches reach it.
    if (!Object::Alive(GetComponent<ZemraEngine::Rigidbody>()) && !Object::Alive(mParentPanel))
    {
        ZemraEngine::Camera* camera = anchorCamera();
        UICamera* eventCamera = Object::Alive(camera) ? camera->GetComponent<UICamera>() : nullptr;
        if (Object::Alive(eventCamera) && (eventCamera->eventType == UICamera::EventType::World_3D ||
                                           eventCamera->eventType == UICamera::EventType::UI_3D))
        {
            ZemraEngine::Rigidbody* body = gameObject()->AddComponent<ZemraEngine::Rigidbody>();
            body->set_isKinematic(true);
            body->set_useGravity(false);
        }
    }
    mRebuild = true;
    mAlphaFrameID = -1;
    mMatrixFrame = -1;
    list()->Add(this);
    SortPanels(list());
}

void UIPanel::OnDisable()
{
    for (int32_t i = 0, count = drawCalls->size; i < count; ++i)
    {
        UIDrawCall* dc = (*drawCalls)[i];
        if (Object::Alive(dc))
            UIDrawCall::Destroy(dc);
    }
    drawCalls->Clear();
    (void)list()->Remove(this);
    mAlphaFrameID = -1;
    mMatrixFrame = -1;
    if (list()->Count() == 0)
    {
        UIDrawCall::ReleaseAll();
        GetToolkitCoreState().panelUpdateFrame = -1;
    }
    UIRect::OnDisable();
}

void UIPanel::FindParent()
{
    Transform* above = cachedTransform()->parent();
    mParentPanel = Object::Alive(above) ? TolkTools::FindInParents<UIPanel>(above->gameObject()) : nullptr;
}

void UIPanel::ParentHasChanged()
{
    UIRect::ParentHasChanged();
    FindParent();
}
