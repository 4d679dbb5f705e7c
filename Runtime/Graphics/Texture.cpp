#include "Runtime/Graphics/Texture.h"

#include "Runtime/Graphics/GraphicsState.h"
#include "Runtime/Graphics/ProceduralMaterial.h"

#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "base/Math/ColorSpace.h"
#include "base/Utilities/Log.h"

#include <algorithm>

namespace
{
constexpr int kForcedAnisoMinimum = 9;
constexpr int kForcedAnisoMaximum = 16;

using GlobalTextureSettings = GraphicsState::TextureSettings;

constexpr GlobalTextureSettings kStartValues{};

// The running area's settings; the start values stand in while the area is not started (a
// setter then changes nothing).
GlobalTextureSettings* RunningSettings()
{
    GraphicsState* area = GetGraphicsState();
    return area != nullptr ? &area->textureSettings : nullptr;
}

const GlobalTextureSettings& Globals()
{
    const GlobalTextureSettings* settings = RunningSettings();
    return settings != nullptr ? *settings : kStartValues;
}

// Every live texture, resolved by ID (loading from its file when needed), in the order the
// IDs come; procedural textures are driven by their own system and skipped.
std::vector<Texture*> CollectTexturesForReload(bool sorted)
{
    std::vector<int32_t> ids;
    FindObjectIdsOfClassId(ClassID(Texture), &ids, sorted);
    std::vector<Texture*> textures;
    for (int32_t id : ids)
    {
        Object* object = FindOrLoadObjectThreadSafe(id);
        if (object == nullptr || object->GetClassID() == ClassID(ProceduralTexture))
            continue;
        textures.push_back(static_cast<Texture*>(object));
    }
    return textures;
}
} // namespace

void GLTextureSettings::CheckConsistency()
{
    m_FilterMode = std::clamp(m_FilterMode, 0, 2);
    m_WrapMode = std::clamp(m_WrapMode, 0, 1);
}

void GLTextureSettings::Apply(TextureID texture, int dimension, bool hasMipMap, int colorSpace) const
{
    const GlobalTextureSettings& globals = Globals();
    int aniso = 1;
    if (m_Aniso != 0 && m_FilterMode != 0)
        aniso =
            m_Aniso < globals.userMinAniso ? globals.userMinAniso : std::min(m_Aniso, globals.userMaxAniso);
    GetGfxDevice().SetTextureParams(texture, dimension, m_FilterMode, m_WrapMode, aniso, hasMipMap,
                                    colorSpace);
}

Texture::Texture(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    if (IsGfxDevicePresent())
        m_TexID = GetRealGfxDevice().CreateTextureID();
}

Texture::~Texture()
{
    (void)Texture::ReleaseResources();
}

bool Texture::ReleaseResources()
{
    if (m_TexID != 0 && IsGfxDevicePresent())
        GetRealGfxDevice().FreeTextureID(m_TexID);
    m_TexID = 0;
    DetachAllTexEnvUsers();
    return true;
}

void Texture::DetachAllTexEnvUsers()
{
    for (ShaderLab::TexEnv* user : m_TexEnvUsers)
    {
        user->m_UserTexture = nullptr;
        user->m_UserIndex = 0;
    }
    m_TexEnvUsers.clear();
}

void Texture::CheckConsistency()
{
    Super::CheckConsistency();
    m_TextureSettings.CheckConsistency();
}

void Texture::Reset()
{
    Super::Reset();
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

int Texture::GetActiveTextureColorSpace() const
{
    return GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
}

void Texture::ApplySettings()
{
    m_TextureSettings.Apply(GetTextureID(), GetDimension(), HasMipMap(), GetActiveTextureColorSpace());
    for (ShaderLab::TexEnv* user : m_TexEnvUsers)
        user->SetMipBias(m_TextureSettings.m_MipBias);
}

int Texture::AddTexEnvUser(ShaderLab::TexEnv* slot)
{
    const int index = static_cast<int>(m_TexEnvUsers.size());
    slot->m_UserTexture = this;
    slot->m_UserIndex = index;
    m_TexEnvUsers.push_back(slot);
    return index;
}

void Texture::RemoveTexEnvUser(ShaderLab::TexEnv* slot, int index)
{
    if (index < 0 || index >= static_cast<int>(m_TexEnvUsers.size()))
        return;
    ShaderLab::TexEnv* last = m_TexEnvUsers.back();
    m_TexEnvUsers[index] = last;
    last->m_UserIndex = index;
    m_TexEnvUsers.pop_back();
    slot->m_UserTexture = nullptr;
    slot->m_UserIndex = 0;
}

void Texture::NotifyUVScaleChanged()
{
    for (ShaderLab::TexEnv* user : m_TexEnvUsers)
        user->SetScale(m_UVScaleX, m_UVScaleY);
}

void Texture::SetFilterMode(int mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
}

void Texture::SetMipMapBias(float bias)
{
    if (m_TextureSettings.m_MipBias == bias)
        return;
    m_TextureSettings.m_MipBias = bias;
    ApplySettings();
}

void Texture::SetStoredColorSpace(int colorSpace)
{
    if (m_ColorSpace == colorSpace)
        return;
    m_ColorSpace = colorSpace;
    ApplySettings();
}

void Texture::SetLightmapFormat(int value)
{
    if (m_LightmapFormat == value)
        return;
    m_LightmapFormat = value;
    ApplySettings();
}

void Texture::SetMasterTextureLimit(int limit, bool reloadTextures)
{
    GlobalTextureSettings* running = RunningSettings();
    if (running == nullptr)
        return;
    GlobalTextureSettings& globals = *running;
    if (limit == globals.masterTextureLimit)
        return;
    globals.masterTextureLimit = limit;
    if (!reloadTextures)
        return;
    for (Texture* texture : CollectTexturesForReload(false))
    {
        texture->UnloadFromGfxDevice(false);
        texture->UploadToGfxDevice();
    }
    ProceduralMaterial::ReloadAll(true, true);
    GetGlobalCallbacks()[kTexturesReloadedCallbacks].Invoke();
}

int Texture::GetMasterTextureLimit()
{
    return Globals().masterTextureLimit;
}

void Texture::SetAnisotropicFiltering(int mode)
{
    SetAnisotropicFilteringInternal(mode, false);
}

void Texture::SetAnisotropicFilteringInternal(int mode, bool force)
{
    GlobalTextureSettings* running = RunningSettings();
    if (running == nullptr)
        return;
    GlobalTextureSettings& globals = *running;
    if (mode == globals.anisoMode && !force)
        return;
    globals.anisoMode = mode;
    if (mode == 2)
        SetAnisoLimits(kForcedAnisoMinimum, kForcedAnisoMaximum);
    else if (mode == 0)
        SetAnisoLimits(1, 1);
    else
        SetAnisoLimits(1, kForcedAnisoMaximum);
    std::vector<Object*> textures;
    FindObjectsOfClassId(ClassID(Texture), &textures, false);
    for (Object* texture : textures)
        static_cast<Texture*>(texture)->ApplySettings();
}

int Texture::GetAnisotropicFiltering()
{
    return Globals().anisoMode;
}

void Texture::SetAnisoLimits(int minimum, int maximum)
{
    GlobalTextureSettings* running = RunningSettings();
    if (running == nullptr)
        return;
    GlobalTextureSettings& globals = *running;
    globals.userMinAniso = minimum;
    globals.userMaxAniso = maximum;
    if (minimum <= 0)
        ErrorString("gUserMinAniso < 1");
    if (maximum > 16)
        ErrorString("gUserMaxAniso > 16");
}

void Texture::GetAnisoLimits(int& minimum, int& maximum)
{
    minimum = Globals().userMinAniso;
    maximum = Globals().userMaxAniso;
}

void Texture::ReloadAllToGfxDevice(bool unload, bool load, bool forceUnloadAll)
{
    for (Texture* texture : CollectTexturesForReload(true))
    {
        if (unload)
        {
            texture->UnloadFromGfxDevice(forceUnloadAll);
            texture->DetachAllTexEnvUsers();
        }
        if (load)
            texture->UploadToGfxDevice();
    }
    ProceduralMaterial::ReloadAll(unload, load);
    GetGlobalCallbacks()[kTexturesReloadedCallbacks].Invoke();
}

bool Texture::SucceededOrLogged(const Status& result) const
{
    if (result)
        return true;
    ErrorStringObject(result.Error(), GetInstanceID());
    return false;
}
