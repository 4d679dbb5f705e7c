#pragma once
// The pictures tree billboards show: one horizontal strip per runtime tree prototype in a texture
// 256 texels high, re-rendered only when the drawing camera turns by a tenth of a degree or more,
// and once more into a mip-mapped copy after 16 frames without a turn. This part holds the strip
// layout, the turn detection with the texture switch, and the billboard factors.

#include <cstdint>
#include <limits>
#include <vector>

namespace Zemra
{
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

    explicit TreeImposterTexture(const TreeDatabase* database);

    // What an update asks for: render the strips, and whether the target texture switched.
    struct Update
    {
        bool render = false;
        bool switchedTexture = false;
    };
    // The drawing camera's pitch and yaw (radians).
    Update UpdateImposters(float pitch, float yaw);

    // (1 - cos(pitch), up factor) from the last rendered pitch.
    void GetBillboardFactors(float& pitchFactor, float& upFactor) const;

    bool IsUsingMipMaps() const { return m_UsingMipMaps; }
    const ImposterLayout& GetLayout() const { return m_Layout; }

private:
    const TreeDatabase* m_Database;
    ImposterLayout m_Layout;
    float m_LastPitch = std::numeric_limits<float>::infinity();
    float m_LastYaw = std::numeric_limits<float>::infinity();
    bool m_UsingMipMaps = true;
    int32_t m_UnchangedFrames = 0;
};
} // namespace Zemra
