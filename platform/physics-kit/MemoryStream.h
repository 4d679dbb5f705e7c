#pragma once
// A growable byte stream in memory, in the machine's byte order: cooking writes into it and the
// mesh-creation calls read from it. Reading past what was written answers 0 and leaves the
// position. A store that reaches the capacity grows it by 4096 bytes, or by twice the store
// when that is larger.

#include "platform/physics-kit/PhysicsKit.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace PhysicsKit
{

class MemoryStream : public Stream
{
public:
    MemoryStream() = default;
    MemoryStream(const uint8_t* data, size_t size) : bytes(data, data + size) {}

    uint8_t readByte() const override;
    uint16_t readWord() const override;
    uint32_t readDword() const override;
    float readFloat() const override;
    double readDouble() const override;
    void readBuffer(void* buffer, uint32_t size) const override;
    uint64_t getRemainingBytes() const override;
    Stream& storeByte(uint8_t b) override;
    Stream& storeWord(uint16_t w) override;
    Stream& storeDword(uint32_t d) override;
    Stream& storeFloat(float f) override;
    Stream& storeDouble(double f) override;
    Stream& storeBuffer(const void* buffer, uint32_t size) override;

    std::vector<uint8_t> bytes;
    mutable size_t position = 0;
};

} // namespace PhysicsKit
