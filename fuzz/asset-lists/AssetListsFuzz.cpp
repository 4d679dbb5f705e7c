// A preload list or an asset bundle's table of contents read from the bytes, then written
// again (every container it read is walked).

#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/TransferSeeds.h"
#include "fuzz/asset-lists/AssetListClasses.h"

#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return -1;
    Object* list = CreateFuzzAssetList(kFuzzAssetListClasses[data[0] % std::size(kFuzzAssetListClasses)]);
    const std::vector<uint8_t> bytes(data + 1, data + size);
    {
        MemoryCacheReader source(bytes);
        ReadTransfer transfer;
        transfer.SetInput(&source, 0, bytes.size());
        list->TransferRead(transfer);
        transfer.EndReading();
    }
    (void)WriteFuzzTransfer([&](WriteTransfer& transfer) { list->TransferWrite(transfer); });
    DeleteObject(list);
    return 0;
}
