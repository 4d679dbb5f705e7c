#pragma once
// An object's bytes as its own write transfer stores them, and a read of such bytes into an
// object (outside a serialized file: references travel as instance IDs). Link
// zemra_testing_objectmodel and zemra_serialize.

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> WriteObjectBytes(Object& object)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer write(0);
    write.SetOutput(&sink);
    object.TransferWrite(write);
    (void)write.CompleteWriting();
    return bytes;
}

inline void ReadObjectBytes(Object& object, const std::vector<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    ReadTransfer read(0);
    read.SetInput(&source, 0, bytes.size());
    object.TransferRead(read);
}
