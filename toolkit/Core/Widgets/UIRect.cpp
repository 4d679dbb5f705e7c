#include "toolkit/Core/Widgets/UIRect.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/ToolkitCoreState.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIRoot.h"

#include <cmath>

using ZemraEngine::Camera;
using ZemraEngine::GameObject;
using ZemraEngine::Object;
using ZemraEngine::Transform;
using ZemraEngine::Vector3;

ZRT_BEGIN_ENUM(UIRect::AnchorUpdate, zrt::kGameAssemblyName, "UIRect")
    ZRT_ENUM_VALUE(OnEnable);
    ZRT_ENUM_VALUE(OnUpdate);
    ZRT_ENUM_VALUE(OnStart);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS_NAMED(UIRect::AnchorPoint, zrt::kGameAssemblyName, "UIRect", "AnchorPoint")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_FIELD(target);
    ZRT_FIELD(relative);
    ZRT_FIELD(absolute);
    ZRT_FIELD(rect).NotSerialized();
    ZRT_FIELD(targetCam).NotSerialized();
    ZRT_METHOD_OVERLOAD(Set, void(float, float));
    ZRT_METHOD_OVERLOAD(Set, void(Transform*, float, float));
    ZRT_METHOD_OVERLOAD(SetToNearest, void(float, float, float));
    ZRT_METHOD_OVERLOAD(SetToNearest, void(float, float, float, float, float, float));
    ZRT_METHOD(SetHorizontal);
    ZRT_METHOD(SetVertical);
    ZRT_METHOD(GetSides);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UIRect, zrt::kGameAssemblyName, "")
    ZRT_CLASS_FLAGS(zrt::kTypeAbstract);
    ZRT_FIELD(leftAnchor);
    ZRT_FIELD(rightAnchor);
    ZRT_FIELD(bottomAnchor);
    ZRT_FIELD(topAnchor);
    ZRT_FIELD(updateAnchors);
    ZRT_FIELD(mGo).Protected().NotSerialized();
    ZRT_FIELD(mTrans).Protected().NotSerialized();
    ZRT_FIELD(mChildren).Protected().NotSerialized();
    ZRT_FIELD(mChanged).Protected().NotSerialized();
    ZRT_FIELD(mStarted).Protected().NotSerialized();
    ZRT_FIELD(mParentFound).Protected().NotSerialized();
    ZRT_FIELD(mUpdateAnchors).Private().NotSerialized();
    ZRT_FIELD(mUpdateFrame).Private().NotSerialized();
    ZRT_FIELD(mAnchorsCached).Private().NotSerialized();
    ZRT_FIELD(finalAlpha).NotSerialized();
    ZRT_FIELD(mRoot).Private().NotSerialized();
    ZRT_FIELD(mParent).Protected().NotSerialized();
    ZRT_FIELD(mRootSet).Private().NotSerialized();
    ZRT_FIELD(mCam).Protected().NotSerialized();
    ZRT_METHOD_NAMED("get_cachedGameObject", cachedGameObject);
    ZRT_METHOD_NAMED("get_cachedTransform", cachedTransform);
    ZRT_METHOD_NAMED("get_anchorCamera", anchorCamera);
    ZRT_METHOD_NAMED("get_isFullyAnchored", isFullyAnchored);
    ZRT_METHOD_NAMED("get_isAnchoredHorizontally", isAnchoredHorizontally);
    ZRT_METHOD_NAMED("get_isAnchoredVertically", isAnchoredVertically);
    ZRT_METHOD_NAMED("get_canBeAnchored", canBeAnchored);
    ZRT_METHOD_NAMED("get_isAnchored", isAnchored);
    ZRT_METHOD_NAMED("get_parent", parent);
    ZRT_METHOD_NAMED("get_root", root);
    ZRT_METHOD_NAMED("get_cameraRayDistance", cameraRayDistance);
    ZRT_METHOD_NAMED("get_alpha", alpha);
    ZRT_METHOD(set_alpha);
    ZRT_METHOD(CalculateFinalAlpha);
    ZRT_METHOD_NAMED("get_localCorners", localCorners);
    ZRT_METHOD_NAMED("get_worldCorners", worldCorners);
    ZRT_METHOD(Invalidate);
    ZRT_METHOD(GetSides);
    ZRT_METHOD(GetLocalPos);
    ZRT_METHOD(ResetAnchors);
    ZRT_METHOD(UpdateAnchors);
    ZRT_METHOD(ResetAndUpdateAnchors);
    ZRT_METHOD_OVERLOAD(SetAnchor, void(Transform*));
    ZRT_METHOD_OVERLOAD(SetAnchor, void(GameObject*));
    ZRT_METHOD_OVERLOAD(SetAnchor, void(GameObject*, int32_t, int32_t, int32_t, int32_t));
    ZRT_METHOD(FindCameraFor);
    ZRT_METHOD(ParentHasChanged);
    ZRT_METHOD(SetRect);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnInit);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(OnAnchor);
    ZRT_METHOD(OnStart);
    ZRT_METHOD(OnUpdate);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
ZRT_END_CLASS()

// ---- AnchorPoint ----

UIRect::AnchorPoint* UIRect::AnchorPoint::New(float relative)
{
    AnchorPoint* point = zrt::New<AnchorPoint>();
    point->relative = relative;
    return point;
}

void UIRect::AnchorPoint::Set(float newRelative, float newAbsolute)
{
    relative = newRelative;
    absolute = ZemraEngine::Mathf::FloorToInt(newAbsolute + 0.5f);
}

void UIRect::AnchorPoint::Set(Transform* newTarget, float newRelative, float newAbsolute)
{
    target = newTarget;
    Set(newRelative, newAbsolute);
}

void UIRect::AnchorPoint::SetToNearest(float abs0, float abs1, float abs2)
{
    SetToNearest(0.0f, 0.5f, 1.0f, abs0, abs1, abs2);
}

void UIRect::AnchorPoint::SetToNearest(float rel0, float rel1, float rel2, float abs0, float abs1, float abs2)
{
    const float a0 = std::fabs(abs0), a1 = std::fabs(abs1), a2 = std::fabs(abs2);
    if (a0 < a1 && a0 < a2)
        Set(rel0, abs0);
    else if (a1 < a0 && a1 < a2)
        Set(rel1, abs1);
    else
        Set(rel2, abs2);
}

void UIRect::AnchorPoint::SetHorizontal(Transform* parent, float localPos)
{
    float targetPos = 0.0f;
    if (ZemraEngine::Object::Alive(rect))
    {
        zrt::Array<Vector3>* sides = rect->GetSides(parent);
        targetPos = ZemraEngine::Mathf::Lerp((*sides)[0].x, (*sides)[2].x, relative);
    }
    else
    {
        Vector3 position = target->position();
        if (ZemraEngine::Object::Alive(parent))
            position = parent->InverseTransformPoint(position);
        targetPos = position.x;
    }
    absolute = ZemraEngine::Mathf::FloorToInt(localPos - targetPos + 0.5f);
}

void UIRect::AnchorPoint::SetVertical(Transform* parent, float localPos)
{
    float targetPos = 0.0f;
    if (ZemraEngine::Object::Alive(rect))
    {
        zrt::Array<Vector3>* sides = rect->GetSides(parent);
        targetPos = ZemraEngine::Mathf::Lerp((*sides)[3].y, (*sides)[1].y, relative);
    }
    else
    {
        Vector3 position = target->position();
        if (ZemraEngine::Object::Alive(parent))
            position = parent->InverseTransformPoint(position);
        targetPos = position.y;
    }
    absolute = ZemraEngine::Mathf::FloorToInt(localPos - targetPos + 0.5f);
}

zrt::Array<Vector3>* UIRect::AnchorPoint::GetSides(Transform* relativeTo)
{
    if (!ZemraEngine::Object::Alive(target))
        return nullptr;
    if (ZemraEngine::Object::Alive(rect))
        return rect->GetSides(relativeTo);
    Camera* camera = target->camera();
    if (ZemraEngine::Object::Alive(camera))
        return TolkTools::GetSides(camera, relativeTo);
    return nullptr;
}

// ---- UIRect ----

GameObject* UIRect::cachedGameObject()
{
    if (!Object::Alive(mGo))
        mGo = gameObject();
    return mGo;
}

Transform* UIRect::cachedTransform()
{
    if (!Object::Alive(mTrans))
        mTrans = transform();
    return mTrans;
}

Camera* UIRect::anchorCamera()
{
    if (!mAnchorsCached)
        ResetAnchors();
    return mCam;
}

bool UIRect::isFullyAnchored()
{
    return Object::Alive(leftAnchor->target) && Object::Alive(rightAnchor->target) &&
           Object::Alive(topAnchor->target) && Object::Alive(bottomAnchor->target);
}

bool UIRect::isAnchoredHorizontally()
{
    return Object::Alive(leftAnchor->target) || Object::Alive(rightAnchor->target);
}

bool UIRect::isAnchoredVertically()
{
    return Object::Alive(bottomAnchor->target) || Object::Alive(topAnchor->target);
}

bool UIRect::isAnchored()
{
    return (Object::Alive(leftAnchor->target) || Object::Alive(rightAnchor->target) ||
            Object::Alive(topAnchor->target) || Object::Alive(bottomAnchor->target)) &&
           canBeAnchored();
}

UIRect* UIRect::parent()
{
    if (!mParentFound)
    {
        mParentFound = true;
        mParent = TolkTools::FindInParents<UIRect>(cachedTransform()->parent());
    }
    return mParent;
}

UIRoot* UIRect::root()
{
    if (Object::Alive(parent()))
        return mParent->root();
    if (!mRootSet)
    {
        mRootSet = true;
        mRoot = TolkTools::FindInParents<UIRoot>(cachedTransform());
    }
    return mRoot;
}

float UIRect::cameraRayDistance()
{
    if (!mAnchorsCached)
        ResetAnchors();
    if (!Object::Alive(mCam))
        return 0.0f;
    if (!mCam->orthographic())
    {
        Transform* own = cachedTransform();
        Transform* eye = mCam->transform();
        const ZemraEngine::Plane plane(own->rotation() * Vector3::back(), own->position());
        const ZemraEngine::Ray ray(eye->position(), eye->rotation() * Vector3::forward());
        float distance = 0.0f;
        if (plane.Raycast(ray, distance))
            return distance;
    }
    return ZemraEngine::Mathf::Lerp(mCam->nearClipPlane(), mCam->farClipPlane(), 0.5f);
}

float UIRect::CalculateFinalAlpha(int32_t)
{
    return finalAlpha;
}

void UIRect::Invalidate(bool includeChildren)
{
    mChanged = true;
    if (!includeChildren)
        return;
    for (int32_t i = 0; i < mChildren->size; ++i)
        (*mChildren)[i]->Invalidate(true);
}

zrt::Array<Vector3>* UIRect::GetSides(Transform* relativeTo)
{
    if (!mAnchorsCached)
        ResetAnchors();
    if (Object::Alive(mCam))
        return TolkTools::GetSides(mCam, cameraRayDistance(), relativeTo);
    const Vector3 position = cachedTransform()->position();
    zrt::Array<Vector3>* sides = SharedSides();
    for (Vector3& side : *sides)
        side = Object::Alive(relativeTo) ? relativeTo->InverseTransformPoint(position) : position;
    return sides;
}

Vector3 UIRect::GetLocalPos(AnchorPoint* ac, Transform* trans)
{
    if (!mAnchorsCached)
        ResetAnchors();
    if (!Object::Alive(mCam) || !Object::Alive(ac->targetCam))
        return cachedTransform()->localPosition();
    Vector3 position =
        mCam->ViewportToWorldPoint(ac->targetCam->WorldToViewportPoint(ac->target->position()));
    if (Object::Alive(trans))
        position = trans->InverseTransformPoint(position);
    position.x = std::floor(position.x + 0.5f);
    position.y = std::floor(position.y + 0.5f);
    return position;
}

UIRect::AnchoredEdges UIRect::GetAnchoredEdges(Transform* parent, const ZemraEngine::Vector4& unanchored)
{
    AnchoredEdges e{};
    if (Object::Equals(leftAnchor->target, bottomAnchor->target) &&
        Object::Equals(leftAnchor->target, rightAnchor->target) &&
        Object::Equals(leftAnchor->target, topAnchor->target))
    {
        zrt::Array<Vector3>* sides = leftAnchor->GetSides(parent);
        if (sides != nullptr)
        {
            const Vector3* sd = sides->begin();
            e.left = TolkMath::Lerp(sd[0].x, sd[2].x, leftAnchor->relative) + float(leftAnchor->absolute);
            e.right = TolkMath::Lerp(sd[0].x, sd[2].x, rightAnchor->relative) + float(rightAnchor->absolute);
            e.bottom =
                TolkMath::Lerp(sd[3].y, sd[1].y, bottomAnchor->relative) + float(bottomAnchor->absolute);
            e.top = TolkMath::Lerp(sd[3].y, sd[1].y, topAnchor->relative) + float(topAnchor->absolute);
        }
        else
        {
            const Vector3 lp = GetLocalPos(leftAnchor, parent);
            e.left = lp.x + float(leftAnchor->absolute);
            e.bottom = lp.y + float(bottomAnchor->absolute);
            e.right = lp.x + float(rightAnchor->absolute);
            e.top = lp.y + float(topAnchor->absolute);
            e.sharedLocal = true;
            e.localZ = lp.z;
        }
        return e;
    }
    // Each side from its own anchor, or where it lies now.
    const auto edge = [&](AnchorPoint* anchor, bool horizontal, float unanchoredEdge)
    {
        if (!Object::Alive(anchor->target))
            return unanchoredEdge;
        zrt::Array<Vector3>* sides = anchor->GetSides(parent);
        if (sides == nullptr)
        {
            const Vector3 lp = GetLocalPos(anchor, parent);
            return (horizontal ? lp.x : lp.y) + float(anchor->absolute);
        }
        const Vector3* sd = sides->begin();
        return (horizontal ? TolkMath::Lerp(sd[0].x, sd[2].x, anchor->relative)
                           : TolkMath::Lerp(sd[3].y, sd[1].y, anchor->relative)) +
               float(anchor->absolute);
    };
    e.left = edge(leftAnchor, true, unanchored.x);
    e.right = edge(rightAnchor, true, unanchored.z);
    e.bottom = edge(bottomAnchor, false, unanchored.y);
    e.top = edge(topAnchor, false, unanchored.w);
    return e;
}

void UIRect::ResetAnchors()
{
    mAnchorsCached = true;
    for (AnchorPoint* anchor : {leftAnchor, bottomAnchor, rightAnchor, topAnchor})
        anchor->rect = Object::Alive(anchor->target) ? anchor->target->GetComponent<UIRect>() : nullptr;
    mCam = TolkTools::FindCameraForLayer(cachedGameObject()->layer());
    for (AnchorPoint* anchor : {leftAnchor, bottomAnchor, rightAnchor, topAnchor})
        FindCameraFor(anchor);
    mUpdateAnchors = true;
}

void UIRect::UpdateAnchors()
{
    if (isAnchored() && updateAnchors != AnchorUpdate::OnStart)
        OnAnchor();
}

void UIRect::ResetAndUpdateAnchors()
{
    ResetAnchors();
    UpdateAnchors();
}

void UIRect::SetAnchor(Transform* t)
{
    leftAnchor->target = t;
    rightAnchor->target = t;
    topAnchor->target = t;
    bottomAnchor->target = t;
    ResetAnchors();
    UpdateAnchors();
}

void UIRect::SetAnchor(GameObject* go)
{
    SetAnchor(Object::Alive(go) ? go->transform() : nullptr);
}

void UIRect::SetAnchor(GameObject* go, int32_t left, int32_t bottom, int32_t right, int32_t top)
{
    Transform* t = Object::Alive(go) ? go->transform() : nullptr;
    leftAnchor->target = t;
    rightAnchor->target = t;
    topAnchor->target = t;
    bottomAnchor->target = t;
    leftAnchor->relative = 0.0f;
    rightAnchor->relative = 1.0f;
    bottomAnchor->relative = 0.0f;
    topAnchor->relative = 1.0f;
    leftAnchor->absolute = left;
    rightAnchor->absolute = right;
    bottomAnchor->absolute = bottom;
    topAnchor->absolute = top;
    ResetAnchors();
    UpdateAnchors();
}

void UIRect::FindCameraFor(AnchorPoint* ap)
{
    if (!Object::Alive(ap->target) || Object::Alive(ap->rect))
        ap->targetCam = nullptr;
    else
        ap->targetCam = TolkTools::FindCameraForLayer(ap->target->gameObject()->layer());
}

void UIRect::OnEnable()
{
    mUpdateFrame = -1;
    if (updateAnchors == AnchorUpdate::OnEnable)
    {
        mAnchorsCached = false;
        mUpdateAnchors = true;
    }
    if (mStarted)
        OnInit();
}

void UIRect::OnInit()
{
    mChanged = true;
    mRootSet = false;
    mParentFound = false;
    if (Object::Alive(parent()))
        mParent->mChildren->Add(this);
}

void UIRect::OnDisable()
{
    if (Object::Alive(mParent))
        (void)mParent->mChildren->Remove(this);
    mParent = nullptr;
    mRoot = nullptr;
    mRootSet = false;
    mParentFound = false;
}

void UIRect::ParentHasChanged()
{
    mParentFound = false;
    UIRect* found = TolkTools::FindInParents<UIRect>(cachedTransform()->parent());
    if (Object::Equals(mParent, found))
        return;
    if (Object::Alive(mParent))
        (void)mParent->mChildren->Remove(this);
    mParent = found;
    if (Object::Alive(mParent))
        mParent->mChildren->Add(this);
    mRootSet = false;
}

void UIRect::Start()
{
    mStarted = true;
    OnInit();
    OnStart();
}

void UIRect::Update()
{
    UpdateInChain(0);
}

void UIRect::UpdateInChain(int32_t chained)
{
    if (!mAnchorsCached)
        ResetAnchors();
    const int32_t frame = ZemraEngine::Time::frameCount();
    if (mUpdateFrame == frame)
        return;
    if (updateAnchors == AnchorUpdate::OnUpdate || mUpdateAnchors)
    {
        mUpdateFrame = frame;
        mUpdateAnchors = false;
        bool anchored = false;
        for (AnchorPoint* anchor : {leftAnchor, bottomAnchor, rightAnchor, topAnchor})
        {
            if (!Object::Alive(anchor->target))
                continue;
            anchored = true;
            if (Object::Alive(anchor->rect) && anchor->rect->mUpdateFrame != frame &&
                chained < kMaxAnchorChain)
                anchor->rect->UpdateInChain(chained + 1);
        }
        if (anchored)
            OnAnchor();
    }
    OnUpdate();
}

zrt::Array<Vector3>* UIRect::SharedSides()
{
    return HeldOrMade(GetToolkitCoreState().objects->rect.mSides, [] { return zrt::Array<Vector3>::New(4); });
}

zrt::Array<Vector3>* UIRect::EdgeCorners(const ZemraEngine::Vector4& edges, zrt::Array<Vector3>* out)
{
    Vector3* corners = out->begin();
    corners[0] = Vector3(edges.x, edges.y, 0.0f);
    corners[1] = Vector3(edges.x, edges.w, 0.0f);
    corners[2] = Vector3(edges.z, edges.w, 0.0f);
    corners[3] = Vector3(edges.z, edges.y, 0.0f);
    return out;
}

zrt::Array<Vector3>* UIRect::EdgeMidpoints(const ZemraEngine::Vector4& edges, Transform* relativeTo,
                                           zrt::Array<Vector3>* out)
{
    const float cx = (edges.x + edges.z) * 0.5f;
    const float cy = (edges.y + edges.w) * 0.5f;
    Transform* t = cachedTransform();
    Vector3* sides = out->begin();
    sides[0] = t->TransformPoint(Vector3(edges.x, cy, 0.0f));
    sides[1] = t->TransformPoint(Vector3(cx, edges.w, 0.0f));
    sides[2] = t->TransformPoint(Vector3(edges.z, cy, 0.0f));
    sides[3] = t->TransformPoint(Vector3(cx, edges.y, 0.0f));
    if (Object::Alive(relativeTo))
        for (Vector3& side : *out)
            side = relativeTo->InverseTransformPoint(side);
    return out;
}
