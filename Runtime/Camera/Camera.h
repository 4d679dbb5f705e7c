#pragma once
// The Camera component: where and how it projects (field of view or orthographic size,
// clip planes, viewport rectangle, depth order), where it draws (the screen or a render
// texture), how it clears and which layers it sees; its cached matrices, pixel rectangles
// and coordinate conversions; its cull and render steps. Main thread only.

#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/GameCode/Behaviour.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Rectf.h"
#include "base/Math/Vector3.h"

#include <memory>

class Material;
class RenderTexture;
class ImageFilters;
struct ImageFilter;
struct RenderSurfaceBase;

struct RectInt
{
    int x = 0, y = 0, width = 0, height = 0;
};

// x and y rounded to the nearest pixel; the right and top edges rounded, not the sizes,
// so adjacent rectangles stay adjacent.
RectInt RectfToRectInt(const Rectf& rect);
// Mirrors a pixel rectangle vertically within the back buffer (between bottom-left and
// top-left origin). The OpenGL ES devices draw with a bottom-left origin everywhere, so it
// changes nothing there unless their projection is flipped; never while a render texture is
// the active target.
void FlipRectForRenderTarget(RectInt& rect);
// The six normalised planes (a, b, c, d) of a matrix: left, right, bottom, top, near, far.
void ExtractProjectionPlanes(const Matrix4x4f& matrix, float planes[6][4]);
void ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane planes[6]);

namespace Zemra
{
enum CameraClearFlags
{
    kClearSkybox = 1,
    kClearSolidColor = 2,
    kClearDepth = 3,
    kClearNothing = 4,
};

class Camera : public Behaviour
{
    ZEMRA_DECLARE_OBJECT(Camera, Camera, Behaviour, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    static constexpr int kVersion = 2;

    Camera(MemoryLabel label, ObjectCreationMode mode);
    ~Camera() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int32_t mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Class start-up: the transform-change handler and the "is ortho graphic" rename.
    static void InitializeClass();

    // Setters (no range checks; the render step rejects degenerate values).
    void SetFov(float degrees);
    void SetNear(float distance);
    void SetFar(float distance);
    void SetOrthographicSize(float size);
    void SetOrthographic(bool orthographic);
    void SetAspect(float aspect);
    void SetNormalizedViewportRect(const Rectf& rect);
    void SetDepth(float depth);
    void SetClearFlags(int flags) { m_ClearFlags = static_cast<uint32_t>(flags); }
    void SetBackgroundColor(const float color[4]);
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    // Layers whose objects receive input events through this camera; not stored, every layer
    // on a new camera.
    void SetEventMask(uint32_t mask) { m_EventMask = mask; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    void SetTransparencySortMode(int mode) { m_TransparencySortMode = mode; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    [[nodiscard]] bool GetHDR() const { return m_HDR; }
    // The render texture (or any object of that class) to draw into; 0 = the screen. Target
    // buffers set before are dropped.
    void SetTargetTexture(int32_t instanceID);
    // An explicit projection. One without oblique near-plane terms (row 2 of columns 0 and 1
    // both 0) also becomes the frustum that projections for another near plane re-cut.
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    // The projection follows the camera's parameters again.
    void ResetProjectionMatrix();
    // False while an explicit projection is set.
    [[nodiscard]] bool HasImplicitProjection() const { return m_ImplicitProjection; }

    // Where the camera draws while it has no target texture: `count` (1 to 4) colour surfaces,
    // a depth surface and, per colour surface, the render texture it belongs to (null for
    // the back buffer or a surface of the shell's). A surface of a texture is used only while
    // that texture lives and still owns it (else the camera draws on the back buffer); the
    // owner of any other surface keeps it alive while it is set. `texture` (may be null)
    // becomes the target texture. The camera moves between the screen and offscreen lists.
    static constexpr int kMaxTargetSurfaces = 4;
    void SetTargetBuffers(RenderTexture* texture, int count, RenderSurfaceBase* const* colorSurfaces,
                          RenderSurfaceBase* depthSurface, RenderTexture* const* originTextures);
    // The texture's own surfaces, or the device's back buffer for null.
    void SetTargetBuffersFromTexture(RenderTexture* texture);

    float GetFov() const { return m_FieldOfView; }
    float GetNear() const { return m_NearClip; }
    float GetFar() const { return m_FarClip; }
    [[nodiscard]] bool GetOrthographic() const { return m_Orthographic; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    float GetAspect() const { return m_Aspect; }
    float GetDepth() const { return m_Depth; }
    int GetClearFlags() const { return static_cast<int>(m_ClearFlags); }
    const float* GetBackgroundColor() const { return m_BackGroundColor; }
    uint32_t GetCullingMask() const { return m_CullingMask; }
    // Whether the camera culls through the scene's baked occlusion data, when it has some.
    [[nodiscard]] bool GetOcclusionCulling() const { return m_OcclusionCulling; }
    void SetOcclusionCulling(bool occlusionCulling) { m_OcclusionCulling = occlusionCulling; }
    uint32_t GetEventMask() const { return m_EventMask; }
    int GetStoredRenderingPath() const { return m_RenderingPath; }
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    int32_t GetTargetTexture() const { return m_TargetTexture; }
    // The render texture the target texture resolves to; null for the screen.
    RenderTexture* GetTargetRenderTexture() const;
    // A target texture, or target buffers that belong to a render texture.
    [[nodiscard]] bool HasTargetTexture() const;
    int GetTargetColorSurfaceCount() const { return m_TargetColorSurfaceCount; }
    // Null for the back buffer.
    RenderSurfaceBase* GetTargetColorSurface(int index) const;
    RenderSurfaceBase* GetTargetDepthSurface() const { return m_TargetDepthSurface; }
    int GetTransparencySortMode() const { return m_TransparencySortMode; }

    const Matrix4x4f& GetWorldToCameraMatrix();
    const Matrix4x4f& GetProjectionMatrix();
    const Matrix4x4f& GetWorldToClipMatrix();
    Matrix4x4f GetCameraToWorldMatrix();
    // The projection cut at another near plane (the skybox draws with it): from the
    // parameters, or from the last explicit projection without oblique terms; the camera's far
    // plane.
    Matrix4x4f GetProjectionWithNearPlane(float nearPlane);
    // The parameters' projection with other clip distances (shadow culling and maps).
    Matrix4x4f GetImplicitProjection(float nearPlane, float farPlane) const;
    Vector3f GetPosition();
    // World units per second: the change of position since the camera's previous render times
    // the frame's inverse delta time, taken at the start of each render (zero before the
    // second).
    const Vector3f& GetVelocity() const { return m_Velocity; }
    // The world distance between the left and right edges of the view at the far clip plane.
    float GetFarPlaneWorldWidth();

    // The pixel rectangle within the target (the render manager's window for the screen).
    Rectf GetRenderRectangle(bool ignoreWindowOffset) const;
    // The rectangle drawn into in the bound target: the whole image-filter texture while the
    // camera draws into one (it holds the camera's rectangle alone), else the pixel rectangle.
    Rectf GetRenderTargetRect() const;
    void UpdateAspect();
    // The window was resized: an automatic aspect follows it.
    void WindowChanged()
    {
        if (m_ImplicitAspect)
            UpdateAspect();
    }
    // Screen points are pixels of the integer viewport (origin bottom left), viewport points
    // fractions of the pixel rectangle; their z is the distance in front of the camera. A
    // point the projection cannot place answers (0, 0, 0) and false.
    [[nodiscard]] bool WorldToScreenPoint(const Vector3f& point, Vector3f& out);
    [[nodiscard]] bool ScreenToWorldPoint(const Vector3f& screen, Vector3f& out);
    Vector3f WorldToViewportPoint(const Vector3f& point);
    Vector3f ScreenToViewportPoint(const Vector3f& screen) const;
    Vector3f ViewportToWorldPoint(const Vector3f& viewport);
    // From the near plane through the screen point, direction of unit length; when the point
    // cannot be unprojected, from the camera's position along (0, 0, 1).
    Ray ScreenPointToRay(const Vector3f& screen);
    // The camera-space x and y of a viewport point at depth z (z passes through); (0, 0) where
    // the inverse projection degenerates.
    Vector3f ViewportToCameraPoint(const Vector3f& viewport);

    [[nodiscard]] bool IsValidToRender() const;
    // 0 vertex-lit, 1 forward, 2 deferred lighting (forward unless the device is high end).
    int GetRenderingPath() const;
    // High dynamic range for this render: asked for, the device renders into its default
    // HDR format, and no multisampling in the forward path.
    [[nodiscard]] bool CalculateUsingHDR() const;
    // The decision of the current (or last) render, taken by SetupRender.
    [[nodiscard]] bool GetUsingHDR() const { return m_UsingHDR; }
    // Load-time warnings when the HDR request cannot be met.
    void CheckHDRSupport();
    // The camera's depth texture of this render (the deferred path on devices that cannot
    // sample depth with stencil); null when none was made.
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    // The near and far distances the shader constants use: the clip planes, or the planes
    // of an explicit projection whose upper-left 3x3 part is diagonal.
    void GetClipPlaneDistances(float& n, float& f) const;
    // (1 - f/n, f/n, (1 - f/n)/f, (f/n)/f).
    void GetZBufferParams(float out[4]);
    // The background colour, r, g and b in linear space when the project renders linear.
    void GetClearColor(float out[4]) const;

    void Cull(CullResults& results);
    // The visible lights of the culled view and, per visible node, the lights touching it.
    void CullLights(CullResults& results);
    void Render(CullResults& results);
    // Flag 2 binds the target and sets the viewport; matrices and constants always.
    void SetupRender(int flags);
    void ClearTarget(bool colourOnly);
    void RenderSkybox();
    Material* GetSkyboxMaterial() const;

    // The image filters of the camera's game object, run after opaque geometry and at the end.
    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(const ImageFilter& filter);
    ImageFilters& GetImageFilters() { return *m_ImageFilters; }
    // The deferred path, or opaque filters without anti-aliasing in effect.
    [[nodiscard]] bool CalculateUsesOpaqueTexture() const;
    // The camera draws onto the screen and filters copy it from there: not with an opaque
    // texture or a target texture; with anti-aliasing in effect, or a clear mode other than
    // skybox and solid colour.
    [[nodiscard]] bool CalculateGrabbed() const;
    // The samples of the filter textures: the quality level's, while anti-aliasing is in effect
    // and no opaque texture is used; else 1.
    int CalculateImageFilterAntiAliasing() const;
    // The opaque filter stage (the render loop calls it after the skybox); the camera then
    // draws on into the texture after the opaque filters.
    void RenderImageFiltersAfterOpaque();

    RenderLoop& GetRenderLoop() { return *m_RenderLoop; }
    // Draws queued for this camera only; cleared after each of its renders.
    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    [[nodiscard]] bool IsRendering() const { return m_IsRendering; }

    void OnTransformChanged();

private:
    [[nodiscard]] bool IsAntiAliasingInEffect() const;
    // Copies the camera's pixels on the screen into the stage's source texture.
    void GrabIntoFilterSource(RenderTexture* source);
    void RenderDepthTextures(CullResults& results);
    // Binds the target texture (made on first use; one that cannot be made leaves the screen
    // bound), else the target buffers, else the back buffer.
    void SetTargetActive(int flags);
    // Binds the image-filter texture the camera draws into.
    void BindFilterTarget(int flags);
    // The target buffers hold a surface other than the back buffer, each of a texture still
    // owning it.
    [[nodiscard]] bool UsesTargetBuffers() const;
    // The target changed: the automatic aspect follows, an active camera changes lists.
    void TargetChanged();
    void ReleaseDepthTextures();
    void MarkProjectionDirty()
    {
        m_ProjectionDirty = true;
        m_WorldToClipDirty = true;
    }

    uint32_t m_ClearFlags = kClearSkybox;
    float m_BackGroundColor[4] = {49 / 255.0f, 77 / 255.0f, 121 / 255.0f, 5 / 255.0f};
    Rectf m_NormalizedViewPortRect{0, 0, 1, 1};
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    float m_FieldOfView = 60.0f;
    bool m_Orthographic = false;
    float m_OrthographicSize = 5.0f;
    float m_Depth = 0.0f;
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    uint32_t m_EventMask = 0xFFFFFFFFu;
    int32_t m_RenderingPath = -1;
    int32_t m_TargetTexture = 0;
    uint32_t m_TargetDisplay = 0;
    bool m_HDR = false;
    bool m_OcclusionCulling = true;
    float m_StereoConvergence = 10.0f;
    float m_StereoSeparation = 0.022f;

    Matrix4x4f m_WorldToCamera;
    Matrix4x4f m_Projection;
    Matrix4x4f m_WorldToClip;
    Matrix4x4f m_FrustumReference;
    // Null entries stand for the back buffer; origins are render textures' instance IDs.
    RenderSurfaceBase* m_TargetColorSurfaces[kMaxTargetSurfaces] = {};
    int m_TargetColorSurfaceCount = 1;
    RenderSurfaceBase* m_TargetDepthSurface = nullptr;
    int32_t m_TargetTexturesOrigin[kMaxTargetSurfaces] = {};
    std::unique_ptr<RenderLoop> m_RenderLoop;
    std::unique_ptr<ImageFilters> m_ImageFilters;
    // Decided at the start of each render, for both filter stages.
    bool m_FiltersUseOpaqueTexture = false;
    bool m_FiltersGrabbed = false;
    // The image-filter texture the camera draws into during a render, null when it draws
    // into its own target.
    RenderTexture* m_FilterTarget = nullptr;
    IntermediateRenderers m_IntermediateRenderers;
    int m_TransparencySortMode = 0;
    float m_Aspect = 1.0f;
    bool m_WorldToCameraDirty = true;
    bool m_ProjectionDirty = true;
    bool m_WorldToClipDirty = true;
    bool m_ImplicitProjection = true;
    bool m_ImplicitNearPlaneProjection = true;
    bool m_ImplicitAspect = true;
    bool m_IsRendering = false;
    bool m_IsCulling = false;
    bool m_UsingHDR = false;
    RenderTexture* m_DepthTexture = nullptr;
    Vector3f m_Velocity{0, 0, 0};
    Vector3f m_LastRenderPosition{0, 0, 0};
    bool m_HasRendered = false;
};

// Draws a camera's GUI layer after its scene (filled by the immediate GUI's start-up); empty:
// cameras draw no GUI elements.
using GUILayerRenderer = void (*)(Camera& camera);
void SetGUILayerRenderer(GUILayerRenderer renderer);
[[nodiscard]] bool HasGUILayerRenderer();

// The device's time constants ("_Time", "_SinTime", "_CosTime", "_PiTime", "zemra_DeltaTime")
// from the time manager; every camera sets them before it draws.
void SetTimeConstants();
} // namespace Zemra
