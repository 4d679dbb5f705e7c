// Seeds written by the engine's own writers: a package asset, a material with inputs of every
// kind, a texture with baked bytes, a generator package, and a cache file as the cache writer
// stores it.

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/TransferSeeds.h"
#include "fuzz/procedural-assets/ProceduralAssetClasses.h"

#include <cstring>
#include <string>

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    StartFuzzProceduralObjectModel();
    const std::vector<uint8_t> package =
        substanceBuildPackage({{1, 8, 8, kSubstancePatternNoise}, {2, 4, 4, kSubstancePatternNormals}},
                              {{10, 3, kSubstanceRoleColorA},
                               {11, 4, kSubstanceRoleRandomSeed},
                               {12, 5, kSubstanceRoleImage, 2, 2, kSubstancePixelRGB}});

    auto* archive = CreateObjectFromCode<SubstanceArchive>();
    archive->SetPackageData(package);
    seeds.Add("archive", ChosenClassSeed(kFuzzSubstanceArchive, *archive));

    auto* material = CreateObjectFromCode<ProceduralMaterial>();
    material->SetPrototypeName("graph");
    material->SetFlags(0x20 | 0x4);
    for (int32_t kind : {0, 1, 2, 3, 4, 5, 8, 9, 10})
    {
        SubstanceInput input;
        input.name = "input" + std::to_string(kind);
        input.internalType = kind;
        input.type = kind == 4 ? 7 : 0;
        input.enumValues = {{1, "one"}, {4, "four"}};
        input.flags = 0x10;
        input.maximum = 3;
        input.componentLabels = {"x", "y"};
        input.alteredTexturesUID = {1, 2};
        material->GetInputs().push_back(input);
    }
    seeds.Add("material", ChosenClassSeed(kFuzzProceduralMaterial, *material));

    auto* texture = CreateObjectFromCode<ProceduralTexture>();
    texture->SetFormat(1);
    texture->GetBakedData().assign(16, 7);
    texture->GetBakedParameters() = {2, 2, 1, 4};
    seeds.Add("texture", ChosenClassSeed(kFuzzProceduralTexture, *texture));

    std::vector<uint8_t> raw{kFuzzGeneratorPackage};
    raw.insert(raw.end(), package.begin(), package.end());
    seeds.Add("package", raw);

    // 2 x 2 RGBA32 with its two levels: 16 + 4 bytes after the header.
    std::vector<uint8_t> cached{kFuzzCachedOutput};
    SubstanceTexture header{nullptr, 2, 2, 0, 0, 2, 0};
    const auto* headerBytes = reinterpret_cast<const uint8_t*>(&header);
    cached.insert(cached.end(), headerBytes, headerBytes + 16);
    const int32_t count = 20;
    const auto* countBytes = reinterpret_cast<const uint8_t*>(&count);
    cached.insert(cached.end(), countBytes, countBytes + 4);
    cached.insert(cached.end(), 20, 0x5A);
    seeds.Add("cached-output", cached);

    DeleteObject(archive);
    DeleteObject(material);
    DeleteObject(texture);
}
