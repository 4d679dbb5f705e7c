// A game manager (tags and layers, build settings, input axes, player and quality settings)
// read from the bytes.

#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/game-managers/GameManagerClasses.h"

#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return -1;
    Object* manager =
        CreateFuzzGameManager(kFuzzGameManagerClasses[data[0] % std::size(kFuzzGameManagerClasses)]);
    const std::vector<uint8_t> bytes(data + 1, data + size);
    {
        MemoryCacheReader source(bytes);
        ReadTransfer transfer;
        transfer.SetInput(&source, 0, bytes.size());
        manager->TransferRead(transfer);
        transfer.EndReading();
    }
    DeleteObject(manager);
    return 0;
}
