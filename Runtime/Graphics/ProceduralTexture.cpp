#include "Runtime/Graphics/ProceduralTexture.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/SerializedFile/PersistentManager.h"

#include <algorithm>

int32_t SubstanceFormatToTextureFormat(int32_t format)
{
    switch (format)
    {
    case 1:
    case 3:
        return kTexFormatRGBA32;
    case 2:
        return 32; // PVRTC_RGB4
    default:
        return 33; // PVRTC_RGBA4
    }
}

ProceduralTexture::ProceduralTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

ProceduralTexture::~ProceduralTexture()
{
    if (m_OwnerMaterial == nullptr && m_SubstanceMaterial != 0)
    {
        Object* object = FindObjectNoLock(m_SubstanceMaterial);
        if (object != nullptr && object->IsDerivedFromClassID(ClassID(ProceduralMaterial)))
            m_OwnerMaterial = static_cast<ProceduralMaterial*>(object);
    }
    if (SubstanceSystem* system = GetSubstanceSystem())
    {
        system->NotifyTextureDestruction(this);
    }
    UnloadFromGfxDevice();
    m_BakedData.clear();
}

void ProceduralTexture::Upload(const uint8_t* data, int32_t size, int32_t width, int32_t height,
                               int32_t format, int32_t mips, bool create, int32_t skip, int32_t colorSpace,
                               bool hasMips)
{
    GetGfxDevice().UploadTexture2D(GetTextureID(), kTexDim2D, data, size, width, height, format, mips,
                                   create ? 1 : 0, skip, m_LightmapFormat, colorSpace);
    m_TextureFlags |= kFlagDeviceTexture;
    m_TextureSettings.Apply(GetTextureID(), kTexDim2D, hasMips, colorSpace);
}

void ProceduralTexture::UploadPlaceholder()
{
    UnloadFromGfxDevice();
    static const uint8_t kPixel[4] = {0xFF, 0x00, 0x00, 0xFF};
    Upload(kPixel, 4, 1, 1, kTexFormatARGB32, 1, true, 0, 0, false);
    m_UploadState = kUploadPlaceholder;
}

void ProceduralTexture::UploadBakedData()
{
    UnloadFromGfxDevice();
    const TextureParameters& p = m_BakedParameters;
    Upload(m_BakedData.data(), static_cast<int32_t>(m_BakedData.size()), p.width, p.height, p.textureFormat,
           p.mipLevels, true, 0, GetActiveTextureColorSpace(), p.mipLevels != 1);
    m_UploadState = kUploadBaked;
    m_UploadedWidth = p.width;
    m_UploadedHeight = p.height;
    m_UploadedMipCount = p.mipLevels;
    m_UploadedFormat = p.textureFormat;
    std::vector<uint8_t>().swap(m_BakedData);
}

void ProceduralTexture::UploadSubstanceOutput(SubstanceOutputDesc& output)
{
    if (output.mipmapCount == 0)
        output.mipmapCount = static_cast<uint8_t>(CalculateMipMapCount3D(output.width, output.height, 1));
    const int32_t width = output.width, height = output.height, mips = output.mipmapCount;
    bool create = false;
    if (width != m_UploadedWidth || height != m_UploadedHeight || mips != m_UploadedMipCount ||
        m_TextureFormat != m_UploadedFormat)
    {
        UnloadFromGfxDevice();
        create = true;
    }
    const uint32_t size = CalculateImageSizeForMips(width, height, m_TextureFormat, mips);
    const int32_t skip = std::min(Texture::GetMasterTextureLimit(), mips - 1);
    Upload(static_cast<const uint8_t*>(output.buffer), static_cast<int32_t>(size), width, height,
           m_TextureFormat, mips, create, skip, GetActiveTextureColorSpace(), mips != 1);
    m_UploadedWidth = width;
    m_UploadedHeight = height;
    m_UploadedMipCount = mips;
    m_UploadedFormat = m_TextureFormat;
    if (m_OwnerMaterial != nullptr && (m_OwnerMaterial->GetFlags() & ProceduralMaterial::kGenerateAll) != 0 &&
        (m_TextureFormat == kTexFormatRGBA32 || m_TextureFormat == kTexFormatARGB32) &&
        output.buffer != nullptr)
    {
        const auto* bytes = static_cast<const uint8_t*>(output.buffer);
        m_BakedData.assign(bytes, bytes + size);
        m_BakedParameters = {width, height, mips, m_TextureFormat};
    }
    if ((m_TextureFlags & kFlagCloneReplacesSource) != 0)
        ReplaceSourceInMaterial();
    m_UploadState = kUploadGenerated;
}

void ProceduralTexture::ComputeTextureFormat()
{
    m_TextureFormat = SubstanceFormatToTextureFormat(m_Format);
    if (m_LightmapFormat == 3)
        m_LightmapFormat = 4;
}

void ProceduralTexture::AwakeAfterLoadThreaded()
{
    ComputeTextureFormat();
}

void ProceduralTexture::AwakeAfterLoad(int32_t mode)
{
    if ((mode & 2) == 0)
        GetSubstanceMaterial();
    if (m_BakedParameters.width != 0 && !m_BakedData.empty())
    {
        if (m_UploadState == kUploadNone || m_UploadState == kUploadPlaceholder)
            UploadBakedData();
    }
    else if (m_UploadState == kUploadNone)
        UploadPlaceholder();
    ComputeTextureFormat();
}

void ProceduralTexture::UnloadFromGfxDevice()
{
    if ((m_TextureFlags & kFlagDeviceTexture) == 0)
        return;
    if (IsGfxDevicePresent())
        GetGfxDevice().DeleteTexture(GetTextureID());
    m_TextureFlags &= ~kFlagDeviceTexture;
    m_UploadState = kUploadNone;
}

void ProceduralTexture::UploadToGfxDevice()
{
    if (m_BakedParameters.width == 0)
        return;
    if (!m_BakedData.empty())
        UploadBakedData();
    else
        (void)GetPersistentManager().ReloadFromDisk(this);
}

ProceduralTexture* ProceduralTexture::Clone(ProceduralTexture& source, ProceduralMaterial* material)
{
    auto* clone = static_cast<ProceduralTexture*>(
        CreateObjectByClassId(ClassID(ProceduralTexture), 0, kMemTexture, CreateDefault));
    clone->Reset();
    clone->AwakeAfterLoad(4);
    clone->m_SubstanceMaterial = material != nullptr ? material->GetInstanceID() : 0;
    clone->m_OwnerMaterial = material;
    clone->m_SubstanceTextureUID = source.m_SubstanceTextureUID;
    clone->m_Type = source.m_Type;
    clone->m_AlphaSource = source.m_AlphaSource;
    clone->m_AlphaSourceUID = source.m_AlphaSourceUID;
    clone->m_AlphaSourceIsGrayscale = source.m_AlphaSourceIsGrayscale;
    clone->m_Mipmaps = source.m_Mipmaps;
    clone->m_Format = source.m_Format;
    clone->m_TextureFormat = source.m_TextureFormat;
    clone->m_SourceTextureID = source.GetTextureID();
    clone->SetName(source.GetName());
    clone->m_TextureFlags |= kFlagCloneReplacesSource;
    clone->SetLightmapFormat(source.GetLightmapFormat());
    clone->SetStoredColorSpace(source.GetStoredColorSpace());
    return clone;
}

void ProceduralTexture::ReplaceSourceInMaterial()
{
    if (m_OwnerMaterial != nullptr)
    {
        ShaderLab::PropertySheet& sheet = m_OwnerMaterial->GetOrBuildPropertySheet();
        std::vector<int> names;
        for (const auto& entry : sheet.GetTexEnvs())
            if (entry.second.texEnv != nullptr && entry.second.texEnv->m_Texture == m_SourceTextureID)
                names.push_back(entry.first);
        for (int name : names)
            m_OwnerMaterial->SetTexture(name, this, GetInstanceID());
    }
    m_TextureFlags &= ~kFlagCloneReplacesSource;
}

void ProceduralTexture::ResetUploadState()
{
    m_UploadedWidth = 0;
    m_UploadedHeight = 0;
    m_UploadedMipCount = 0;
    m_UploadedFormat = kNoFormat;
}

ProceduralMaterial* ProceduralTexture::GetSubstanceMaterial()
{
    if (m_SubstanceMaterial == 0)
        return nullptr;
    Object* object = PPtrToObject(m_SubstanceMaterial);
    return object != nullptr && object->IsDerivedFromClassID(ClassID(ProceduralMaterial))
               ? static_cast<ProceduralMaterial*>(object)
               : nullptr;
}

void ProceduralTexture::SetOwnerMaterial(ProceduralMaterial* material)
{
    if (m_OwnerMaterial == nullptr)
        m_OwnerMaterial = material;
}

void ProceduralTexture::SetSubstanceTextureUID(uint32_t identifier)
{
    m_SubstanceTextureUID = (m_SubstanceTextureUID & 0xFFFFFFFF00000000ull) | identifier;
}

template <class TransferFunction> void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    PPtr<ProceduralMaterial> material(m_SubstanceMaterial);
    transfer.Transfer(material, "m_SubstanceMaterial");
    m_SubstanceMaterial = material.GetInstanceID();
    transfer.Transfer(m_SubstanceTextureUID, "m_SubstanceTextureUID");
    transfer.Transfer(m_Type, "Type");
    transfer.Transfer(m_AlphaSource, "AlphaSource");
    transfer.Transfer(m_AlphaSourceUID, "m_AlphaSourceUID");
    transfer.Transfer(m_AlphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
    transfer.Align();
    transfer.Transfer(m_Mipmaps, "m_Mipmaps");
    transfer.Transfer(m_Format, "Format");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_BakedData, "m_BakedData");
    transfer.Align();
    transfer.Transfer(m_BakedParameters, "m_BakedParameters");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    if (static_cast<uint32_t>(m_Format) > 3)
        m_Format = 0;
}

ZEMRA_IMPLEMENT_SERIALIZE(ProceduralTexture)
