// The generation step of a procedural material on the procedural worker thread, the kit's
// image-input callback, and the disk cache of generated outputs.
#include "Runtime/Downloads/CachingManager.h"
#include "Runtime/Files/File.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "base/Math/FloatToInt.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
void StepError(const char* message, const ProceduralMaterial& material)
{
    ErrorStringObject(message, material.GetInstanceID());
}

bool IsFixedAtLink(const ProceduralMaterial& material, const SubstanceInput& input)
{
    return (material.GetFlags() & ProceduralMaterial::kConstSizeSeed) != 0 &&
           (input.name == "$outputsize" || input.name == "$randomseed");
}

struct ImageInputFormat
{
    uint8_t code;
    int32_t textureFormat;
    int channels16; // 0: no widening
};
constexpr ImageInputFormat kImageInputFormats[] = {
    {0, kTexFormatRGBA32, 0},
    {1, 10, 0},
    {8, 3, 0},
    {9, 11, 0},
    {12, 1, 0},
    {16, 4, 4},
    {17, 12, 0},
    {24, 3, 3},
};

bool UsesDiskCache(const ProceduralMaterial& material)
{
    return material.GetLoadingBehavior() == 4 || material.GetLoadingBehavior() == 5;
}

std::string CachedOutputPath(const std::string& folder, const ProceduralTexture& texture)
{
    char name[32];
    std::snprintf(name, sizeof(name), "%u.cache", texture.GetPackageUID());
    return folder + "/" + name;
}

void RemovePath(std::vector<std::string>& list, const std::string& path)
{
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
}
} // namespace

bool ProceduralMaterial::StartComputation(std::map<ProceduralTexture*, SubstanceOutputDesc>& outputs)
{
    if ((m_Flags & kBroken) != 0)
        return true;
    std::set<uint32_t> cached;
    if (LoadOutputsFromCache(*this, cached))
    {
        for (SubstanceInput& input : m_Inputs)
            input.flags &= ~SubstanceInput::kPushAgain;
        return true;
    }
    SubstanceSystem* system = GetSubstanceSystem();
    if (system != nullptr)
        system->ApplyProcessingMemoryBudget();
    std::set<uint32_t> altered;
    bool changed = false;
    ApplyInputs(changed, 0, altered);
    if ((m_Flags & kGenerateAll) != 0)
        for (ProceduralTexture* texture : m_OutputTextures)
            if (texture != nullptr)
                altered.insert(texture->GetPackageUID());
    SelectOutputs(changed, 0, altered, cached);
    ApplyInputs(changed, 1, altered);
    SelectOutputs(changed, 1, altered, cached);
    SubstanceHandle* handle = GetSubstanceHandle();
    if ((m_Flags & kGenerateAll) != 0 || changed)
    {
        if (substanceHandleStart(handle, 0) != 0)
            StepError("Failed to start substance computation", *this);
        substanceHandleFlush(handle);
        SaveOutputsToCache(*this, outputs, cached);
        return true;
    }
    substanceHandleFlush(handle);
    return false;
}

void ProceduralMaterial::ApplyInputs(bool& changed, int pass, std::set<uint32_t>& altered)
{
    SubstanceHandle* handle = GetSubstanceHandle();
    size_t k = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        const size_t imageIndex = k;
        if (input.internalType == 5)
            ++k;
        if (IsFixedAtLink(*this, input))
            continue;
        if (pass == 0)
        {
            if ((input.flags & (SubstanceInput::kModified | SubstanceInput::kPushAgain)) == 0)
                continue;
            int result = 0;
            if (input.internalType >= 0 && input.internalType <= 3)
                result = substanceHandlePushSetInput(handle, 0, input.internalIndex, input.internalType,
                                                     input.value.scalar);
            else if (IsSubstanceIntegerKind(input.internalType))
            {
                int32_t values[4];
                for (int c = 0; c < 4; ++c)
                    values[c] = TruncateFloatToInt(input.value.scalar[c]);
                result =
                    substanceHandlePushSetInput(handle, 0, input.internalIndex, input.internalType, values);
            }
            else if (input.internalType == 5)
            {
                if (imageIndex < m_InputImages.size())
                    result = substanceHandlePushSetInput(handle, 0, input.internalIndex, 5,
                                                         m_InputImages[imageIndex].descriptor);
                else
                    StepError("failed to apply substance input image", *this);
            }
            else
                StepError("unsupported substance input type", *this);
            if (result != 0)
                StepError("Failed to apply substance input", *this);
            altered.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
        }
        else
        {
            if ((input.flags & (SubstanceInput::kModified | SubstanceInput::kHinted)) != 0)
            {
                if ((input.flags & SubstanceInput::kNeverHint) == 0 &&
                    substanceHandlePushSetInput(handle, 0x800, input.internalIndex, input.internalType,
                                                nullptr) != 0)
                    StepError("Failed to apply substance input as hint", *this);
                changed = true;
                input.flags &= ~SubstanceInput::kModified;
            }
            if ((input.flags & SubstanceInput::kPushAgain) != 0)
            {
                changed = true;
                input.flags &= ~SubstanceInput::kPushAgain;
            }
        }
    }
}

void ProceduralMaterial::SelectOutputs(bool& changed, int pass, std::set<uint32_t>& altered,
                                       const std::set<uint32_t>& cached)
{
    if (pass == 0)
        for (ProceduralTexture* texture : m_OutputTextures)
            if (texture != nullptr && texture->GetDataWidth() == 0)
            {
                altered.insert(texture->GetPackageUID());
                changed = true;
            }
    const uint32_t mode = pass == 1 ? 0x802 : 2;
    SubstanceSystem* system = GetSubstanceSystem();
    std::map<uint32_t, ProceduralTexture*> scratch;
    std::map<uint32_t, ProceduralTexture*>& map = system != nullptr ? system->GetOutputTextures() : scratch;
    map.clear();
    std::vector<uint32_t> list;
    for (ProceduralTexture* texture : m_OutputTextures)
        if (texture != nullptr && altered.count(texture->GetPackageUID()) != 0 &&
            cached.count(texture->GetPackageUID()) == 0)
        {
            map[texture->GetLinkedUID()] = texture;
            list.push_back(texture->GetLinkedUID());
        }
    if (list.empty())
    {
        altered.clear();
        changed = false;
        return;
    }
    if (substanceHandlePushOutputs(GetSubstanceHandle(), mode, list.data(),
                                   static_cast<uint32_t>(list.size())) != 0)
        StepError("Failed to apply substance texture outputs", *this);
}

void ProceduralMaterial::ApplyTextureInput(uint32_t index, SubstanceTextureInput& request)
{
    size_t k = 0;
    const SubstanceInput* found = nullptr;
    for (const SubstanceInput& input : m_Inputs)
    {
        if (input.internalIndex == index)
        {
            found = &input;
            break;
        }
        if (input.internalType == 5)
            ++k;
    }
    if (found == nullptr || k >= m_InputImages.size())
    {
        StepError("Failed to push Substance texture input", *this);
        return;
    }
    const ImageInputFormat* format = nullptr;
    for (const ImageInputFormat& entry : kImageInputFormats)
        if (entry.code == request.pixelFormat)
            format = &entry;
    if (format == nullptr)
    {
        StepError("Failed to push Substance texture input : unsupported format", *this);
        return;
    }
    SubstanceInputImage& r = m_InputImages[k];
    SubstanceTextureInput& descriptor = *r.descriptor;
    if (!(descriptor.width == request.width && descriptor.height == request.height &&
          descriptor.pixelFormat == request.pixelFormat && r.image != nullptr))
    {
        descriptor = request;
        descriptor.mTexture = SubstanceTexture{nullptr,
                                               static_cast<uint16_t>(request.width),
                                               static_cast<uint16_t>(request.height),
                                               request.pixelFormat,
                                               0,
                                               request.mipmapCount,
                                               0};
        if (r.image == nullptr)
            r.image = new Image();
        r.image->SetImage(static_cast<int32_t>(request.width), static_cast<int32_t>(request.height),
                          format->textureFormat, true);
        if (r.buffer16 != nullptr)
            MemoryFreeAligned(r.buffer16, kMemSubstance);
        r.buffer16 = nullptr;
        if (format->channels16 != 0)
        {
            const size_t bytes = static_cast<size_t>(request.width) * request.height * format->channels16 * 2;
            r.buffer16 = static_cast<uint16_t*>(
                MemoryAllocateAligned(bytes == 0 ? 1 : bytes, kMemSubstance, 16, __FILE__, __LINE__));
            if (r.buffer16 == nullptr)
            {
                ErrorString("Could not allocate memory for textureInput.buffer (ApplyTextureInput)");
                return;
            }
            descriptor.mTexture.buffer = r.buffer16;
        }
        else
            descriptor.mTexture.buffer = r.image->GetImageData();
    }
    Texture2D* texture = nullptr;
    if (r.texture != 0)
        if (Object* object = FindObjectThreadSafe(r.texture))
            if (object->IsDerivedFromClassID(ClassID(Texture2D)))
                texture = static_cast<Texture2D*>(object);
    if (texture == nullptr)
        r.image->ClearImage(0, 0, 0, 0, 3);
    else if (texture->ExtractImage(r.image, 0))
        r.image->FlipVertical();
    else
    {
        StepError("Incorrect ProceduralMaterial input", *this);
        if (texture->GetRawImageData() != nullptr)
            ErrorStringObject(
                "ProceduralMaterial: Texture input is compressed in undecompressable format, you "
                "should switch it to RAW, then reimport the material",
                texture->GetInstanceID());
        else
            ErrorStringObject(
                "ProceduralMaterial: Unexpected error (Texture input is not in RAM), try a reimport",
                texture->GetInstanceID());
        r.image->ClearImage(255, 0, 0, 255, 3);
    }
    if (format->channels16 != 0 && r.buffer16 != nullptr)
    {
        const size_t count = static_cast<size_t>(request.width) * request.height * format->channels16;
        const uint8_t* bytes = r.image->GetImageData();
        for (size_t i = 0; i < count && bytes != nullptr; ++i)
            r.buffer16[i] = static_cast<uint16_t>(bytes[i] * 257);
    }
}

void ProceduralMaterial::FreeInputImages()
{
    for (SubstanceInputImage& record : m_InputImages)
    {
        delete record.image;
        record.image = nullptr;
    }
}

std::string GetProceduralCacheEntryName(const Hash128& hash)
{
    std::string name;
    for (uint8_t byte : hash.bytes)
        name += std::to_string(static_cast<unsigned>(byte));
    return name;
}

std::string GetProceduralCacheFolder(ProceduralMaterial& material)
{
    BundleCache* cache = GetCurrentBundleCache();
    if (cache == nullptr)
        return std::string();
    // The entry name is digits only, so the folder always lies inside the cache.
    return cache->GetEntryFolder(GetProceduralCacheEntryName(material.GetHash()) + "@1", true);
}

namespace
{
// The checks of a cached output's file after its 20-byte header was read: the stored
// description must describe exactly the bytes that follow, or the upload would read past them.
Status CheckCachedOutput(File& file, const std::string& path, ProceduralTexture& texture,
                         SubstanceOutputDesc& output)
{
    int32_t count = -1;
    const bool header = file.ReadNext(&output, 16) == 16 && file.ReadNext(&count, 4) == 4;
    output.buffer = nullptr; // the stored pointer means nothing here
    if (!header)
        return Failure(path + ": the file ends inside its 20-byte header");
    if (count < 0)
        return Failure(FormatString("%s: the header claims %d bytes", path.c_str(), count));
    const uint32_t mips = output.mipmapCount != 0
                              ? output.mipmapCount
                              : static_cast<uint32_t>(CalculateMipMapCount3D(output.width, output.height, 1));
    // In 64 bits: a 65535 x 65535 chain takes more than 4 GiB, which cut to 32 bits could match
    // a small count.
    const uint64_t expected =
        output.width != 0 && output.height != 0
            ? CalculateImageSizeForMips(output.width, output.height, texture.GetTextureFormat(),
                                        static_cast<int32_t>(mips))
            : 0;
    if (expected == 0 || expected != static_cast<uint64_t>(count))
        return Failure(FormatString(
            "%s: %u x %u pixels with %u mip levels take %llu bytes, the header claims %d", path.c_str(),
            output.width, output.height, mips, static_cast<unsigned long long>(expected), count));
    output.buffer = SubstanceSystem::OnMalloc(static_cast<size_t>(count == 0 ? 1 : count), 16);
    if (output.buffer == nullptr)
        return Failure(FormatString("%s: %d bytes could not be had for the pixels", path.c_str(), count));
    if (file.ReadNext(output.buffer, count) != count)
    {
        SubstanceSystem::OnFree(output.buffer);
        output.buffer = nullptr;
        return Failure(FormatString("%s: the file ends before its %d bytes of pixels", path.c_str(), count));
    }
    return Done{};
}
} // namespace

Status ReadCachedOutput(const std::string& folder, ProceduralTexture& texture,
                        std::map<ProceduralTexture*, SubstanceOutputDesc>& outputs, std::string& path)
{
    path = CachedOutputPath(folder, texture);
    File file;
    if (!file.Open(path, kReadPermission, kSilentReturnOnOpenFail))
        return Failure(path + ": no cached output");
    SubstanceOutputDesc& output = outputs[&texture];
    output = SubstanceOutputDesc{};
    Status read = CheckCachedOutput(file, path, texture, output);
    (void)file.Close();
    return read;
}

Status LoadOutputsFromCache(ProceduralMaterial& material, std::set<uint32_t>& cached)
{
    if (!UsesDiskCache(material) || (material.GetFlags() & ProceduralMaterial::kCacheBypass) != 0)
        return Failure("the material does not use the disk cache");
    const std::string folder = GetProceduralCacheFolder(material);
    if (folder.empty())
        return Failure("there is no cache to hold the material's outputs");
    std::vector<std::string> list;
    uint64_t time = 0;
    if (!ReadCacheInfoFile(folder, &time, &list) || list.empty())
        return Failure(folder + ": no outputs are cached");
    std::string missed; // the first output not served, and why
    std::map<ProceduralTexture*, SubstanceOutputDesc> local;
    for (ProceduralTexture* texture : material.GetOutputTextures())
    {
        if (texture == nullptr)
            continue;
        std::string path;
        if (Status read = ReadCachedOutput(folder, *texture, local, path))
            cached.insert(texture->GetPackageUID());
        else
        {
            (void)DeleteFileOrDirectory(path).HasValue(); // a clean-up: its failure changes nothing here
            RemovePath(list, path);
            local.erase(texture);
            if (missed.empty())
                missed = read.Error();
        }
    }
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->SetCurrentOutputs(local);
    else
        for (auto& entry : local)
            SubstanceSystem::OnFree(entry.second.buffer);
    if (list.empty())
    {
        (void)DeleteFileOrDirectory(folder).HasValue(); // a clean-up: its failure changes nothing here
        return Failure(missed.empty() ? folder + ": no outputs are cached" : missed);
    }
    const uint64_t now = CurrentUnixTime();
    WriteCacheInfoFile(folder, list, now);
    if (BundleCache* cache = GetCurrentBundleCache())
        cache->TouchEntry(folder, now);
    if (!missed.empty())
        return Failure(missed);
    return Done{};
}

Status WriteCachedOutput(const std::string& folder, ProceduralTexture& texture,
                         const SubstanceOutputDesc& output, std::string& path)
{
    path = CachedOutputPath(folder, texture);
    if (IsFileCreated(path) && (texture.GetUploadState() == ProceduralTexture::kUploadBaked ||
                                texture.GetUploadState() == ProceduralTexture::kUploadGenerated))
        return Done{};
    const int32_t mips =
        output.mipmapCount != 0 ? output.mipmapCount : CalculateMipMapCount3D(output.width, output.height, 1);
    const uint32_t n =
        CalculateImageSizeForMips(output.width, output.height, texture.GetTextureFormat(), mips);
    BundleCache* cache = GetCurrentBundleCache();
    if (cache == nullptr)
        return Failure("there is no cache to hold the material's outputs");
    if (!cache->MakeRoom(static_cast<uint64_t>(n) + 20))
        return Failure(FormatString("%s: the cache has no room for %u bytes", path.c_str(), n + 20));
    if (output.buffer == nullptr)
        return Failure(path + ": the output has no pixels to keep");
    File file;
    if (!file.Open(path, kWritePermission, kSilentReturnOnOpenFail))
        return Failure(path + ": the file could not be made");
    const auto count = static_cast<int32_t>(n);
    // Flushed before the close, which only logs a failure: bytes a full disk refuses at the flush
    // fail the write, and the short file is deleted instead of being listed as whole.
    const bool written =
        file.Write(&output, 16) && file.Write(&count, 4) && file.Write(output.buffer, count) && file.Flush();
    (void)file.Close();
    (void)SetNoBackupAttribute(path);
    if (!written)
        return Failure(FormatString("%s: the write of %u bytes stopped short", path.c_str(), n + 20));
    return Done{};
}

void SaveOutputsToCache(ProceduralMaterial& material,
                        std::map<ProceduralTexture*, SubstanceOutputDesc>& outputs,
                        const std::set<uint32_t>& cached)
{
    if (!UsesDiskCache(material) ||
        (material.GetFlags() & (ProceduralMaterial::kCacheWritten | ProceduralMaterial::kCacheBypass)) != 0)
        return;
    const std::string folder = GetProceduralCacheFolder(material);
    if (folder.empty())
        return;
    std::vector<std::string> list;
    uint64_t time = 0;
    if (!ReadCacheInfoFile(folder, &time, &list))
        list.clear();
    for (auto& entry : outputs)
    {
        ProceduralTexture* texture = entry.first;
        if (texture == nullptr || cached.count(texture->GetPackageUID()) != 0)
            continue;
        std::string path;
        if (!WriteCachedOutput(folder, *texture, entry.second, path)) // a cache that cannot keep it skips it
        {
            (void)DeleteFileOrDirectory(path).HasValue(); // a clean-up: its failure changes nothing here
            RemovePath(list, path);
        }
        else if (std::find(list.begin(), list.end(), path) == list.end())
            list.push_back(path);
    }
    if (list.empty())
    {
        (void)DeleteFileOrDirectory(folder).HasValue(); // a clean-up: its failure changes nothing here
        return;
    }
    WriteCacheInfoFileNow(folder, list);
    material.SetFlags(material.GetFlags() | ProceduralMaterial::kCacheWritten);
}
