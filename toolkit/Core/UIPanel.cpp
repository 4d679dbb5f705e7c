#include "toolkit/Core/UIPanel.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "toolkit/Core/TolkTools.h"
#include "toolkit/Core/UICamera.h"
#include "toolkit/Core/UIWidget.h"

#include <algorithm>
#include <limits>

using ZemraEngine::Object;
using ZemraEngine::Transform;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using ZemraEngine::Vector4;

ZRT_BEGIN_ENUM(UIDrawCallClipping, zrt::kGameAssemblyName, "UIDrawCall")
    ZRT_ENUM_VALUE(None);
    ZRT_ENUM_VALUE(SoftClip);
    ZRT_ENUM_VALUE(ConstrainButDontClip);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(UIPanel, zrt::kGameAssemblyName, "")
    ZRT_CLASS_ATTRIBUTE(ZemraEngine::ExecuteInEditMode);
    ZRT_FIELD(anchorOffset);
    ZRT_FIELD(mAlpha).Private().Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mClipping).Private().Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mClipRange).Private().Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mClipSoftness).Private().Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mDepth).Private().Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mClipOffset).Private().Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(widgets).NotSerialized();
    ZRT_FIELD(mRebuild).Private().NotSerialized();
    ZRT_FIELD(mResized).Private().NotSerialized();
    ZRT_FIELD(mMatrixFrame).Private().NotSerialized();
    ZRT_FIELD(mAlphaFrameID).Private().NotSerialized();
    ZRT_FIELD(mLayer).Private().NotSerialized();
    ZRT_FIELD(mParentPanel).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_nextUnusedDepth", nextUnusedDepth);
    ZRT_METHOD(CompareFunc);
    ZRT_METHOD(Find);
    ZRT_METHOD_NAMED("get_depth", depth);
    ZRT_METHOD(set_depth);
    ZRT_METHOD_NAMED("get_parentPanel", parentPanel);
    ZRT_METHOD_NAMED("get_clipping", clipping);
    ZRT_METHOD(set_clipping);
    ZRT_METHOD_NAMED("get_finalClipRegion", finalClipRegion);
    ZRT_METHOD(GetViewSize);
    ZRT_METHOD(AddWidget);
    ZRT_METHOD(RemoveWidget);
    ZRT_METHOD(SortWidgets);
    ZRT_METHOD(RebuildAllDrawCalls);
    ZRT_METHOD(SetDirty);
    ZRT_METHOD(Awake);
ZRT_END_CLASS()

zrt::List<UIPanel*>* UIPanel::s_List = nullptr;
zrt::Array<Vector3>* UIPanel::mCorners = nullptr;

UIPanel::UIPanel() : widgets(BetterList<UIWidget*>::New()) {}

zrt::List<UIPanel*>* UIPanel::list()
{
    if (s_List == nullptr)
        s_List = zrt::List<UIPanel*>::New();
    return s_List;
}

zrt::Array<Vector3>* UIPanel::Corners()
{
    if (mCorners == nullptr)
        mCorners = zrt::Array<Vector3>::New(4);
    return mCorners;
}

void UIPanel::ResetClassState()
{
    s_List = nullptr;
    mCorners = nullptr;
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

void UIPanel::set_clipping(UIDrawCallClipping value)
{
    if (mClipping == value)
        return;
    mResized = true;
    mClipping = value;
    mMatrixFrame = -1;
}

Vector2 UIPanel::GetViewSize()
{
    if (mClipping != UIDrawCallClipping::None)
        return Vector2(mClipRange.z, mClipRange.w);
    return TolkTools::screenSize();
}

Vector4 UIPanel::finalClipRegion()
{
    const Vector2 size = GetViewSize();
    if (mClipping != UIDrawCallClipping::None)
        return Vector4(mClipRange.x + mClipOffset.x, mClipRange.y + mClipOffset.y, size.x, size.y);
    return Vector4(0.0f, 0.0f, size.x, size.y);
}

// ---- Widgets ----

void UIPanel::AddWidget(UIWidget* w)
{
    if (widgets->size == 0)
    {
        widgets->Add(w);
        return;
    }
    if (UIWidget::PanelCompareFunc(w, (*widgets)[0]) == -1)
    {
        widgets->Insert(0, w);
        return;
    }
    // After the last widget it does not sort before.
    for (int32_t i = widgets->size; i > 0;)
    {
        if (UIWidget::PanelCompareFunc(w, (*widgets)[--i]) == -1)
            continue;
        widgets->Insert(i + 1, w);
        return;
    }
}

void UIPanel::RemoveWidget(UIWidget* w)
{
    widgets->Remove(w);
}

void UIPanel::SortWidgets()
{
    widgets->Sort(&UIWidget::PanelCompareFunc);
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
    if (mClipping == UIDrawCallClipping::None)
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
    if (mClipping != UIDrawCallClipping::None)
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
    EdgeCorners(Vector4(-0.5f * size.x, -0.5f * size.y, 0.5f * size.x, 0.5f * size.y), Corners());
    // A camera below the panel moves with it, so its view already includes the offset.
    if (anchorOffset &&
        (!Object::Alive(camera) || !Object::Equals(camera->transform()->parent(), cachedTransform())))
    {
        const Vector3 position = cachedTransform()->position();
        for (Vector3& corner : *mCorners)
            corner = corner + position;
    }
    return mCorners;
}

zrt::Array<Vector3>* UIPanel::GetSides(Transform* relativeTo)
{
    if (mClipping != UIDrawCallClipping::None)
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

// ---- Life cycle ----

void UIPanel::Awake()
{
    mGo = gameObject();
    mTrans = transform();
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
    list()->Remove(this);
    mAlphaFrameID = -1;
    mMatrixFrame = -1;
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
