#include "toolkit/Core/Widgets/UIWidget.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Physics2D.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIPanel.h"

#include <cmath>

using ZemraEngine::Mathf;
using ZemraEngine::Object;
using ZemraEngine::Transform;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using ZemraEngine::Vector4;

ZRT_BEGIN_ENUM(UIWidget::Pivot, zrt::kGameAssemblyName, "UIWidget")
    ZRT_ENUM_VALUE(TopLeft);
    ZRT_ENUM_VALUE(Top);
    ZRT_ENUM_VALUE(TopRight);
    ZRT_ENUM_VALUE(Left);
    ZRT_ENUM_VALUE(Center);
    ZRT_ENUM_VALUE(Right);
    ZRT_ENUM_VALUE(BottomLeft);
    ZRT_ENUM_VALUE(Bottom);
    ZRT_ENUM_VALUE(BottomRight);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(UIWidget::AspectRatioSource, zrt::kGameAssemblyName, "UIWidget")
    ZRT_ENUM_VALUE(Free);
    ZRT_ENUM_VALUE(BasedOnWidth);
    ZRT_ENUM_VALUE(BasedOnHeight);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS_NAMED(UIWidget::OnDimensionsChanged, zrt::kGameAssemblyName, "UIWidget",
                      "OnDimensionsChanged")
    ZRT_CLASS_FLAGS(zrt::kTypeSealed);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(UIWidget::OnPostFillCallback, zrt::kGameAssemblyName, "UIWidget", "OnPostFillCallback")
    ZRT_CLASS_FLAGS(zrt::kTypeSealed);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(UIWidget::HitCheck, zrt::kGameAssemblyName, "UIWidget", "HitCheck")
    ZRT_CLASS_FLAGS(zrt::kTypeSealed);
ZRT_END_CLASS()

UIWidget::HitCheck* UIWidget::HitCheck::New(Function function, zrt::Object* target)
{
    HitCheck* check = zrt::New<HitCheck>();
    check->m_Function = function;
    check->m_target = target;
    return check;
}

ZRT_BEGIN_CLASS(UIWidget, zrt::kGameAssemblyName, "")
    ZRT_CLASS_ATTRIBUTE(ZemraEngine::ExecuteInEditMode);
    ZRT_FIELD(mColor)
        .Protected()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mPivot)
        .Protected()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mWidth)
        .Protected()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mHeight)
        .Protected()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mDepth)
        .Protected()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(onChange).NotSerialized();
    ZRT_FIELD(onPostFill).NotSerialized();
    ZRT_FIELD(mOnRender).Protected().NotSerialized();
    ZRT_FIELD(autoResizeBoxCollider);
    ZRT_FIELD(hideIfOffScreen);
    ZRT_FIELD(keepAspectRatio);
    ZRT_FIELD(aspectRatio);
    ZRT_FIELD(hitCheck).NotSerialized();
    ZRT_FIELD(panel).NotSerialized();
    ZRT_FIELD(geometry).NotSerialized();
    ZRT_FIELD(fillGeometry).NotSerialized();
    ZRT_FIELD(mPlayMode).Protected().NotSerialized();
    ZRT_FIELD(mDrawRegion).Protected().NotSerialized();
    ZRT_FIELD(mLocalToPanel).Private().NotSerialized();
    ZRT_FIELD(mIsVisibleByAlpha).Protected().NotSerialized();
    ZRT_FIELD(mIsVisibleByPanel).Protected().NotSerialized();
    ZRT_FIELD(mIsInFront).Protected().NotSerialized();
    ZRT_FIELD(mLastAlpha).Protected().NotSerialized();
    ZRT_FIELD(mMoved).Protected().NotSerialized();
    ZRT_FIELD(drawCall).NotSerialized();
    ZRT_FIELD(mCorners).Protected().NotSerialized();
    ZRT_FIELD(mAlphaFrameID).Protected().NotSerialized();
    ZRT_FIELD(mMatrixFrame).Private().NotSerialized();
    ZRT_FIELD(mOldV0).Private().NotSerialized();
    ZRT_FIELD(mOldV1).Private().NotSerialized();
    ZRT_FIELD(mDrawCallStart).Private().NotSerialized();
    ZRT_FIELD(mDrawCallCount).Private().NotSerialized();
    ZRT_FIELD(mDrawCallUpload).Private().NotSerialized();
    ZRT_FIELD(mMovedOnly).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_width", width);
    ZRT_METHOD(set_width);
    ZRT_METHOD_NAMED("get_height", height);
    ZRT_METHOD(set_height);
    ZRT_METHOD_NAMED("get_color", color);
    ZRT_METHOD(set_color);
    ZRT_METHOD_NAMED("get_pivot", pivot);
    ZRT_METHOD(set_pivot);
    ZRT_METHOD_NAMED("get_rawPivot", rawPivot);
    ZRT_METHOD(set_rawPivot);
    ZRT_METHOD_NAMED("get_pivotOffset", pivotOffset);
    ZRT_METHOD_NAMED("get_depth", depth);
    ZRT_METHOD(set_depth);
    ZRT_METHOD_NAMED("get_raycastDepth", raycastDepth);
    ZRT_METHOD_NAMED("get_drawRegion", drawRegion);
    ZRT_METHOD(set_drawRegion);
    ZRT_METHOD_NAMED("get_isVisible", isVisible);
    ZRT_METHOD_NAMED("get_localSize", localSize);
    ZRT_METHOD_NAMED("get_localCenter", localCenter);
    ZRT_METHOD_NAMED("get_worldCenter", worldCenter);
    ZRT_METHOD_NAMED("get_relativeSize", relativeSize);
    ZRT_METHOD_NAMED("get_drawingDimensions", drawingDimensions);
    ZRT_METHOD_NAMED("get_material", material);
    ZRT_METHOD(set_material);
    ZRT_METHOD_NAMED("get_mainTexture", mainTexture);
    ZRT_METHOD(set_mainTexture);
    ZRT_METHOD_NAMED("get_shader", shader);
    ZRT_METHOD(set_shader);
    ZRT_METHOD_NAMED("get_onRender", onRender);
    ZRT_METHOD(set_onRender);
    ZRT_METHOD_NAMED("get_hasVertices", hasVertices);
    ZRT_METHOD_NAMED("get_minWidth", minWidth);
    ZRT_METHOD_NAMED("get_minHeight", minHeight);
    ZRT_METHOD_NAMED("get_border", border);
    ZRT_METHOD(set_border);
    ZRT_METHOD(SetDimensions);
    ZRT_METHOD(ResizeCollider);
    ZRT_METHOD_NAMED("get_hasBoxCollider", hasBoxCollider);
    ZRT_METHOD(CalculateCumulativeAlpha);
    ZRT_METHOD(UpdateFinalAlpha);
    ZRT_METHOD(UpdateVisibility);
    ZRT_METHOD(CreatePanel);
    ZRT_METHOD(RemoveFromPanel);
    ZRT_METHOD(CheckLayer);
    ZRT_METHOD(MarkAsChanged);
    ZRT_METHOD(SetDirty);
    ZRT_METHOD(UpdateTransform);
    ZRT_METHOD(UpdateGeometry);
    ZRT_METHOD(WriteToBuffers);
    ZRT_METHOD(OnFill);
    ZRT_METHOD(OnApplicationPause);
    ZRT_METHOD(MakePixelPerfect);
    ZRT_METHOD(CalculateBounds);
    ZRT_METHOD(UpgradeFrom265);
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(FullCompareFunc);
    ZRT_METHOD(PanelCompareFunc);
ZRT_END_CLASS()

// ---- Size ----

void UIWidget::set_width(int32_t value)
{
    value = std::max(value, minWidth());
    if (mWidth == value || keepAspectRatio == AspectRatioSource::BasedOnHeight)
        return;
    if (!isAnchoredHorizontally())
    {
        SetDimensions(value, mHeight);
        return;
    }
    if (Object::Alive(leftAnchor->target) && Object::Alive(rightAnchor->target))
    {
        if (mPivot == Pivot::BottomLeft || mPivot == Pivot::Left || mPivot == Pivot::TopLeft)
            TolkMath::AdjustWidget(this, 0.0f, 0.0f, float(value - mWidth), 0.0f);
        else if (mPivot == Pivot::BottomRight || mPivot == Pivot::Right || mPivot == Pivot::TopRight)
            TolkMath::AdjustWidget(this, float(mWidth - value), 0.0f, 0.0f, 0.0f);
        else
        {
            // Centred: both sides move by half an even difference.
            int32_t diff = value - mWidth;
            diff -= diff & 1;
            if (diff != 0)
                TolkMath::AdjustWidget(this, -float(diff) * 0.5f, 0.0f, float(diff) * 0.5f, 0.0f);
        }
    }
    else if (Object::Alive(leftAnchor->target))
        TolkMath::AdjustWidget(this, 0.0f, 0.0f, float(value - mWidth), 0.0f);
    else
        TolkMath::AdjustWidget(this, float(mWidth - value), 0.0f, 0.0f, 0.0f);
}

void UIWidget::set_height(int32_t value)
{
    value = std::max(value, minHeight());
    if (mHeight == value || keepAspectRatio == AspectRatioSource::BasedOnWidth)
        return;
    if (!isAnchoredVertically())
    {
        SetDimensions(mWidth, value);
        return;
    }
    if (Object::Alive(bottomAnchor->target) && Object::Alive(topAnchor->target))
    {
        if (mPivot == Pivot::TopLeft || mPivot == Pivot::Top || mPivot == Pivot::TopRight)
            TolkMath::AdjustWidget(this, 0.0f, float(mHeight - value), 0.0f, 0.0f);
        else if (mPivot == Pivot::BottomLeft || mPivot == Pivot::Bottom || mPivot == Pivot::BottomRight)
            TolkMath::AdjustWidget(this, 0.0f, 0.0f, 0.0f, float(value - mHeight));
        else
        {
            int32_t diff = value - mHeight;
            diff -= diff & 1;
            if (diff != 0)
                TolkMath::AdjustWidget(this, 0.0f, -float(diff) * 0.5f, 0.0f, float(diff) * 0.5f);
        }
    }
    else if (Object::Alive(bottomAnchor->target))
        TolkMath::AdjustWidget(this, 0.0f, 0.0f, 0.0f, float(value - mHeight));
    else
        TolkMath::AdjustWidget(this, 0.0f, float(mHeight - value), 0.0f, 0.0f);
}

void UIWidget::SetDimensions(int32_t w, int32_t h)
{
    if (mWidth == w && mHeight == h)
        return;
    mWidth = w;
    mHeight = h;
    if (keepAspectRatio == AspectRatioSource::Free)
        aspectRatio = float(mWidth) / float(mHeight);
    else if (keepAspectRatio == AspectRatioSource::BasedOnHeight)
        mWidth = Mathf::RoundToInt(float(mHeight) * aspectRatio);
    else if (keepAspectRatio == AspectRatioSource::BasedOnWidth)
        mHeight = Mathf::RoundToInt(float(mWidth) / aspectRatio);
    mMoved = true;
    if (autoResizeBoxCollider)
        ResizeCollider();
    MarkAsChanged();
}

void UIWidget::ResizeCollider()
{
    if (TolkTools::GetActive(this))
        TolkTools::UpdateWidgetCollider(gameObject());
}

bool UIWidget::hasBoxCollider()
{
    if (Object::Alive(zrt::Cast<ZemraEngine::BoxCollider>(GetComponent<ZemraEngine::Collider>())))
        return true;
    return Object::Alive(GetComponent<ZemraEngine::BoxCollider2D>());
}

// ---- Colour, pivot, depth ----

void UIWidget::set_color(const ZemraEngine::Color& value)
{
    if (mColor == value)
        return;
    const bool alphaChanged = mColor.a != value.a;
    mColor = value;
    Invalidate(alphaChanged);
}

void UIWidget::set_alpha(float value)
{
    if (mColor.a == value)
        return;
    mColor.a = value;
    Invalidate(true);
}

void UIWidget::set_pivot(Pivot value)
{
    if (mPivot == value)
        return;
    const Vector3 before = (*worldCorners())[0];
    mPivot = value;
    mChanged = true;
    const Vector3 after = (*worldCorners())[0];
    Transform* t = cachedTransform();
    const float z = t->localPosition().z;
    Vector3 position = t->position();
    position.x += before.x - after.x;
    position.y += before.y - after.y;
    t->set_position(position);
    position = t->localPosition();
    t->set_localPosition(Vector3(std::round(position.x), std::round(position.y), z));
}

void UIWidget::set_rawPivot(Pivot value)
{
    if (mPivot == value)
        return;
    mPivot = value;
    if (autoResizeBoxCollider)
        ResizeCollider();
    MarkAsChanged();
}

Vector2 UIWidget::pivotOffset()
{
    return TolkMath::GetPivotOffset(mPivot);
}

void UIWidget::set_depth(int32_t value)
{
    if (mDepth == value)
        return;
    const bool inPanel = Object::Alive(panel);
    if (inPanel)
        panel->RemoveWidget(this);
    mDepth = value;
    if (!inPanel)
        return;
    panel->AddWidget(this);
    if (!ZemraEngine::Application::isPlaying())
    {
        panel->SortWidgets();
        panel->RebuildAllDrawCalls();
    }
}

int32_t UIWidget::raycastDepth()
{
    if (!Object::Alive(panel))
        CreatePanel();
    return Object::Alive(panel) ? mDepth + panel->depth() * 1000 : mDepth;
}

void UIWidget::set_drawRegion(const Vector4& value)
{
    if (mDrawRegion == value)
        return;
    mDrawRegion = value;
    if (autoResizeBoxCollider)
        ResizeCollider();
    MarkAsChanged();
}

bool UIWidget::isVisible()
{
    // Active and enabled, with the game object cached (a component's never changes): one engine
    // call fewer for each widget of every refilled draw call.
    return mIsVisibleByAlpha && mIsVisibleByPanel && mIsInFront && finalAlpha > 0.001f &&
           Object::Alive(this) && enabled() && cachedGameObject()->activeInHierarchy();
}

// ---- Corners and sides ----

Vector4 UIWidget::LocalEdges()
{
    const Vector2 offset = pivotOffset();
    const float x0 = -offset.x * float(mWidth);
    const float y0 = -offset.y * float(mHeight);
    return Vector4(x0, y0, x0 + float(mWidth), y0 + float(mHeight));
}

zrt::Array<Vector3>* UIWidget::localCorners()
{
    return EdgeCorners(LocalEdges(), mCorners);
}

zrt::Array<Vector3>* UIWidget::worldCorners()
{
    localCorners();
    Transform* t = cachedTransform();
    for (Vector3& corner : *mCorners)
        corner = t->TransformPoint(corner);
    return mCorners;
}

Vector2 UIWidget::localSize()
{
    zrt::Array<Vector3>* corners = localCorners();
    return Vector2((*corners)[2] - (*corners)[0]);
}

Vector3 UIWidget::localCenter()
{
    zrt::Array<Vector3>* corners = localCorners();
    return Vector3::Lerp((*corners)[0], (*corners)[2], 0.5f);
}

Vector3 UIWidget::worldCenter()
{
    return cachedTransform()->TransformPoint(localCenter());
}

Vector4 UIWidget::drawingDimensions()
{
    const Vector4 e = LocalEdges();
    return Vector4(mDrawRegion.x == 0.0f ? e.x : Mathf::Lerp(e.x, e.z, mDrawRegion.x),
                   mDrawRegion.y == 0.0f ? e.y : Mathf::Lerp(e.y, e.w, mDrawRegion.y),
                   mDrawRegion.z == 1.0f ? e.z : Mathf::Lerp(e.x, e.z, mDrawRegion.z),
                   mDrawRegion.w == 1.0f ? e.w : Mathf::Lerp(e.y, e.w, mDrawRegion.w));
}

ZemraEngine::Texture* UIWidget::mainTexture()
{
    ZemraEngine::Material* own = material();
    return Object::Alive(own) ? own->mainTexture() : nullptr;
}

ZemraEngine::Shader* UIWidget::shader()
{
    ZemraEngine::Material* own = material();
    return Object::Alive(own) ? own->shader() : nullptr;
}

namespace
{
[[noreturn]] void RaiseNoSetter(UIWidget* widget, const char* what)
{
    const std::string message = TolkTools::GetTypeName(widget) + " has no " + what + " setter";
    zrt::RaiseExceptionByName("mscorlib.dll", "System", "NotImplementedException", "%s", message.c_str());
}
} // namespace

void UIWidget::set_material(ZemraEngine::Material*)
{
    RaiseNoSetter(this, "material");
}

void UIWidget::set_mainTexture(ZemraEngine::Texture*)
{
    RaiseNoSetter(this, "mainTexture");
}

void UIWidget::set_shader(ZemraEngine::Shader*)
{
    RaiseNoSetter(this, "shader");
}

void UIWidget::set_onRender(UIDrawCall::OnRenderCallback* value)
{
    if (mOnRender == value)
        return;
    const bool hasDrawCall = Object::Alive(drawCall);
    if (hasDrawCall && drawCall->onRender != nullptr && mOnRender != nullptr)
        drawCall->onRender = UIDrawCall::OnRenderCallback::Remove(drawCall->onRender, mOnRender);
    mOnRender = value;
    if (hasDrawCall)
        drawCall->onRender = UIDrawCall::OnRenderCallback::Combine(drawCall->onRender, value);
}

bool UIWidget::hasVertices()
{
    return geometry != nullptr && geometry->hasVertices();
}

zrt::Array<Vector3>* UIWidget::GetSides(Transform* relativeTo)
{
    return EdgeMidpoints(LocalEdges(), relativeTo, mCorners);
}

ZemraEngine::Bounds UIWidget::CalculateBounds(Transform* relativeParent)
{
    if (!Object::Alive(relativeParent))
    {
        zrt::Array<Vector3>* corners = localCorners();
        ZemraEngine::Bounds bounds((*corners)[0], Vector3::zero());
        for (int32_t i = 1; i < 4; ++i)
            bounds.Encapsulate((*corners)[i]);
        return bounds;
    }
    const ZemraEngine::Matrix4x4 toLocal = relativeParent->worldToLocalMatrix();
    zrt::Array<Vector3>* corners = worldCorners();
    ZemraEngine::Bounds bounds(toLocal.MultiplyPoint3x4((*corners)[0]), Vector3::zero());
    for (int32_t i = 1; i < 4; ++i)
        bounds.Encapsulate(toLocal.MultiplyPoint3x4((*corners)[i]));
    return bounds;
}

// ---- Alpha and visibility ----

float UIWidget::CalculateCumulativeAlpha(int32_t frameID)
{
    UIRect* above = parent();
    return Object::Alive(above) ? above->CalculateFinalAlpha(frameID) * mColor.a : mColor.a;
}

void UIWidget::UpdateFinalAlpha(int32_t frameID)
{
    finalAlpha = (!mIsVisibleByAlpha || !mIsInFront) ? 0.0f : CalculateCumulativeAlpha(frameID);
}

float UIWidget::CalculateFinalAlpha(int32_t frameID)
{
    if (mAlphaFrameID != frameID)
    {
        mAlphaFrameID = frameID;
        UpdateFinalAlpha(frameID);
    }
    return finalAlpha;
}

bool UIWidget::UpdateVisibility(bool visibleByAlpha, bool visibleByPanel)
{
    if (mIsVisibleByAlpha == visibleByAlpha && mIsVisibleByPanel == visibleByPanel)
        return false;
    mChanged = true;
    mIsVisibleByAlpha = visibleByAlpha;
    mIsVisibleByPanel = visibleByPanel;
    return true;
}

void UIWidget::Invalidate(bool includeChildren)
{
    mChanged = true;
    mAlphaFrameID = -1;
    if (!Object::Alive(panel))
        return;
    const int32_t frame = ZemraEngine::Time::frameCount();
    (void)UpdateVisibility(CalculateCumulativeAlpha(frame) > 0.001f, VisibleByPanel());
    UpdateFinalAlpha(frame);
    if (includeChildren)
        UIRect::Invalidate(true);
}

bool UIWidget::VisibleByPanel()
{
    return (hideIfOffScreen || panel->hasCumulativeClipping()) ? panel->IsVisible(this) : true;
}

// ---- Panel membership ----

UIPanel* UIWidget::CreatePanel()
{
    if (mStarted && !Object::Alive(panel) && enabled() && TolkTools::GetActive(gameObject()))
    {
        panel = UIPanel::Find(cachedTransform(), true, cachedGameObject()->layer());
        if (Object::Alive(panel))
        {
            mParentFound = false;
            panel->AddWidget(this);
            CheckLayer();
            Invalidate(true);
        }
    }
    return panel;
}

void UIWidget::RemoveFromPanel()
{
    if (Object::Alive(panel))
    {
        panel->RemoveWidget(this);
        panel = nullptr;
    }
    drawCall = nullptr;
}

void UIWidget::SetDirty()
{
    if (Object::Alive(drawCall))
        drawCall->isDirty = true;
    else if (isVisible() && hasVertices())
        CreatePanel();
}

void UIWidget::CheckLayer()
{
    if (!Object::Alive(panel))
        return;
    const int32_t panelLayer = panel->gameObject()->layer();
    if (panelLayer == gameObject()->layer())
        return;
    ZemraEngine::Debug::LogWarning(
        "You can't place widgets on a layer different than the UIPanel that manages "
        "them.\nIf you want to move widgets to a different layer, parent them to a "
        "new panel instead.",
        this);
    gameObject()->set_layer(panelLayer);
}

void UIWidget::MarkAsChanged()
{
    if (!TolkTools::GetActive(this))
        return;
    mChanged = true;
    // While editing the panel is told at once; while playing its next pass does the rest.
    if (Object::Alive(panel) && enabled() && TolkTools::GetActive(gameObject()) && !mPlayMode)
    {
        SetDirty();
        CheckLayer();
    }
}

void UIWidget::OnApplicationPause(bool paused)
{
    if (!paused)
        MarkAsChanged();
}

// ---- Geometry ----

void UIWidget::UpdateLocalToPanel(int32_t frame)
{
    mLocalToPanel = panel->worldToLocal * cachedTransform()->localToWorldMatrix();
    mMatrixFrame = frame;
}

bool UIWidget::UpdateTransform(int32_t frame)
{
    Transform* t = cachedTransform();
    if (!mMoved && !panel->widgetsAreStatic && t->hasChanged())
    {
        t->set_hasChanged(false);
        UpdateLocalToPanel(frame);
        // Two corners in the panel's space tell a move more cheaply than the whole matrix.
        const Vector4 edges = LocalEdges();
        const ZemraEngine::Matrix4x4 localToWorld = t->localToWorldMatrix();
        const Vector3 v0 = panel->worldToLocal.MultiplyPoint3x4(
            localToWorld.MultiplyPoint3x4(Vector3(edges.x, edges.y, 0.0f)));
        const Vector3 v1 = panel->worldToLocal.MultiplyPoint3x4(
            localToWorld.MultiplyPoint3x4(Vector3(edges.z, edges.w, 0.0f)));
        if (Vector3::SqrMagnitude(mOldV0 - v0) > 0.000001f || Vector3::SqrMagnitude(mOldV1 - v1) > 0.000001f)
        {
            mMoved = true;
            mOldV0 = v0;
            mOldV1 = v1;
        }
    }
    if (mMoved)
    {
        if (onChange != nullptr)
            onChange->Invoke();
        return true;
    }
    return mChanged;
}

bool UIWidget::UpdateGeometry(int32_t frame)
{
    mMovedOnly = false;
    const float a = CalculateFinalAlpha(frame);
    if (mIsVisibleByAlpha && mLastAlpha != a)
        mChanged = true;
    mLastAlpha = a;

    if (mChanged)
    {
        mChanged = false;
        if (mIsVisibleByAlpha && a > 0.001f && Object::Alive(shader()))
        {
            const bool hadVertices = geometry->hasVertices();
            if (fillGeometry)
            {
                geometry->Clear();
                OnFill(geometry->verts, geometry->uvs, geometry->cols);
            }
            if (!geometry->hasVertices())
                return hadVertices;
            if (mMatrixFrame != frame)
                UpdateLocalToPanel(frame);
            geometry->ApplyTransform(mLocalToPanel);
            mMoved = false;
            return true;
        }
        if (geometry->hasVertices())
        {
            if (fillGeometry)
                geometry->Clear();
            mMoved = false;
            return true;
        }
    }
    else if (mMoved && geometry->hasVertices())
    {
        if (mMatrixFrame != frame)
            UpdateLocalToPanel(frame);
        geometry->ApplyTransform(mLocalToPanel);
        mMoved = false;
        mMovedOnly = true;
        return true;
    }
    mMoved = false;
    return false;
}

void UIWidget::WriteToBuffers(BetterList<Vector3>* v, BetterList<Vector2>* u,
                              BetterList<ZemraEngine::Color32>* c, BetterList<Vector3>* n,
                              BetterList<Vector4>* t)
{
    geometry->WriteToBuffers(v, u, c, n, t);
}

void UIWidget::OnFill(BetterList<Vector3>*, BetterList<Vector2>*, BetterList<ZemraEngine::Color32>*) {}

void UIWidget::ParentHasChanged()
{
    UIRect::ParentHasChanged();
    if (!Object::Alive(panel))
        return;
    UIPanel* owner = UIPanel::Find(cachedTransform(), true, cachedGameObject()->layer());
    if (!Object::Equals(panel, owner))
    {
        RemoveFromPanel();
        CreatePanel();
    }
}

// ---- Life cycle ----

void UIWidget::Awake()
{
    mGo = gameObject();
    mPlayMode = ZemraEngine::Application::isPlaying();
}

void UIWidget::OnInit()
{
    UIRect::OnInit();
    RemoveFromPanel();
    mMoved = true;
    Transform* t = cachedTransform();
    if (mWidth == 100 && mHeight == 100 && t->localScale().magnitude() > 8.0f)
    {
        UpgradeFrom265();
        t->set_localScale(Vector3::one());
    }
    Update();
}

void UIWidget::UpgradeFrom265()
{
    const Vector3 scale = cachedTransform()->localScale();
    mWidth = Mathf::Abs(Mathf::RoundToInt(scale.x));
    mHeight = Mathf::Abs(Mathf::RoundToInt(scale.y));
    TolkTools::UpdateWidgetCollider(gameObject(), true);
}

void UIWidget::OnDisable()
{
    RemoveFromPanel();
    UIRect::OnDisable();
}

void UIWidget::OnDestroy()
{
    RemoveFromPanel();
}

void UIWidget::OnUpdate()
{
    if (!Object::Alive(panel))
        CreatePanel();
}

void UIWidget::MakePixelPerfect()
{
    Transform* t = cachedTransform();
    const Vector3 position = t->localPosition();
    t->set_localPosition(Vector3(std::round(position.x), std::round(position.y), std::round(position.z)));
    const Vector3 scale = t->localScale();
    t->set_localScale(Vector3(Mathf::Sign(scale.x), Mathf::Sign(scale.y), 1.0f));
}

// ---- Anchors ----

void UIWidget::OnAnchor()
{
    Transform* t = cachedTransform();
    Transform* parentTransform = t->parent();
    const Vector3 pos = t->localPosition();
    const Vector2 pvt = pivotOffset();
    const float left = pos.x - pvt.x * float(mWidth);
    const float bottom = pos.y - pvt.y * float(mHeight);
    const AnchoredEdges e = GetAnchoredEdges(
        parentTransform, Vector4(left, bottom, left + float(mWidth), bottom + float(mHeight)));
    const float lt = e.left, bt = e.bottom, rt = e.right, tt = e.top;
    // A shared target without sides hides the widget while it lies behind the camera.
    mIsInFront = !e.sharedLocal || !hideIfOffScreen || e.localZ >= 0.0f;

    const Vector3 newPos(Mathf::Lerp(lt, rt, pvt.x), Mathf::Lerp(bt, tt, pvt.y), pos.z);
    int32_t w = Mathf::FloorToInt(rt - lt + 0.5f);
    int32_t h = Mathf::FloorToInt(tt - bt + 0.5f);
    if (keepAspectRatio != AspectRatioSource::Free && aspectRatio != 0.0f)
    {
        if (keepAspectRatio == AspectRatioSource::BasedOnHeight)
            w = Mathf::RoundToInt(float(h) * aspectRatio);
        else
            h = Mathf::RoundToInt(float(w) / aspectRatio);
    }
    w = std::max(w, minWidth());
    h = std::max(h, minHeight());

    if (Vector3::SqrMagnitude(pos - newPos) > 0.001f)
    {
        t->set_localPosition(newPos);
        if (mIsInFront)
            mChanged = true;
    }
    if (mWidth != w || mHeight != h)
    {
        mWidth = w;
        mHeight = h;
        if (mIsInFront)
            mChanged = true;
        if (autoResizeBoxCollider)
            ResizeCollider();
    }
}

void UIWidget::SetRect(float x, float y, float width, float height)
{
    const Vector2 po = pivotOffset();
    const float fx = Mathf::Lerp(x, x + width, po.x);
    const float fy = Mathf::Lerp(y, y + height, po.y);
    int32_t finalWidth = Mathf::FloorToInt(width + 0.5f);
    int32_t finalHeight = Mathf::FloorToInt(height + 0.5f);
    if (po.x == 0.5f)
        finalWidth = (finalWidth >> 1) << 1;
    if (po.y == 0.5f)
        finalHeight = (finalHeight >> 1) << 1;

    Transform* t = cachedTransform();
    const Vector3 position = t->localPosition();
    t->set_localPosition(Vector3(std::floor(fx + 0.5f), std::floor(fy + 0.5f), position.z));
    set_width(std::max(finalWidth, minWidth()));
    set_height(std::max(finalHeight, minHeight()));

    if (!isAnchored())
        return;
    Transform* parentTransform = t->parent();
    if (Object::Alive(leftAnchor->target))
        leftAnchor->SetHorizontal(parentTransform, x);
    if (Object::Alive(rightAnchor->target))
        rightAnchor->SetHorizontal(parentTransform, x + width);
    if (Object::Alive(bottomAnchor->target))
        bottomAnchor->SetVertical(parentTransform, y);
    if (Object::Alive(topAnchor->target))
        topAnchor->SetVertical(parentTransform, y + height);
}

// ---- Ordering ----

int32_t UIWidget::FullCompareFunc(UIWidget* left, UIWidget* right)
{
    const int32_t byPanel = UIPanel::CompareFunc(left->panel, right->panel);
    return byPanel == 0 ? PanelCompareFunc(left, right) : byPanel;
}

int32_t UIWidget::PanelCompareFunc(UIWidget* left, UIWidget* right)
{
    if (left->mDepth < right->mDepth)
        return -1;
    if (left->mDepth > right->mDepth)
        return 1;
    ZemraEngine::Material* leftMaterial = left->material();
    ZemraEngine::Material* rightMaterial = right->material();
    if (Object::Equals(leftMaterial, rightMaterial))
        return 0;
    if (!Object::Alive(leftMaterial))
        return 1;
    if (!Object::Alive(rightMaterial))
        return -1;
    return leftMaterial->GetInstanceID() < rightMaterial->GetInstanceID() ? -1 : 1;
}
