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
    (void)transfer.CompleteWriting();
    return bytes;
}

// A seed of a target whose byte 0 picks the class: the choice, then the object's stored bytes.
template <class Stored> std::vector<uint8_t> ChosenClassSeed(uint8_t choice, Stored& object)
{
    const std::vector<uint8_t> stream =
        WriteFuzzTransfer([&](WriteTransfer& transfer) { object.TransferWrite(transfer); });
    std::vector<uint8_t> bytes{choice};
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    return bytes;
}
