// An empty preload list and one that lists a few assets, as the write transfer stores them.

#include "fuzz/FuzzTarget.h"
#include "fuzz/TransferSeeds.h"
#include "fuzz/preload-data/PreloadDataFuzz.h"

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    for (int32_t count : {0, 3})
    {
        PreloadData* preload = CreateFuzzPreloadData();
        preload->SetName("preload");
        for (int32_t i = 0; i < count; ++i)
            preload->m_Assets.push_back(PPtr<Object>(2 * (i + 1)));
        seeds.Add(count == 0 ? "empty" : "three-assets",
                  WriteFuzzTransfer([&](WriteTransfer& transfer) { preload->TransferWrite(transfer); }));
        DeleteObject(preload);
    }
}
