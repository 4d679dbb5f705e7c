#include "Runtime/Camera/Lighting/LightmapSettings.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>

namespace
{
TextureID TextureIDOf(PPtr<Texture2D> reference)
{
    Texture2D* texture = reference;
    return texture ? texture->GetTextureID() : 0;
}
} // namespace

LightmapSettings* GetLightmapSettingsPtr()
{
    return GetGameManagerOfClass<LightmapSettings>(ManagerContext_LightmapSettings);
}

void LightmapSettings::Reset()
{
    LevelGameManager::Reset();
    m_LightmapsMode = kDualLightmapsMode;
    m_BakedColorSpace = 0;
    m_UseDualLightmapsInForward = false;
}

void LightmapSettings::AwakeAfterLoad(int32_t mode)
{
    LevelGameManager::AwakeAfterLoad(mode);
    UpdateLightmapTextureIDs();
}

Object* LightmapSettings::GetLightProbes() const
{
    const int32_t id = m_LightProbes.GetInstanceID();
    Object* object = id != 0 ? PPtrToObject(id) : nullptr;
    return object && object->IsDerivedFromClassID(ClassID(LightProbes)) ? object : nullptr;
}

void LightmapSettings::SetLightmaps(const std::vector<LightmapData>& lightmaps)
{
    m_Lightmaps = lightmaps;
    UpdateLightmapTextureIDs();
}

void LightmapSettings::UpdateLightmapTextureIDs()
{
    m_LightmapTextureIDs.assign(m_Lightmaps.size() * 3, 0);
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        m_LightmapTextureIDs[i * 3] = TextureIDOf(m_Lightmaps[i].m_Lightmap);
        m_LightmapTextureIDs[i * 3 + 1] = TextureIDOf(m_Lightmaps[i].m_IndirectLightmap);
        m_LightmapTextureIDs[i * 3 + 2] = TextureIDOf(m_Lightmaps[i].m_ThirdLightmap);
    }
}

void LightmapSettings::AppendLightmaps(const std::vector<LightmapData>& entries)
{
    const int n = static_cast<int>(m_Lightmaps.size());
    int k = static_cast<int>(std::min<size_t>(entries.size(), 0x7FFFFFFF));
    if (n + k > kMaxLightmaps)
    {
        const int room = std::max(0, kMaxLightmaps - n);
        ErrorString(FormatString("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. "
                                 "Appending only %i lightmaps. Objects that use lightmaps past that limit "
                                 "won't get proper lightmaps.",
                                 k, kMaxLightmaps, room));
        k = room;
    }
    if (k <= 0)
        return;
    // A copy first: the entries may be these settings' own list, which the insertion changes.
    const std::vector<LightmapData> appended(entries.begin(), entries.begin() + k);
    m_Lightmaps.insert(m_Lightmaps.end(), appended.begin(), appended.end());
    UpdateLightmapTextureIDs();
}

template <class TransferFunction> void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
    transfer.Transfer(m_BakedColorSpace, "m_BakedColorSpace");
    transfer.Transfer(m_UseDualLightmapsInForward, "m_UseDualLightmapsInForward");
    transfer.Align();
}

ZEMRA_IMPLEMENT_SERIALIZE(LightmapSettings)
