#include "scripting-api/ZemraEngine/Camera.h"

#include "scripting-api/ZemraEngine/EngineCall.h"
#include "scripting-api/ZemraEngine/Textures.h"

namespace ZemraEngine
{
ZRT_BEGIN_ENUM(CameraClearFlags, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_ENUM()
ZRT_BEGIN_CLASS(Camera, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Light, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()

void RegisterCameraClasses()
{
    zrt::RegisterClasses<Camera, Light>();
    zrt::ClassOf<CameraClearFlags>();
}

Camera* Camera::main()
{
    return static_cast<Camera*>(EngineCall<"Camera::get_main", Object*()>());
}

int32_t Camera::allCamerasCount()
{
    return EngineCall<"Camera::get_allCamerasCount", int32_t()>();
}

int32_t Camera::GetAllCameras(zrt::Array<Camera*>* cameras)
{
    return EngineCall<"Camera::GetAllCameras", int32_t(zrt::ArrayBase*)>(cameras);
}

int32_t Camera::cullingMask()
{
    return EngineCall<"Camera::get_cullingMask", int32_t(Camera*)>(this);
}

void Camera::set_cullingMask(int32_t value)
{
    EngineCall<"Camera::set_cullingMask", void(Camera*, int32_t)>(this, value);
}

int32_t Camera::eventMask()
{
    return EngineCall<"Camera::get_eventMask", int32_t(Camera*)>(this);
}

void Camera::set_eventMask(int32_t value)
{
    EngineCall<"Camera::set_eventMask", void(Camera*, int32_t)>(this, value);
}

RenderTexture* Camera::targetTexture()
{
    return static_cast<RenderTexture*>(EngineCall<"Camera::get_targetTexture", Object*(Camera*)>(this));
}

bool Camera::orthographic()
{
    return EngineCall<"Camera::get_orthographic", int32_t(Camera*)>(this) != 0;
}

void Camera::set_orthographic(bool value)
{
    EngineCall<"Camera::set_orthographic", void(Camera*, int32_t)>(this, value ? 1 : 0);
}

float Camera::orthographicSize()
{
    return EngineCall<"Camera::get_orthographicSize", float(Camera*)>(this);
}

void Camera::set_orthographicSize(float value)
{
    EngineCall<"Camera::set_orthographicSize", void(Camera*, float)>(this, value);
}

float Camera::fieldOfView()
{
    return EngineCall<"Camera::get_fieldOfView", float(Camera*)>(this);
}

void Camera::set_fieldOfView(float value)
{
    EngineCall<"Camera::set_fieldOfView", void(Camera*, float)>(this, value);
}

float Camera::nearClipPlane()
{
    return EngineCall<"Camera::get_nearClipPlane", float(Camera*)>(this);
}

void Camera::set_nearClipPlane(float value)
{
    EngineCall<"Camera::set_nearClipPlane", void(Camera*, float)>(this, value);
}

float Camera::farClipPlane()
{
    return EngineCall<"Camera::get_farClipPlane", float(Camera*)>(this);
}

void Camera::set_farClipPlane(float value)
{
    EngineCall<"Camera::set_farClipPlane", void(Camera*, float)>(this, value);
}

float Camera::depth()
{
    return EngineCall<"Camera::get_depth", float(Camera*)>(this);
}

void Camera::set_depth(float value)
{
    EngineCall<"Camera::set_depth", void(Camera*, float)>(this, value);
}

Rect Camera::rect()
{
    Rect value;
    EngineCall<"Camera::INTERNAL_get_rect", void(Camera*, Rect*)>(this, &value);
    return value;
}

void Camera::set_rect(const Rect& value)
{
    EngineCall<"Camera::INTERNAL_set_rect", void(Camera*, const Rect*)>(this, &value);
}

Rect Camera::pixelRect()
{
    Rect value;
    EngineCall<"Camera::INTERNAL_get_pixelRect", void(Camera*, Rect*)>(this, &value);
    return value;
}

CameraClearFlags Camera::clearFlags()
{
    return CameraClearFlags(EngineCall<"Camera::get_clearFlags", int32_t(Camera*)>(this));
}

void Camera::set_clearFlags(CameraClearFlags value)
{
    EngineCall<"Camera::set_clearFlags", void(Camera*, int32_t)>(this, int32_t(value));
}

Color Camera::backgroundColor()
{
    Color value;
    EngineCall<"Camera::INTERNAL_get_backgroundColor", void(Camera*, Color*)>(this, &value);
    return value;
}

void Camera::set_backgroundColor(const Color& value)
{
    EngineCall<"Camera::INTERNAL_set_backgroundColor", void(Camera*, const Color*)>(this, &value);
}

int32_t Camera::transparencySortMode()
{
    return EngineCall<"Camera::get_transparencySortMode", int32_t(Camera*)>(this);
}

void Camera::set_transparencySortMode(int32_t value)
{
    EngineCall<"Camera::set_transparencySortMode", void(Camera*, int32_t)>(this, value);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position)
{
    return EngineCall<"Camera::INTERNAL_CALL_WorldToScreenPoint", Vector3(Camera*, const Vector3*)>(
        this, &position);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& position)
{
    return EngineCall<"Camera::INTERNAL_CALL_ScreenToWorldPoint", Vector3(Camera*, const Vector3*)>(
        this, &position);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& position)
{
    return EngineCall<"Camera::INTERNAL_CALL_WorldToViewportPoint", Vector3(Camera*, const Vector3*)>(
        this, &position);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& position)
{
    return EngineCall<"Camera::INTERNAL_CALL_ViewportToWorldPoint", Vector3(Camera*, const Vector3*)>(
        this, &position);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& position)
{
    return EngineCall<"Camera::INTERNAL_CALL_ScreenToViewportPoint", Vector3(Camera*, const Vector3*)>(
        this, &position);
}

Ray Camera::ScreenPointToRay(const Vector3& position)
{
    return EngineCall<"Camera::INTERNAL_CALL_ScreenPointToRay", Ray(Camera*, const Vector3*)>(this,
                                                                                              &position);
}

Camera* Component::camera()
{
    return GetComponent<Camera>();
}

Color Light::color()
{
    Color value;
    EngineCall<"Light::INTERNAL_get_color", void(Light*, Color*)>(this, &value);
    return value;
}

void Light::set_color(const Color& value)
{
    EngineCall<"Light::INTERNAL_set_color", void(Light*, const Color*)>(this, &value);
}

Light* Component::light()
{
    return GetComponent<Light>();
}

Light* GameObject::light()
{
    return GetComponent<Light>();
}
} // namespace ZemraEngine
