// The splat database's alphamaps and base map. The base map blends every splat texture, sampled
// at the mip whose texel density matches it, by the alphamap weights in 16.16 fixed point:
// positions wrap through masks, two multiplications per texel and splat handle two channels each.

#include "Runtime/Terrain/SplatDatabase.h"

#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainObjects.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Zemra
{
namespace
{
constexpr uint32_t kBaseMapHideFlags = 13;

// One splat texture read at one mip, with its 16.16 walk across the base map.
struct SplatSampler
{
    std::vector<uint32_t> texels;
    uint32_t width = 1;
    uint32_t maskX = 0;
    uint32_t maskY = 0;
    uint32_t stepX = 0;
    uint32_t stepY = 0;
    uint32_t offsetX = 0;
    uint32_t posX = 0;
    uint32_t posY = 0;
};

// A fixed-point quantity from a float one, truncated: not a number reads as 0 and values beyond
// 32 bits are held at the ends (the masks keep every index inside the texture whatever it is).
int32_t ToFixed(double value)
{
    if (!(value == value))
        return 0;
    return int32_t(std::clamp(value, double(std::numeric_limits<int32_t>::min()),
                              double(std::numeric_limits<int32_t>::max())));
}

// Red and blue, then green, times the weight / 256; the fourth byte drops out.
uint32_t BlendTexel(uint32_t texel, uint32_t weight)
{
    return ((((texel & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu) |
           ((((texel >> 8) & 0x00FF00FFu) * weight) & 0x0000FF00u);
}

// False, with an error naming the owner, for an edge the terrain cannot make a texture of.
bool CheckResolution(int32_t resolution, const char* what, int32_t context)
{
    if (resolution >= 1 && resolution <= SplatDatabase::kMaxResolution)
        return true;
    ErrorStringObject(FormatString("Terrain %s resolution %d is out of range (1..%d)", what, resolution,
                                   SplatDatabase::kMaxResolution),
                      context);
    return false;
}

} // namespace

SplatDatabase::~SplatDatabase()
{
    DeleteObject(m_BaseMap);
    m_BaseMap = nullptr;
}

int32_t SplatDatabase::ContextID() const
{
    return m_Owner != nullptr ? m_Owner->GetInstanceID() : 0;
}

Texture2D* SplatDatabase::ResolveTexture(PPtr<Texture2D> reference) const
{
    const int32_t id = reference.GetInstanceID();
    Object* object = id != 0 ? FindOrLoadObjectThreadSafe(id) : nullptr;
    return object != nullptr && object->IsDerivedFromClassID(ClassID(Texture2D))
               ? static_cast<Texture2D*>(object)
               : nullptr;
}

Texture2D* SplatDatabase::GetAlphaTexture(int32_t index) const
{
    if (index < 0 || size_t(index) >= m_AlphaTextures.size())
        return nullptr;
    return ResolveTexture(m_AlphaTextures[size_t(index)]);
}

Texture2D* SplatDatabase::CreateAlphaTexture(const ColorRGBAf& color)
{
    auto* texture = CreateTerrainObject<Texture2D>();
    if (texture == nullptr)
        return nullptr;
    (void)texture->Resize(m_AlphamapResolution, m_AlphamapResolution, kTexFormatARGB32, true);
    texture->SetWrapMode(1);
    ImageReference image;
    if (texture->GetWriteImageReference(0, 0, &image))
    {
        for (int32_t y = 0; y < image.GetHeight(); ++y)
            for (int32_t x = 0; x < image.GetWidth(); ++x)
                SetImagePixel(image, x, y, true, color);
        texture->RebuildMipsAndUpload();
    }
    else
    {
        ErrorStringObject("Unable to retrieve image reference", ContextID());
    }
    texture->SetName(FormatString("SplatAlpha %u", unsigned(m_AlphaTextures.size())).c_str());
    return texture;
}

void SplatDatabase::CreateMissingAlphaTextures(int32_t awakeMode)
{
    if (awakeMode & kDidLoadThreaded)
        return;
    const size_t needed = (std::min(m_Splats.size(), size_t(kMaxBlendedSplats)) + 3) / 4;
    // A stored list shorter than the splats need grows by empty slots that are then filled.
    if (m_AlphaTextures.size() < needed)
        m_AlphaTextures.resize(needed);
    if (needed > 0 && CheckResolution(m_AlphamapResolution, "alphamap", ContextID()))
    {
        for (size_t i = 0; i < needed; ++i)
        {
            if (GetAlphaTexture(int32_t(i)) != nullptr)
                continue;
            // Without its first alphamap a terrain shows splat 0 everywhere.
            const ColorRGBAf color = i == 0 ? ColorRGBAf(1, 0, 0, 0) : ColorRGBAf(0, 0, 0, 0);
            Texture2D* created = CreateAlphaTexture(color);
            m_AlphaTextures[i] = PPtr<Texture2D>(created != nullptr ? created->GetInstanceID() : 0);
        }
    }
    m_BaseMapDirty = true;
}

void SplatDatabase::ReadAlphamapWeights(std::vector<uint8_t>& weights)
{
    const int32_t context = ContextID();
    for (size_t i = 0; i < m_AlphaTextures.size(); ++i)
    {
        Texture2D* texture = GetAlphaTexture(int32_t(i));
        if (texture == nullptr)
        {
            ErrorStringObject(FormatString("splatdatabase alphamap %d is null", int(i)), context);
        }
        else if (texture->GetDataWidth() != m_AlphamapResolution)
        {
            if (i == 0)
            {
                WarningStringObject(
                    FormatString("splatdatabase alphamap %d texture size doesn't match alphamap "
                                 "resolution setting: please resave the terrain asset.",
                                 int(i)),
                    context);
                m_AlphamapResolution = texture->GetDataWidth();
            }
            else
            {
                ErrorStringObject(
                    FormatString("splatdatabase alphamap %d texture size doesn't match to other "
                                 "alphamap textures.",
                                 int(i)),
                    context);
            }
        }
    }
    const size_t splatCount = std::min(m_Splats.size(), size_t(kMaxBlendedSplats));
    weights.clear();
    if (!CheckResolution(m_AlphamapResolution, "alphamap", context))
        return;
    const size_t resolution = size_t(m_AlphamapResolution);
    const size_t texels = resolution * resolution;
    weights.assign(splatCount * texels, 0);
    std::vector<ColorRGBA32> scratch(texels);
    for (size_t i = 0; i < m_AlphaTextures.size(); ++i)
    {
        Texture2D* texture = GetAlphaTexture(int32_t(i));
        const bool valid = texture != nullptr && size_t(texture->GetDataWidth()) == resolution &&
                           size_t(texture->GetDataHeight()) == resolution;
        // A texture whose pixels cannot be read weighs nothing.
        if (!valid || !texture->GetPixels32(0, scratch.data()))
        {
            if (!valid)
                ErrorStringObject(FormatString("splatdatabase alphamap %d is invalid", int(i)), context);
            std::fill(scratch.begin(), scratch.end(), ColorRGBA32());
        }
        const size_t channels = 4 * i < splatCount ? std::min<size_t>(4, splatCount - 4 * i) : 0;
        for (size_t t = 0; t < texels; ++t)
        {
            const uint8_t bytes[4] = {scratch[t].r, scratch[t].g, scratch[t].b, scratch[t].a};
            for (size_t k = 0; k < channels; ++k)
                weights[t * splatCount + 4 * i + k] = bytes[k];
        }
    }
}

bool SplatDatabase::UpdateBaseMapIfDirty()
{
    if (!m_BaseMapDirty)
        return false;
    RebuildBaseMap(true);
    return true;
}

namespace
{
// The sampler of one splat over a base map of R x R texels: the texels of the mip level
// nearest to the base map's texel size, and the fixed-point steps and offsets of its tiling
// across the terrain.
void FillSplatSampler(SplatSampler& sampler, Texture2D& texture, const SplatPrototype& splat,
                      const Vector3f& size, int32_t R, int32_t context)
{
    const double tilesX = double(size.x) / double(splat.tileSize.x);
    const double tilesZ = double(size.z) / double(splat.tileSize.y);
    const int64_t px = std::max<int64_t>(1, ToFixed(double(R) / tilesX));
    const int64_t pz = std::max<int64_t>(1, ToFixed(double(R) / tilesZ));
    const int64_t ratio = (int64_t(texture.GetDataWidth()) * int64_t(texture.GetDataHeight())) / (px * pz);
    int32_t mip = ratio > 0 ? int32_t(std::log2(float(ratio)) * 0.5f) : 0;
    mip = std::clamp(mip, 0, std::max(0, texture.CountMipmaps() - 1));
    const int32_t minimum = GetMinimumMipSizeForFormat(texture.GetTextureFormat());
    const int32_t mw = std::max(texture.GetDataWidth() >> mip, minimum);
    const int32_t mh = std::max(texture.GetDataHeight() >> mip, minimum);
    std::vector<ColorRGBA32> pixels(size_t(mw) * size_t(mh));
    sampler.texels.assign(pixels.size(), 0);
    if (texture.GetPixels32(mip, pixels.data()))
        for (size_t i = 0; i < pixels.size(); ++i)
            sampler.texels[i] = pixels[i].GetUInt32();
    else
        ErrorStringObject("Failed to get pixels of splat texture", context);
    sampler.width = uint32_t(mw);
    sampler.maskX = uint32_t(mw) * 65536u - 1u;
    sampler.maskY = uint32_t(mh) * 65536u - 1u;
    const int32_t stepX = ToFixed(((tilesX * mw) / R) * 65536.0);
    const int32_t stepY = ToFixed(((tilesZ * mh) / R) * 65536.0);
    sampler.stepX = uint32_t(stepX);
    sampler.stepY = uint32_t(stepY);
    sampler.offsetX = uint32_t(ToFixed(tilesX * (double(splat.tileOffset.x) / size.x) * mw * 65536.0)) +
                      uint32_t(stepX / 2);
    const uint32_t offsetY = uint32_t(ToFixed(tilesZ * (double(splat.tileOffset.y) / size.z) * mh * 65536.0));
    sampler.posY = (offsetY + uint32_t(stepY / 2)) & sampler.maskY;
}
} // namespace

void SplatDatabase::RebuildBaseMap(bool upload)
{
    m_BaseMapDirty = false;
    const int32_t R = m_BaseMapResolution;
    if (!CheckResolution(R, "base map", ContextID()))
        return;
    if (m_BaseMap == nullptr)
    {
        m_BaseMap = CreateUnregisteredTexture2D();
        if (m_BaseMap == nullptr)
            return;
        if (!m_BaseMap->SucceededOrLogged(m_BaseMap->InitTexture(
                R, R, kTexFormatRGBA32, kTextureInitMipMaps | kTextureInitKeepOldData, 1)))
            ErrorString("The terrain's base map could not be made");
    }
    else if (m_BaseMap->GetDataWidth() != R || m_BaseMap->GetDataHeight() != R ||
             m_BaseMap->GetTextureFormat() != kTexFormatRGBA32 || !m_BaseMap->HasMipMap())
    {
        (void)m_BaseMap->Resize(R, R, kTexFormatRGBA32, true);
    }
    uint8_t* image = m_BaseMap->GetRawImageData();
    if (image == nullptr)
        return;

    const Vector3f size = m_Owner != nullptr ? m_Owner->GetHeightmap().GetTerrainSize() : Vector3f(1, 1, 1);
    const size_t splatCount = std::min(m_Splats.size(), size_t(kMaxBlendedSplats));
    std::vector<SplatSampler> samplers(splatCount);
    int32_t colorSpace = 0;
    for (size_t s = 0; s < splatCount; ++s)
    {
        const SplatPrototype& splat = m_Splats[s];
        SplatSampler& sampler = samplers[s];
        Texture2D* texture = ResolveTexture(splat.texture);
        if (texture == nullptr)
        {
            ErrorStringObject(FormatString("Terrain splat %d is null.", int(s)), ContextID());
            sampler.texels.assign(1, 0xFFFFFFFFu);
            continue;
        }
        if (texture->GetStoredColorSpace() != 0)
            colorSpace = 1;
        FillSplatSampler(sampler, *texture, splat, size, R, ContextID());
    }
    m_BaseMap->SetStoredColorSpaceNoApply(colorSpace);

    std::vector<uint8_t> weights;
    ReadAlphamapWeights(weights);
    const int64_t A = weights.empty() ? 0 : m_AlphamapResolution;
    const int64_t aStep = (A * 65536) / R;
    auto* texels = reinterpret_cast<ColorRGBA32*>(image);
    if (splatCount == 0)
    {
        std::memset(image, 0xFF, size_t(R) * size_t(R) * size_t(GetBytesFromTextureFormat(kTexFormatRGBA32)));
    }
    else
    {
        for (int32_t y = 0; y < R; ++y)
        {
            const int64_t ay = (int64_t(y) * aStep) >> 16;
            for (SplatSampler& sampler : samplers)
                sampler.posX = sampler.offsetX & sampler.maskX;
            for (int32_t x = 0; x < R; ++x)
            {
                const int64_t ax = (int64_t(x) * aStep) >> 16;
                // Without weights (no alphamap resolution) every splat weighs 0.
                const uint8_t* w =
                    A > 0 ? weights.data() + size_t(splatCount) * size_t(A * ay + ax) : nullptr;
                uint32_t sum = 0;
                for (size_t s = 0; s < splatCount; ++s)
                {
                    SplatSampler& sampler = samplers[s];
                    const size_t at = size_t(sampler.posY >> 16) * sampler.width + size_t(sampler.posX >> 16);
                    const uint32_t texel = at < sampler.texels.size() ? sampler.texels[at] : 0u;
                    sum += BlendTexel(texel, w != nullptr ? w[s] : 0u);
                    sampler.posX = (sampler.posX + sampler.stepX) & sampler.maskX;
                }
                texels[size_t(y) * size_t(R) + size_t(x)] = ColorRGBA32(sum);
            }
            for (SplatSampler& sampler : samplers)
                sampler.posY = (sampler.posY + sampler.stepY) & sampler.maskY;
        }
    }
    m_BaseMap->RebuildMipMap();
    if (upload)
        UploadBaseMap();
}

void SplatDatabase::UploadBaseMap()
{
    if (m_BaseMap == nullptr)
        return;
    if (m_BaseMap->GetInstanceID() == 0)
    {
        AssignInstanceId(m_BaseMap);
        m_BaseMap->SetHideFlags(kBaseMapHideFlags);
        m_BaseMap->SetWrapMode(1);
    }
    m_BaseMap->AwakeAfterLoad(0);
}
} // namespace Zemra
