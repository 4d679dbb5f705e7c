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
    // Each block its own allocation, so a read past a block is caught.
    const size_t blockCount = std::max<size_t>(1, (length + blockSize - 1) / blockSize);
    std::vector<std::unique_ptr<uint8_t[]>> owned;
    std::vector<uint8_t*> blocks;
    for (size_t i = 0; i < blockCount; ++i)
    {
        owned.push_back(std::make_unique<uint8_t[]>(blockSize));
        const size_t offset = i * blockSize;
        if (offset < length)
            std::memcpy(owned.back().get(), stream + offset, std::min(blockSize, length - offset));
        blocks.push_back(owned.back().get());
    }
    MemoryCacherReadBlocks source(blocks.data(), length, blockSize);
    ReadTransfer transfer;
    transfer.SetInput(&source, 0, length);
    TransferFuzzRecord record;
    record.Transfer(transfer);
    transfer.EndReading();
    return 0;
}
