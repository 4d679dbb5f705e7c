// A preload list read from the bytes; every listed reference is then looked at.

#include "fuzz/preload-data/PreloadDataFuzz.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "fuzz/FuzzTarget.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PreloadData* preload = CreateFuzzPreloadData();
    const std::vector<uint8_t> bytes(data, data + size);
    {
        MemoryCacheReader source(bytes);
        ReadTransfer transfer;
        transfer.SetInput(&source, 0, bytes.size());
        preload->TransferRead(transfer);
        transfer.EndReading();
    }
    int64_t sum = 0;
    for (const PPtr<Object>& asset : preload->m_Assets)
        sum += asset.GetInstanceID();
    (void)sum;
    DeleteObject(preload);
    return 0;
}
