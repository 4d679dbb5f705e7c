// The transfer core's read pass over a stream held in equal memory blocks.

#include "Runtime/Serialize/Cachers.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/transfer-read/TransferRecord.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return -1;
    const size_t blockSize = kTransferFuzzBlockSizes[data[0] % std::size(kTransferFuzzBlockSizes)];
    const uint8_t* stream = data + 1;
    const size_t length = size - 1;
    FuzzBlocks blocks(stream, length, blockSize);
    MemoryCacherReadBlocks source(blocks.Blocks(), length, blockSize);
    ReadTransfer transfer;
    transfer.SetInput(&source, 0, length);
    TransferFuzzRecord record;
    record.Transfer(transfer);
    transfer.EndReading();
    return 0;
}
