// Textures of the Metal device: the map from engine texture IDs to records (from a page
// pool), pixel formats, uploads, sampler states, binding per stage, and the fixed-function
// texture units with their combiners and texture transforms.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"
#include "Runtime/GfxDeviceMetal/MetalShared.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"

#include <sparsehash/dense_hash_map>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace
{
// What the device's texture units count as the capability's maximum.
constexpr int kMetalMaxTextureUnits = 16;

using MetalTextureMapType = google::dense_hash_map<uint64_t, MetalTextureRecord*>;

MetalTextureMapType& MetalTextureMap()
{
    return GetMetalModuleState().textures;
}

// The last 16 bytes of a pool page.
struct MetalPoolFooter
{
    uint8_t* next;
    uint8_t firstFree; // kMetalNoFreeRecord when the page is full
    uint8_t freeCount;
    uint8_t padding[6];
};
static_assert(sizeof(MetalPoolFooter) == 16);
static_assert(MetalTextureRecordPool::kRecordsPerPage * sizeof(MetalTextureRecord) +
                  sizeof(MetalPoolFooter) ==
              MetalTextureRecordPool::kPageBytes);
constexpr uint8_t kMetalNoFreeRecord = 255;

MetalPoolFooter& FooterOf(uint8_t* page)
{
    return *reinterpret_cast<MetalPoolFooter*>(page + MetalTextureRecordPool::kPageBytes -
                                               sizeof(MetalPoolFooter));
}

// The allocation registry holds each uploaded texture under the record that made it, so a
// texture shared under a second ID is unregistered only with its own record.
void RegisterTextureMemory(MetalTextureRecord* record, double bytes)
{
    if (record != nullptr && record->texture != nullptr)
        RegisterAllocation(record->texture, static_cast<size_t>(bytes), record, __FILE__, __LINE__);
}

void UnregisterTextureMemory(const MetalTextureRecord* record)
{
    RegisteredAllocation registered;
    if (record->texture != nullptr && FindRegisteredAllocation(record->texture, &registered) &&
        registered.owner == record)
        UnregisterAllocation(record->texture);
}

// Mip chains take a third more than their top level.
double MetalLevelFactor(int levels)
{
    return levels > 1 ? 1.33 : 1.0;
}

// A new texture registered under the ID, its memory recorded; the record (null when the ID
// cannot be registered).
MetalTextureRecord* CreateMetalTexture(TextureID id, const MetalTextureDescriptor& desc, double bytes)
{
    MetalDevice* device = GetMetalModuleState().device;
    MetalTexture* created = device != nullptr ? device->NewTexture(desc) : nullptr;
    RegisterMetalTexture(id, created);
    MetalRelease(created);
    MetalTextureRecord* record = FindMetalTextureRecord(id);
    RegisterTextureMemory(record, bytes);
    return record;
}
} // namespace

// ---- The record pool ----

MetalTextureRecordPool::~MetalTextureRecordPool()
{
    for (uint8_t* page = m_FirstPage; page != nullptr;)
    {
        uint8_t* next = FooterOf(page).next;
        ::operator delete(page, std::align_val_t(kPageBytes));
        page = next;
    }
}

MetalTextureRecord* MetalTextureRecordPool::Allocate()
{
    uint8_t* page = m_LastUsed != nullptr && FooterOf(m_LastUsed).freeCount != 0 ? m_LastUsed : nullptr;
    uint8_t* last = nullptr;
    for (uint8_t* at = m_FirstPage; page == nullptr && at != nullptr; at = FooterOf(at).next)
    {
        if (FooterOf(at).freeCount != 0)
            page = at;
        last = at;
    }
    if (page == nullptr)
    {
        // Pages are aligned to their size, so a record finds its page by its address.
        page = static_cast<uint8_t*>(::operator new(kPageBytes, std::align_val_t(kPageBytes), std::nothrow));
        if (page == nullptr)
            return nullptr;
        for (int i = 0; i < kRecordsPerPage; ++i)
            page[i * sizeof(MetalTextureRecord)] =
                static_cast<uint8_t>(i + 1 < kRecordsPerPage ? i + 1 : kMetalNoFreeRecord);
        FooterOf(page) = {nullptr, 0, static_cast<uint8_t>(kRecordsPerPage), {}};
        if (last != nullptr)
            FooterOf(last).next = page;
        else
            m_FirstPage = page;
    }
    MetalPoolFooter& footer = FooterOf(page);
    uint8_t* slot = page + footer.firstFree * sizeof(MetalTextureRecord);
    footer.firstFree = slot[0];
    --footer.freeCount;
    m_LastUsed = page;
    return new (slot) MetalTextureRecord();
}

void MetalTextureRecordPool::Free(MetalTextureRecord* record)
{
    if (record == nullptr)
        return;
    auto* slot = reinterpret_cast<uint8_t*>(record);
    auto* page = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(slot) & ~uintptr_t(kPageBytes - 1));
    record->~MetalTextureRecord();
    MetalPoolFooter& footer = FooterOf(page);
    slot[0] = footer.firstFree;
    footer.firstFree = static_cast<uint8_t>((slot - page) / sizeof(MetalTextureRecord));
    ++footer.freeCount;
}

int MetalTextureRecordPool::PageCount() const
{
    int count = 0;
    for (uint8_t* page = m_FirstPage; page != nullptr; page = FooterOf(page).next)
        ++count;
    return count;
}

int MetalTextureRecordPool::FreeCount() const
{
    int count = 0;
    for (uint8_t* page = m_FirstPage; page != nullptr; page = FooterOf(page).next)
        count += FooterOf(page).freeCount;
    return count;
}

MetalTextureRecordPool& GetMetalTextureRecordPool()
{
    return GetMetalModuleState().texturePool;
}

// ---- Textures registered under engine IDs ----

uint64_t MetalTextureRecord::SamplerKey() const
{
    uint64_t key = 0;
    std::memcpy(&key, zero, 8);
    return key;
}

void RegisterMetalTexture(TextureID id, MetalTexture* texture, bool external)
{
    const uint64_t key = id;
    if (key == 0 || key == kMetalEmptyTextureKey || key == kMetalDeletedTextureKey)
        return;
    MetalTextureMapType& map = MetalTextureMap();
    auto it = map.find(key);
    MetalTextureRecord* record = it != map.end() ? it->second : nullptr;
    if (record == nullptr)
    {
        record = GetMetalTextureRecordPool().Allocate();
        if (record == nullptr)
            return;
        record->flags = external ? 2 : 0;
        map[key] = record;
    }
    else if (record->texture != texture)
        UnregisterTextureMemory(record);
    MetalReplace(record->texture, texture);
}

bool UnregisterMetalTexture(TextureID id)
{
    MetalTextureMapType& map = MetalTextureMap();
    auto it = map.find(static_cast<uint64_t>(id));
    if (it == map.end())
        return false;
    MetalTextureRecord* record = it->second;
    map.erase(it);
    UnregisterTextureMemory(record);
    MetalRelease(record->texture);
    GetMetalTextureRecordPool().Free(record);
    return true;
}

MetalTextureRecord* FindMetalTextureRecord(TextureID id)
{
    const MetalTextureMapType& map = MetalTextureMap();
    auto it = map.find(static_cast<uint64_t>(id));
    return it == map.end() ? nullptr : it->second;
}

MetalTexture* FindMetalTexture(TextureID id)
{
    MetalTextureRecord* record = FindMetalTextureRecord(id);
    return record != nullptr ? record->texture : nullptr;
}

int MetalUploadFormatForTexture(int format)
{
    switch (format)
    {
    case kTexFormatARGB4444:
        return kTexFormatRGBA4444;
    case kTexFormatRGB24:
    case kTexFormatARGB32:
    case kTexFormatBGR24:
        return kTexFormatRGBA32;
    default:
        return format;
    }
}

int MetalPixelFormatForTexture(int format, bool sRGB)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return 1;
    case kTexFormatARGB4444:
    case kTexFormatRGBA4444:
        return 42;
    case kTexFormatRGB24:
    case kTexFormatARGB32:
    case kTexFormatBGR24:
    case kTexFormatRGBA32:
        return sRGB ? 71 : 70;
    case kTexFormatARGBFloat:
        return 125;
    case kTexFormatRGB565:
        return 40;
    case kTexFormatAlphaLum16:
        return 20;
    case kTexFormatBGRA32:
        return sRGB ? 81 : 80;
    case kTexFormatRGBAHalf:
        return 115;
    case kTexFormatPVRTC_RGB2:
        return sRGB ? 161 : 160;
    case kTexFormatPVRTC_RGBA2:
        return sRGB ? 165 : 164;
    case kTexFormatPVRTC_RGB4:
        return sRGB ? 163 : 162;
    case kTexFormatPVRTC_RGBA4:
        return sRGB ? 167 : 166;
    case kTexFormatEAC_R:
        return 170;
    case kTexFormatEAC_R_SIGNED:
        return 172;
    case kTexFormatEAC_RG:
        return 174;
    case kTexFormatEAC_RG_SIGNED:
        return 176;
    case kTexFormatETC2_RGB:
        return sRGB ? 181 : 180;
    case kTexFormatETC2_RGBA1:
        return sRGB ? 183 : 182;
    case kTexFormatETC2_RGBA8:
        return sRGB ? 179 : 178;
    default:
        return 0;
    }
}

void MetalTextureUnit::Reset()
{
    std::memcpy(matrix, kMetalIdentity, sizeof(matrix));
    std::memset(color, 0xff, sizeof(color));
    colorCombiner = alphaCombiner = -1;
    dimension = 0;
    texGen = 255;
    identity = 1;
    projective = 0;
    texGenNeedsPosition = texGenNeedsNormal = 0;
}

// ---- Textures (the parts the surfaces need) ----

MetalSamplerState* GfxDeviceMetal::GetMetalSamplerState(uint64_t key)
{
    auto it = m_Samplers.find(key);
    if (it != m_Samplers.end())
        return it->second;
    MetalTextureRecord fields;
    std::memcpy(fields.zero, &key, 8);
    MetalSamplerDescriptor desc;
    desc.minFilter = desc.magFilter = fields.filter == 0 ? 0 : 1;
    desc.mipFilter = fields.filter == 2 ? 2 : 1;
    desc.addressMode = fields.wrap == 0 ? 2 : 0;
    if (fields.anisotropy != 0)
        desc.maxAnisotropy = std::min<int>(fields.anisotropy, 16);
    desc.label = "Sampler_flt" + std::to_string(fields.filter) + "_wrap" + std::to_string(fields.wrap);
    MetalDevice* device = GetMetalModuleState().device;
    MetalSamplerState* sampler = device != nullptr ? device->NewSamplerState(desc) : nullptr;
    m_Samplers.emplace(key, sampler);
    return sampler;
}

void GfxDeviceMetal::SetTexture(int shaderType, int unit, int samplerUnit, TextureID texture, int, float)
{
    if (shaderType < 0 || shaderType >= 6 || unit < 0 || unit >= 32 ||
        m_BoundTextures[shaderType][unit] == texture)
        return;
    MetalTextureRecord* record = FindMetalTextureRecord(texture);
    if (record == nullptr)
        return;
    MetalSamplerState* sampler = GetMetalSamplerState(record->SamplerKey());
    MetalEnsureRenderPass();
    MetalRenderCommandEncoder* encoder = GetMetalModuleState().encoder;
    if (encoder != nullptr)
    {
        const bool fragment = shaderType == 2;
        encoder->Record(fragment ? "setFragmentTexture" : "setVertexTexture", {double(unit)},
                        record->texture);
        encoder->Record(fragment ? "setFragmentSamplerState" : "setVertexSamplerState", {double(samplerUnit)},
                        sampler);
    }
    m_BoundTextures[shaderType][unit] = texture;
}

void GfxDeviceMetal::SetTextureParams(TextureID texture, int, int filter, int wrap, int anisoLevel,
                                      bool hasMipMap, int)
{
    MetalTextureRecord* record = FindMetalTextureRecord(texture);
    if (record == nullptr)
        return;
    record->filter = static_cast<uint8_t>(std::clamp(filter, 0, 2));
    record->wrap = static_cast<uint8_t>(std::clamp(wrap, 0, 1));
    record->anisotropy = static_cast<uint8_t>(std::clamp(anisoLevel, 0, 255));
    record->flags = static_cast<uint8_t>((record->flags & ~1u) | (hasMipMap ? 1u : 0u));
}

void GfxDeviceMetal::SetTextureTransform(int unit, int dimension, int texGen, bool identity,
                                         const float matrix[16])
{
    if (unit < 0 || unit >= 8)
        return;
    MetalTextureUnit& u = m_Units[unit];
    u.texGen = static_cast<uint8_t>(texGen);
    u.texGenNeedsPosition = texGen == 2 || texGen == 3;
    u.texGenNeedsNormal = texGen == 1 || texGen == 4 || texGen == 5;
    std::memcpy(u.matrix, identity || matrix == nullptr ? kMetalIdentity : matrix, sizeof(u.matrix));
    u.identity = identity ? 1 : 0;
    u.projective =
        dimension == 2 && !identity &&
        !(u.matrix[3] == 0.0f && u.matrix[7] == 0.0f && u.matrix[11] == 0.0f && u.matrix[15] == 1.0f);
    const uint32_t bit = 1u << unit;
    m_TexGenPositionMask = u.texGenNeedsPosition ? m_TexGenPositionMask | bit : m_TexGenPositionMask & ~bit;
    m_TexGenNormalMask = u.texGenNeedsNormal ? m_TexGenNormalMask | bit : m_TexGenNormalMask & ~bit;
}

bool GfxDeviceMetal::IsPositionRequiredByTexGen(int unit) const
{
    return m_ShaderPrograms[1] == nullptr && unit >= 0 && unit < m_ActiveUnits && unit < 8 &&
           m_Units[unit].texGenNeedsPosition != 0;
}

bool GfxDeviceMetal::IsNormalRequiredByTexGen(int unit) const
{
    return m_ShaderPrograms[1] == nullptr && unit >= 0 && unit < m_ActiveUnits && unit < 8 &&
           m_Units[unit].texGenNeedsNormal != 0;
}

bool GfxDeviceMetal::IsPositionRequiredByAnyTexGen() const
{
    return m_ShaderPrograms[1] == nullptr && m_TexGenPositionMask != 0;
}

bool GfxDeviceMetal::IsNormalRequiredByAnyTexGen() const
{
    return m_ShaderPrograms[1] == nullptr && m_TexGenNormalMask != 0;
}

namespace
{
// What CreateTextureCombiners hands out: the pass's stages are not copied. A unit's
// texture-generation mode of 15 keeps the binding's own mode.
struct MetalTextureCombiners
{
    int count;
    const ShaderLab::TextureStage* stages;
    uint8_t texGen[8];
};
} // namespace

TextureCombinersHandle* GfxDeviceMetal::CreateTextureCombiners(int count,
                                                               const ShaderLab::TextureStage* stages,
                                                               const ShaderLab::PropertySheet* props, bool,
                                                               bool)
{
    auto* record = new MetalTextureCombiners{stages != nullptr ? std::max(count, 0) : 0, stages, {}};
    for (int unit = 0; unit < 8; ++unit)
    {
        // The texture's own generation mode as the sheet (or the global sheet) declares it;
        // none (-1) becomes 15.
        int dimension = -1;
        int texGen = -1;
        if (unit < record->count)
            ShaderLab::PropertySheet::LookupTexEnvWithGlobals(props, stages[unit].m_TextureID, &dimension,
                                                              &texGen);
        record->texGen[unit] = static_cast<uint8_t>(texGen & 0xF);
    }
    return reinterpret_cast<TextureCombinersHandle*>(record);
}

void GfxDeviceMetal::DeleteTextureCombiners(TextureCombinersHandle*& combiners)
{
    delete reinterpret_cast<MetalTextureCombiners*>(combiners);
    combiners = nullptr;
}

void GfxDeviceMetal::SetTextureCombiners(TextureCombinersHandle* combiners,
                                         const ShaderLab::PropertySheet* props)
{
    const auto* record = reinterpret_cast<const MetalTextureCombiners*>(combiners);
    if (record == nullptr)
        return;
    const int units = std::min(record->count, 8);
    std::vector<ShaderLab::TextureBinding> bindings(static_cast<size_t>(units));
    std::vector<float> colors(static_cast<size_t>(units) * 4);
    for (int unit = 0; unit < units; ++unit)
    {
        const ShaderLab::TextureStage& stage = record->stages[unit];
        int source = 0;
        ShaderLab::TexEnv* slot =
            ShaderLab::PropertySheet::LookupTexEnv(props, stage.m_TextureID, kTexDimAny, &source);
        bindings[unit] = {};
        bindings[unit].unit = unit;
        if (slot != nullptr)
            slot->PrepareBinding(unit, stage.m_MatrixID, props, bindings[unit]);
        if (record->texGen[unit] != 15)
            bindings[unit].flags =
                static_cast<uint16_t>((bindings[unit].flags & ~0xF0u) | ((record->texGen[unit] & 0xFu) << 4));
        ResolveColorWithPatch(nullptr, stage.m_ConstantColor, &colors[4 * unit], nullptr, props);
    }
    SetTextureCombinersThreadable(combiners, bindings.data(),
                                  reinterpret_cast<const float(*)[4]>(colors.data()));
}

void GfxDeviceMetal::SetTextureCombinersThreadable(TextureCombinersHandle* combiners,
                                                   const ShaderLab::TextureBinding* bindings,
                                                   const float (*texColors)[4])
{
    const auto* record = reinterpret_cast<const MetalTextureCombiners*>(combiners);
    const int units =
        record != nullptr ? std::clamp(std::min(record->count, kMetalMaxTextureUnits), 0, 8) : 0;
    m_ActiveUnits = units;
    for (int unit = 0; unit < units; ++unit)
    {
        const ShaderLab::TextureBinding& binding = bindings[unit];
        const int dimension = binding.flags & 0xF;
        SetTexture(kShaderFragment, unit, unit, binding.texture, dimension, binding.mipBias);
        SetTextureTransform(unit, dimension, (binding.flags >> 4) & 0xF, (binding.flags & 0x100) != 0,
                            binding.matrix);
        MetalTextureUnit& u = m_Units[unit];
        std::copy(texColors[unit], texColors[unit] + 4, u.color);
        u.colorCombiner = record->stages[unit].m_ColorCombiner;
        u.alphaCombiner = record->stages[unit].m_AlphaCombiner;
        u.dimension = static_cast<uint8_t>(dimension);
    }
    for (int unit = units; unit < 8; ++unit)
    {
        m_TexGenPositionMask &= ~(1u << unit);
        m_TexGenNormalMask &= ~(1u << unit);
    }
}

void* GfxDeviceMetal::GetNativeGfxDevice()
{
    return GetMetalShell().device;
}

void GfxDeviceMetal::RegisterNativeTexture(TextureID texture, intptr_t nativeHandle)
{
    SetNativeTexture(texture, nativeHandle);
}

void GfxDeviceMetal::SetNativeTexture(TextureID texture, intptr_t nativeHandle)
{
    RegisterMetalTexture(texture, reinterpret_cast<MetalTexture*>(nativeHandle), false);
}

bool GfxDeviceMetal::UnregisterNativeTexture(TextureID texture)
{
    return UnregisterMetalTexture(texture);
}

namespace
{
// Uploads one level, converting the pixels first when Metal lacks the engine format.
void MetalUploadTextureLevel(MetalTexture* texture, const uint8_t* data, int width, int height, int format,
                             int level, int slice)
{
    if (texture == nullptr || data == nullptr)
        return;
    const int uploadFormat = MetalUploadFormatForTexture(format);
    std::vector<uint8_t> converted;
    if (uploadFormat != format)
    {
        converted.assign(CalculateImageSize(width, height, uploadFormat), 0);
        ImageReference source(width, height, static_cast<int32_t>(CalculateImageSize(width, 1, format)),
                              format, const_cast<uint8_t*>(data));
        ImageReference target(width, height, static_cast<int32_t>(CalculateImageSize(width, 1, uploadFormat)),
                              uploadFormat, converted.data());
        target.BlitImage(source);
        data = converted.data();
    }
    const bool pvrtc = uploadFormat >= kTexFormatPVRTC_RGB2 && uploadFormat <= kTexFormatPVRTC_RGBA4;
    const int rowBytes = pvrtc ? 0 : static_cast<int>(CalculateImageSize(width, 1, uploadFormat));
    texture->ReplaceRegion(0, 0, width, height, level, slice, data, rowBytes);
}
} // namespace

void GfxDeviceMetal::UploadTexture2D(TextureID texture, int, const uint8_t* data, int dataSize, int width,
                                     int height, int format, int mipCount, int, int skipMipLevels, int,
                                     int colorSpace)
{
    if (data == nullptr || width <= 0 || height <= 0 || mipCount <= 0)
        return;
    const uint8_t* end = data + std::max(dataSize, 0);
    int skip = std::min(skipMipLevels, mipCount - 1);
    while (skip > 0 && ((width >> skip) < 8 || (height >> skip) < 8))
        --skip;
    auto skipLevel = [&]()
    {
        data += CalculateImageSize(width, height, format);
        width = std::max(1, width >> 1);
        height = std::max(1, height >> 1);
        --mipCount;
    };
    for (int i = 0; i < skip; ++i)
        skipLevel();
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    while ((width > maxSize || height > maxSize) && mipCount > 1)
        skipLevel();
    static const uint8_t kFallbackPixel[4] = {255, 255, 255, 255};
    if (width > maxSize || height > maxSize)
    {
        data = kFallbackPixel;
        end = kFallbackPixel + 4;
        width = height = 1;
        format = kTexFormatARGB32;
        mipCount = 1;
    }
    MetalTextureRecord* record = FindMetalTextureRecord(texture);
    if (record == nullptr)
    {
        MetalTextureDescriptor desc;
        desc.width = width;
        desc.height = height;
        desc.pixelFormat = MetalPixelFormatForTexture(format, colorSpace == 1);
        desc.mipmapLevelCount = mipCount;
        record = CreateMetalTexture(
            texture, desc, CalculateImageSizeForUpload(width, height, format) * MetalLevelFactor(mipCount));
        if (record == nullptr)
            return;
    }
    for (int level = 0; level < mipCount; ++level)
    {
        const size_t size = CalculateImageSize(width, height, format);
        if (data + size > end)
            break; // shorter data than its levels: the rest is not read
        MetalUploadTextureLevel(record->texture, data, width, height, format, level, 0);
        data += size;
        width = std::max(1, width >> 1);
        height = std::max(1, height >> 1);
    }
}

void GfxDeviceMetal::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize,
                                       int size, int format, int mipCount, int, int colorSpace)
{
    if (data == nullptr || size <= 0 || mipCount <= 0 || faceDataSize <= 0 ||
        static_cast<int64_t>(faceDataSize) * 6 > dataSize)
        return;
    const bool pvrtc4 = format == kTexFormatPVRTC_RGB4 || format == kTexFormatPVRTC_RGBA4;
    const int minEdge = std::max(1, pvrtc4 ? 16 : static_cast<int>(GetMinimumMipSizeForFormat(format)));
    const int minLevels = MetalMipCount(minEdge, minEdge);
    const int levels = mipCount < minLevels ? 1 : mipCount - minLevels + 1;
    MetalTextureRecord* record = FindMetalTextureRecord(texture);
    if (record == nullptr)
    {
        MetalTextureDescriptor desc;
        desc.textureType = kMetalTextureTypeCube;
        desc.width = desc.height = size;
        desc.pixelFormat = MetalPixelFormatForTexture(format, colorSpace == 1);
        desc.mipmapLevelCount = levels;
        record = CreateMetalTexture(
            texture, desc, 6.0 * CalculateImageSizeForUpload(size, size, format) * MetalLevelFactor(levels));
        if (record == nullptr)
            return;
    }
    for (int face = 0; face < 6; ++face)
    {
        const uint8_t* level = data + static_cast<size_t>(face) * faceDataSize;
        const uint8_t* faceEnd = level + faceDataSize;
        int edge = size;
        for (int i = 0; i < levels; ++i)
        {
            const size_t bytes = CalculateImageSize(edge, edge, format);
            if (level + bytes > faceEnd)
                break;
            MetalUploadTextureLevel(record->texture, level, edge, edge, format, i, face);
            level += bytes;
            edge = std::max(1, edge >> 1);
        }
    }
}

void GfxDeviceMetal::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width,
                                     int height, int depth, int format, int mipCount, int)
{
    if (data == nullptr || width <= 0 || height <= 0 || depth <= 0 || mipCount <= 0)
        return;
    const uint8_t* end = data + std::max(dataSize, 0);
    MetalTextureRecord* record = FindMetalTextureRecord(texture);
    if (record == nullptr)
    {
        MetalTextureDescriptor desc;
        desc.textureType = kMetalTextureType3D;
        desc.width = width;
        desc.height = height;
        desc.depth = depth;
        desc.pixelFormat = MetalPixelFormatForTexture(format, false);
        desc.mipmapLevelCount = mipCount;
        record = CreateMetalTexture(texture, desc,
                                    double(depth) * CalculateImageSizeForUpload(width, height, format) *
                                        MetalLevelFactor(mipCount));
        if (record == nullptr)
            return;
    }
    for (int level = 0; level < mipCount; ++level)
    {
        const size_t layerBytes = CalculateImageSize(width, height, format);
        for (int layer = 0; layer < depth; ++layer)
        {
            if (data + layerBytes > end)
                return; // data shorter than its levels: the rest is not read
            MetalUploadTextureLevel(record->texture, data, width, height, format, level, layer);
            data += layerBytes;
        }
        width = std::max(1, width >> 1);
        height = std::max(1, height >> 1);
        depth = std::max(1, depth >> 1);
    }
}

void GfxDeviceMetal::MetalCreatePlaceholderTexture(TextureID texture)
{
    MetalTexture*& placeholder = GetMetalModuleState().placeholder;
    MetalDevice* device = GetMetalModuleState().device;
    if (placeholder == nullptr && device != nullptr)
    {
        MetalTextureDescriptor desc;
        desc.width = desc.height = 4;
        desc.pixelFormat = 80;
        placeholder = device->NewTexture(desc);
    }
    RegisterMetalTexture(texture, placeholder);
    SetTextureParams(texture, 2, 1, 1, 1, false, 0);
}

void GfxDeviceMetal::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize,
                                            int mipLevel, int x, int y, int width, int height, int format,
                                            int)
{
    MetalTexture* metal = FindMetalTexture(texture);
    const int bpp = GetBytesFromTextureFormat(format);
    if (metal == nullptr || data == nullptr || width <= 0 || height <= 0 || bpp <= 0 ||
        static_cast<int64_t>(width) * height * bpp > dataSize)
        return;
    metal->ReplaceRegion(x, y, width, height, mipLevel, 0, data, width * bpp);
}

void GfxDeviceMetal::SetTextureName(TextureID texture, const char* name)
{
    MetalTexture* metal = FindMetalTexture(texture);
    if (metal != nullptr && name != nullptr)
        metal->label = name;
}

void GfxDeviceMetal::DeleteTexture(TextureID texture)
{
    (void)UnregisterMetalTexture(texture);
    for (auto& stage : m_BoundTextures)
        for (TextureID& bound : stage)
            if (bound == texture)
                bound = ~TextureID(0);
}
