#include "Runtime/Camera/CameraInternalCalls.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <cmath>
#include <iterator>

namespace
{
using Zemra::Camera;

// The scripting API's Ray: origin, then a unit direction.
struct ScriptRay
{
    Vector3f origin;
    Vector3f direction;
};

Camera& CameraOf(zrt::Object* self)
{
    return *ScriptingWrapperToNativeOrThrow<Camera>(self);
}

// The pixel rectangle conversions work in, as WorldToScreenPoint places points.
Rectf PixelViewport(Camera& camera)
{
    const RectInt v = RectfToRectInt(camera.GetRenderRectangle(true));
    return Rectf{float(v.x), float(v.y), float(v.width), float(v.height)};
}

Vector3f ScreenToWorld(Camera& camera, const Vector3f& screen)
{
    const Rectf v = PixelViewport(camera);
    const float x = v.width > 0 ? (screen.x - v.x) * 2.0f / v.width - 1.0f : 0.0f;
    const float y = v.height > 0 ? (screen.y - v.y) * 2.0f / v.height - 1.0f : 0.0f;
    Matrix4x4f clipToWorld;
    camera.GetWorldToClipMatrix().Invert(clipToWorld);
    // A point of the view ray at some depth; moved along the ray to the asked distance.
    const float clip[4] = {x, y, 0.95f, 1.0f};
    float world[4] = {0, 0, 0, 0};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            world[row] += clipToWorld.Get(row, column) * clip[column];
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    const Vector3f position = cameraToWorld.GetPosition();
    if (std::fabs(world[3]) <= 1e-7f)
        return position;
    const Vector3f onRay(world[0] / world[3], world[1] / world[3], world[2] / world[3]);
    const Vector3f forward = -cameraToWorld.GetAxisZ();
    const Vector3f offset = onRay - position;
    const float distance = Dot(offset, forward);
    if (std::fabs(distance) <= 1e-6f)
        return position;
    if (camera.GetOrthographic())
        return onRay + forward * (screen.z - distance);
    return position + offset * (screen.z / distance);
}

Vector3f ScreenToViewport(Camera& camera, const Vector3f& screen)
{
    const Rectf v = PixelViewport(camera);
    return Vector3f(v.width > 0 ? (screen.x - v.x) / v.width : 0.0f,
                    v.height > 0 ? (screen.y - v.y) / v.height : 0.0f, screen.z);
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

// The enabled cameras (screen cameras first, each list in depth order), as many as fit.
int32_t Camera_GetAllCameras(zrt::ArrayBase* cameras)
{
    if (cameras == nullptr)
        RaiseNullException("The cameras array cannot be null");
    const int32_t capacity = Scripting::ArrayLength(cameras);
    int32_t written = 0;
    if (!Zemra::RenderManagerExists())
        return 0;
    const Zemra::RenderManager& manager = Zemra::GetRenderManager();
    for (const std::vector<int32_t>* list : {&manager.GetCameraIDs(), &manager.GetOffscreenCameraIDs()})
        for (int32_t id : *list)
        {
            if (written == capacity)
                return written;
            if (zrt::Object* wrapper = ScriptingObjectFromNative(PPtrToObject(id)))
                Scripting::ArraySetObject(cameras, written++, wrapper);
        }
    return written;
}

int32_t Camera_get_cullingMask(zrt::Object* self)
{
    return int32_t(CameraOf(self).GetCullingMask());
}

void Camera_set_cullingMask(zrt::Object* self, int32_t value)
{
    CameraOf(self).SetCullingMask(uint32_t(value));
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
    CameraOf(self).SetNormalizedViewportRect(*value);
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
    CameraOf(self).WorldToScreenPoint(*position, screen);
    return screen;
}

Vector3f Camera_INTERNAL_CALL_ScreenToWorldPoint(zrt::Object* self, const Vector3f* position)
{
    return ScreenToWorld(CameraOf(self), *position);
}

Vector3f Camera_INTERNAL_CALL_WorldToViewportPoint(zrt::Object* self, const Vector3f* position)
{
    Camera& camera = CameraOf(self);
    Vector3f screen;
    camera.WorldToScreenPoint(*position, screen);
    return ScreenToViewport(camera, screen);
}

Vector3f Camera_INTERNAL_CALL_ViewportToWorldPoint(zrt::Object* self, const Vector3f* position)
{
    Camera& camera = CameraOf(self);
    const Rectf v = PixelViewport(camera);
    return ScreenToWorld(camera,
                         Vector3f(v.x + position->x * v.width, v.y + position->y * v.height, position->z));
}

Vector3f Camera_INTERNAL_CALL_ScreenToViewportPoint(zrt::Object* self, const Vector3f* position)
{
    return ScreenToViewport(CameraOf(self), *position);
}

// From the near plane through the screen point.
ScriptRay Camera_INTERNAL_CALL_ScreenPointToRay(zrt::Object* self, const Vector3f* position)
{
    Camera& camera = CameraOf(self);
    const Vector3f origin = ScreenToWorld(camera, Vector3f(position->x, position->y, camera.GetNear()));
    const Vector3f further =
        ScreenToWorld(camera, Vector3f(position->x, position->y, camera.GetNear() + 1.0f));
    const Vector3f direction = further - origin;
    const float length = Magnitude(direction);
    return ScriptRay{origin, length > 1e-5f ? direction / length : Vector3f(0, 0, 0)};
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
