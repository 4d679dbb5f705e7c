#pragma once
// The pictures tree billboards show: one horizontal strip per runtime tree prototype in a render
// texture 256 texels high, drawn by a hidden orthographic camera ("Imposter Camera") that copies
// the orientation of the camera drawing the terrain. The strips are re-rendered only when that
// camera turns by a tenth of a degree or more, and once more into a mip-mapped copy of the
// texture after 16 frames without a turn, which billboards then use until the camera turns again.

#include "base/Math/Matrix4x4.h"

#include <cstdint>
#include <limits>
#include <vector>

class RenderTexture;

namespace Zemra
{
class Camera;
class GameObject;
class TreeDatabase;

struct ImposterStrip
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct ImposterLayout
{
    uint32_t width = 0;
    std::vector<ImposterStrip> strips;
};

// Strips for prototypes of the given aspect ratios (width / height; above 1 counts as 1), one
// texel kept free on each side; the width is the power of two nearest to the texels needed,
// at most 2048.
ImposterLayout ComputeImposterLayout(const std::vector<float>& aspectRatios);

class TreeImposterTexture
{
public:
    static constexpr int32_t kStripHeight = 256;
    static constexpr int32_t kMaximumWidth = 2048;
    static constexpr int32_t kSteadyFrames = 16;

    // Without render textures (the device cannot draw into them, or they are off) there is no
    // camera, no texture and no layout.
    explicit TreeImposterTexture(const TreeDatabase* database);
    // Destroys the camera's game object and both textures.
    ~TreeImposterTexture();
    TreeImposterTexture(const TreeImposterTexture&) = delete;
    TreeImposterTexture& operator=(const TreeImposterTexture&) = delete;

    // What an update asks for: render the strips, and whether the target texture switched.
    struct Update
    {
        bool render = false;
        bool switchedTexture = false;
    };
    // The decision for the drawing camera's pitch and yaw (radians); a lost texture is drawn
    // again whatever the turn.
    Update UpdateImposters(float pitch, float yaw, bool textureLost = false);
    // The whole update for the drawing camera: decides, renders the strips when asked, and
    // answers whether the target texture switched (the billboards then bind the new one).
    [[nodiscard]] bool UpdateImposters(Camera& camera);

    // (1 - cos(pitch), up factor) from the last rendered pitch.
    void GetBillboardFactors(float& pitchFactor, float& upFactor) const;

    [[nodiscard]] bool IsAvailable() const { return m_Available; }
    [[nodiscard]] bool IsUsingMipMaps() const { return m_UsingMipMaps; }
    const ImposterLayout& GetLayout() const { return m_Layout; }
    // The mip-mapped texture while using mip maps, else the plain one; null when unavailable.
    RenderTexture* GetCurrentTexture() const { return m_UsingMipMaps ? m_MipMappedTexture : m_PlainTexture; }
    Camera* GetImposterCamera() const { return m_Camera; }
    // Its first three columns are the right, up and forward axes billboards face along.
    const Matrix4x4f& GetCameraToWorld() const { return m_CameraToWorld; }

private:
    RenderTexture* MakeTexture(bool mipMaps) const;
    void RenderStrips(float pitch, float yaw);
    void RenderPrototype(size_t prototype, const ImposterStrip& strip);

    const TreeDatabase* m_Database;
    ImposterLayout m_Layout;
    GameObject* m_CameraObject = nullptr;
    Camera* m_Camera = nullptr;
    RenderTexture* m_PlainTexture = nullptr;
    RenderTexture* m_MipMappedTexture = nullptr;
    bool m_Available = false;
    float m_LastPitch = std::numeric_limits<float>::infinity();
    float m_LastYaw = std::numeric_limits<float>::infinity();
    bool m_UsingMipMaps = true;
    int32_t m_UnchangedFrames = 0;
    Matrix4x4f m_CameraToWorld;
};
} // namespace Zemra
