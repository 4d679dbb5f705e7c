#include "Runtime/Camera/CameraInternalCalls.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "base/Math/ColorRGBAf.h"
#include "base/Math/Vector3.h"
#include "base/Utilities/Log.h"

#include <cmath>
#include <iterator>
#include <vector>

namespace
{
using Zemra::Camera;

Camera& CameraOf(zrt::Object* self)
{
    return *ScriptingWrapperToNativeOrThrow<Camera>(self);
}

// ---- Camera ------------------------------------------------------------------------------------

zrt::Object* Camera_get_main()
{
    return ScriptingObjectFromNative(Zemra::FindMainCamera());
}

int32_t Camera_get_allCamerasCount()
{
    if (!Zemra::RenderManagerExists())
        return 0;
    const Zemra::RenderManager& manager = Zemra::GetRenderManager();
    return int32_t(manager.GetCameraIDs().size() + manager.GetOffscreenCameraIDs().size());
}

// The enabled cameras, screen cameras first, each list in depth order; the elements past them
// become null.
int32_t Camera_GetAllCameras(zrt::ArrayBase* cameras)
{
    Scripting::RaiseIfNull(cameras);
    const int32_t count = Camera_get_allCamerasCount();
    const int32_t capacity = Scripting::ArrayLength(cameras);
    if (capacity < count)
        RaiseArgumentException(
            "Passed in array to fill with cameras is to small to hold the number of cameras. "
            "Use Camera.allCamerasCount to get the needed size.");
    int32_t written = 0;
    if (count > 0)
    {
        const Zemra::RenderManager& manager = Zemra::GetRenderManager();
        for (const std::vector<int32_t>* list : {&manager.GetCameraIDs(), &manager.GetOffscreenCameraIDs()})
            for (int32_t id : *list)
                Scripting::ArraySetObject(cameras, written++, ScriptingObjectFromNative(PPtrToObject(id)));
    }
    for (int32_t i = written; i < capacity; ++i)
        Scripting::ArraySetObject(cameras, i, nullptr);
    return count;
}

int32_t Camera_get_cullingMask(zrt::Object* self)
{
    return int32_t(CameraOf(self).GetCullingMask());
}

void Camera_set_cullingMask(zrt::Object* self, int32_t value)
{
    CameraOf(self).SetCullingMask(uint32_t(value));
}

int32_t Camera_get_eventMask(zrt::Object* self)
{
    return int32_t(CameraOf(self).GetEventMask());
}

void Camera_set_eventMask(zrt::Object* self, int32_t value)
{
    CameraOf(self).SetEventMask(uint32_t(value));
}

// Null for a camera that draws on the screen.
zrt::Object* Camera_get_targetTexture(zrt::Object* self)
{
    return ScriptingObjectFromNative(CameraOf(self).GetTargetRenderTexture());
}

int32_t Camera_get_orthographic(zrt::Object* self)
{
    return CameraOf(self).GetOrthographic() ? 1 : 0;
}

void Camera_set_orthographic(zrt::Object* self, int32_t value)
{
    CameraOf(self).SetOrthographic(value != 0);
}

float Camera_get_orthographicSize(zrt::Object* self)
{
    return CameraOf(self).GetOrthographicSize();
}

void Camera_set_orthographicSize(zrt::Object* self, float value)
{
    CameraOf(self).SetOrthographicSize(value);
}

float Camera_get_fieldOfView(zrt::Object* self)
{
    return CameraOf(self).GetFov();
}

void Camera_set_fieldOfView(zrt::Object* self, float value)
{
    CameraOf(self).SetFov(value);
}

float Camera_get_nearClipPlane(zrt::Object* self)
{
    return CameraOf(self).GetNear();
}

void Camera_set_nearClipPlane(zrt::Object* self, float value)
{
    CameraOf(self).SetNear(value);
}

float Camera_get_farClipPlane(zrt::Object* self)
{
    return CameraOf(self).GetFar();
}

void Camera_set_farClipPlane(zrt::Object* self, float value)
{
    CameraOf(self).SetFar(value);
}

float Camera_get_depth(zrt::Object* self)
{
    return CameraOf(self).GetDepth();
}

void Camera_set_depth(zrt::Object* self, float value)
{
    CameraOf(self).SetDepth(value);
}

void Camera_INTERNAL_get_rect(zrt::Object* self, Rectf* value)
{
    *value = CameraOf(self).GetNormalizedViewportRect();
}

void Camera_INTERNAL_set_rect(zrt::Object* self, const Rectf* value)
{
    Camera& camera = CameraOf(self);
    // Limiting a rectangle that is not a number to the screen leaves it one: the pixel rectangle
    // and everything measured in it would be too.
    if (!std::isfinite(value->x) || !std::isfinite(value->y) || !std::isfinite(value->width) ||
        !std::isfinite(value->height))
    {
        ErrorStringObject("Camera.rect must be a finite rectangle; the camera keeps its rectangle",
                          camera.GetInstanceID());
        return;
    }
    camera.SetNormalizedViewportRect(*value);
}

void Camera_INTERNAL_get_pixelRect(zrt::Object* self, Rectf* value)
{
    *value = CameraOf(self).GetRenderRectangle(true);
}

int32_t Camera_get_clearFlags(zrt::Object* self)
{
    return CameraOf(self).GetClearFlags();
}

void Camera_set_clearFlags(zrt::Object* self, int32_t value)
{
    CameraOf(self).SetClearFlags(value);
}

void Camera_INTERNAL_get_backgroundColor(zrt::Object* self, ColorRGBAf* value)
{
    const float* color = CameraOf(self).GetBackgroundColor();
    *value = ColorRGBAf(color[0], color[1], color[2], color[3]);
}

void Camera_INTERNAL_set_backgroundColor(zrt::Object* self, const ColorRGBAf* value)
{
    CameraOf(self).SetBackgroundColor(&value->r);
}

int32_t Camera_get_transparencySortMode(zrt::Object* self)
{
    return CameraOf(self).GetTransparencySortMode();
}

void Camera_set_transparencySortMode(zrt::Object* self, int32_t value)
{
    CameraOf(self).SetTransparencySortMode(value);
}

Vector3f Camera_INTERNAL_CALL_WorldToScreenPoint(zrt::Object* self, const Vector3f* position)
{
    Vector3f screen;
    (void)CameraOf(self).WorldToScreenPoint(*position, screen);
    return screen;
}

Vector3f Camera_INTERNAL_CALL_ScreenToWorldPoint(zrt::Object* self, const Vector3f* position)
{
    Vector3f world;
    (void)CameraOf(self).ScreenToWorldPoint(*position, world);
    return world;
}

Vector3f Camera_INTERNAL_CALL_WorldToViewportPoint(zrt::Object* self, const Vector3f* position)
{
    return CameraOf(self).WorldToViewportPoint(*position);
}

Vector3f Camera_INTERNAL_CALL_ViewportToWorldPoint(zrt::Object* self, const Vector3f* position)
{
    return CameraOf(self).ViewportToWorldPoint(*position);
}

Vector3f Camera_INTERNAL_CALL_ScreenToViewportPoint(zrt::Object* self, const Vector3f* position)
{
    return CameraOf(self).ScreenToViewportPoint(*position);
}

// The scripting API's Ray has the native one's layout: origin, then direction.
Ray Camera_INTERNAL_CALL_ScreenPointToRay(zrt::Object* self, const Vector3f* position)
{
    return CameraOf(self).ScreenPointToRay(*position);
}

// ---- Light -------------------------------------------------------------------------------------

void Light_INTERNAL_get_color(zrt::Object* self, ColorRGBAf* value)
{
    const float* color = ScriptingWrapperToNativeOrThrow<Zemra::Light>(self)->GetColor();
    *value = ColorRGBAf(color[0], color[1], color[2], color[3]);
}

void Light_INTERNAL_set_color(zrt::Object* self, const ColorRGBAf* value)
{
    ScriptingWrapperToNativeOrThrow<Zemra::Light>(self)->SetColor(&value->r);
}

// ---- Bounds: the box helpers on the scripting API's {centre, extents} and {origin, direction} ---

int32_t Bounds_INTERNAL_CALL_Internal_Contains(const AABB* bounds, const Vector3f* point)
{
    return AABBContains(*bounds, *point) ? 1 : 0;
}

// 0 inside.
float Bounds_INTERNAL_CALL_Internal_SqrDistance(const AABB* bounds, const Vector3f* point)
{
    return SqrDistancePointAABB(*point, *bounds);
}

// The entry distance along the ray (negative from inside the box) on a hit.
int32_t Bounds_INTERNAL_CALL_Internal_IntersectRay(const Ray* ray, const AABB* bounds, float* distance)
{
    return IntersectRayAABB(*ray, *bounds, distance) ? 1 : 0;
}

// ---- RenderTexture -----------------------------------------------------------------------------

int32_t RenderTexture_Internal_GetWidth(zrt::Object* mono)
{
    return ScriptingWrapperToNativeOrThrow<RenderTexture>(mono)->GetWidth();
}

int32_t RenderTexture_Internal_GetHeight(zrt::Object* mono)
{
    return ScriptingWrapperToNativeOrThrow<RenderTexture>(mono)->GetHeight();
}

const EngineInternalCall kCameraCalls[] = {
    ZEMRA_ENGINE_CALL(Camera, get_main),
    ZEMRA_ENGINE_CALL(Camera, get_allCamerasCount),
    ZEMRA_ENGINE_CALL(Camera, GetAllCameras),
    ZEMRA_ENGINE_CALL(Camera, get_cullingMask),
    ZEMRA_ENGINE_CALL(Camera, set_cullingMask),
    ZEMRA_ENGINE_CALL(Camera, get_eventMask),
    ZEMRA_ENGINE_CALL(Camera, set_eventMask),
    ZEMRA_ENGINE_CALL(Camera, get_targetTexture),
    ZEMRA_ENGINE_CALL(Camera, get_orthographic),
    ZEMRA_ENGINE_CALL(Camera, set_orthographic),
    ZEMRA_ENGINE_CALL(Camera, get_orthographicSize),
    ZEMRA_ENGINE_CALL(Camera, set_orthographicSize),
    ZEMRA_ENGINE_CALL(Camera, get_fieldOfView),
    ZEMRA_ENGINE_CALL(Camera, set_fieldOfView),
    ZEMRA_ENGINE_CALL(Camera, get_nearClipPlane),
    ZEMRA_ENGINE_CALL(Camera, set_nearClipPlane),
    ZEMRA_ENGINE_CALL(Camera, get_farClipPlane),
    ZEMRA_ENGINE_CALL(Camera, set_farClipPlane),
    ZEMRA_ENGINE_CALL(Camera, get_depth),
    ZEMRA_ENGINE_CALL(Camera, set_depth),
    ZEMRA_ENGINE_CALL(Camera, INTERNAL_get_rect),
    ZEMRA_ENGINE_CALL(Camera, INTERNAL_set_rect),
    ZEMRA_ENGINE_CALL(Camera, INTERNAL_get_pixelRect),
    ZEMRA_ENGINE_CALL(Camera, get_clearFlags),
    ZEMRA_ENGINE_CALL(Camera, set_clearFlags),
    ZEMRA_ENGINE_CALL(Camera, INTERNAL_get_backgroundColor),
    ZEMRA_ENGINE_CALL(Camera, INTERNAL_set_backgroundColor),
    ZEMRA_ENGINE_CALL(Camera, get_transparencySortMode),
    ZEMRA_ENGINE_CALL(Camera, set_transparencySortMode),
    ZEMRA_ENGINE_CALL(Camera, INTERNAL_CALL_WorldToScreenPoint),
    ZEMRA_ENGINE_CALL(Camera, INTERNAL_CALL_ScreenToWorldPoint),
    ZEMRA_ENGINE_CALL(Camera, INTERNAL_CALL_WorldToViewportPoint),
    ZEMRA_ENGINE_CALL(Camera, INTERNAL_CALL_ViewportToWorldPoint),
    ZEMRA_ENGINE_CALL(Camera, INTERNAL_CALL_ScreenToViewportPoint),
    ZEMRA_ENGINE_CALL(Camera, INTERNAL_CALL_ScreenPointToRay),
    ZEMRA_ENGINE_CALL(Light, INTERNAL_get_color),
    ZEMRA_ENGINE_CALL(Light, INTERNAL_set_color),
    ZEMRA_ENGINE_CALL(Bounds, INTERNAL_CALL_Internal_Contains),
    ZEMRA_ENGINE_CALL(Bounds, INTERNAL_CALL_Internal_SqrDistance),
    ZEMRA_ENGINE_CALL(Bounds, INTERNAL_CALL_Internal_IntersectRay),
    ZEMRA_ENGINE_CALL(RenderTexture, Internal_GetWidth),
    ZEMRA_ENGINE_CALL(RenderTexture, Internal_GetHeight),
};
} // namespace

namespace Zemra
{
void AddCameraInternalCalls()
{
    AddEngineInternalCallList(kCameraCalls, std::size(kCameraCalls));
}
} // namespace Zemra
