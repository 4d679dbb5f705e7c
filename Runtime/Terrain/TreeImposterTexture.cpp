#include "Runtime/Terrain/TreeImposterTexture.h"

#include "Runtime/Terrain/TreeDatabase.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
namespace
{
constexpr float kImposterPi = 3.14159265358979f;
constexpr float kTurnThreshold = 0.0017453292f;

// The change reduced into (-pi, pi] by whole turns.
float AngleChange(float from, float to)
{
    const float twoPi = 2.0f * kImposterPi;
    float delta = to - from;
    delta -= std::trunc(delta / twoPi) * twoPi;
    if (delta > kImposterPi)
        delta -= twoPi;
    return delta;
}
} // namespace

ImposterLayout ComputeImposterLayout(const std::vector<float>& aspectRatios)
{
    ImposterLayout layout;
    float total = 0.0f;
    for (float aspect : aspectRatios)
        total += float(TreeImposterTexture::kStripHeight) * std::min(aspect, 1.0f) + 1.0f;
    const uint32_t needed = uint32_t(total + 0.5f);
    uint32_t power = 1;
    while (power < needed && power < (1u << 30))
        power <<= 1;
    uint32_t width = needed - power / 2 < power - needed ? power / 2 : power;
    layout.width = std::min<uint32_t>(std::max<uint32_t>(width, 1), TreeImposterTexture::kMaximumWidth);
    float running = 0.0f;
    for (float aspect : aspectRatios)
    {
        const float length =
            total > 0.0f ? float(TreeImposterTexture::kStripHeight) * std::min(aspect, 1.0f) / total : 0.0f;
        ImposterStrip strip;
        strip.x = running + 1.0f / float(layout.width);
        strip.y = 0.0f;
        strip.width = length - 2.0f / float(layout.width);
        strip.height = 1.0f;
        layout.strips.push_back(strip);
        running += length;
    }
    return layout;
}

TreeImposterTexture::TreeImposterTexture(const TreeDatabase* database) : m_Database(database)
{
    std::vector<float> aspects;
    if (m_Database != nullptr)
        for (const TreeDatabase::Prototype& prototype : m_Database->GetPrototypes())
            aspects.push_back(prototype.treeAspectRatio);
    m_Layout = ComputeImposterLayout(aspects);
}

TreeImposterTexture::Update TreeImposterTexture::UpdateImposters(float pitch, float yaw)
{
    Update update;
    if (m_UnchangedFrames >= kSteadyFrames && !m_UsingMipMaps)
    {
        m_UsingMipMaps = true;
        update.switchedTexture = true;
    }
    else if (!std::isinf(m_LastPitch) && std::fabs(AngleChange(m_LastPitch, pitch)) < kTurnThreshold &&
             !std::isinf(m_LastYaw) && std::fabs(AngleChange(m_LastYaw, yaw)) < kTurnThreshold)
    {
        ++m_UnchangedFrames;
        return update;
    }
    else
    {
        m_UnchangedFrames = 0;
        if (m_UsingMipMaps)
        {
            m_UsingMipMaps = false;
            update.switchedTexture = true;
        }
    }
    update.render = true;
    m_LastPitch = pitch;
    m_LastYaw = yaw;
    return update;
}

void TreeImposterTexture::GetBillboardFactors(float& pitchFactor, float& upFactor) const
{
    float degrees = m_LastPitch * 180.0f / kImposterPi;
    if (degrees > 90.0f)
        degrees -= 360.0f;
    pitchFactor = 1.0f - std::cos(degrees * kImposterPi / 180.0f);
    const float magnitude = std::fabs(degrees);
    upFactor = 0.0f;
    if (magnitude >= 40.0f)
    {
        const float t = std::clamp((magnitude - 40.0f) / 50.0f, 0.0f, 1.0f);
        upFactor = 3.0f * t * t - 2.0f * t * t * t;
    }
    upFactor = std::max(upFactor, 0.1f);
}
} // namespace Zemra
