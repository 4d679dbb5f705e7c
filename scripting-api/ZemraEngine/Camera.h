#pragma once
// Cameras as game and toolkit code hold them: the main camera and the enabled ones, what a
// camera sees (layers, projection, viewport) and how it clears, and conversions between
// world points, screen points (pixels, origin at the bottom left) and viewport points (0..1
// across the camera's rectangle); the z of a screen or viewport point is the distance in
// front of the camera. A null or destroyed camera raises NullReferenceException.

#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Vectors.h"

#include <cstdint>

namespace ZemraEngine
{
class RenderTexture;

enum class CameraClearFlags : int32_t
{
    Skybox = 1,
    SolidColor = 2,
    Color = 2,
    Depth = 3,
    Nothing = 4,
};
ZRT_ENUM(CameraClearFlags);

class Camera : public Behaviour
{
    ZRT_CLASS(Camera, Behaviour)
public:
    // The first enabled camera of an active game object tagged "MainCamera", or null.
    static Camera* main();
    // Enabled cameras.
    static int32_t allCamerasCount();
    // Fills the array with the enabled cameras (screen cameras first, then those drawing into
    // textures, each in depth order), nulls after them, and answers how many there are; a null
    // array raises NullReferenceException, one shorter than allCamerasCount ArgumentException.
    static int32_t GetAllCameras(zrt::Array<Camera*>* cameras);

    // One bit per layer.
    int32_t cullingMask();
    void set_cullingMask(int32_t value);
    // Layers whose objects get the engine's mouse messages through this camera; every layer
    // on a new camera.
    int32_t eventMask();
    void set_eventMask(int32_t value);
    // The render texture the camera draws into; null for the screen.
    RenderTexture* targetTexture();
    [[nodiscard]] bool orthographic();
    [[nodiscard]] bool isOrthoGraphic() { return orthographic(); }
    void set_orthographic(bool value);
    // Half the view height, world units.
    float orthographicSize();
    void set_orthographicSize(float value);
    // Vertical, degrees.
    float fieldOfView();
    void set_fieldOfView(float value);
    float nearClipPlane();
    void set_nearClipPlane(float value);
    float farClipPlane();
    void set_farClipPlane(float value);
    // Cameras draw in increasing depth.
    float depth();
    void set_depth(float value);
    // The viewport as fractions of the screen, and in pixels.
    Rect rect();
    void set_rect(const Rect& value);
    Rect pixelRect();
    CameraClearFlags clearFlags();
    void set_clearFlags(CameraClearFlags value);
    Color backgroundColor();
    void set_backgroundColor(const Color& value);
    // 0 default, 1 perspective, 2 orthographic.
    int32_t transparencySortMode();
    void set_transparencySortMode(int32_t value);

    Vector3 WorldToScreenPoint(const Vector3& position);
    Vector3 ScreenToWorldPoint(const Vector3& position);
    Vector3 WorldToViewportPoint(const Vector3& position);
    Vector3 ViewportToWorldPoint(const Vector3& position);
    Vector3 ScreenToViewportPoint(const Vector3& position);
    // From the near plane through the screen point.
    Ray ScreenPointToRay(const Vector3& position);
};

class Light : public Behaviour
{
    ZRT_CLASS(Light, Behaviour)
public:
    // The light's own colour (what it lights with also counts its intensity).
    Color color();
    void set_color(const Color& value);
};

void RegisterCameraClasses();
} // namespace ZemraEngine
