// Each asset as its own write transfer stores a fresh one.

#include "fuzz/FuzzTarget.h"
#include "fuzz/TransferSeeds.h"
#include "fuzz/render-assets/RenderAssetClasses.h"

#include <string>

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    for (uint8_t choice = 0; choice < std::size(kFuzzRenderAssetClasses); ++choice)
    {
        Object* object = CreateFuzzRenderAsset(kFuzzRenderAssetClasses[choice]);
        object->Reset();
        const std::vector<uint8_t> stream =
            WriteFuzzTransfer([&](WriteTransfer& transfer) { object->TransferWrite(transfer); });
        std::vector<uint8_t> bytes{choice};
        bytes.insert(bytes.end(), stream.begin(), stream.end());
        seeds.Add(object->GetClassName(), std::move(bytes));
        DeleteObject(object);
    }
}
