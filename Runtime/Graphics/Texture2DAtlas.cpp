// Packing several textures into one atlas texture: a binary-tree rectangle packer over the
// textures sorted by area, the atlas growing in powers of two up to a maximum size and the
// textures shrinking to three quarters when even that is too small; compressed blocks are
// kept when every input is DXT-compressed alike.
#include "Runtime/Graphics/Texture2D.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Image/ImageMipMap.h"
#include "Runtime/Image/TextureFormat.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>

AtlasPackNode* AtlasPackNode::Insert(bool align4, float w, float h, float pad)
{
    if (left != nullptr)
    {
        if (AtlasPackNode* found = left->Insert(align4, w, h, pad))
            return found;
        return right->Insert(align4, w, h, pad);
    }
    if (occupied || width - pad + 0.5f < w || height - pad + 0.5f < h)
        return nullptr;
    const float dw = width - w, dh = height - h;
    if ((dw <= 2 * pad && dh <= 2 * pad) || (align4 && dw < 4 && dh < 4))
    {
        occupied = true;
        return this;
    }
    left = std::make_unique<AtlasPackNode>();
    right = std::make_unique<AtlasPackNode>();
    if (dw > dh)
    {
        int advance = static_cast<int>(w + pad);
        if (align4)
            advance = (advance + 3) & ~3;
        *left = AtlasPackNode{nullptr, nullptr, x, y, w + pad, height};
        *right = AtlasPackNode{nullptr, nullptr, x + float(advance), y, width - float(advance), height};
    }
    else
    {
        int advance = static_cast<int>(h + pad);
        if (align4)
            advance = (advance + 3) & ~3;
        *left = AtlasPackNode{nullptr, nullptr, x, y, width, h + pad};
        *right = AtlasPackNode{nullptr, nullptr, x, y + float(advance), width, height - float(advance)};
    }
    return left->Insert(align4, w, h, pad);
}

namespace
{
int AtlasPowerOfTwoAtLeast(int64_t value)
{
    int result = 1;
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

struct AtlasEntry
{
    Texture2D* texture;
    int width, height; // packing size
    AtlasPackNode* node = nullptr;
};

void CopyCompressedIntoAtlas(Texture2D& atlas, const AtlasEntry& entry)
{
    const Texture2D& texture = *entry.texture;
    const uint8_t* source = texture.GetRawImageData();
    if (source == nullptr)
    {
        ErrorString(
            FormatString("Could not read texture data for texture '%s'. Make sure that Read/Write access is "
                         "enabled in the texture importer advanced settings\n",
                         texture.GetName()));
        return;
    }
    const int32_t atlasFormat = atlas.GetTextureFormat(), format = texture.GetTextureFormat();
    const int blockBytes = atlasFormat == kTexFormatDXT1 ? 8 : 16;
    const int levels = std::min(texture.CountMipmaps(), atlas.CountMipmaps());
    int x = int(entry.node->x), y = int(entry.node->y);
    float nodeWidth = entry.node->width, nodeHeight = entry.node->height;
    int textureWidth = texture.GetDataWidth(), textureHeight = texture.GetDataHeight();
    int atlasWidth = atlas.GetDataWidth(), atlasHeight = atlas.GetDataHeight();
    uint8_t* destination = atlas.GetRawImageData();
    const uint8_t* sourceEnd = source + texture.GetCompleteImageSize();
    for (int level = 0; level < levels; ++level)
    {
        const size_t sourceSize = CalculateImageSize(textureWidth, textureHeight, format);
        if (source + sourceSize > sourceEnd)
            break;
        uint8_t* block =
            destination + (size_t(y / 4) * size_t(atlasWidth / 4) + size_t(x / 4)) * size_t(blockBytes);
        if (format == atlasFormat)
            (void)CopyCompressedBlocksPadded(format, source, textureWidth, textureHeight, block, atlasWidth,
                                             atlasHeight - y, false);
        else
            ExpandDXT1ToDXT5(source, textureWidth, textureHeight, block, atlasWidth);
        source += sourceSize;
        destination += CalculateImageSize(atlasWidth, atlasHeight, atlasFormat);
        x /= 2;
        y /= 2;
        if (x % 4 != 0 || y % 4 != 0 || nodeWidth < 8 || nodeHeight < 8)
            break;
        nodeWidth /= 2;
        nodeHeight /= 2;
        textureWidth = std::max(textureWidth / 2, 4);
        textureHeight = std::max(textureHeight / 2, 4);
        atlasWidth = std::max(atlasWidth / 2, 4);
        atlasHeight = std::max(atlasHeight / 2, 4);
    }
}

void CopyPixelsIntoAtlas(Texture2D& atlas, const AtlasEntry& entry, int padding, Image& temporary)
{
    const Texture2D& texture = *entry.texture;
    const int levels = std::min(atlas.CountMipmaps(), texture.CountMipmaps());
    auto copySize = [padding](float nodeSize, int textureSize)
    {
        int size = int(nodeSize) - padding;
        return std::min(size < 2 ? 1 : size, textureSize);
    };
    int w = copySize(entry.node->width, texture.GetDataWidth());
    int h = copySize(entry.node->height, texture.GetDataHeight());
    int x = int(entry.node->x), y = int(entry.node->y);
    int packWidth = entry.width, packHeight = entry.height;
    for (int level = 0; level < levels && w > 0 && h > 0; ++level)
    {
        ImageReference atlasLevel;
        if (!atlas.GetImageReferenceForMip(0, level, &atlasLevel))
            break;
        ImageReference destination = atlasLevel.ClipImage(x, y, w, h);
        ImageReference source;
        if (!texture.GetImageReferenceForMip(0, level, &source))
        {
            temporary.SetImage(packWidth, packHeight, kTexFormatRGBA32, false);
            if (!texture.ExtractImage(&temporary, 0))
                break;
            source = temporary;
        }
        const bool sameSize =
            source.GetWidth() == destination.GetWidth() && source.GetHeight() == destination.GetHeight();
        destination.BlitImage(source, sameSize ? 0 : 2);
        x /= 2;
        y /= 2;
        w /= 2;
        h /= 2;
        packWidth = std::max(packWidth / 2, 1);
        packHeight = std::max(packHeight / 2, 1);
    }
}
} // namespace

bool PackTexturesInternal(Texture2D& atlas, int maximum, const std::vector<Texture2D*>& textures,
                          std::vector<Rectf>& rects, int padding, int initFlags)
{
    maximum = std::max(maximum, 8);
    std::vector<AtlasEntry> entries;
    int dxtMode = 1;
    bool all4444 = true, anyMips = false, allMips = true;
    for (Texture2D* texture : textures)
    {
        AtlasEntry entry{texture, texture->GetDataWidth(), texture->GetDataHeight()};
        for (int* axis : {&entry.width, &entry.height})
            if (*axis > maximum && *axis > 4)
            {
                while (*axis / 2 > maximum && *axis > 9)
                    *axis /= 2;
                *axis /= 2;
                dxtMode = 0;
            }
        const int32_t format = texture->GetTextureFormat();
        if (format != kTexFormatDXT1 && format != kTexFormatDXT5)
            dxtMode = 0;
        else if (format == kTexFormatDXT5 && dxtMode == 1)
            dxtMode = 2;
        all4444 = all4444 && (format == kTexFormatARGB4444 || format == kTexFormatRGBA4444);
        anyMips = anyMips || texture->HasMipMap();
        allMips = allMips && texture->HasMipMap();
        entries.push_back(entry);
    }
    if (anyMips && !allMips)
        dxtMode = 0;

    std::vector<size_t> order(entries.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) {
                         return int64_t(entries[a].width) * entries[a].height >
                                int64_t(entries[b].width) * entries[b].height;
                     });

    int64_t total = 0;
    for (const AtlasEntry& entry : entries)
        total += int64_t(entry.width) * entry.height;
    int width = std::min(maximum, AtlasPowerOfTwoAtLeast(int64_t(std::floor(std::sqrt(double(total))))));
    int height = std::min(maximum, AtlasPowerOfTwoAtLeast(total / width));

    AtlasPackNode root;
    for (int attempt = 0;;)
    {
        root = AtlasPackNode{nullptr, nullptr, 0, 0, float(width), float(height)};
        bool packed = true;
        for (size_t index : order)
        {
            AtlasEntry& entry = entries[index];
            entry.node = root.Insert(dxtMode != 0, float(entry.width), float(entry.height), float(padding));
            if (entry.node == nullptr)
            {
                packed = false;
                break;
            }
        }
        if (packed)
            break;
        if (width == maximum && height == maximum)
        {
            for (AtlasEntry& entry : entries)
                if (entry.width > 4 && entry.height > 4)
                {
                    entry.width = entry.width * 3 / 4;
                    entry.height = entry.height * 3 / 4;
                }
            dxtMode = 0;
            ++attempt;
        }
        else if (width == maximum)
            height *= 2;
        else if (height == maximum)
            width *= 2;
        else if (width < height)
            width *= 2;
        else
            height *= 2;
        if (attempt >= 100)
            return false;
    }

    rects.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const float x = entries[i].node->x, y = entries[i].node->y;
        const float w = float(entries[i].width), h = float(entries[i].height);
        rects[i] = Rectf{x / float(width), y / float(height), (w + x) / float(width) - x / float(width),
                         (h + y) / float(height) - y / float(height)};
    }

    int32_t format = kTexFormatARGB32;
    if (dxtMode == 1)
        format = kTexFormatDXT1;
    else if (dxtMode == 2)
        format = kTexFormatDXT5;
    else if (all4444 && GetGraphicsCaps().SupportsTextureFormat(kTexFormatARGB4444))
        format = kTexFormatARGB4444;
    else if (all4444 && GetGraphicsCaps().SupportsTextureFormat(kTexFormatRGBA4444))
        format = kTexFormatRGBA4444;
    if (!atlas.SucceededOrLogged(
            atlas.InitTexture(width, height, format, initFlags | (anyMips ? kTextureInitMipMaps : 0), 1, 0)))
        return false;
    std::memset(atlas.GetRawImageData(), 0, size_t(atlas.GetCompleteImageSize()));

    Image temporary;
    for (size_t index : order)
    {
        if (dxtMode != 0)
            CopyCompressedIntoAtlas(atlas, entries[index]);
        else
            CopyPixelsIntoAtlas(atlas, entries[index], padding, temporary);
    }
    return true;
}

bool Texture2D::PackTextures(int maxAtlasSize, const std::vector<Texture2D*>& textures,
                             std::vector<Rectf>& rects, int padding, bool upload)
{
    // The atlas grows by doubling until it meets the maximum exactly: a power of two.
    int maximum = std::min(maxAtlasSize, GetGraphicsCaps().maxTextureSize);
    int powerOfTwo = 1;
    while (powerOfTwo * 2 <= maximum && powerOfTwo < (1 << 14))
        powerOfTwo *= 2;
    maximum = powerOfTwo;

    std::vector<Texture2D*> unique;
    std::vector<int> uniqueIndex(textures.size(), -1);
    rects.assign(textures.size(), Rectf{});
    for (size_t i = 0; i < textures.size(); ++i)
    {
        if (textures[i] == nullptr)
            continue;
        auto found = std::find(unique.begin(), unique.end(), textures[i]);
        uniqueIndex[i] = int(found - unique.begin());
        if (found == unique.end())
            unique.push_back(textures[i]);
    }
    if (!unique.empty())
    {
        std::vector<Rectf> uniqueRects;
        if (!PackTexturesInternal(*this, maximum, unique, uniqueRects, padding,
                                  upload ? 0 : kTextureInitKeepOldData))
            return false;
        for (size_t i = 0; i < textures.size(); ++i)
            if (uniqueIndex[i] >= 0)
                rects[i] = uniqueRects[size_t(uniqueIndex[i])];
    }
    if (upload)
    {
        if (!IsCompressedTextureFormat(m_TextureFormat))
            RebuildMipMap();
        AwakeAfterLoad(0);
    }
    return true;
}
