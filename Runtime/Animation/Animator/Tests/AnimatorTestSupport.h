#pragma once
// Stored-form helpers of the animator area's tests: an object's bytes through its own write
// and read passes.

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"

#include <cstdint>
#include <vector>

namespace AnimatorTesting
{
inline std::vector<uint8_t> WriteObject(Object& object)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer;
    transfer.SetOutput(&sink);
    object.TransferWrite(transfer);
    transfer.CompleteWriting();
    return bytes;
}

inline void ReadObject(Object& object, const std::vector<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    ReadTransfer transfer;
    transfer.SetInput(&source, 0, bytes.size());
    object.TransferRead(transfer);
    transfer.EndReading();
}
} // namespace AnimatorTesting
