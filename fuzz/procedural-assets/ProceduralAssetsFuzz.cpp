// A stored SubstanceArchive, ProceduralMaterial or ProceduralTexture read from the bytes, a
// generator package, or a file of the procedural output cache (byte 0). Stored objects are
// used after reading (a package is linked and generated, a material resolves its references
// and finds its inputs, a texture computes its format) and written back; a package is pushed,
// shuffled, linked and generated; a cache file is read as the cache reader reads it.

#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/TempFolder.h"
#include "fuzz/TransferSeeds.h"
#include "fuzz/procedural-assets/ProceduralAssetClasses.h"

#include "Runtime/Image/TextureFormat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
void ReadStored(Object& object, const std::vector<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    ReadTransfer transfer;
    transfer.SetInput(&source, 0, bytes.size());
    object.TransferRead(transfer);
    transfer.EndReading();
}

void FreeOutput(SubstanceHandle*, uint32_t) {}

// Pushes the package, shuffles every output it declares to RGBA, links and generates them.
void LinkAndGenerate(const uint8_t* bytes, size_t size)
{
    static SubstanceContext* s_Context = []
    {
        SubstanceContext* context = nullptr;
        substanceContextInit(&context, kSubstanceApiVersion, nullptr);
        substanceContextSetCallback(context, kSubstanceCallbackOutputCompleted,
                                    reinterpret_cast<void*>(&FreeOutput));
        return context;
    }();
    SubstanceLinkerContext* linkerContext = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    substanceLinkerContextInit(&linkerContext, 0x10001, 0x13);
    substanceLinkerHandleInit(&linker, linkerContext);
    if (substanceLinkerHandlePushAssemblyMemory(linker, bytes, size) == 0 && size >= 16)
    {
        // The first output's identifier sits after the magic and the count.
        uint32_t first = 0;
        std::memcpy(&first, bytes + 8, 4);
        SubstanceChannelsMapping mapping{};
        for (uint32_t c = 0; c < 4; ++c)
            mapping.channels[c] = {first, c, 0, 0};
        uint32_t id = 0;
        const void* data = nullptr;
        size_t count = 0;
        if (substanceLinkerHandleShuffleOutput(linker, &id, kSubstancePixelRGBA, 1, 2, &mapping) == 0 &&
            substanceLinkerHandleLink(linker, &data, &count) == 0)
        {
            SubstanceHandle* handle = nullptr;
            if (substanceHandleInit(&handle, s_Context, data, count, nullptr) == 0)
            {
                SubstanceInputDescription input{};
                for (uint32_t i = 0; substanceHandleGetInputDesc(handle, i, &input) == 0 && i < 8; ++i)
                {
                    const int32_t values[4] = {1, 2, 3, 4};
                    substanceHandlePushSetInput(handle, 0, i, input.inputType, values);
                }
                substanceHandlePushOutputs(handle, 2, &id, 1);
                substanceHandleStart(handle, 0);
                substanceHandleRelease(handle);
            }
        }
    }
    substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(linkerContext);
}

std::string CacheFolder()
{
    static const std::string folder = MakeProcessTempFolder("procedural");
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return -1;
    StartFuzzProceduralObjectModel();
    const std::vector<uint8_t> bytes(data + 1, data + size);
    switch (data[0] % kFuzzProceduralReaderCount)
    {
    case kFuzzSubstanceArchive:
    {
        auto* archive = CreateObjectFromCode<SubstanceArchive>();
        ReadStored(*archive, bytes);
        LinkAndGenerate(archive->GetBufferData(), archive->GetBufferSize());
        // Either outcome is fine: what is looked for is a fault in the copy.
        (void)archive->SaveLinkedData("graph", archive->GetBufferData(), archive->GetBufferSize()).HasValue();
        WriteFuzzTransfer([&](WriteTransfer& transfer) { archive->TransferWrite(transfer); });
        DeleteObject(archive);
        break;
    }
    case kFuzzProceduralMaterial:
    {
        auto* material = CreateObjectFromCode<ProceduralMaterial>();
        ReadStored(*material, bytes);
        material->ResolveReferences(false);
        material->LinkAlphaSources();
        for (const SubstanceInput& input : material->GetInputs())
            material->ApplyInputValue(input.name, {{1.5f, -2.0f, 1e30f, 0}, 0});
        WriteFuzzTransfer([&](WriteTransfer& transfer) { material->TransferWrite(transfer); });
        DeleteObject(material);
        break;
    }
    case kFuzzProceduralTexture:
    {
        auto* texture = CreateObjectFromCode<ProceduralTexture>();
        ReadStored(*texture, bytes);
        texture->AwakeAfterLoadThreaded();
        WriteFuzzTransfer([&](WriteTransfer& transfer) { texture->TransferWrite(transfer); });
        DeleteObject(texture);
        break;
    }
    case kFuzzGeneratorPackage:
    {
        // Its own allocation of exactly its size, so reads past it are caught.
        std::vector<uint8_t> package(bytes);
        LinkAndGenerate(package.data(), package.size());
        break;
    }
    default:
    {
        auto* texture = CreateObjectFromCode<ProceduralTexture>();
        texture->SetSubstanceTextureUIDFull(uint64_t{7} << 32);
        texture->SetFormat(1);
        texture->ComputeTextureFormat();
        const std::string folder = CacheFolder();
        if (FILE* file = std::fopen((folder + "/7.cache").c_str(), "wb"))
        {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        std::map<ProceduralTexture*, SubstanceOutputDesc> outputs;
        std::string path;
        if (ReadCachedOutput(folder, *texture, outputs, path))
        {
            const SubstanceOutputDesc& output = outputs[texture];
            const uint32_t mips = output.mipmapCount != 0
                                      ? output.mipmapCount
                                      : CalculateMipMapCount3D(output.width, output.height, 1);
            const uint32_t n = CalculateImageSizeForMips(output.width, output.height, kTexFormatRGBA32, mips);
            volatile uint8_t sum = 0;
            for (uint32_t i = 0; i < n; ++i)
                sum = sum + static_cast<const uint8_t*>(output.buffer)[i];
        }
        for (auto& entry : outputs)
            SubstanceSystem::OnFree(entry.second.buffer);
        DeleteObject(texture);
        break;
    }
    }
    return 0;
}
