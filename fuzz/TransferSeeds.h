#pragma once
// Seeds of the transfer readers: the bytes the transfer core's own write pass stores.
//   WriteFuzzTransfer([&](WriteTransfer& t) { object.TransferWrite(t); })

#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"

#include <cstdint>
#include <vector>

template <class Write> std::vector<uint8_t> WriteFuzzTransfer(Write write)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer;
    transfer.SetOutput(&sink);
    write(transfer);
    transfer.CompleteWriting();
    return bytes;
}
