#include "platform/physics-kit/MemoryStream.h"

#include <cstring>

namespace PhysicsKit
{

uint8_t MemoryStream::readByte() const
{
    uint8_t v = 0;
    readBuffer(&v, 1);
    return v;
}
uint16_t MemoryStream::readWord() const
{
    uint16_t v = 0;
    readBuffer(&v, 2);
    return v;
}
uint32_t MemoryStream::readDword() const
{
    uint32_t v = 0;
    readBuffer(&v, 4);
    return v;
}
float MemoryStream::readFloat() const
{
    float v = 0;
    readBuffer(&v, 4);
    return v;
}
double MemoryStream::readDouble() const
{
    double v = 0;
    readBuffer(&v, 8);
    return v;
}
void MemoryStream::readBuffer(void* buffer, uint32_t size) const
{
    if (position + size > bytes.size())
        return;
    std::memcpy(buffer, bytes.data() + position, size);
    position += size;
}
uint64_t MemoryStream::getRemainingBytes() const
{
    return bytes.size() - position;
}
Stream& MemoryStream::storeByte(uint8_t b)
{
    return storeBuffer(&b, 1);
}
Stream& MemoryStream::storeWord(uint16_t w)
{
    return storeBuffer(&w, 2);
}
Stream& MemoryStream::storeDword(uint32_t d)
{
    return storeBuffer(&d, 4);
}
Stream& MemoryStream::storeFloat(float f)
{
    return storeBuffer(&f, 4);
}
Stream& MemoryStream::storeDouble(double f)
{
    return storeBuffer(&f, 8);
}
Stream& MemoryStream::storeBuffer(const void* buffer, uint32_t size)
{
    // Grows by 4096 bytes at a time, or by twice a larger store, so that cooking a mesh
    // reallocates a few times only.
    if (bytes.size() + size >= bytes.capacity())
        bytes.reserve(bytes.capacity() + (size > 4096 ? 2 * size_t(size) : 4096));
    const uint8_t* p = static_cast<const uint8_t*>(buffer);
    bytes.insert(bytes.end(), p, p + size);
    return *this;
}
} // namespace PhysicsKit
