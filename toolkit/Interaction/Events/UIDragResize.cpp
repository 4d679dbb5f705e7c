#include "toolkit/Interaction/Events/UIDragResize.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Tools/TolkMath.h"

using ZemraEngine::Object;
using ZemraEngine::Vector3;

ZRT_BEGIN_CLASS(UIDragResize, zrt::kGameAssemblyName, "")
    ZRT_FIELD(target).Attribute<ZemraEngine::CallableFromData>();
    ZRT_FIELD(pivot).Attribute<ZemraEngine::CallableFromData>();
    ZRT_FIELD(minWidth).Attribute<ZemraEngine::CallableFromData>();
    ZRT_FIELD(minHeight).Attribute<ZemraEngine::CallableFromData>();
    ZRT_FIELD(maxWidth).Attribute<ZemraEngine::CallableFromData>();
    ZRT_FIELD(maxHeight).Attribute<ZemraEngine::CallableFromData>();
    ZRT_FIELD(mPlane).Private().NotSerialized();
    ZRT_FIELD(mRayPos).Private().NotSerialized();
    ZRT_FIELD(mLocalPos).Private().NotSerialized();
    ZRT_FIELD(mWidth).Private().NotSerialized();
    ZRT_FIELD(mHeight).Private().NotSerialized();
    ZRT_FIELD(mDragging).Private().NotSerialized();
    ZRT_METHOD(OnDragStart);
    ZRT_METHOD(OnDrag);
    ZRT_METHOD(OnDragEnd);
ZRT_END_CLASS()

namespace
{
// Where the event system's current ray meets the plane; false when it misses.
bool CurrentRayHit(const ZemraEngine::Plane& plane, Vector3& hit)
{
    const ZemraEngine::Ray ray = UICamera::currentRay();
    float dist = 0.0f;
    if (!plane.Raycast(ray, dist))
        return false;
    hit = ray.origin() + ray.direction() * dist;
    return true;
}
} // namespace

void UIDragResize::OnDragStart()
{
    if (!Object::Alive(target))
        return;
    zrt::Array<Vector3>* corners = target->worldCorners();
    mPlane = ZemraEngine::Plane((*corners)[0], (*corners)[1], (*corners)[3]);
    if (!CurrentRayHit(mPlane, mRayPos))
        return;
    mLocalPos = target->cachedTransform()->localPosition();
    mWidth = target->width();
    mHeight = target->height();
    mDragging = true;
}

void UIDragResize::OnDrag(ZemraEngine::Vector2)
{
    Vector3 hit;
    if (!mDragging || !Object::Alive(target) || !CurrentRayHit(mPlane, hit))
        return;
    ZemraEngine::Transform* t = target->cachedTransform();
    t->set_localPosition(mLocalPos);
    target->set_width(mWidth);
    target->set_height(mHeight);
    t->set_position(t->position() + (hit - mRayPos));
    const Vector3 localDelta =
        ZemraEngine::Quaternion::Inverse(t->localRotation()) * (t->localPosition() - mLocalPos);
    t->set_localPosition(mLocalPos);
    TolkMath::ResizeWidget(target, pivot, localDelta.x, localDelta.y, minWidth, minHeight, maxWidth,
                           maxHeight);
}

void UIDragResize::OnDragEnd()
{
    mDragging = false;
}
